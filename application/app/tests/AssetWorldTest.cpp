// Models from the asset catalogue in the world interface: the asset provider is asked for each
// model's glTF file, instances wait for their model and are turned into the world's frame, and
// the loads that fail are shown as one warning per update. A renderer runs in the test process.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMessageBox>

#include <array>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

#include "AssetCatalogueStandIn.h"
#include "HeadlessRenderer.h"
#include "api/Api.h"
#include "assets/AssetProvider.h"
#include "base/Exception.h"
#include "services/DependencyManager.h"
#include "services/ServiceDefaults.h"
#include "tasks/Dispatch.h"
#include "views/RendererVisualHandler.h"
#include "world/VistrelWorldApiCore.h"

using namespace Vistrel;
using World = Vistrel::RendererApi::IVistrelWorldApi;

namespace {

// A catalogue the test fills; its fetch stays pending until the test resolves it.
class TestCatalogue final : public Assets::AssetProvider {
public:
    class Asset final : public Assets::AssetData {
    public:
        Task<std::filesystem::path> getGltf(Assets::CacheLevel) override
        {
            if (!gltf) {
                return Task<std::filesystem::path>(Exception("the download failed"));
            }
            return Task<std::filesystem::path>(*gltf);
        }
        Task<std::filesystem::path> getThumbnail(Assets::CacheLevel) override
        {
            return unused<std::filesystem::path>();
        }
        Task<std::filesystem::path> getRenderData(Assets::CacheLevel) override
        {
            return unused<std::filesystem::path>();
        }
        Task<Ptr<Assets::OutlineData>> getOutline(Assets::CacheLevel) override
        {
            return unused<Ptr<Assets::OutlineData>>();
        }
        bool availableOffline() const override { return false; }
        Task<void> makeAvailableOffline() override { return unused<void>(); }
        bool isFavorite() const override { return false; }
        void setFavorite(bool) override {}
        bool isUpToDate(int, String const&) const override { return false; }
        template <class T>
        static Task<T> unused()
        {
            return Task<T>(Exception("not used by the world"));
        }
        std::optional<std::filesystem::path> gltf;
    };

    Task<void> fetch(Assets::CacheLevel) override { return fetched; }
    Ptr<Assets::AssetData> assetById(String const& id) const override
    {
        auto const found = assets.find(id);
        return found == assets.end() ? Ptr<Assets::AssetData>() : Ptr<Assets::AssetData>(found->second);
    }
    Task<void> save() override { return Task<void>(nullptr); }
    Ptr<Assets::IconData> iconById(String const&) override { return {}; }
    Ptr<Assets::CategoryData> categoryById(String const&) override { return {}; }
    Ptr<Assets::TagData> tagById(String const&) override { return {}; }
    std::set<Ptr<Assets::CategoryData>> getCategories() override { return {}; }
    std::set<Ptr<Assets::TagData>> getTags() override { return {}; }
    Assets::AssetSet getAssets() override { return {}; }
    std::filesystem::path assetFolder() const override { return {}; }
    void setAssetFolder(std::filesystem::path const&) override {}
    bool offline() const override { return false; }
    void setOffline(bool) override {}
    void add(String const& id, String const& name, std::optional<std::filesystem::path> const& gltf)
    {
        auto asset = std::make_shared<Asset>();
        asset->guid = id;
        asset->name = name;
        asset->gltf = gltf;
        assets[id] = asset;
    }

    Task<void> fetched;
    std::map<String, std::shared_ptr<Asset>> assets;
};

// The warning boxes on screen, as their texts.
std::vector<QString> warnings()
{
    std::vector<QString> texts;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box != nullptr && box->isVisible() && box->windowTitle() == QStringLiteral("Warning")) {
            texts.push_back(box->text());
        }
    }
    return texts;
}

World::CreateModelFromAssetFileData assetModel(std::string const& modelId, std::string const& assetId)
{
    World::CreateModelFromAssetFileData data;
    data.modelId = modelId;
    data.assetGuid = assetId;
    return data;
}

World::AddModelInstanceData instance(std::string const& modelId, std::string const& instanceId)
{
    World::AddModelInstanceData data;
    data.modelId = modelId;
    data.instanceId = instanceId;
    data.modelInstanceParams.rotationScale = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    data.modelInstanceParams.translation = {0, 0, 0};
    return data;
}

class AssetWorld : public Vistrel::testing::HeadlessRenderer {
protected:
    void SetUp() override
    {
        HeadlessRenderer::SetUp();
        catalogue = std::make_shared<TestCatalogue>();
        DependencyManager::RegisterShared<Assets::AssetProvider>(catalogue);
        world = std::make_unique<VistrelWorldApiCore>(renderer);
    }
    void TearDown() override
    {
        world.reset();
        DependencyManager::Reset();
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            widget->close();
        }
        HeadlessRenderer::TearDown();
    }

    // Runs the main thread's events until `done` holds or thirty seconds have passed.
    template <class F>
    bool processEventsUntil(F const& done)
    {
        auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < end) {
            ::Vistrel::testsupport::WaitForEvents();
        }
        return done();
    }

    // A triangle in the plane z = 0 between (0, 0), (1, 0) and (0, 1).
    void createTriangle(std::string const& modelId)
    {
        world->CreateModelFromGeometry(Vistrel::testing::triangleModel(modelId));
    }

    std::shared_ptr<TestCatalogue> catalogue;
    std::unique_ptr<VistrelWorldApiCore> world;
};

TEST_F(AssetWorld, AnUpdateShowsTheAssetsThatCouldNotBeLoadedInOneWarningOnceItsInstancesSettled)
{
    std::filesystem::path const chair = folder / "chair.gltf";
    std::ofstream(chair) << "{}";
    catalogue->add("chair-guid", "Chair", chair);
    catalogue->add("sofa-guid", "Sofa", std::nullopt);

    world->BeginUpdateWorld();
    world->CreateModelFromAssetFile(assetModel("1", "chair-guid"));
    world->CreateModelFromAssetFile(assetModel("2", "sofa-guid"));
    world->CreateModelFromAssetFile(assetModel("3", "lamp-guid"));
    for (std::string const model : {"1", "2", "3"}) {
        world->AddModelInstance(instance(model, model + "0"));
    }
    world->UpdateWorld();
    world->EndUpdateWorld();
    drainEvents();
    EXPECT_TRUE(warnings().empty()) << "shown before the catalogue was fetched";

    catalogue->fetched.resolve();
    ASSERT_TRUE(processEventsUntil([] { return !warnings().empty(); }));
    // The chair's glTF file reached the renderer, which cannot read it (it is no model); that is
    // logged, not shown. The two assets that could not be had are one warning of two lines.
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_EQ(warnings()[0], QStringLiteral("Failed to retrieve GLTF for Sofa\nAsset not found: lamp-guid"));
    char error[1024] = {};
    Vistrel_GetLastError(handle, error, sizeof error);
    EXPECT_EQ(std::string(error), "Could not load model from file: " + chair.string() + " (JSON string too short.)");

    // The next update has nothing new to show.
    world->BeginUpdateWorld();
    world->EndUpdateWorld();
    drainEvents();
    EXPECT_EQ(warnings().size(), 1u);
}

TEST(AssetInstances, TurnFromTheAssetsFrameIntoTheWorldsKeepingTheirTranslation)
{
    constexpr float k = 39.37007874015748f;
    struct Case {
        std::array<float, 9> asset;
        std::array<float, 9> world;
    };
    for (Case const& c : std::vector<Case>{
             {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {k, 0, 0, 0, 0, k, 0, -k, 0}},
             {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {k, 2 * k, 3 * k, 7 * k, 8 * k, 9 * k, -4 * k, -5 * k, -6 * k}},
         }) {
        ModelInstanceParams params;
        std::copy(c.asset.begin(), c.asset.end(), params.rotationScale.data);
        params.translation = {{1.5f, -2.0f, 3.0f}};
        VistrelWorldApiCore::toWorldFrame(params);
        for (int i = 0; i < 9; ++i) {
            EXPECT_FLOAT_EQ(params.rotationScale.data[i], c.world[i]) << "value " << i << " of " << c.asset[4];
        }
        EXPECT_FLOAT_EQ(params.translation.data[0], 1.5f);
        EXPECT_FLOAT_EQ(params.translation.data[1], -2.0f);
        EXPECT_FLOAT_EQ(params.translation.data[2], 3.0f);
    }
}

TEST_F(AssetWorld, InstancesOfAnAssetModelWaitForItAndAreNotAddedWhenItFails)
{
    world->BeginUpdateWorld();
    createTriangle("7");
    world->AddModelInstance(instance("7", "1"));
    world->CreateModelFromAssetFile(assetModel("8", "lamp-guid"));
    world->AddModelInstance(instance("8", "1"));
    world->UpdateWorld();
    world->EndUpdateWorld();
    catalogue->fetched.resolve();
    ASSERT_TRUE(processEventsUntil([] { return !warnings().empty(); }));

    // The geometry model's instance was added at once; the asset model's waited and was dropped.
    EXPECT_TRUE(holds(7, 1));
    EXPECT_FALSE(holds(8, 1));
}

TEST_F(AssetWorld, ClearWorldForgetsWhichModelsCameFromAssets)
{
    catalogue->fetched.resolve();
    world->BeginUpdateWorld();
    world->CreateModelFromAssetFile(assetModel("5", "lamp-guid"));
    world->EndUpdateWorld();
    ASSERT_TRUE(processEventsUntil([] { return !warnings().empty(); }));

    world->ClearWorld();
    world->BeginUpdateWorld();
    createTriangle("5");
    world->AddModelInstance(instance("5", "1"));
    world->UpdateWorld();
    world->EndUpdateWorld();

    // Added at once, as an instance of a geometry model: not held back for the failed asset.
    EXPECT_TRUE(holds(5, 1));
}

// The asset's file arriving while a capture (or another task of the renderer's) runs: its model
// is still made and the instance waiting for it added; both used to be refused as tasks of
// their own, which lost the placed asset for good.
TEST_F(AssetWorld, AnAssetsModelArrivingWhileACaptureRunsIsStillMadeAndItsInstanceAdded)
{
    std::filesystem::path const box = folder / "box.gltf";
    std::ofstream(box) << Vistrel::testsupport::AssetCatalogueStandIn::BoxGltf(QColor(30, 60, 230), 1.0);
    catalogue->add("box-guid", "Box", box);
    Task<void> capture = Api::BeginTask("a capture", {}, nullptr);
    ASSERT_TRUE(capture.isPending());

    world->BeginUpdateWorld();
    world->CreateModelFromAssetFile(assetModel("9", "box-guid"));
    world->AddModelInstance(instance("9", "1"));
    world->UpdateWorld();
    world->EndUpdateWorld();
    catalogue->fetched.resolve();
    // Looking for the instance takes it out again: once found, it stays found.
    bool found = false;
    EXPECT_TRUE(processEventsUntil([this, &found] {
        found = found || holds(9, 1);
        return found;
    }));
    EXPECT_TRUE(capture.isPending()) << "the capture runs on";
    EXPECT_TRUE(warnings().empty());
    capture.resolve();
}

// The asset's file arriving after the host has committed the update that placed its instances
// (the usual case: the host does not wait for the download): the instances are drawn without
// another update of the host. They used to wait, made but uncommitted, for the host's next
// change, and the placed asset did not show.
TEST_F(AssetWorld, AnAssetsInstancesMadeAfterTheHostsUpdateAreDrawnWithoutAnotherUpdate)
{
    std::filesystem::path const box = folder / "red-box.gltf";
    std::ofstream(box) << Vistrel::testsupport::AssetCatalogueStandIn::BoxGltf(QColor(230, 30, 20), 1.0);
    catalogue->add("red-guid", "Red box", box);
    std::shared_ptr<View::IRendererVisualHandler> const visual = View::CreateRendererVisualHandler(renderer);
    ViewManagement::CameraPose origin;
    origin.Position = {0.0, 0.0, 0.0};
    origin.Orientation = {0.0, 0.0, 0.0, 1.0};
    visual->setCameraPose(origin, false);
    // The red share of the whole picture.
    auto const redness = [this](std::string const& name) {
        Vistrel_WaitForNumFramesRendered(handle, 3);
        std::filesystem::path const file = folder / name;
        EXPECT_TRUE(settle(Api::CaptureScreenshot(String(file.string()))));
        QImage const picture(QString::fromStdString(file.string()));
        EXPECT_FALSE(picture.isNull());
        double sum = 0.0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                QColor const pixel = picture.pixelColor(x, y);
                sum += pixel.red() - (pixel.green() + pixel.blue()) / 2.0;
            }
        }
        return picture.isNull() ? 0.0 : sum / (picture.width() * picture.height());
    };

    // A box on each side of the camera, so that one is in view whichever way it looks.
    world->BeginUpdateWorld();
    world->CreateModelFromAssetFile(assetModel("4", "red-guid"));
    int id = 0;
    for (std::array<float, 3> const side :
         {std::array<float, 3>{1, 0, 0}, std::array<float, 3>{-1, 0, 0}, std::array<float, 3>{0, 1, 0},
          std::array<float, 3>{0, -1, 0}, std::array<float, 3>{0, 0, 1}, std::array<float, 3>{0, 0, -1}}) {
        World::AddModelInstanceData data = instance("4", std::to_string(++id));
        data.modelInstanceParams.translation = {side[0] * 60 - 20, side[1] * 60 - 20, side[2] * 60 - 20};
        world->AddModelInstance(data);
    }
    world->UpdateWorld();
    world->EndUpdateWorld();
    double const before = redness("before.png");

    // The download ends after the update; the host sends nothing more.
    catalogue->fetched.resolve();
    drainEvents();
    double after = before;
    EXPECT_TRUE(processEventsUntil([&] {
        after = redness("after.png");
        return after > before + 40.0;
    })) << "redness before "
        << before << ", after " << after;
    EXPECT_TRUE(warnings().empty());
}

} // namespace
