/*
 * Hands the arguments after the program name to run, returning its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return talvane::cli::run(args, std::cin, std::cout, std::cerr);
}
