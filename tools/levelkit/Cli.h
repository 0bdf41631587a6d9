#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace levelkit {

struct CliOptions {
    // A long import prints where it is this often (the first line only
    // after this long, so a short import prints none).
    double progressSeconds = 2.0;
};

// The levelkit command line. Exit codes: 0 fine, 1 a fault in the input
// (named with file and record) or an output it will not write over, 2 a
// usage error.
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const CliOptions& options = {});

}  // namespace levelkit
