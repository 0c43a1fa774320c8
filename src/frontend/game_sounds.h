// The game's sounds: recipes for the synthesiser, registered once at start-up.
#pragma once

// Registers every sound the content's clips name ("chirp", "peck", "pop", "coin", "whoosh",
// "splash", "win", "lose", "music", "click", "powerup", "revive"). Running it twice changes
// nothing.
void RegisterGameSounds();
