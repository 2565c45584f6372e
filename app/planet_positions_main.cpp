#include "PlanetPositionsTool.h"

#include <iostream>

int main(int argc, char** argv) { return RunPlanetPositions(argc, argv, std::cout, std::cerr); }
