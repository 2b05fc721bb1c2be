#include "tools/quorel/Commands.h"

#include <iostream>

int main(int argc, char** argv) {
  return QuorelTool::Main(QuorelTool::TArgs(argv + 1, argv + argc), std::cout, std::cerr);
}
