#include "PlanetEventsTool.h"

#include <iostream>

int main(int argc, char** argv) { return RunPlanetEvents(argc, argv, std::cout, std::cerr); }
