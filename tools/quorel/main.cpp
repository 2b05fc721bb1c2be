/*
 * Hands the command line to ProcessMain and returns its result.
 */
#include "tools/quorel/Commands.h"

int main(int argc, char** argv) {
  return QuorelTool::ProcessMain(argc, argv);
}
