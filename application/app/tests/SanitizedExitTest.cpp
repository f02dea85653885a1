// The sanitized build's leak check at a test program's end, with threads still running that hold
// blocks of a loaded library's thread-local storage, as the OpenMP team's workers and the users of
// the software device and the validation layer do when a renderer test ends: the check runs to its
// end and the program ends with the test's own result, not with the check's tracer dying. The
// outcome is the program's exit status, which ctest reads: the case itself only sets the scene.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <dlfcn.h>
#include <unistd.h>

#include "TestEnvironment.h"

namespace {

TEST(SanitizedExit, ThreadsHoldingALoadedLibrarysThreadLocalsAtTheEndLeaveTheLeakCheckWorking)
{
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "only the sanitized build checks for leaks at the end";
#else
    std::string const path = (vistrel::testing::binaryDir() / "tests" / "libvistrel_thread_local_probe.so").string();
    void* const library = dlopen(path.c_str(), RTLD_NOW);
    ASSERT_NE(library, nullptr) << dlerror();
    auto const touch = reinterpret_cast<long* (*)()>(dlsym(library, "vistrelTouchThreadLocalProbe"));
    ASSERT_NE(touch, nullptr) << dlerror();
    // Each small block lands 16 bytes into a page about once in a hundred: with some hundreds of
    // threads, some do every time.
    constexpr int Threads = 300;
    std::mutex mutex;
    std::condition_variable touched;
    int count = 0;
    for (int i = 0; i < Threads; ++i) {
        std::thread([&] {
            touch();
            {
                std::lock_guard lock(mutex);
                ++count;
            }
            touched.notify_one();
            // Running still when the program ends.
            for (;;) {
                ::pause();
            }
        }).detach();
    }
    std::unique_lock lock(mutex);
    touched.wait(lock, [&] { return count == Threads; });
#endif
}

} // namespace
