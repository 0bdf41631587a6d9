#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace levelkit {

// The levelkit command line. Exit codes: 0 fine, 1 a fault in the input
// (named with file and record), 2 a usage error.
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace levelkit
