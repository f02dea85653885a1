#pragma once

// The end of a capture as a benchmark waits for it: the renderer calls the finish callback on its
// render thread, which hands the result to the promise of the running wait, if any. A wait that
// gave up takes its promise back first, so that a capture finishing later finds none instead of
// a dangling one.

#include <future>
#include <mutex>

namespace vistrel::bench {

struct CaptureFinish {
    std::mutex promiseMutex;
    std::promise<int>* promise = nullptr;

    static CaptureFinish& instance()
    {
        static CaptureFinish finish;
        return finish;
    }
    // The promise the next finish goes to (null: none).
    static void await(std::promise<int>* promise)
    {
        std::lock_guard const lock(instance().promiseMutex);
        instance().promise = promise;
    }
    // The finish callback for the renderer's capture calls.
    static void finished(int code)
    {
        std::lock_guard const lock(instance().promiseMutex);
        if (instance().promise != nullptr) {
            instance().promise->set_value(code);
            instance().promise = nullptr;
        }
    }
};

} // namespace vistrel::bench
