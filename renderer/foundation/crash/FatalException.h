#pragma once

// An error the renderer cannot go on from. The thread wrappers log it at FATAL as
// "Caught fatal exception in <name>: <text>" and write a crash report.

#include <stdexcept>
#include <string>

class FatalException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
