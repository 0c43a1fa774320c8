// The game's sounds: recipes for the synthesiser, registered once at start-up.
#pragma once

// Registers every sound the content's clips name: the effects heard often in takes ("pop",
// "pop2", "pop3"; likewise chirp, peck, coin, click, unload, star; "tick" and "tick2"), and the
// rest once each. Running it twice changes nothing.
void RegisterGameSounds();
