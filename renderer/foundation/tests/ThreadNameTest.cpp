/*
 * Checks that naming a thread sets two names: the one the system keeps, cut to its limit, and the
 * whole one the program keeps for itself and logs. Each test asks from a worker thread, because
 * both names belong to the calling thread, and compares after joining it.
 */
#include "foundation/system/ThreadName.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <string>
#include <thread>

namespace threadname_test {

using foundation_test::LogCapture;

std::string systemNameOfCurrentThread()
{
    // Larger than the system's limit, so a cut name cannot be blamed on the buffer, and zeroed, so
    // it is an empty string if the call fails.
    char buffer[64] = {};
    pthread_getname_np(pthread_self(), buffer, sizeof(buffer));
    return buffer;
}

struct NameCase {
    std::string name;
    std::string systemName;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << ::testing::PrintToString(c.name);
}

class ThreadNameTest : public ::testing::TestWithParam<NameCase> {};

// Each case runs on its own thread, so the test thread keeps its name.
TEST_P(ThreadNameTest, CutsTheSystemNameAndKeepsTheWholeNameInTheLog)
{
    LogCapture log;
    std::string systemName;
    std::string wholeName;
    std::thread worker([&] {
        vistrel::system::setCurrentThreadName(GetParam().name);
        systemName = systemNameOfCurrentThread();
        wholeName = vistrel::system::getCurrentThreadName();
    });
    // The join must come before the checks: it ends the worker's writes to the captured strings.
    worker.join();
    EXPECT_EQ(systemName, GetParam().systemName);
    EXPECT_EQ(wholeName, GetParam().name);
    EXPECT_TRUE(log.contains(" is '" + GetParam().name + "'."));
    const auto lines = log.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().severity, plog::info);
    EXPECT_EQ(lines.back().message.rfind("Thread 0x", 0), 0u);
}

// Linux keeps 16 bytes with the terminator, which leaves 15 for the name. In the last row 13 bytes
// and the two-byte character fill them exactly, and only the x is cut.
INSTANTIATE_TEST_SUITE_P(Table, ThreadNameTest,
                         ::testing::Values(NameCase{"Vistrel physics", "Vistrel physics"}, // exactly 15 bytes
                                           NameCase{"Vistrel main (async)", "Vistrel main (a"}, // 20 bytes
                                           NameCase{"Texture Loading thread 3", "Texture Loading"}, // 24 bytes
                                           NameCase{"Vistrel Watchdog", "Vistrel Watchdo"}, // 16 bytes
                                           // A two-byte character that would straddle the limit is left out whole.
                                           NameCase{"Vistrel thread \xc3\xa9", "Vistrel thread "},
                                           NameCase{"Vistrel threa\xc3\xa9x", "Vistrel threa\xc3\xa9"}));

TEST(ThreadNameTest, AThreadNeverNamedHereHasAnEmptyName)
{
    // The starting value differs from the expected one, so an empty result must come from the
    // call. A new thread on Linux inherits its creator's system name, which must not show up here.
    std::string name = "unset";
    std::thread worker([&] { name = vistrel::system::getCurrentThreadName(); });
    worker.join();
    EXPECT_EQ(name, "");
}

} // namespace threadname_test
