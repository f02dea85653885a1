// The asset library and the materials editor from end to end in this process: an asset chosen in
// the library window is downloaded from the asset stand-in service, handed to the plug-in end for
// placement and, placed by the world's asset model, is made from its downloaded glTF file in the
// renderer's world with its instances; a colour
// changed and a texture file given in the materials editor reach the plug-in end's materials.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QTest>

#include "AssetCatalogueStandIn.h"
#include "HeadlessRenderer.h"
#include "Include/Shared/Link/IMaterialsPLUGIN.h"
#include "QtTestLoop.h"
#include "api/Api.h"
#include "tasks/Dispatch.h"
#include "assets/AssetItem.h"
#include "assets/AssetLibraryWindowImpl.h"
#include "assets/AssetListView.h"
#include "assets/AssetProviderImpl.h"
#include "assets/AssetService.h"
#include "gui/Color.h"
#include "gui/File.h"
#include "materials/MaterialsView.h"
#include "materials/MaterialsViewForm.h"
#include "network/RestAPI.h"
#include "services/DependencyManager.h"
#include "settings/Settings.h"
#include "views/AssetPlacement.h"
#include "views/RendererVisualHandler.h"
#include "views/Materials.h"
#include "views/MaterialsPanel.h"
#include "world/VistrelWorldApiCore.h"

namespace AssetLibraryEndsTests {

using namespace Vistrel;
using World = Vistrel::RendererApi::IVistrelWorldApi;

class RecordingAssetsPlugin final : public Assets::IAssetsPLUGIN {
public:
    void BeginAssetPlacement(Assets::Placement::AssetPlacementEventArgs const& args) override
    {
        placed.push_back(args);
    }
    std::vector<Assets::Placement::AssetPlacementEventArgs> placed;
};

// The library window over the stand-in service, the world over a renderer in this process.
class AssetLibraryPlacement : public Vistrel::testing::HeadlessRenderer {
protected:
    void SetUp() override
    {
        HeadlessRenderer::SetUp();
        service = std::make_unique<testsupport::AssetCatalogueStandIn>(folder / "service");
        Assets::SetApi(Network::RestAPI::Create(service->origin() + "/v5/"));
        provider = std::make_shared<Assets::AssetProviderImpl>();
        provider->setAssetFolder(folder / "assets");
        DependencyManager::RegisterShared<Assets::AssetProvider>(provider);
        world = std::make_unique<VistrelWorldApiCore>(renderer);
        visual = View::CreateRendererVisualHandler(renderer);
        ViewManagement::CameraPose origin;
        origin.Position = {0.0, 0.0, 0.0};
        origin.Orientation = {0.0, 0.0, 0.0, 1.0};
        visual->setCameraPose(origin, false);
    }
    void TearDown() override
    {
        window.reset();
        world.reset();
        visual.reset();
        DependencyManager::Reset();
        provider.reset();
        Assets::SetApi(nullptr);
        HeadlessRenderer::TearDown();
    }

    std::unique_ptr<testsupport::AssetCatalogueStandIn> service;
    std::shared_ptr<Assets::AssetProviderImpl> provider;
    std::unique_ptr<VistrelWorldApiCore> world;
    std::shared_ptr<View::IRendererVisualHandler> visual;
    std::unique_ptr<Gui::AssetLibraryWindowImpl> window;
    RecordingAssetsPlugin plugin;
};

TEST_F(AssetLibraryPlacement, AChosenAssetIsDownloadedPlacedAndMadeInTheWorld)
{
    window = std::make_unique<Gui::AssetLibraryWindowImpl>();
    window->assetChosen([this](Ptr<Assets::AssetData> const& asset) { View::BeginAssetPlacement(asset, &plugin); });
    window->resize(700, 600);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    Gui::AssetItem* chair = nullptr;
    ASSERT_TRUE(testsupport::ProcessUntil([&] {
        window->listView()->update();
        for (auto const& item : window->listView()->items()) {
            if (item->asset->name == "Chair" && item->widget && item->widget->isVisible()) {
                chair = item->widget;
            }
        }
        return chair != nullptr && !window->refreshTask();
    }));

    QTest::mouseClick(chair, Qt::LeftButton, {}, QPoint(60, 60));
    ASSERT_TRUE(testsupport::ProcessUntil([&] { return !plugin.placed.empty(); }));
    Assets::AssetDefinition const& placed = plugin.placed.front().Definition;
    EXPECT_EQ(placed.Name, "Chair");
    EXPECT_EQ(placed.Outline.TriangleIndices, (std::vector<int>{0, 1, 2}));
    ASSERT_TRUE(testsupport::ProcessUntil([&] { return provider->assetById(String(placed.Id))->availableOffline(); }));

    // What the plug-in sends once the host holds the placed asset: its model and instances, here
    // one on each side of the camera, so that one is in view whichever way it looks.
    world->BeginUpdateWorld();
    World::CreateModelFromAssetFileData model;
    model.modelId = "5";
    model.assetGuid = placed.Id;
    world->CreateModelFromAssetFile(model);
    int id = 0;
    for (std::array<float, 3> const direction :
         {std::array<float, 3>{1, 0, 0}, std::array<float, 3>{-1, 0, 0}, std::array<float, 3>{0, 1, 0},
          std::array<float, 3>{0, -1, 0}, std::array<float, 3>{0, 0, 1}, std::array<float, 3>{0, 0, -1}}) {
        World::AddModelInstanceData instance;
        instance.modelId = "5";
        instance.instanceId = std::to_string(++id);
        instance.modelInstanceParams.rotationScale = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        instance.modelInstanceParams.translation = {direction[0] * 60 - 10, direction[1] * 60 - 10,
                                                    direction[2] * 60 - 10};
        world->AddModelInstance(instance);
    }
    world->UpdateWorld();
    world->EndUpdateWorld();
    // The instances wait for the model, which the renderer makes from the downloaded glTF file.
    ASSERT_TRUE(testsupport::ProcessUntil([] { return !VistrelWorldApiCore::IsLoading(); }));
    drainEvents();
    char error[1024] = {};
    Vistrel_GetLastError(handle, error, sizeof error);
    EXPECT_EQ(std::string(error).find("Could not load model"), std::string::npos) << error;
    for (int instance = 1; instance <= 6; ++instance) {
        EXPECT_TRUE(holds(5, static_cast<std::uint32_t>(instance))) << "instance " << instance;
    }
}

class RecordingMaterialsPlugin final : public Materials::IMaterialsPLUGIN {
public:
    void UpdateSelection(Materials::Listing::MaterialEntryId const& id) override { selected.push_back(id.id); }
    void SaveSelected() override { ++saves; }
    void GetEntriesAsync() override {}
    void ModifySelected(Materials::MaterialData const& data) override { modified.push_back(data); }
    void UpdateEntry(Materials::Listing::MaterialEntry const& entry) override { entries.push_back(entry); }
    void ImportMaterialAsync(Materials::ImportData const&) override {}
    void ExportMaterialAsync(std::string const&) override {}
    void SetImportedTexturesPath(std::string const&) override {}

    std::vector<std::int64_t> selected;
    std::vector<Materials::MaterialData> modified;
    std::vector<Materials::Listing::MaterialEntry> entries;
    int saves = 0;
};

TEST(MaterialsEditorEnds, EditsInThePanelReachThePlugInsMaterial)
{
    Settings::SingleValueObject<std::string> texturesPath{std::string("/tmp/textures")};
    RecordingMaterialsPlugin plugin;
    ViewModel::Materials model(&plugin, texturesPath);
    View::MaterialsPanel panel(model);
    Gui::MaterialsView& window = panel.window();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    Materials::Listing::MaterialEntry wall;
    wall.id.id = 12;
    wall.name = "Wall";
    model.RetrieveEntries({wall});
    ASSERT_EQ(window.entries().size(), 1u);
    QListView* const list = window.form()->materialsList;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    ASSERT_EQ(plugin.selected, (std::vector<std::int64_t>{12}));

    // The plug-in confirms the selection and sends the material.
    Materials::Listing::MaterialEntryChangeEventArgs confirmed;
    confirmed.action = Materials::Listing::MaterialEntryChangeAction::Selected;
    confirmed.id = wall.id;
    model.MaterialEntryChanged(confirmed);
    Materials::MaterialData data;
    data.albedoProperties.DiffuseColor = RGBA{128, 128, 128, 255};
    model.UpdateSelected(data);
    ASSERT_TRUE(window.form()->viewMain->isVisible());

    window.form()->albedoColor->setColor(QColor(200, 20, 10));
    ASSERT_FALSE(plugin.modified.empty());
    EXPECT_EQ(plugin.modified.back().albedoProperties.DiffuseColor.r, 200);
    EXPECT_EQ(plugin.modified.back().albedoProperties.DiffuseColor.g, 20);
    ASSERT_FALSE(plugin.entries.empty());
    EXPECT_EQ(plugin.entries.back().color.b, 10);

    std::filesystem::path const file = vistrel::testing::runRoot() / "materials-ends-wall.png";
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    ASSERT_TRUE(image.save(QString::fromStdString(file.string())));
    window.form()->albedoTexture->setFilePath(QString::fromStdString(file.string()));
    EXPECT_EQ(plugin.modified.back().albedoProperties.DiffuseTexture.FilePath, file.string());

    window.close();
    EXPECT_GE(plugin.saves, 1);
}

} // namespace AssetLibraryEndsTests
