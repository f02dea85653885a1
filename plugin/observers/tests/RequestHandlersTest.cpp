// The application's requests reach the right open model: the views panel's go to the rendered
// model's scenes (and are dropped without one), the asset library's, the objects panel's and the
// material editor's to the host's active model, which places the asset with its stored identity.
#include "ExportTestSupport.h"
#include "RecordingEditors.h"
#include "RecordingViewsPanel.h"
#include "RubyTestSupport.h"

#include "RenderModels.h"

#include "localization/ResourceManager.h"
#include "rubyimpl/Sketchup.h"
#include "state/CameraSyncState.h"
#include "state/LiveUpdatesState.h"
#include "state/VistrelInstance.h"

#include <TestEnvironment.h>
#include <gtest/gtest.h>

using namespace Vistrel;
using namespace Vistrel::ExportTesting;
using namespace Vistrel::Sketchup::Plugin::Observers;
using Sketchup::Testing::Eval;
using Sketchup::Testing::EvalLong;
using Sketchup::Testing::EvalString;

namespace Vistrel::ObserverTesting {

// Keeps the message of each dialog instead of showing it, so a test can check that a request went
// through without one.
class NoDialogs final : public IInteractionProvider {
public:
    void RequestAcknowledgment(const std::string&, const std::string& message, DialogSeverity) override
    {
        shown.push_back(message);
    }
    std::vector<std::string> shown;
};

// The material editor's panel: how many lists it was sent and how long the last one was.
class RecordingMaterialsPanel final : public Materials::IMaterialsVISTREL {
public:
    void RetrieveEntries(const std::vector<Materials::Listing::MaterialEntry>& entries) override
    {
        // Only the length is kept, so a request to empty the panel shows up as a 0.
        lists.push_back(entries.size());
    }
    void MaterialEntryCollectionChanged() override {}
    void MaterialEntryChanged(const Materials::Listing::MaterialEntryChangeEventArgs&) override {}
    void UpdateSelected(const Materials::MaterialData&) override {}
    void ImportFinished() override {}
    void ImportRequestOverwrite(const std::string&) override {}
    std::vector<std::size_t> lists;
};

} // namespace Vistrel::ObserverTesting

// gtest builds a new fixture for each test, so logs, panels and render models start afresh; the
// Ruby host's models are not members, which is why TearDown closes them.
class RequestHandlers : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Localization::ResourceManager::InitializeWithLanguage(
            (vistrel::testing::sourceDir() / "plugin/data/vistrel_plugin/Localization").string(), "en-US");
    }
    // Registered before a test opens its first model, so that models can learn of the ones created
    // from Ruby.
    void SetUp() override { host.AddObserver(models.AppObserver()); }
    // Runs before the members are destroyed, so models and the panels still exist while the host
    // closes what is left. The filter passes over models that are no longer valid.
    void TearDown() override { Eval("Sketchup.models.select(&:valid?).each(&:close)"); }
    ViewManagement::View view(const std::string& name, const std::string& document)
    {
        ViewManagement::View made;
        // The Id follows from the name, Garden giving V-Garden, and the log check for a dropped
        // view depends on it.
        made.Id = "V-" + name;
        made.Name = name;
        made.DocumentId = document;
        made.CameraPose.Orientation = {0, 0, 0, 1};
        return made;
    }

    Sketchup::SketchupApi::RubyImpl::Sketchup host;
    RecordingLogger logger;
    FakeApplication application;
    RendererApi::VistrelInstance instance{&application};
    WorldTransfer::LiveUpdatesState liveUpdates;
    Renderer::CameraSyncState cameraSync;
    ObserverTesting::RecordingViewsPanel panel;
    ObserverTesting::NoDialogs dialogs;
    ObserverTesting::Requests editorRequests;
    ObserverTesting::RecordingMaterialsPanel materialsPanel;
    // Declared last because it is given references, pointers and callbacks into the members above;
    // being destroyed first, it does not outlive them.
    RenderModels models{
        logger,
        host,
        instance,
        liveUpdates,
        {},
        [] {},
        [] {},
        CameraFollow{
            &host, &cameraSync, [this] { return &panel; }, {}, &dialogs, {}, [this] { return &materialsPanel; }},
        ObserverTesting::recordingEditors(editorRequests)};
};

TEST_F(RequestHandlers, WithoutARenderedModelAViewRequestIsLoggedAndDropped)
{
    Eval("$lonely = Sketchup.new_model('Lonely', '')");
    // Lonely is open, but EnsureActiveModelIsRendered was not called, so there is no rendered
    // model. The request must not fall back to the open one, hence the page count of 0 below.
    models.ViewManagementHandler()->addView(view("Nowhere", "doc"));
    EXPECT_TRUE(logger.contains("RenderModelsViewManagementPLUGIN::addView({ Id: V-Nowhere, Name: Nowhere })"));
    EXPECT_EQ(0, EvalLong("$lonely.pages.count"));
}

TEST_F(RequestHandlers, ViewsGoToTheRenderedModelAndAssetsToTheActiveOne)
{
    Eval("$shown = Sketchup.new_model('Shown', ''); $shown.pages.add('Front')");
    instance.Start();
    ASSERT_TRUE(models.EnsureActiveModelIsRendered());
    Eval("$edited = Sketchup.new_model('Edited', '')");
    // Tells models about the switch by hand; the rendered model must stay Shown all the same.
    models.OnActivateModel(host.ActiveModel());
    // A view names the document it belongs to, and the one taken here is that of the rendered
    // model.
    const std::string document = models.RenderedEntry()->Scenes()->DocumentId();

    models.ViewManagementHandler()->addView(view("Garden", document));
    EXPECT_EQ("Front,Garden", EvalString("$shown.pages.map(&:name).join(',')"));
    EXPECT_EQ(0, EvalLong("$edited.pages.count"));

    Assets::Placement::AssetPlacementEventArgs asset;
    asset.Definition.Id = "A-7";
    asset.Definition.Name = "Oak";
    // One triangle: three points, and three indices that refer to them as 0, 1 and 2.
    asset.Definition.Outline.Points = {{0, 0, 0}, {1, 0, 0}, {1, 0, -1}};
    asset.Definition.Outline.TriangleIndices = {0, 1, 2};
    asset.AssetSource = Assets::AssetSourceType::Local;
    models.AssetsHandler()->BeginAssetPlacement(asset);
    EXPECT_TRUE(logger.contains("BeginAssetPlacement({ A-7, Oak })"));
    // The asset waits for placement in Edited, the active model, and its definition there carries
    // the source and id as attributes, with Local stored as LOCAL.
    EXPECT_EQ("Oak", EvalString("$edited.placing[0].name"));
    EXPECT_EQ("LOCAL", EvalString("$edited.definitions['Oak'].get_attribute('Vistrel.Asset', 'Source')"));
    EXPECT_EQ("A-7", EvalString("$edited.definitions['Oak'].get_attribute('Vistrel.Asset', 'Id')"));
    EXPECT_TRUE(dialogs.shown.empty()) << testing::PrintToString(dialogs.shown);
}

TEST_F(RequestHandlers, ObjectAndMaterialRequestsGoToTheActiveModelNotTheRenderedOne)
{
    Eval("$shown = Sketchup.new_model('Shown', ''); $shown.pages.add('Front')");
    instance.Start();
    ASSERT_TRUE(models.EnsureActiveModelIsRendered());
    Eval("$edited = Sketchup.new_model('Edited', '')");
    const std::string document = models.RenderedEntry()->Scenes()->DocumentId();

    // No activation callback: the host's active model is taken at each request.
    models.ViewManagementHandler()->addView(view("Garden", document));
    EXPECT_EQ("Front,Garden", EvalString("$shown.pages.map(&:name).join(',')"));
    models.MaterialsHandler()->UpdateSelection({42});
    models.MaterialsHandler()->SaveSelected();
    models.MaterialsHandler()->ExportMaterialAsync("/tmp/brick.vmat");
    models.CustomObjectsHandler()->create(CustomObjects::CustomObject::Type::Rectangular);
    models.CustomObjectsHandler()->beginUpdate();
    models.CustomObjectsHandler()->move();
    // The extra parentheses keep the macro from splitting the list at its commas. Comparing the
    // whole list checks the order as well, and that nothing went to Shown.
    EXPECT_EQ((ObserverTesting::Requests{"Edited: UpdateSelection 42", "Edited: SaveSelected",
                                         "Edited: ExportMaterialAsync /tmp/brick.vmat", "Edited: create 1",
                                         "Edited: beginUpdate", "Edited: move"}),
              editorRequests);
    EXPECT_TRUE(logger.contains("UpdateSelection(42)"));
    // The log leaves out the path, while the editor above received it in full.
    EXPECT_TRUE(logger.contains("ExportMaterialAsync(...)"));
    EXPECT_EQ(models.RenderedEntry()->Model()->Title(), "Shown") << "the rendered model stays";
}

TEST_F(RequestHandlers, TheImportedTexturesFolderReachesEveryModelAlsoOnesOpenedLater)
{
    // Before any model: the material request is logged and dropped, the folder kept.
    models.MaterialsHandler()->GetEntriesAsync();
    // No editor exists yet to take the path, so it can reach First and Second only because it is
    // remembered.
    models.MaterialsHandler()->SetImportedTexturesPath("/textures/one");
    EXPECT_TRUE(logger.contains("GetEntriesAsync()"));
    EXPECT_TRUE(logger.contains("MockMaterialsPLUGIN::SetImportedTexturesPath(...)"));
    EXPECT_TRUE(editorRequests.empty()) << testing::PrintToString(editorRequests);

    Eval("Sketchup.new_model('First', '')");
    Eval("Sketchup.new_model('Second', '')");
    models.MaterialsHandler()->SetImportedTexturesPath("/textures/two");
    // Each model gets the remembered folder once as it opens, then the new one goes to both and
    // not just to the active model: two entries from opening plus two from the second call.
    EXPECT_EQ((ObserverTesting::Requests{
                  "First: SetImportedTexturesPath /textures/one", "Second: SetImportedTexturesPath /textures/one",
                  "First: SetImportedTexturesPath /textures/two", "Second: SetImportedTexturesPath /textures/two"}),
              editorRequests);
}

TEST_F(RequestHandlers, AnEntryUpdateIsLoggedWithItsChannelsTypeAndSelection)
{
    Eval("Sketchup.new_model('Listed', '')");
    Materials::Listing::MaterialEntry entry;
    entry.id.id = 7;
    entry.name = "Brick";
    entry.color = {255, 128, 0, 255};
    // A plain number is cast because the check below is on the number in the log, not on a named
    // type.
    entry.type = static_cast<Materials::VistrelMaterialType>(2);
    entry.isSelected = true;
    models.MaterialsHandler()->UpdateEntry(entry);
    EXPECT_TRUE(
        logger.contains("UpdateEntry({ id: 7; name: Brick; color: [255; 128; 0; 255]; type: 2; isSelected: true})"))
        << testing::PrintToString(logger.lines);
    // The recorder keeps only the entry's name; the other fields are checked through the log.
    EXPECT_EQ((ObserverTesting::Requests{"Listed: UpdateEntry Brick"}), editorRequests);
}

TEST_F(RequestHandlers, WithoutAnActiveModelTheMaterialListEmptiesOnce)
{
    Eval("Sketchup.new_model('Listed', '')");
    // Opening the model was enough to make it the active entry; without one, the first null below
    // would not be a change.
    ASSERT_TRUE(models.ActiveEntry());
    models.setActiveModel(nullptr);
    // The second null changes nothing, so it must send nothing. The expected {0} is a vector with
    // one element, a single list of length 0, not an empty vector.
    models.setActiveModel(nullptr);
    EXPECT_EQ((std::vector<std::size_t>{0}), materialsPanel.lists) << "one empty list, for the model that went";
    // The model was never closed in the host, so its entry can become active again.
    models.setActiveModel(host.ActiveModel());
    EXPECT_TRUE(models.ActiveEntry());
}
