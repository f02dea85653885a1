#pragma once

// Runs a body (a thread's body, a start step) so that no exception leaves it: every exception
// is logged under the wrapper's name, a crash report is written for all but a close, then the
// exception callback runs, then the finally callback with the reason. Exceptions from the
// callbacks are logged and swallowed too.
//
//     wrapWithExceptionHandlerAndFinallyCallback("Async main loop", [&] { window.run(); },
//         [&](FinallyCallReason reason) { onClose(reason == FinallyCallReason::ExceptionCaught); });
//
// Log lines, by kind: "Caught close-exception in <name>: <text>" (WARN, CloseException),
// "Caught fatal exception in <name>: <text>" (FATAL, FatalException), "Caught std::exception in
// <name>: <text>" (ERROR), "Caught Unhandled(...) Exception in <name>" (ERROR, any other type).

#include <functional>
#include <string_view>

enum class FinallyCallReason : int {
    // The body ended normally.
    Completed = 0,
    // The body threw and the exception was caught.
    ExceptionCaught = 1,
};

// True when the body ended without an exception. Empty callbacks are skipped. Never throws
// (thread cancellation still unwinds through it).
bool wrapWithExceptionHandler(std::string_view name, const std::function<void()>& body,
                              const std::function<void()>& onException,
                              const std::function<void(FinallyCallReason)>& finally);

bool wrapWithExceptionHandlerAndExceptionCallback(std::string_view name, const std::function<void()>& body,
                                                  const std::function<void()>& onException);

bool wrapWithExceptionHandlerAndFinallyCallback(std::string_view name, const std::function<void()>& body,
                                                const std::function<void(FinallyCallReason)>& finally);
