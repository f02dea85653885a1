// The asset library of VistrelStudio, opened by the plug-in, against the asset stand-in service
// of this test's process: the application trusts the service's own authority, fetches the
// catalogue across processes, keeps it in its asset folder and shows each asset's tile with
// the thumbnail it asked the service for.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "AssetCatalogueStandIn.h"
#include "CapturingLogger.h"
#include "ChildProcess.h"
#include "QtTestLoop.h"
#include "StudioProcess.h"
#include "TestEnvironment.h"

namespace Vistrel::apptests::assetlibrary {

using namespace std::chrono_literals;
using testing::ChildProcess;

// The text of the catalogue index the application keeps below its asset folders; empty while
// there is none.
std::string KeptIndex(std::filesystem::path const& assets)
{
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(assets, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->path().filename() == "index.json") {
            std::ifstream stream(it->path(), std::ios::binary);
            std::stringstream text;
            text << stream.rdbuf();
            return text.str();
        }
    }
    return {};
}

TEST(StudioAssetLibrary, OpenedByThePlugInFetchesTheCatalogueFromTheService)
{
    std::filesystem::path const home = testsupport::UsePrivateHome();
    testsupport::AssetCatalogueStandIn service(home / "service");
    std::filesystem::path const authority = home / "authority.pem";
    std::ofstream(authority, std::ios::binary) << service.certificatePem().toStdString();
    std::string const port = service.origin().substr(service.origin().rfind(':') + 1);
    // The local hosts' asset service is the fifth port from the base.
    std::map<std::string, std::string> const environment{
        {"VISTREL_SERVICE_ENDPOINTS", "2"},
        {"VISTREL_HOST_LOCAL", "https://127.0.0.1"},
        {"VISTREL_HOST_LOCAL_PORT_BASE", std::to_string(std::stoi(port) - 4)},
        {"VISTREL_HOST_SANDBOX_API", service.origin()},
        {"VISTREL_EXTRA_CA_FILE", authority.string()},
        {"no_proxy", "127.0.0.1"},
        {"NO_PROXY", "127.0.0.1"}};
    ChildProcess peer((vistrel::testing::binaryDir() / "tests" / "app_plugin_peer").string(),
                      {"launch", testing::StudioProgram()}, environment);
    ASSERT_TRUE(peer.readLineStartingWith("APP_PID ", 10s));
    ASSERT_TRUE(peer.readLineStartingWith("GOT MaterialsPLUGIN::SetImportedTexturesPath"));
    peer.writeLine("send WindowManagement::openAssetLibrary -");
    ASSERT_TRUE(peer.readLineStartingWith("SENT 1", 10s));

    std::filesystem::path const assets = home / ".config" / "Vistrel" / "VistrelApp" / "assets";
    EXPECT_TRUE(testsupport::ProcessUntil(
        [&assets] {
            std::string const index = KeptIndex(assets);
            return index.find("Chair") != std::string::npos && index.find("Tree") != std::string::npos
                   && index.find("Lamp") != std::string::npos;
        },
        30s))
        << testing::ApplicationLog(home);
    bool queried = false;
    for (std::string const& line : service.requestLines()) {
        queried = queried || line == "POST /v1/assets/query";
    }
    EXPECT_TRUE(queried);
    // The window shows the three tiles, each with the thumbnail it asked the service for.
    EXPECT_TRUE(testsupport::ProcessUntil(
        [&service] {
            int thumbnails = 0;
            for (std::string const& line : service.requestLines()) {
                thumbnails += line.size() > 4 && line.rfind("GET /files/", 0) == 0
                              && line.compare(line.size() - 4, 4, ".jpg") == 0;
            }
            return thumbnails == 3;
        },
        30s));

    testing::CloseStudio(peer);
    EXPECT_EQ(peer.waitForExit(10s), 0);
}

} // namespace Vistrel::apptests::assetlibrary
