// VistrelStudio, started by the plug-in, and a service of the test's own on 127.0.0.1 whose
// certificate no system authority signed: the application's start-up requests (the update
// check, the usage statistics) reach the service only when the certificate's authority is named
// to it as an extra trusted one; otherwise the handshake fails and nothing is asked.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "CapturingLogger.h"
#include "ChildProcess.h"
#include "LocalHttpsServer.h"
#include "QtTestLoop.h"
#include "StudioProcess.h"
#include "TestEnvironment.h"

namespace Vistrel::apptests::extratrust {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testsupport::HttpTestRequest;
using testsupport::HttpTestResponse;

// Starts the application against the service, with its authority named or not, and closes it.
void StartAgainstTheService(bool const named)
{
    {
        std::filesystem::path const home = testsupport::UsePrivateHome();
        int handshakes = 0;
        testsupport::LocalHttpsServer server([](HttpTestRequest const&) {
            HttpTestResponse answer;
            answer.status = 404;
            answer.reason = "Not Found";
            return answer;
        });
        QObject::connect(&server, &QTcpServer::newConnection, [&handshakes] { ++handshakes; });
        std::filesystem::path const authority = home / "authority.pem";
        std::ofstream(authority, std::ios::binary) << server.certificatePem().toStdString();
        std::map<std::string, std::string> environment{
            {"VISTREL_SERVICE_ENDPOINTS", "2"},
            {"VISTREL_HOST_LOCAL", "https://127.0.0.1"},
            {"VISTREL_HOST_LOCAL_PORT_BASE", std::to_string(server.serverPort() - 1)},
            {"VISTREL_HOST_SANDBOX_API", server.origin()},
            {"no_proxy", "127.0.0.1"},
            {"NO_PROXY", "127.0.0.1"}};
        if (named) {
            environment["VISTREL_EXTRA_CA_FILE"] = authority.string();
        }
        ChildProcess peer((vistrel::testing::binaryDir() / "tests" / "app_plugin_peer").string(),
                          {"launch", testing::StudioProgram()}, environment);
        ASSERT_TRUE(peer.readLineStartingWith("APP_PID ", 10s));
        ASSERT_TRUE(peer.readLineStartingWith("GOT MaterialsPLUGIN::SetImportedTexturesPath"));
        if (named) {
            // Both the update check and the usage statistics are asked of it, in plain words.
            EXPECT_TRUE(testsupport::ProcessUntil([&server] { return server.requests().size() >= 2; }, 30s));
            bool updateCheck = false;
            for (HttpTestRequest const& request : server.requests()) {
                updateCheck = updateCheck || request.path.rfind("/update_data?", 0) == 0;
            }
            EXPECT_TRUE(updateCheck);
        } else {
            // The application comes, is refused the certificate and goes without a request.
            EXPECT_TRUE(testsupport::ProcessUntil(
                [&home] {
                    return testing::ApplicationLog(home).find("The update check failed: SSL handshake failed")
                           != std::string::npos;
                },
                30s))
                << testing::ApplicationLog(home);
            EXPECT_GE(handshakes, 1);
            EXPECT_TRUE(server.requests().empty());
        }
        testing::CloseStudio(peer);
        EXPECT_EQ(peer.waitForExit(10s), 0);
        std::string const log = testing::ApplicationLog(home);
        EXPECT_EQ(log.find("Trusting 1 extra certificate authorities of " + authority.string()) != std::string::npos,
                  named)
            << log;
    }
}

TEST(StudioExtraTrust, ReachesAServiceOfItsOwnCertificateWithItsAuthorityNamed)
{
    StartAgainstTheService(true);
}

TEST(StudioExtraTrust, AsksNothingOfAServiceWhoseAuthorityItDoesNotKnow)
{
    StartAgainstTheService(false);
}

} // namespace Vistrel::apptests::extratrust
