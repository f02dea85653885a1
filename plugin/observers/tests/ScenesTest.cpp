// The rendered model's scenes (host pages) and the application's views panel: what is announced
// when a model is rendered, what follows the host's page edits, what the panel's requests do in
// the host and in the model's stores, page transitions with hidden layers, and the viewport's
// shape.
#include "ExportTestSupport.h"
#include "RecordingViewsPanel.h"
#include "RubyTestSupport.h"

#include "RenderModels.h"
#include "scenes/SketchupEmbeddedData.h"

#include "localization/ResourceManager.h"
#include "rubyimpl/Sketchup.h"
#include "state/CameraSyncState.h"
#include "state/LiveUpdatesState.h"
#include "state/VistrelInstance.h"

#include <TestEnvironment.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

using namespace Vistrel;
using namespace Vistrel::ExportTesting;
using namespace Vistrel::Sketchup::Plugin::Observers;
using Sketchup::Testing::Eval;
using Sketchup::Testing::EvalBool;
using Sketchup::Testing::EvalLong;
using Sketchup::Testing::EvalString;
using Vistrel::ObserverTesting::RecordingViewsPanel;

namespace {

// Adding a page also selects it, so the last line selects Front again: the tests count on Front
// being the active page, with Front at index 0 and Back at index 1. The globals live in the
// interpreter, not in the fixture, so later Eval calls can use $house, $front, $back and $trees
// until the next SetUp replaces them.
constexpr const char* HouseSource = R"(
  $house = Sketchup.new_model('House', '')
  m = $house
  $trees = m.layers.add('Trees')
  $ground = m.entities.add_face([0, 0, 0], [100, 0, 0], [100, 100, 0], [0, 100, 0])
  $tree = m.entities.add_face([0, 0, 10], [10, 0, 10], [10, 10, 10])
  $tree.layer = $trees
  $front = m.pages.add('Front')
  $back = m.pages.add('Back')
  m.pages.selected_page = $front
)";

// A dictionary that doesn't exist gives an empty string, not an error. The keys are sorted, so a
// comparison doesn't depend on the order in which they were stored. The number of keys is the
// number of commas plus one, which holds only when there is at least one key.
std::string storedKeys(const std::string& dictionary)
{
    return EvalString("($house.attribute_dictionary('" + dictionary + "')&.keys || []).sort.join(',')");
}

} // namespace

// Runs the observers against a host model built in Ruby, with a fake application for the renderer
// and a panel that records each request as a line of text. A test edits the host through Eval or
// calls the scene observer as the panel would, then compares the recorded calls, the Ruby state or
// the stored records.
class Scenes : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Localization::ResourceManager::InitializeWithLanguage(
            (vistrel::testing::sourceDir() / "plugin/data/vistrel_plugin/Localization").string(), "en-US");
    }
    void SetUp() override
    {
        // The observer has to be in place before the model is made: entry() reads the first
        // rendered-model entry, which exists because the creation of $house was observed.
        host.AddObserver(models.AppObserver());
        Eval(HouseSource);
        instance.Start();
    }
    void TearDown() override { Eval("$house.close"); }
    // The assertion returns from this helper only, so a test goes on after a failure here. The
    // reset drops everything the first announcement sent, so a test sees only what its own steps
    // cause.
    void render()
    {
        ASSERT_TRUE(models.EnsureActiveModelIsRendered());
        panel.reset();
    }
    // An empty list throws from at() instead of giving a dangling reference. The entry is looked
    // up anew at each call, as are the observers taken from it.
    RenderModel& entry() { return *models.Entries().at(0); }
    SceneObserver& scenes() { return *entry().Scenes(); }
    // Ids of new views are made at run time, so the tests look them up by name. The first scene
    // with the name wins when two pages share it, and an unknown name gives an empty string.
    std::string viewId(const std::string& name)
    {
        for (const auto& scene : scenes().Scenes()) {
            if (scene->Name() == name) {
                return scene->Identifier().ToString();
            }
        }
        return {};
    }
    // Moves the host's clock on and then fires what is due. Zero seconds is enough for work that
    // was put off to the next tick.
    void runHostTimers(double seconds = 0.0)
    {
        Eval("UI.advance(" + std::to_string(seconds) + "); UI.fire_due_timers");
    }
    // Makes a view as the panel would hand it over: no star, no preset link, and the identity
    // rotation with its w component last. Modifying a view with it therefore also carries these
    // values, not the name alone.
    ViewManagement::View viewNamed(const std::string& name, const std::string& id)
    {
        ViewManagement::View view;
        view.Id = id;
        view.Name = name;
        view.DocumentId = scenes().DocumentId();
        view.CameraPose.Orientation = {0, 0, 0, 1};
        return view;
    }

    Sketchup::SketchupApi::RubyImpl::Sketchup host;
    RecordingLogger logger;
    FakeApplication application;
    RendererApi::VistrelInstance instance{&application};
    WorldTransfer::LiveUpdatesState liveUpdates;
    Renderer::CameraSyncState cameraSync;
    RecordingViewsPanel panel;
    // Declared last because it is built from the members above it; it is also destroyed first,
    // while they still exist. The lambda hands out this fixture's panel, so the calls land in the
    // recorder the tests read.
    RenderModels models{logger, host,  instance, liveUpdates,
                        {},     [] {}, [] {},    CameraFollow{&host, &cameraSync, [this] { return &panel; }, {}}};
};

TEST_F(Scenes, RenderingAnnouncesTheDocumentItsViewsAndTheSelectedOne)
{
    ASSERT_TRUE(models.EnsureActiveModelIsRendered());
    const std::string document = scenes().DocumentId();
    // A copy, so the comparison below works on the calls as they stood right after rendering.
    const auto calls = panel.calls;
    // Without this check, begin() + 9 would run past the end of a shorter list. Calls after the
    // ninth are left open.
    ASSERT_LE(9u, calls.size());
    EXPECT_EQ((std::vector<std::string>{"clear", "addDocument House", "selectDocument " + document, "pose",
                                        "projection", "createDefaultPreset", "addView Front", "addView Back",
                                        "selectView " + viewId("Front")}),
              std::vector<std::string>(calls.begin(), calls.begin() + 9))
        << "the panel starts afresh; each view carries its own sun";
    ASSERT_EQ(2u, panel.views.size());
    EXPECT_EQ(document, panel.views[0].DocumentId);
    EXPECT_FALSE(panel.views[0].Favorite);
    EXPECT_NE(panel.views[0].Id, panel.views[1].Id);
}

TEST_F(Scenes, PageEditsFollowWhileRenderedAndOnlyTheListFollowsOtherwise)
{
    // The model has no rendering yet, so this page must show up in the scene list (Front, Back,
    // Side) without any call to the panel.
    Eval("$house.pages.add('Side')");
    EXPECT_TRUE(panel.calls.empty()) << "not rendered: nothing is sent";
    EXPECT_EQ(3u, scenes().Scenes().size()) << "but the scenes follow the pages";

    render();
    Eval("$garden = $house.pages.add('Garden')");
    const std::string garden = viewId("Garden");
    EXPECT_EQ((std::vector<std::string>{"addView Garden", "selectView " + garden}), panel.calls)
        << "an added page is selected without naming a preset";
    panel.reset();

    Eval("$garden.name = 'Orchard'");
    // Erasing or adding a page reaches the panel at once, but a new name is found only by
    // comparing the pages with the scenes, which the test triggers by hand here.
    scenes().UpdateScenes();
    EXPECT_EQ((std::vector<std::string>{"modifyView Orchard"}), panel.calls) << "a rename is seen at the next poll";
    scenes().UpdateScenes();
    EXPECT_EQ(1u, panel.calls.size()) << "nothing changed since";
    panel.reset();

    // Garden was still the selected page, since adding it selected it. Its removal therefore
    // leaves no active scene, and the observer doesn't move on to another view by itself.
    Eval("$house.pages.erase($garden)");
    EXPECT_EQ((std::vector<std::string>{"deleteView " + garden}), panel.calls);
    EXPECT_FALSE(scenes().ActiveScene()) << "the active page went";
}

TEST_F(Scenes, TheSelectedPagesCameraFollowsOnlyWithCameraSync)
{
    render();
    // With camera sync off, the changed page is reported as a modified view, but the panel's
    // current camera stays where it is.
    Eval("$front.camera.set([0, -300, 50], [0, 0, 0], [0, 0, 1])");
    scenes().UpdateScenes();
    EXPECT_EQ((std::vector<std::string>{"modifyView Front"}), panel.calls);
    panel.reset();

    cameraSync.SetSyncHostAppToVistrelRequested(true);
    // This poll takes up whatever switching the sync on causes, and the reset drops it. The camera
    // then moves to a new place, from -300 to -400, so the next poll has a change of its own to
    // report.
    scenes().UpdateScenes();
    panel.reset();
    Eval("$front.camera.set([0, -400, 50], [0, 0, 0], [0, 0, 1])");
    scenes().UpdateScenes();
    EXPECT_EQ((std::vector<std::string>{"modifyView Front", "projection", "pose", "sun 48"}), panel.calls);
    // The host works in inches with z up, the renderer in metres with y up. The host's y of -400
    // becomes the renderer's z of +400 * 0.0254 = 10.16.
    EXPECT_NEAR(400 * 0.0254, panel.poses.back().Position.z, 1e-9);
}

TEST_F(Scenes, SavingTellsTheApplicationTheSavedNameAndPath)
{
    render();
    const auto saved = (vistrel::testing::runRoot() / "ScenesSave" / "villa.gltf").string();
    std::filesystem::create_directories(std::filesystem::path(saved).parent_path());
    Eval("$house.save('" + saved + "')");
    // Nothing may be sent from within the save itself; the message waits for the host timer fired
    // below. The document's name is then the file name without its extension, and the full path
    // goes along with it.
    EXPECT_TRUE(panel.starting("modifyDocument").empty()) << "the saved name is read after the host's save";
    runHostTimers();
    ASSERT_EQ((std::vector<std::string>{"modifyDocument villa"}), panel.starting("modifyDocument"));
    EXPECT_EQ(saved, panel.documents.back().FilePath);
}

TEST_F(Scenes, StoredViewsKeepTheirIdsAndPresetsAndEachIdIsAdoptedOnce)
{
    // Adding the second page selected it, so the first Front is selected again. The pages are now
    // Front, Back, Front, and the one stored record named Front can belong to only one of them.
    Eval("$house.pages.add('Front'); $house.pages.selected_page = $front"); // a second page of the same name
    // The record is matched to a page by its name. Its VisualSettings identifier, P2, is what
    // comes back as the view's preset link, and FavoriteState as its star.
    const std::string viewRecord = R"({"Name": "Front", "VistrelView": {"ViewReference": {"TypeName": "ViewReference",
        "Version": 1, "Name": "Front"}, "FavoriteState": {"TypeName": "FavoriteState", "Version": 1, "IsFavorite": true},
        "VisualSettings": {"TypeName": "Preset", "Version": 1, "Identifier": "P2", "Name": "Dusk"}}})";
    // Ruby's %q( ) lets the quotes inside the JSON stand as they are. Two more records test the
    // edges: V-GONE names no existing page, and V-BAD can't be parsed and must not keep the others
    // from loading.
    Eval("d = $house.attribute_dictionary('Vistrel.EmbeddedVistrelViews', true); d['V-FRONT'] = %q(" + viewRecord
         + "); d['V-GONE'] = %q(" + R"({"Name": "Gone", "VistrelView": {"ViewReference": {"Name": "Gone"}}})"
         + "); d['V-BAD'] = 'not json'");
    Eval(R"(s = $house.attribute_dictionary('Vistrel.EmbeddedSettings', true)
            s['P1'] = '{"Name": "Noon", "Settings": {"Sun": 1}}'
            s['P2'] = '{"Name": "Dusk", "Settings": {}}')");
    render();
    // render() has dropped the first announcement, so rendering is switched off and on to have
    // everything announced again where the panel can record it.
    models.Entries()[0]->SetRendered(false);
    panel.reset();
    models.Entries()[0]->SetRendered(true);

    EXPECT_EQ((std::vector<std::string>{"addPreset Noon", "addPreset Dusk"}), panel.starting("addPreset"));
    // A default preset is asked for even though two presets are stored, because no active one is
    // stored.
    EXPECT_EQ((std::vector<std::string>{"createDefaultPreset"}), panel.starting("createDefault"));
    EXPECT_EQ((std::vector<std::string>{"syncPreset P2"}), panel.starting("syncPreset"))
        << "no stored active preset: the active view's preset";
    std::vector<std::string> ids;
    for (const auto& view : panel.views) {
        ids.push_back(view.Id);
    }
    // Three pages give three views: the record of V-GONE adds none.
    ASSERT_EQ(3u, ids.size());
    EXPECT_EQ("V-FRONT", ids[0]);
    EXPECT_TRUE(panel.views[0].Favorite);
    EXPECT_EQ(std::optional<std::string>("P2"), panel.views[0].VisualPresetId);
    EXPECT_NE("V-FRONT", ids[2]) << "the second page of that name gets an id of its own";
    EXPECT_TRUE(logger.contains("for view \"V-BAD\" with data:\n>not json<"));
}

TEST_F(Scenes, AViewAddedInThePanelBecomesASelectedPageWithItsCameraAndItsRecord)
{
    render();
    // Switched on first so that the check further down can tell whether adding the view left the
    // setting as it was.
    Eval("$house.options['PageOptions']['ShowTransition'] = true");
    auto view = viewNamed("Plan", "V-PLAN");
    view.VisualParams.camera.type = ViewManagement::Camera::Type::Orthographic;
    // The last two numbers are the bottom and top: 1.27 - (-1.27) = 2.54 metres, which is a camera
    // height of 100 inches in the host.
    view.VisualParams.camera.OrthoWindow = {-2.54, 2.54, -1.27, 1.27};
    // The renderer's y is the host's z, so 10 * 0.0254 metres up gives an eye at z = 10 inches.
    view.CameraPose.Position = {0, 10 * 0.0254, 0};
    scenes().addView(view);

    EXPECT_EQ("Plan", EvalString("$house.pages.selected_page.name"));
    EXPECT_FALSE(EvalBool("$house.pages.selected_page.camera.perspective?"));
    EXPECT_NEAR(100.0, std::stod(EvalString("$house.pages.selected_page.camera.height.to_s")), 1e-9)
        << "the window's height in inches";
    EXPECT_NEAR(10.0, std::stod(EvalString("$house.pages.selected_page.camera.eye.z.to_s")), 1e-9);
    EXPECT_TRUE(EvalBool("$house.options['PageOptions']['ShowTransition']")) << "the transition setting is kept";
    EXPECT_EQ("V-PLAN", viewId("Plan"));
    const std::string stored = storedKeys("Vistrel.EmbeddedVistrelViews");
    // Three keys have two commas between them, hence the plus one. Front and Back are stored too,
    // though only Plan came from the panel.
    EXPECT_EQ(3u, static_cast<std::size_t>(std::count(stored.begin(), stored.end(), ',')) + 1)
        << "every view's record is stored: " << stored;
    EXPECT_NE(std::string::npos, stored.find("V-PLAN"));
    EXPECT_EQ((std::vector<std::string>{"sun 48"}), panel.starting("sun")) << "the page's real sun";
    EXPECT_TRUE(panel.starting("addView").empty()) << "the panel made it: no announcement back";

    panel.reset();
    // A name already in use is refused with a log entry and no exception, unlike in modifyView,
    // which throws for it.
    scenes().addView(viewNamed("Plan", "V-OTHER"));
    EXPECT_TRUE(logger.contains("View name invalid"));
    EXPECT_EQ(3, EvalLong("$house.pages.count")) << "a used name changes nothing";
}

// The star given as the view is made in the panel, or afterwards, is in its record and comes back.
class ScenesSaved : public Scenes, public testing::WithParamInterface<bool> {};

TEST_P(ScenesSaved, TheViewsOfASavedDocumentComeBackWithTheirIdsAndStarsWhenItIsOpenedAgain)
{
    // The parameter picks the path by which the star reaches the record: true sends it with
    // addView, false sends a view without it and sets it through modifyView.
    const bool starredWhenMade = GetParam();
    render();
    auto plan = viewNamed("Plan", "V-PLAN");
    plan.CameraPose.Position = {0, 10 * 0.0254, 0};
    plan.Favorite = starredWhenMade;
    scenes().addView(plan);
    plan.Favorite = true;
    if (!starredWhenMade) {
        scenes().modifyView(plan);
    }
    // Taken before the save, in page order, because the ids of Front and Back were made at run
    // time and must be the same after reopening.
    const std::vector<std::string> ids{viewId("Front"), viewId("Back"), "V-PLAN"};
    // Each parameter value has a file of its own, so the two runs don't read each other's result.
    const auto saved =
        (vistrel::testing::runRoot() / "ScenesSave" / (starredWhenMade ? "made.glb" : "later.glb")).string();
    std::filesystem::create_directories(std::filesystem::path(saved).parent_path());
    Eval("$house.save('" + saved + "')");

    panel.reset();
    // There is no call to render() here: opening the file has to announce the document and its
    // views without one.
    Eval("Sketchup.open_file('" + saved + "')");
    ASSERT_EQ(1u, panel.starting("addDocument").size());
    std::vector<std::string> opened;
    for (const auto& view : panel.views) {
        opened.push_back(view.Id);
    }
    EXPECT_EQ(ids, opened) << "every view again, under the id it had";
    ASSERT_EQ(3u, panel.views.size());
    EXPECT_TRUE(panel.views[2].Favorite);
    EXPECT_FALSE(panel.views[0].Favorite);
    EXPECT_NEAR(10.0, std::stod(EvalString("$house.pages['Plan'].camera.eye.z.to_s")), 1e-9);
}

// The generator replaces the default index suffixes with readable ones. Test name suffixes may
// hold letters, digits and underscores only, and each must be unique.
INSTANTIATE_TEST_SUITE_P(Star, ScenesSaved, testing::Values(true, false), [](const testing::TestParamInfo<bool>& info) {
    return info.param ? "GivenAsTheViewIsMade" : "GivenAfterwards";
});

// A view made or renamed in the panel is one step of the host's undo history: one undo takes the
// page and its record back together, and the panel is told the view has gone.
TEST_F(Scenes, OneUndoTakesBackAViewMadeInThePanelWithItsRecordAndTellsThePanel)
{
    render();
    // Emptied after rendering, so that the history holds just the steps this test makes and the
    // final can_undo? check can prove there were exactly two.
    Eval("$house.undo_history.clear");
    const std::string before = storedKeys("Vistrel.EmbeddedVistrelViews");
    scenes().addView(viewNamed("Plan", "V-PLAN"));
    ASSERT_EQ(3, EvalLong("$house.pages.count"));
    ASSERT_NE(std::string::npos, storedKeys("Vistrel.EmbeddedVistrelViews").find("V-PLAN"));

    // The rename comes after the added page, so the undos run the other way: the first restores
    // the name Front, the second removes Plan.
    auto rename = viewNamed("Entrance", viewId("Front"));
    scenes().modifyView(rename);
    ASSERT_EQ("Entrance", EvalString("$front.name"));
    Eval("$house.undo");
    EXPECT_EQ("Front", EvalString("$front.name")) << "the rename is one step";
    EXPECT_EQ(3, EvalLong("$house.pages.count"));

    panel.reset();
    Eval("$house.undo");
    EXPECT_EQ(2, EvalLong("$house.pages.count")) << "the page goes";
    EXPECT_EQ(before, storedKeys("Vistrel.EmbeddedVistrelViews")) << "and its record with it";
    EXPECT_EQ((std::vector<std::string>{"deleteView V-PLAN"}), panel.starting("deleteView"));
    EXPECT_FALSE(EvalBool("$house.undo_history.can_undo?")) << "nothing else was made";
}

// A redo brings the view taken back to the panel as the panel made it: under its id, with its
// star, as its record in the model has it again.
TEST_F(Scenes, ARedoBringsTheViewTakenBackUnderItsIdWithItsStar)
{
    render();
    // The steps made while setting up are dropped, so the undo below can only take back the added
    // view.
    Eval("$house.undo_history.clear");
    auto plan = viewNamed("Plan", "V-PLAN");
    plan.Favorite = true;
    scenes().addView(plan);
    Eval("$house.undo");
    ASSERT_EQ(2, EvalLong("$house.pages.count"));

    panel.reset();
    Eval("$house.redo");
    ASSERT_EQ(3, EvalLong("$house.pages.count"));
    ASSERT_EQ(1u, panel.views.size()) << "the panel is told of the view again";
    EXPECT_EQ("V-PLAN", panel.views[0].Id);
    EXPECT_TRUE(panel.views[0].Favorite);
    EXPECT_EQ("V-PLAN", viewId("Plan"));
    EXPECT_NE(std::string::npos, storedKeys("Vistrel.EmbeddedVistrelViews").find("V-PLAN")) << "its record is back";

    // Any change from the panel stores records again. If the redone page had been given a new id,
    // this store would leave a fourth record beside Front, Back and V-PLAN.
    scenes().modifyView(viewNamed("Front", viewId("Front")));
    const std::string stored = storedKeys("Vistrel.EmbeddedVistrelViews");
    EXPECT_EQ(3u, static_cast<std::size_t>(std::count(stored.begin(), stored.end(), ',')) + 1)
        << "a later store keeps one record a view: " << stored;
}

TEST_F(Scenes, RenamingAViewAndChoosingOneActInTheHost)
{
    render();
    const std::string front = viewId("Front");
    const std::string back = viewId("Back");
    // Front is to take the name Back, which another page has. The call must throw before it
    // touches the page, so the host still shows the old name.
    auto rename = viewNamed("Back", front);
    EXPECT_THROW(scenes().modifyView(rename), std::runtime_error);
    EXPECT_EQ("Front", EvalString("$front.name"));
    rename.Name = "Entrance";
    rename.Favorite = true;
    scenes().modifyView(rename);
    EXPECT_EQ("Entrance", EvalString("$front.name"));

    scenes().selectView(back);
    EXPECT_EQ("Entrance", EvalString("$house.pages.selected_page.name")) << "the page changes on a later host tick";
    // Set between the request and the tick that carries it out, so the value has to survive the
    // actual page change.
    Eval("$back.transition_time = 3");
    runHostTimers();
    EXPECT_EQ("Back", EvalString("$house.pages.selected_page.name"));
    EXPECT_EQ(3, EvalLong("$back.transition_time")) << "the page's transition time is kept";
    // An unknown id is only logged: the panel may ask for a view whose page has gone, and that
    // mustn't throw.
    scenes().selectView("NO-SUCH-VIEW");
    EXPECT_TRUE(logger.contains("View doesn't exist NO-SUCH-VIEW"));
}

TEST_F(Scenes, PresetsAreStoredInTheModelAndDeletedPresetsLeaveNoLinks)
{
    render();
    // Empty settings are stored as an empty JSON object. The comparison strips whitespace, so the
    // formatting of the stored text doesn't matter.
    scenes().addPreset({"P1", "Noon", ""});
    EXPECT_EQ(R"({"Name":"Noon","Settings":{}})",
              EvalString("$house.get_attribute('Vistrel.EmbeddedSettings', 'P1').gsub(/\\s/, '')"));
    scenes().addPreset({"P2", "Broken", "{not json"});
    // Two keys are expected: P1 and the entry that records which preset is active. P2 is missing
    // because its settings couldn't be parsed.
    EXPECT_EQ("P1," + std::string(SceneObserver::ActivePresetStorageId), storedKeys("Vistrel.EmbeddedSettings"))
        << "data from the panel that is no JSON is not stored; the first preset answered the request for a default";
    EXPECT_TRUE(logger.contains("Visual preset P2 not stored"));

    auto front = viewNamed("Front", viewId("Front"));
    front.VisualPresetId = "P1";
    auto back = viewNamed("Back", viewId("Back"));
    back.VisualPresetId = "P1";
    // Both views link to P1 before it is deleted, so the loop below shows that the deletion clears
    // the link in every scene, not just in the active one.
    scenes().modifyView(front);
    scenes().modifyView(back);
    scenes().deletePreset("P1");
    for (const auto& scene : scenes().Scenes()) {
        EXPECT_FALSE(scenes().makeView(scene).VisualPresetId)
            << scene->Name() << " keeps no link to the deleted preset";
    }

    scenes().addPreset({"P3", "Dusk", "{\"Sun\": 2}"});
    // A preset named by the panel is stored as the active one. When the model is rendered again it
    // is named back, and no default is requested because an active preset is known.
    scenes().syncPreset("P3");
    models.Entries()[0]->SetRendered(false);
    panel.reset();
    models.Entries()[0]->SetRendered(true);
    EXPECT_EQ((std::vector<std::string>{"syncPreset P3"}), panel.starting("syncPreset"));
    EXPECT_TRUE(panel.starting("createDefault").empty());
}

TEST_F(Scenes, TheStoresKeepOneValuePerIdInTheActiveModel)
{
    Sketchup::Plugin::SketchupEmbeddedData data(host, logger);
    // Every call here passes a null document, so it is the host's active model that decides where
    // the data goes.
    const auto document = std::shared_ptr<Cad::Documents::ICadDocument>();
    EXPECT_TRUE(data.Views->GetAllStoredData(document).empty());
    // Reading from a model that has stored nothing yet throws. Once something is stored, an
    // unknown id gives a record with an empty identifier instead, as the check for B shows.
    // Deleting what isn't there does nothing.
    EXPECT_THROW(data.Views->GetStoredData({document, "A"}), std::runtime_error);
    data.Views->DeleteDataAsync({document, "A"});
    data.Views->StoreDataAsync({{document, "A"}, "first"});
    data.Views->StoreDataAsync({{document, "A"}, "second"});
    EXPECT_TRUE(data.Views->HasStoredData({document, "A"}));
    EXPECT_EQ("second", data.Views->GetStoredData({document, "A"}).data);
    ASSERT_EQ(1u, data.Views->GetAllStoredData(document).size());
    EXPECT_EQ("", data.Views->GetStoredData({document, "B"}).identifier.id);
    // Gives modified? a fresh start, so a true after the next store could only come from that
    // store.
    Eval("$house.undo_history.clear");
    data.Views->StoreDataAsync({{document, "A"}, "second"});
    EXPECT_FALSE(EvalBool("$house.modified?")) << "the value it holds already is no change of the document";
    data.Views->DeleteDataAsync({document, "A"});
    EXPECT_FALSE(data.Views->HasStoredData({document, "A"}));
}

TEST_F(Scenes, APageTransitionAppliesItsHiddenLayersOnceAndSelectsItsViewAtTheEnd)
{
    render();
    application.world.clear();
    // Neither page hides a layer at this point, so both changes run through without a world
    // update.
    Eval("$house.pages.selected_page = $back; $house.pages.selected_page = $front");
    EXPECT_TRUE(application.world.calls.empty()) << "pages that hide nothing change nothing";
    panel.reset();
    // Back now hides the layer that holds $tree, and its transition lasts long enough to be
    // reported in several frames. The hidden layer must be applied once for the whole transition,
    // not once per frame.
    Eval("$back.hide_layer($trees); $back.transition_time = 2");
    Eval("$house.pages.selected_page = $back");
    EXPECT_EQ(1u, std::count(application.world.calls.begin(), application.world.calls.end(), "BeginUpdateWorld"))
        << "one difference for the four frames: " << testing::PrintToString(application.world.calls);
    EXPECT_EQ(viewId("Back"), scenes().ActiveScene()->Identifier().ToString());
    EXPECT_EQ((std::vector<std::string>{"selectView " + viewId("Back")}), panel.starting("selectView"));

    // The second model is made, gets a selected page and is closed while $house stays rendered;
    // its page must not become the active scene here.
    Eval("other = Sketchup.new_model('Other', ''); page = other.pages.add('Elsewhere'); other.pages.selected_page = "
         "page; other.close");
    EXPECT_EQ(viewId("Back"), scenes().ActiveScene()->Identifier().ToString()) << "another model's page is ignored";
}

// The host reports every frame of a transition; one it ends before the last frame (the user
// picked another scene meanwhile) selects nothing.
TEST_F(Scenes, ATransitionEndedBeforeItsLastFrameKeepsTheActiveView)
{
    render();
    const auto back = host.ActiveModel()->Pages()->ToArray().at(1);
    ActivePageObserver& pages = *entry().PageObserver();
    // The observer is called directly so that the test can stop between frames. The second
    // argument is the part of the transition that is done: 0.0 and 0.5 leave Front active, and 1.0
    // alone makes Back the active view.
    pages.OnFrameChange(*back, 0.0);
    pages.OnFrameChange(*back, 0.5);
    EXPECT_EQ(viewId("Front"), scenes().ActiveScene()->Identifier().ToString());
    EXPECT_TRUE(panel.starting("selectView").empty());
    pages.OnFrameChange(*back, 1.0);
    EXPECT_EQ(viewId("Back"), scenes().ActiveScene()->Identifier().ToString());
    EXPECT_EQ((std::vector<std::string>{"selectView " + viewId("Back")}), panel.starting("selectView"));
}

// A page the host selects names its own preset after its view; a page without one names none (the
// document's active preset is in force already); the default preset the plug-in asked for becomes
// the active one and is named back, followed by the host's camera, which went with the world since
// the preset was asked for (the application applies the preset named over the camera it has).
TEST_F(Scenes, APageTheHostSelectsNamesItsOwnPresetAfterItsView)
{
    render();
    const auto pages = host.ActiveModel()->Pages()->ToArray();
    ActivePageObserver& observer = *entry().PageObserver();
    // A single call with 1.0 counts as a whole transition. It also makes Back the active view,
    // which the first case of the table below needs in order to see a change.
    observer.OnFrameChange(*pages.at(1), 1.0);
    EXPECT_EQ((std::vector<std::string>{"selectView " + viewId("Back")}), panel.calls)
        << "the page links to no preset: none is named";

    scenes().addPreset({"P1", "Noon", "{}"});
    EXPECT_EQ(1u, panel.calls.size()) << "the answer waits for the next tick";
    runHostTimers();
    EXPECT_EQ((std::vector<std::string>{"selectView " + viewId("Back"), "syncPreset P1", "pose", "projection"}),
              panel.calls)
        << "the preset answering the request for a default becomes the active one";
    // The request for a default was answered by P1, so P2 neither becomes active nor is named,
    // even after a tick.
    scenes().addPreset({"P2", "Dusk", "{}"});
    runHostTimers();
    EXPECT_EQ(4u, panel.calls.size()) << "a later preset is only stored";
    panel.reset();

    // The rows build on each other and must keep their order: Front is selected without a link,
    // then Back with a link to P2, then Back once more, which is already active and so sends
    // nothing.
    const struct {
        std::size_t page;
        std::optional<std::string> link;
        std::vector<std::string> expected;
    } cases[] = {
        {0, std::nullopt, {"selectView " + viewId("Front")}},
        {1, std::string("P2"), {"selectView " + viewId("Back"), "syncPreset P2"}},
        {1, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        if (c.link) {
            auto view = viewNamed(pages.at(c.page)->Name(), viewId(pages.at(c.page)->Name()));
            view.VisualPresetId = c.link;
            scenes().modifyView(view);
        }
        // Drops what modifyView sent while setting the link, so only the frame call is compared.
        panel.reset();
        observer.OnFrameChange(*pages.at(c.page), 1.0);
        EXPECT_EQ(c.expected, panel.calls) << "page " << c.page << ": the page already selected names nothing";
    }
}

// An application that makes the preset it made current itself is not told so again: told, it
// would apply the preset once more over the host's camera projection.
TEST_F(Scenes, TheDefaultPresetIsNamedBackOnlyToAnApplicationThatDoesNotNameItItself)
{
    render();
    scenes().addPreset({"P1", "Noon", "{}"});
    // Arrives before the timer fires. The put-off answer then finds that the application has named
    // P1 itself and sends nothing, while P1 stays stored as the active preset.
    scenes().syncPreset("P1");
    runHostTimers();
    EXPECT_TRUE(panel.starting("syncPreset").empty());
    EXPECT_EQ("P1," + std::string(SceneObserver::ActivePresetStorageId), storedKeys("Vistrel.EmbeddedSettings"));
}

// Named back before any later host camera went (the application renders nothing yet: only the
// camera before the request went, which the application's own preset is applied after anyway), the
// default preset is followed by nothing.
TEST_F(Scenes, TheDefaultPresetNamedBackBeforeAnyLaterHostCameraIsFollowedByNone)
{
    // Stopped before rendering, so the views are announced but no world or later camera goes out.
    // That is the difference from the running case, where syncPreset is followed by pose and
    // projection.
    instance.Stop();
    render();
    scenes().addPreset({"P1", "Noon", "{}"});
    runHostTimers();
    EXPECT_EQ((std::vector<std::string>{"syncPreset P1"}), panel.calls);
}

TEST_F(Scenes, TheViewportsShapeIsSentAfterTheWorldAndWhenItChanges)
{
    ViewportInformationProvider& viewport = *entry().Viewport();
    viewport.UpdateAspectRatio();
    EXPECT_TRUE(panel.starting("aspect").empty()) << "not rendered";
    instance.Stop();
    ASSERT_TRUE(models.EnsureActiveModelIsRendered());
    viewport.UpdateAspectRatio();
    EXPECT_TRUE(panel.starting("aspect").empty()) << "the views are shown, but the application renders nothing";
    // The model is switched off while the application starts, so that SetRendered(true) below
    // sends the world and then the shape in one go.
    models.Entries()[0]->SetRendered(false);
    instance.Start();
    Eval("$house.active_view.vpwidth = 1280; $house.active_view.vpheight = 720");
    entry().SetRendered(true);
    // back() on an empty list would be undefined behaviour.
    ASSERT_FALSE(panel.calls.empty());
    EXPECT_EQ("aspect 1.777778", panel.calls.back()) << "the shape follows the world at once";
    // The three calls from here on cover an unchanged shape, a height of zero, which has no ratio,
    // and 800 by 800. Only the last one sends something: 1280 / 720 = 1.777778 was sent before,
    // and 800 / 800 = 1.000000 is new.
    viewport.UpdateAspectRatio();
    Eval("$house.active_view.vpheight = 0");
    viewport.UpdateAspectRatio();
    Eval("$house.active_view.vpwidth = 800; $house.active_view.vpheight = 800");
    viewport.UpdateAspectRatio();
    EXPECT_EQ((std::vector<std::string>{"aspect 1.777778", "aspect 1.000000"}), panel.starting("aspect"));
}
