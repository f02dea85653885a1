// A small plug-in end for the application's tests, in a process of its own.
//
//   app_plugin_peer serve              makes the plug-in end on its own process identifier and
//                                      prints "CHANNEL <id>"
//   app_plugin_peer launch <program>   the same, then starts the program with the channel
//                                      identifier as its only argument, as the plug-in does;
//                                      the program is killed when the peer ends, so that a
//                                      failed test leaves no program holding its output open
//
// Then it takes commands on standard input, one a line, while pumping the link every
// millisecond; every task it receives is printed as "GOT <type> <payload as hex or ->":
//   send-all [type...]       sends every plug-in to application task with its sample payload,
//                            but those named
//   send <type> <hex or ->   sends one task with the given payload bytes
//   wait-exit                waits for the started program and prints "EXIT <code>"
//   quit                     ends (also at the end of its input)

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include <csignal>

#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Communication/ICommunicationMessages.h"
#include "Communication/IHostVersionReader.h"
#include "Communication/IVistrelLink.h"
#include "TaskSamples.h"
#include "Utilities/AppExecutionHelpers.h"

using namespace Vistrel;
using namespace Vistrel::testing;

extern char** environ;

namespace {

class Messages final : public ICommunicationMessages {
public:
    void warning(std::string const& text) override { std::fprintf(stderr, "peer warning: %s\n", text.c_str()); }
    void critical(std::string const& text) override { std::fprintf(stderr, "peer critical: %s\n", text.c_str()); }
    bool infoEnabled() const override { return false; }
};

class HostVersion final : public IHostVersionReader {
public:
    std::string HostName() const override { return "PeerHost"; }
    std::string ReadHostVersion() const override { return "9.9"; }
};

void sendTask(IVistrelLink& link, std::string const& type, Bytes const& payload, bool hasPayload)
{
    if (hasPayload) {
        link.addTask(type, RawBytes(payload));
    } else {
        link.addTask(type);
    }
}

pid_t launch(std::string const& program, std::string const& channel)
{
    std::string programText = program;
    std::string channelText = channel;
    char* argv[] = {programText.data(), channelText.data(), nullptr};
    pid_t const parent = getpid();
    pid_t const pid = fork();
    if (pid == 0) {
        // Only calls that are safe between fork and exec in a process with threads.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) {
            _exit(127);
        }
        execve(programText.c_str(), argv, environ);
        _exit(127);
    }
    return pid;
}

bool runCommand(IVistrelLink& link, std::string const& line, pid_t application)
{
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "send-all") {
        // Optionally leaving out the types named after the command.
        std::set<std::string> except;
        for (std::string type; words >> type;) {
            except.insert(type);
        }
        std::size_t sent = 0;
        for (TaskRow const& row : AcceptedTasks()) {
            if (except.count(row.type) == 0) {
                sendTask(link, row.type, row.payload.empty() ? Bytes() : SampleBytes(row.payload),
                         !row.payload.empty());
                ++sent;
            }
        }
        std::printf("SENT %zu\n", sent);
    } else if (command == "send") {
        std::string type, hex;
        words >> type >> hex;
        sendTask(link, type, Unhex(hex), hex != "-");
        std::printf("SENT 1\n");
    } else if (command == "wait-exit") {
        int status = 0;
        if (application > 0 && waitpid(application, &status, 0) == application) {
            std::printf("EXIT %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        } else {
            std::printf("EXIT none\n");
        }
    } else if (command == "quit") {
        return false;
    }
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        return 2;
    }
    Messages messages;
    HostVersion host;
    std::unique_ptr<IVistrelLink> link = IVistrelLink::create(&messages);
    for (TaskRow const& row : SentTasks()) {
        std::string const type = row.type;
        link->registerConsumerMethod(type, [type](std::unique_ptr<IPayload>& payload) {
            Bytes const bytes = payload ? Bytes(payload->data(), payload->data() + payload->size()) : Bytes();
            std::printf("GOT %s %s\n", type.c_str(), Hex(bytes).c_str());
            std::fflush(stdout);
        });
    }
    std::string const channel = AppExecutionHelpers::GetProcessIdString();
    link->startAsPlugin(channel, host);
    std::printf("CHANNEL %s\n", channel.c_str());
    pid_t application = -1;
    if (std::string(argv[1]) == "launch" && argc >= 3) {
        application = launch(argv[2], channel);
        std::printf("APP_PID %d\n", static_cast<int>(application));
    }
    std::fflush(stdout);

    std::string pending;
    bool running = true;
    while (running) {
        while (link->consumeNextTask()) {}
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, 1) <= 0) {
            continue;
        }
        char buffer[4096];
        ssize_t const got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        pending.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; running && (end = pending.find('\n')) != std::string::npos;) {
            std::string const line = pending.substr(0, end);
            pending.erase(0, end + 1);
            running = runCommand(*link, line, application);
        }
    }
    link->waitOutputQueueEmpty(2000);
    if (application > 0) {
        int status = 0;
        waitpid(application, &status, WNOHANG);
    }
    return 0;
}
