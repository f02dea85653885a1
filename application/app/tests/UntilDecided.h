#pragma once

// How long a test waits for another process's answer, event or picture: longer than any test may
// run, so that the wait ends with what it waits for or with the process that would bring it, and
// a hang with the test's own time limit. A machine's load decides how long each takes (sanitized
// captures on a loaded machine outlived a minute's wait), and an answer that comes after its asker
// gave up would be read as the answer to the next question.

#include <chrono>

namespace Vistrel::testing {

constexpr std::chrono::hours UntilDecided{1};

} // namespace Vistrel::testing
