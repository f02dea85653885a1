// The studio's libraries across the real processes: an asset chosen in the studio's asset
// library, served by the asset stand-in service of this test's process, is placed with the host's
// component tool and drawn in the rendered picture; a material package exported from the host's
// model in the materials window and imported onto another of its materials recolours it in the
// host and in the picture.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QThread>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "AssetCatalogueStandIn.h"
#include "StudioInHost.h"

namespace Vistrel::apptests::librariesinhost {

using namespace std::chrono_literals;
using testing::MeanColour;
using testing::MeanColourOf;
using testing::StudioInHost;

// Pictures that show a colour converge over a few frames.
constexpr int QuickFrames = 4;

// The asset stand-in service on a thread of its own: the fixture's waits hold this thread while
// the studio, in its process, asks the service.
class AssetServiceThread {
public:
    // folder: the service's own; `extra` is added to its catalogue with its files.
    AssetServiceThread(std::filesystem::path const& folder, testsupport::AssetCatalogueStandIn::Asset const& extra)
    {
        std::promise<std::pair<std::string, std::string>> started;
        std::future<std::pair<std::string, std::string>> serving = started.get_future();
        m_thread.reset(QThread::create([folder, extra, &started] {
            std::unique_ptr<testsupport::AssetCatalogueStandIn> service;
            try {
                service = std::make_unique<testsupport::AssetCatalogueStandIn>(folder);
                service->addServedAsset(extra);
                started.set_value({service->origin(), service->certificatePem().toStdString()});
            } catch (...) {
                started.set_exception(std::current_exception());
                return;
            }
            QEventLoop serve;
            serve.exec();
        }));
        m_thread->start();
        std::tie(m_origin, m_certificate) = serving.get();
    }
    ~AssetServiceThread()
    {
        m_thread->quit();
        m_thread->wait();
    }
    AssetServiceThread(AssetServiceThread const&) = delete;
    AssetServiceThread& operator=(AssetServiceThread const&) = delete;

    // What the studio needs to ask this service for the catalogue, trusting its authority,
    // which is written to `authority`.
    std::map<std::string, std::string> studioEnvironment(std::filesystem::path const& authority) const
    {
        std::ofstream(authority, std::ios::binary) << m_certificate;
        std::string const port = m_origin.substr(m_origin.rfind(':') + 1);
        // The local hosts' asset service is the fifth port from the base.
        return {{"VISTREL_SERVICE_ENDPOINTS", "2"},
                {"VISTREL_HOST_LOCAL", "https://127.0.0.1"},
                {"VISTREL_HOST_LOCAL_PORT_BASE", std::to_string(std::stoi(port) - 4)},
                {"VISTREL_HOST_SANDBOX_API", m_origin},
                {"VISTREL_EXTRA_CA_FILE", authority.string()},
                {"no_proxy", "127.0.0.1"},
                {"NO_PROXY", "127.0.0.1"}};
    }

private:
    std::unique_ptr<QThread> m_thread;
    std::string m_origin;
    std::string m_certificate;
};

// The number in an "UPDATES <n>" answer of the host.
std::string UpdatesIn(std::string const& answer)
{
    return answer.substr(answer.find(' ') + 1);
}

double Blueness(MeanColour const& colour)
{
    return colour.b - colour.r;
}

double Redness(MeanColour const& colour)
{
    return colour.r - colour.b;
}

// A blue pavilion three metres wide, in the furniture like the chair and the lamp, and first of
// them by its name: the library's first tile.
testsupport::AssetCatalogueStandIn::Asset const Pavilion{
    "a1c0ffee-0000-4000-8000-0000000000a0", "Arbour", "c-furniture", {"t-outdoor"}, QColor(30, 60, 230), 3.0};

// The asset library opened from the host shows the service's catalogue; the first tile clicked
// hands the asset to the host's component tool, whose click on the ground right of the block
// adds an instance of the asset's definition to the host's model, and the studio draws the
// asset's model, fetched from the service, there.
TEST(StudioLibrariesInHost, AnAssetChosenInTheLibraryIsPlacedInTheHostAndDrawnInThePicture)
{
    // The test program's home folder is its own, and goes with it.
    std::filesystem::path const home = std::getenv("HOME");
    AssetServiceThread const service(home / "asset-service", Pavilion);
    StudioInHost product(StudioInHost::Sun::Day, service.studioEnvironment(home / "asset-service.pem"));
    ASSERT_TRUE(product.ready()) << product.logs();
    // Where the pavilion lands in the picture: right of the block.
    auto const blueness = [](QImage const& picture) { return Blueness(MeanColourOf(picture, 0.55, 0.3, 0.8, 0.6)); };
    QImage const bare = product.capture("bare", QuickFrames);
    ASSERT_FALSE(bare.isNull()) << product.logs();

    ASSERT_EQ(product.host("command Asset"), "OK");
    ASSERT_TRUE(product.shows("AssetLibraryWindow/AssetItem")) << product.logs();
    std::string const drawn = product.host("updates");
    ASSERT_EQ(product.studio("click AssetLibraryWindow/AssetItem"), "OK");
    ASSERT_EQ(product.host("place-asset 250 0"), "PLACED Arbour " + Pavilion.guid) << product.logs();
    EXPECT_NE(product.host("wait-updates " + UpdatesIn(drawn)), drawn);
    // The asset's model is made once the studio has fetched it, after the instance came.
    QImage placed;
    auto const until = std::chrono::steady_clock::now() + 30s;
    do {
        placed = product.capture("placed", QuickFrames);
    } while ((placed.isNull() || blueness(placed) < blueness(bare) + 15.0) && std::chrono::steady_clock::now() < until);
    ASSERT_FALSE(placed.isNull());
    EXPECT_GT(blueness(placed), blueness(bare) + 15.0) << product.logs();
}

// The block's material exported as a package from its menu in the materials window, and the
// package imported onto the ground's material from the ground's menu: the host's ground takes
// the block's red, and so does the rendered ground. Both files go through the studio's file
// dialogs.
TEST(StudioLibrariesInHost, AMaterialPackageExportedAndImportedOntoAnotherMaterialRecoloursItInTheHostAndPicture)
{
    StudioInHost product(StudioInHost::Sun::Day);
    ASSERT_TRUE(product.ready()) << product.logs();
    // Ground only, left of the block and near the camera.
    auto const groundRedness = [](QImage const& picture) {
        return Redness(MeanColourOf(picture, 0.05, 0.65, 0.35, 0.95));
    };
    QImage const grey = product.capture("grey", QuickFrames);
    ASSERT_FALSE(grey.isNull()) << product.logs();
    std::string const package = (product.folder() / "Block.matpkg").string();

    ASSERT_EQ(product.host("command Material Editor"), "OK");
    ASSERT_TRUE(product.studioUntil("texts MaterialsView", [](std::string const& a) {
        return a.find("Block") != std::string::npos && a.find("Ground") != std::string::npos;
    })) << product.studio("texts MaterialsView");
    // Export and import act on the material the window has selected: the host's current one.
    auto const choose = [&product](std::string const& name) {
        EXPECT_EQ(product.studio("click-text MaterialsView/materialsList " + name), "OK");
        EXPECT_EQ(product.host("wait-current " + name), "OK") << product.logs();
        EXPECT_EQ(product.studio("right-click-text MaterialsView/materialsList " + name), "OK");
    };
    auto const answerFileDialog = [&product](std::string const& file) {
        EXPECT_TRUE(product.shows("QFileDialog/fileNameEdit")) << product.logs();
        EXPECT_EQ(product.studio("type QFileDialog/fileNameEdit " + file), "OK");
        EXPECT_EQ(product.studio("keys QFileDialog/fileNameEdit Return"), "OK");
        EXPECT_TRUE(product.studioUntil("visible QFileDialog", [](std::string const& a) { return a == "OK 0"; }));
    };

    choose("Block");
    ASSERT_EQ(product.studio("menu Export Material Package"), "OK");
    answerFileDialog(package);
    auto const until = std::chrono::steady_clock::now() + 30s;
    while (!std::filesystem::exists(package) && std::chrono::steady_clock::now() < until) {
        // The plug-in writes the package in the host's process, which tells no one.
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(std::filesystem::exists(package)) << product.logs();

    choose("Ground");
    std::string const drawn = product.host("updates");
    ASSERT_EQ(product.studio("menu Import Material Package"), "OK");
    answerFileDialog(package);
    EXPECT_EQ(product.host("wait-colour Ground 200 40 40"), "COLOUR 200 40 40") << product.logs();
    EXPECT_NE(product.host("wait-updates " + UpdatesIn(drawn)), drawn);
    QImage const red = product.capture("red", QuickFrames);
    ASSERT_FALSE(red.isNull());
    EXPECT_GT(groundRedness(red), groundRedness(grey) + 30.0);
}

} // namespace Vistrel::apptests::librariesinhost
