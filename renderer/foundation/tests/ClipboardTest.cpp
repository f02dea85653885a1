#include "foundation/system/Clipboard.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace clipboard_test {

namespace clipboard = vistrel::system::clipboard;

TEST(ClipboardTest, WithoutADisplayTheClipboardIsPrivateToTheProcess)
{
    unsetenv("DISPLAY");
    EXPECT_EQ(clipboard::getString(), L"");
    clipboard::putString(L"r_camera 1 2 3 \u00e9");
    EXPECT_EQ(clipboard::getString(), L"r_camera 1 2 3 \u00e9");
    clipboard::putString(L"");
    EXPECT_EQ(clipboard::getString(), L"");
}

// Under X the text crosses processes through the CLIPBOARD selection. Runs with a display
// only (xvfb-run).
class X11ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') {
            GTEST_SKIP() << "no X display";
        }
    }
};

// Reads a line the child writes into the pipe, waiting at most `seconds`.
std::string readFromChild(int fd, int seconds)
{
    std::string text;
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    timeval timeout{seconds, 0};
    while (select(fd + 1, &set, nullptr, nullptr, &timeout) > 0) {
        char c = 0;
        if (read(fd, &c, 1) != 1 || c == '\n') {
            break;
        }
        text.push_back(c);
    }
    return text;
}

TEST_F(X11ClipboardTest, AnotherProcessReadsWhatThisOnePut)
{
    int toChild[2];
    int toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    // Forked before anything is put, the child owns nothing and must ask the X server.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char go = 0;
        if (read(toChild[0], &go, 1) != 1) {
            _exit(1);
        }
        const std::wstring text = clipboard::getString(std::chrono::milliseconds(5000));
        const std::string line = text == L"shared \u20ac text" ? "match\n" : "mismatch\n";
        [[maybe_unused]] const ssize_t written = write(toParent[1], line.data(), line.size());
        _exit(0);
    }
    clipboard::putString(L"shared \u20ac text");
    ASSERT_EQ(write(toChild[1], "g", 1), 1);
    EXPECT_EQ(readFromChild(toParent[0], 10), "match");
    int status = 0;
    waitpid(child, &status, 0);
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) {
        close(fd);
    }
}

} // namespace clipboard_test
