#include "data/level_so.h"

void LevelSO::SendInstructions() {
    levelInstructions = "Place all  " + std::to_string(chickCount) + " chicks into the coop";
}

void LevelSO::UnlockLevel() {}
