// The game's icons (stars, hearts, coins, eggs, chicks, moods, power-ups, buttons): pictures the
// interface draws for sprites named after them, registered once at start-up.
#pragma once

// Registers every icon with the interface painter; later calls change nothing.
void RegisterGameIcons();
