/*
 * Spawns a program from a list of words and blocks until it ends.
 */
#include "BenchProgram.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vistrel::bench {

int runProgram(const std::vector<std::string>& words)
{
    std::vector<char*> argv;
    for (const std::string& w : words) {
        argv.push_back(const_cast<char*>(w.c_str()));
    }
    // posix_spawnp finds the end of the arguments by this null.
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) {
        return -1;
    }
    // A program ended by a signal has no exit status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace vistrel::bench
