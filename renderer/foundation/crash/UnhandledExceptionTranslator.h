#pragma once

// While at least one translator lives, fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT)
// and exceptions that reach std::terminate are turned into a FATAL log line and a crash report
// before the process ends as it would have. The first translator installs the handlers, the
// last one to go restores the earlier ones. May be created on any thread; the alternate signal
// stack (for stack overflows) is set for the thread that installs.

class UnhandledExceptionTranslator {
public:
    UnhandledExceptionTranslator();
    ~UnhandledExceptionTranslator();
    UnhandledExceptionTranslator(const UnhandledExceptionTranslator&) = delete;
    UnhandledExceptionTranslator& operator=(const UnhandledExceptionTranslator&) = delete;

    // Whether the handlers are installed now.
    static bool isInstalled() noexcept;
};
