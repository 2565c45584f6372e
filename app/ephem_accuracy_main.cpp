#include "AccuracyTool.h"

#include <iostream>

int main(int argc, char** argv) { return RunEphemAccuracy(argc, argv, std::cout, std::cerr); }
