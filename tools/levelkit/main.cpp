// levelkit: solves, verifies, grades and generates the game's level files.
#include <csignal>
#include <exception>
#include <iostream>
#include <new>

#include "Cli.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    // Past a file-size limit a write fails (and its temporary file goes)
    // instead of the signal ending levelkit with the file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        return levelkit::runCli(args, std::cout, std::cerr);
    } catch (const std::bad_alloc&) {
        std::cerr << "levelkit: out of memory\n";
    } catch (const std::exception& e) {
        std::cerr << "levelkit: " << e.what() << "\n";
    }
    return 3;
}
