// savetool: see SaveTool::Help, or run `savetool --help`.
#include <iostream>

#include "SaveTool.h"

int main(int argc, char** argv) {
    return SaveTool::Run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
