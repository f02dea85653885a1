#pragma once

// Runs a peer program of a benchmark (found on PATH) and waits for it: its exit status, -1 when
// it cannot be started or did not exit.

#include <string>
#include <vector>

namespace vistrel::bench {

int runProgram(const std::vector<std::string>& words);

} // namespace vistrel::bench
