#pragma once

// Base of the exceptions that ask the renderer to close at once (the error state's instant
// close derives from it). The thread wrappers log it as a close, not as a crash, and write no
// crash report for it.

#include <stdexcept>
#include <string>

class CloseException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
