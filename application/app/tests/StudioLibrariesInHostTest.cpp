// The studio's libraries across the real processes: an asset chosen in the studio's asset
// library, served by the asset stand-in service of this test's process, is placed with the host's
// component tool and drawn in the rendered picture; a material package exported from one model
// in the materials window and imported onto a material of a second model brings its texture to
// it, in the host and in the picture; an image chosen for a material's texture slot textures it.
#include <gtest/gtest.h>

#include <QColor>
#include <QEventLoop>
#include <QImage>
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
#include <vector>

#include "AssetCatalogueStandIn.h"
#include "StudioInHost.h"

namespace Vistrel::apptests::librariesinhost {

using namespace std::chrono_literals;
using testing::MeanColour;
using testing::MeanColourOf;
using testing::StudioInHost;

// Pictures that show a colour converge over a few frames.
constexpr int QuickFrames = 4;

// The product with the small render view.
class Product : public StudioInHost {
public:
    explicit Product(std::map<std::string, std::string> const& environment = {})
        : StudioInHost((testing::UseSmallRenderView(), Sun::Day), environment)
    {
    }
};

// The asset stand-in service on a thread of its own: the fixture's waits hold this thread while
// the studio, in its process, asks the service.
class AssetServiceThread {
public:
    // folder: the service's own; `extra` is added to its catalogue with its files.
    AssetServiceThread(std::filesystem::path const& folder, testsupport::AssetCatalogueStandIn::Asset const& extra)
    {
        std::promise<std::pair<std::string, std::string>> started;
        std::future<std::pair<std::string, std::string>> serving = started.get_future();
        m_thread.reset(QThread::create([this, folder, extra, &started] {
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
            m_requests = service->requestLines();
        }));
        m_thread->start();
        std::tie(m_origin, m_certificate) = serving.get();
    }
    ~AssetServiceThread() { stop(); }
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

    // Ends the service; the requests it had, as "<method> <path>" lines, for a failure's message.
    std::string stop()
    {
        m_thread->quit();
        m_thread->wait();
        std::string lines;
        for (std::string const& line : m_requests) {
            lines += line + "\n";
        }
        return lines;
    }

private:
    std::vector<std::string> m_requests;
    std::unique_ptr<QThread> m_thread;
    std::string m_origin;
    std::string m_certificate;
};

// The number in an "UPDATES <n>" answer of the host.
std::string UpdatesIn(std::string const& answer)
{
    return answer.substr(answer.find(' ') + 1);
}

double Redness(MeanColour const& colour)
{
    return colour.r - colour.b;
}

double Greenness(MeanColour const& colour)
{
    return colour.g - (colour.r + colour.b) / 2.0;
}

// Answers the studio's file dialog as a person does: the file's path typed into its name field
// and Return.
void AnswerFileDialog(StudioInHost& product, std::string const& file)
{
    ASSERT_TRUE(product.answerFileDialog(file)) << product.logs();
    EXPECT_TRUE(product.studioUntil("visible QFileDialog", [](std::string const& a) { return a == "OK 0"; }));
}

// Opens the materials window from the host and selects the material in its list; the host's
// current material follows.
void SelectMaterial(StudioInHost& product, std::string const& name)
{
    if (product.studio("visible MaterialsView") != "OK 1") {
        ASSERT_EQ(product.host("command OpenMaterialEditorCommand"), "OK");
    }
    ASSERT_TRUE(product.studioUntil("texts MaterialsView", [&name](std::string const& a) {
        return a.find(name) != std::string::npos;
    })) << product.studio("texts MaterialsView");
    EXPECT_EQ(product.studio("click-text MaterialsView/materialsList " + name), "OK");
    EXPECT_EQ(product.host("wait-current " + name), "OK") << product.logs();
}

// A small green image, as a texture.
std::string MossImage(StudioInHost const& product)
{
    std::filesystem::path const file = product.folder() / "moss.png";
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor(40, 190, 60));
    image.save(QString::fromStdString(file.string()));
    return file.string();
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
    AssetServiceThread service(home / "asset-service", Pavilion);
    Product product(service.studioEnvironment(home / "asset-service.pem"));
    ASSERT_TRUE(product.ready()) << product.logs();
    // The pavilion lands right of the block, on the grey ground, seen at the host's field of view
    // (35 degrees). Its pixels are counted right of the block rather than a patch's mean, which
    // the grey ground around it would hold too.
    auto const bluePixels = [](QImage const& picture) {
        int count = 0;
        for (int y = picture.height() * 3 / 10; y < picture.height() * 7 / 10; ++y) {
            for (int x = picture.width() / 2; x < picture.width() * 9 / 10; ++x) {
                QColor const pixel = picture.pixelColor(x, y);
                count += pixel.blue() - std::max(pixel.red(), pixel.green()) > 40 ? 1 : 0;
            }
        }
        return count;
    };

    ASSERT_EQ(product.host("command OpenAssetLibraryBrowserCommand"), "OK");
    ASSERT_TRUE(product.shows("AssetLibraryWindow/AssetItem")) << product.logs();
    // The person clicks the tile once it shows its picture (the library has its catalogue).
    EXPECT_TRUE(product.studioUntil("text AssetLibraryWindow/AssetItem/thumbnail", [](std::string const& answer) {
        return answer == "OK ";
    })) << product.studio("text AssetLibraryWindow/AssetItem/thumbnail");
    std::string const drawn = product.host("updates");
    ASSERT_EQ(product.studio("click AssetLibraryWindow/AssetItem"), "OK");
    ASSERT_EQ(product.host("place-asset 250 0"), "PLACED Arbour " + Pavilion.guid) << product.logs();
    EXPECT_NE(product.host("wait-updates " + UpdatesIn(drawn)), drawn);
    // The asset's model is made once the studio has fetched it, after the instance came: a
    // picture at a time until it shows.
    QImage placed;
    for (int picture = 0; picture < 100 && (placed.isNull() || bluePixels(placed) < 20); ++picture) {
        placed = product.capture("placed", QuickFrames);
    }
    ASSERT_FALSE(placed.isNull()) << product.logs();
    EXPECT_GE(bluePixels(placed), 20) << product.logs() << "---- the asset service's requests\n" << service.stop();
}

// An image chosen for the block's albedo slot in the materials window, through the slot's file
// dialog, becomes the texture of the host's material, and the rendered block turns green.
TEST(StudioLibrariesInHost, AnImageChosenForTheAlbedoSlotTexturesTheHostsMaterialAndThePicture)
{
    Product product;
    ASSERT_TRUE(product.ready()) << product.logs();
    // The block's middle, red before.
    auto const greenness = [](QImage const& picture) {
        return Greenness(MeanColourOf(picture, 0.47, 0.42, 0.53, 0.5));
    };
    std::string const moss = MossImage(product);

    SelectMaterial(product, "Block");
    // The albedo's file field in the main view, its open button.
    ASSERT_TRUE(product.shows("MaterialsView/albedoTexture/fileOpenButton"));
    std::string const drawn = product.host("updates");
    ASSERT_EQ(product.studio("click-to-open MaterialsView/albedoTexture/fileOpenButton"), "OK");
    AnswerFileDialog(product, moss);
    // The slot's image is saved into the host's material when the person, back in the window,
    // moves on to the main window.
    ASSERT_EQ(product.studio("click MaterialsView/searchEdit"), "OK");
    ASSERT_EQ(product.studio("click MainView/renderArea"), "OK");
    EXPECT_EQ(product.host("wait-texture Block"), "TEXTURE moss.png") << product.logs();
    EXPECT_NE(product.host("wait-updates " + UpdatesIn(drawn)), drawn);
    QImage const green = product.capture("green", QuickFrames);
    ASSERT_FALSE(green.isNull());
    EXPECT_GT(greenness(green), 30.0);
}

// The block's material, given a texture in the host, exported as a package from its menu in the
// materials window, and the package imported into a second model onto its ground's material,
// from the ground's menu: the second model's ground takes the block's texture in the host, and
// its rendered ground turns green around its own red block. Both files go through the studio's file dialogs.
TEST(StudioLibrariesInHost, AMaterialPackageExportedFromOneModelAndImportedIntoAnotherBringsItsTexture)
{
    Product product;
    ASSERT_TRUE(product.ready()) << product.logs();
    // Ground only, grey before, left of the block and near the camera.
    auto const groundGreenness = [](QImage const& picture) {
        return Greenness(MeanColourOf(picture, 0.05, 0.65, 0.35, 0.95));
    };
    ASSERT_EQ(product.host("set-texture Block " + MossImage(product)), "OK");
    std::string const package = (product.folder() / "Block.matpkg").string();

    // Export and import act on the material the window has selected: the host's current one.
    SelectMaterial(product, "Block");
    ASSERT_EQ(product.studio("right-click-text MaterialsView/materialsList Block"), "OK");
    ASSERT_EQ(product.studio("menu Export Material Package"), "OK");
    AnswerFileDialog(product, package);
    // The plug-in writes the package in the host's process, which tells no one else.
    ASSERT_EQ(product.host("wait-file " + package), "OK") << product.logs();

    // A second model like the first, rendered in its place.
    ASSERT_EQ(product.host("new-model"), "OK");
    std::string const switched = product.host("updates");
    ASSERT_EQ(product.host("command StartVistrelCommand"), "OK");
    EXPECT_NE(product.host("wait-updates " + UpdatesIn(switched)), switched);
    SelectMaterial(product, "Ground");
    std::string const drawn = product.host("updates");
    ASSERT_EQ(product.studio("right-click-text MaterialsView/materialsList Ground"), "OK");
    ASSERT_EQ(product.studio("menu Import Material Package"), "OK");
    AnswerFileDialog(product, package);
    EXPECT_EQ(product.host("wait-texture Ground"), "TEXTURE moss.png") << product.logs();
    EXPECT_NE(product.host("wait-updates " + UpdatesIn(drawn)), drawn);
    QImage const green = product.capture("green", QuickFrames);
    ASSERT_FALSE(green.isNull());
    EXPECT_GT(groundGreenness(green), 30.0);
    // The second model's own block, untextured, is what the picture shows in the middle.
    EXPECT_GT(Redness(MeanColourOf(green, 0.47, 0.42, 0.53, 0.5)), 20.0);
}

} // namespace Vistrel::apptests::librariesinhost
