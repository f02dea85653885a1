// The test main of the web services: every web service host of this process is the stand-in
// service on 127.0.0.1. The endpoint tables are built from the environment before main, so the
// program opens its listening sockets first, names their ports in the environment and starts
// itself again; the stand-in then serves on those very sockets (no other process can take the
// ports in between). Proxy variables are removed. Each process gets a home folder of its own.
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "OwnDisplay.h"
#include "StandInPorts.h"
#include "TestEnvironment.h"

namespace {

// A listening socket on 127.0.0.1 at the port (0: any), inherited across exec; -1 when taken.
int Listen(int port)
{
    int const fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int const yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 64) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int PortOf(int fd)
{
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// Opens the local services' run of ports and the shared port, sets the environment, execs.
[[noreturn]] void RestartWithStandInPorts(char** argv)
{
    std::mt19937 random(static_cast<unsigned>(::getpid()));
    std::uniform_int_distribution<int> bases(20000, 60000);
    std::string descriptors;
    int base = 0;
    for (int attempt = 0; attempt < 200 && base == 0; ++attempt) {
        int const candidate = bases(random);
        std::vector<int> fds;
        for (int i = 0; i < Vistrel::testsupport::LocalServiceCount; ++i) {
            int const fd = Listen(candidate + i);
            if (fd < 0) {
                break;
            }
            fds.push_back(fd);
        }
        if (static_cast<int>(fds.size()) == Vistrel::testsupport::LocalServiceCount) {
            base = candidate;
            for (int fd : fds) {
                descriptors += std::to_string(fd) + ",";
            }
        } else {
            for (int fd : fds) {
                ::close(fd);
            }
        }
    }
    int const shared = Listen(0);
    if (base == 0 || shared < 0) {
        std::fprintf(stderr, "no free ports for the stand-in service\n");
        std::exit(2);
    }
    descriptors += std::to_string(shared);
    std::string const sharedOrigin = "https://127.0.0.1:" + std::to_string(PortOf(shared));
    ::setenv("VISTREL_STANDIN_DESCRIPTORS", descriptors.c_str(), 1);
    ::setenv("VISTREL_SERVICE_ENDPOINTS", "2", 1);
    ::setenv("VISTREL_HOST_LOCAL", "https://127.0.0.1", 1);
    ::setenv("VISTREL_HOST_LOCAL_PORT_BASE", std::to_string(base).c_str(), 1);
    for (char const* name : {"VISTREL_HOST_PRODUCTION_API", "VISTREL_HOST_SANDBOX_API", "VISTREL_HOST_FIRST_STEPS",
                             "VISTREL_HOST_ACCOUNT_PORTAL", "VISTREL_HOST_ACCOUNT_PORTAL_SANDBOX"}) {
        ::setenv(name, sharedOrigin.c_str(), 1);
    }
    ::setenv("VISTREL_HOST_LEGACY_API", ("http://127.0.0.1:" + std::to_string(PortOf(shared))).c_str(), 1);
    for (char const* name :
         {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
        ::unsetenv(name);
    }
    ::execv("/proc/self/exe", argv);
    std::perror("exec");
    std::exit(2);
}

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("VISTREL_STANDIN_DESCRIPTORS") == nullptr) {
        RestartWithStandInPorts(argv);
    }
    ::testing::InitGoogleTest(&argc, argv);
    std::filesystem::path const home = vistrel::testing::runRoot() / "homes" / std::to_string(::getpid());
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    ::setenv("HOME", home.c_str(), 1);
    // Windows are used on a real X display when there is one (the suite runs under Xvfb); tests
    // that rest the pointer on their windows ask for a display of their own.
    vistrel::testing::OwnDisplay ownDisplay;
    bool const listing = ::testing::GTEST_FLAG(list_tests);
    if (std::getenv("DISPLAY") != nullptr && std::getenv("VISTREL_TEST_OWN_DISPLAY") != nullptr && !listing) {
        ownDisplay.start();
    }
    ::setenv("QT_QPA_PLATFORM", std::getenv("DISPLAY") != nullptr ? "xcb" : "offscreen", 1);
    QApplication application(argc, argv);
    int const result = RUN_ALL_TESTS();
    std::filesystem::remove_all(home);
    return result;
}
