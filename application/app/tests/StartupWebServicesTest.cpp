// What VistrelStudio, started by the plug-in, asks of the web services at its start: with the
// hosts pointed at this test's listeners it checks for updates once (not when the user
// suppressed the check) and sends its usage statistics; with the build's placeholder hosts it
// contacts nothing and says so in its log. The listeners take the connection and end the TLS
// handshake with an alert, which is how the application meets a broken service.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "CapturingLogger.h"
#include "ChildProcess.h"
#include "StudioProcess.h"
#include "TestEnvironment.h"

using namespace std::chrono_literals;
using Vistrel::testing::ChildProcess;

namespace {

// Counts the connections made to a port of its own on 127.0.0.1.
class CountingListener {
public:
    CountingListener()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
            || ::listen(m_socket, 16) != 0) {
            throw std::runtime_error("no listening socket");
        }
        socklen_t length = sizeof(address);
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~CountingListener()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_socket);
    }

    int port() const { return m_port; }
    int connections()
    {
        std::lock_guard const lock(m_mutex);
        return m_connections;
    }
    bool waitFor(int count, std::chrono::milliseconds bound)
    {
        std::unique_lock lock(m_mutex);
        return m_arrived.wait_for(lock, bound, [&] { return m_connections >= count; });
    }

private:
    void serve()
    {
        while (!m_stop) {
            pollfd listening{m_socket, POLLIN, 0};
            if (::poll(&listening, 1, 100) <= 0) {
                continue;
            }
            int const client = ::accept(m_socket, nullptr, nullptr);
            if (client < 0) {
                continue;
            }
            {
                std::lock_guard const lock(m_mutex);
                ++m_connections;
            }
            m_arrived.notify_all();
            // Read the client's hello, answer with a fatal handshake-failure alert, close.
            pollfd hello{client, POLLIN, 0};
            if (::poll(&hello, 1, 2000) > 0) {
                char buffer[4096];
                [[maybe_unused]] ssize_t const got = ::read(client, buffer, sizeof(buffer));
            }
            unsigned char const alert[] = {0x15, 0x03, 0x03, 0x00, 0x02, 0x02, 0x28};
            [[maybe_unused]] ssize_t const sent = ::write(client, alert, sizeof(alert));
            ::close(client);
        }
    }

    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    int m_connections = 0;
    std::thread m_thread;
};

class StudioStartWebServices : public ::testing::Test {
protected:
    void SetUp() override { m_home = Vistrel::testsupport::UsePrivateHome(); }

    // The local endpoints: the update data on the local host's first port, the usage
    // statistics on the sandbox host.
    std::map<std::string, std::string> hostsOfListeners()
    {
        return {{"VISTREL_SERVICE_ENDPOINTS", "2"},
                {"VISTREL_HOST_LOCAL", "https://127.0.0.1"},
                {"VISTREL_HOST_LOCAL_PORT_BASE", std::to_string(m_updates.port() - 1)},
                {"VISTREL_HOST_SANDBOX_API", "https://127.0.0.1:" + std::to_string(m_usage.port())},
                {"no_proxy", "127.0.0.1"},
                {"NO_PROXY", "127.0.0.1"}};
    }

    void suppressUpdateCheck()
    {
        auto const folder = m_home / ".config" / "Vistrel" / "VistrelApp";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "GeneralSettingsConfig.json") << R"({"SuppressUpdateCheck": true})";
    }

    // Starts the application through the plug-in peer and waits until it has taken the
    // plug-in's first task answer; `started` runs while it is up; then closes it.
    template <class F>
    void runStudio(std::map<std::string, std::string> const& environment, F&& started)
    {
        ChildProcess peer((vistrel::testing::binaryDir() / "tests" / "app_plugin_peer").string(),
                          {"launch", Vistrel::testing::StudioProgram()}, environment);
        ASSERT_TRUE(peer.readLineStartingWith("APP_PID ", 10s));
        ASSERT_TRUE(peer.readLineStartingWith("GOT MaterialsPLUGIN::SetImportedTexturesPath"));
        started();
        Vistrel::testing::CloseStudio(peer);
        EXPECT_EQ(peer.waitForExit(10s), 0);
    }

    std::filesystem::path m_home;
    CountingListener m_updates;
    CountingListener m_usage;
};

TEST_F(StudioStartWebServices, ChecksForUpdatesOnceAndSendsUsageStatistics)
{
    runStudio(hostsOfListeners(), [&] {
        // The collector starts after the update check and sends within its first second.
        EXPECT_TRUE(m_usage.waitFor(1, 20s));
        EXPECT_EQ(m_updates.connections(), 1);
    });
    EXPECT_EQ(m_updates.connections(), 1);
    EXPECT_EQ(Vistrel::testing::ApplicationLog(m_home).find("The web services are not configured"), std::string::npos);
}

TEST_F(StudioStartWebServices, ASuppressedCheckAsksNothing)
{
    suppressUpdateCheck();
    runStudio(hostsOfListeners(), [&] { EXPECT_TRUE(m_usage.waitFor(1, 20s)); });
    EXPECT_EQ(m_updates.connections(), 0);
}

TEST_F(StudioStartWebServices, ThePlaceholderHostsGetNothing)
{
    // The listeners' ports are named, but the hosts of the endpoint type in force are the
    // build's placeholders.
    std::map<std::string, std::string> environment = hostsOfListeners();
    environment.erase("VISTREL_SERVICE_ENDPOINTS");
    environment.erase("VISTREL_HOST_SANDBOX_API");
    environment["VISTREL_PRODUCTION_ENDPOINTS"] = "1";
    runStudio(environment, [] {});
    EXPECT_EQ(m_updates.connections(), 0);
    EXPECT_EQ(m_usage.connections(), 0);
    std::string const log = Vistrel::testing::ApplicationLog(m_home);
    EXPECT_NE(log.find("The web services are not configured"), std::string::npos) << log;
}

} // namespace
