// The views model's store of the host's documents, presets and saved views: look-ups without
// regard to letter case, filing per document identifier, refusals with their texts, presets
// applied to the visual settings, and the current view applied to the renderer's side.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "settings/VisualSettings.h"
#include "settings/VisualSettingsJson.h"
#include "views/ViewManagement.h"

using namespace Vistrel;
using namespace Vistrel::ViewManagement;
using Vistrel::ViewModel::IVisualHandler;

namespace {

// The renderer's side as the views model sees it: a pose, a projection and a sun it keeps.
class RecordingVisual final : public IVisualHandler {
public:
    CameraPose getCameraPose() override { return pose; }
    void setCameraPose(CameraPose const& value, bool transition) override
    {
        pose = value;
        transitions.push_back(transition);
    }
    Camera getCameraProjection() override { return camera; }
    void setCameraProjection(Camera const& value) override { camera = value; }
    SunPosition getSunPosition() override { return sun; }
    void setSunPosition(SunPosition const& value) override { sun = value; }
    void projection(ViewModel::ProjectionState) override {}
    void clear() override { ++clears; }

    CameraPose pose;
    Camera camera;
    SunPosition sun = ExplicitSunPosition{};
    std::vector<bool> transitions;
    int clears = 0;
};

// The plug-in's side: the camera poses and suns it is sent.
class SyncsHeard final : public Vistrel::ViewManagement::IViewManagementPLUGIN {
public:
    void addPreset(VisualPreset const&) override {}
    void addView(Vistrel::ViewManagement::View const&) override {}
    void modifyView(Vistrel::ViewManagement::View const&) override {}
    void selectView(std::string const&) override {}
    void selectDocument(std::string const&) override {}
    void syncCameraPose(CameraPose const& pose) override { poses.push_back(pose); }
    void syncCameraProjection(Camera const&) override {}
    void syncSunPosition(SunPosition const& sun) override { suns.push_back(sun); }
    void syncPreset(std::string const&) override {}
    void modifyPreset(VisualPreset const&) override {}
    void deletePreset(std::string const&) override {}

    std::vector<CameraPose> poses;
    std::vector<SunPosition> suns;
};

Document document(std::string id)
{
    return Document{std::move(id), "Model", "/models/a.skp", true};
}

Vistrel::ViewManagement::View view(std::string id, std::string documentId,
                                   std::optional<std::string> preset = std::nullopt)
{
    Vistrel::ViewManagement::View value;
    value.Id = std::move(id);
    value.Name = "View " + value.Id;
    value.DocumentId = std::move(documentId);
    value.VisualPresetId = std::move(preset);
    value.CameraPose.Position = {1.0, 2.0, 3.0};
    value.CameraPose.Orientation = {0.0, 0.0, 0.0, 1.0};
    return value;
}

VisualPreset preset(std::string id, float saturation)
{
    Settings::VisualSettings settings;
    settings.Saturation.set(saturation);
    return VisualPreset{std::move(id), "Preset", Settings::visualSettingsToPreset(settings)};
}

class Views : public ::testing::Test {
protected:
    RecordingVisual visual;
    Settings::VisualSettings settings;
    ViewModel::ViewManagement model{nullptr, &visual, &settings, nullptr};
};

TEST_F(Views, RefusalsNameWhatWasNotFoundOrAlreadyThere)
{
    model.addDocument(document("doc-a"));
    model.addPreset(preset("p-1", 40.0f));
    model.addView(view("v-1", "doc-a"));
    struct Case {
        std::function<void()> call;
        std::string text;
    };
    Case const cases[] = {
        {[&] { model.addDocument(document("DOC-A")); }, "ViewManagement::addDocument(): document already exist: DOC-A"},
        {[&] { model.modifyDocument(document("doc-b")); },
         "ViewManagement::modifyDocument(): document not exist: doc-b"},
        {[&] { model.deleteDocument("doc-b"); }, "ViewManagement::removeDocument(): not found documentId: doc-b"},
        {[&] { model.addPreset(preset("P-1", 1.0f)); }, "ViewManagement::addPreset(): preset already exist: P-1"},
        {[&] { model.modifyPreset(preset("p-2", 1.0f)); }, "ViewManagement::modifyPreset(): preset not exist: p-2"},
        {[&] { model.deletePreset("p-2"); }, "ViewManagement::deletePreset(): not found visualPresetId: p-2"},
        {[&] { model.addView(view("v-2", "doc-b")); }, "ViewManagement::addView(): not found view.DocumentId: doc-b"},
        {[&] { model.addView(view("v-2", "doc-a", "p-2")); },
         "ViewManagement::addView(): not found view.VisualPresetId: p-2"},
        {[&] { model.addView(view("V-1", "doc-a")); }, "ViewManagement::addView(): view.Id already exist: V-1"},
        {[&] { model.modifyView(view("v-2", "doc-a")); }, "ViewManagement::modifyView(): view.Id not exist: v-2"},
        {[&] { model.deleteView("v-2"); }, "ViewManagement::removeView(): not found viewId: v-2"},
        {[&] { model.selectView("v-2"); }, "ViewManagement::selectView(): not found viewId: v-2"},
        {[&] { model.selectDocument("doc-b"); }, "ViewManagement::document(): not found documentId: doc-b"},
        {[&] { model.view("v-2"); }, "ViewManagement::view(): not found viewId: v-2"},
        {[&] { model.preset("p-2"); }, "ViewManagement::visualPreset(): not found visualPresetId: p-2"},
        {[&] { model.currentView(); }, "ViewManagement::currentView(): current view is not selected"},
        {[&] { model.currentPreset(); }, "ViewManagement::currentPreset(): current preset is not selected"},
        {[&] { model.currentDocument(); }, "ViewManagement::currentDocument(): current document is not selected"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            c.call();
            ADD_FAILURE() << "not refused";
        } catch (std::out_of_range const& error) {
            EXPECT_EQ(error.what(), c.text);
        }
    }
    EXPECT_EQ(model.currentViews().size(), 0u) << "no document is current";
    EXPECT_EQ(model.presets().size(), 1u);
    EXPECT_EQ(model.view("V-1").Id, "v-1") << "found without regard to letter case";
}

TEST_F(Views, ViewsAreFiledUnderTheirDocumentIdentifierAsSent)
{
    model.addDocument(document("doc-a"));
    model.addDocument(document("doc-b"));
    model.addView(view("v-1", "doc-a"));
    model.addView(view("v-2", "DOC-A"));
    model.addView(view("v-1", "doc-b")) /* the same id under another document */;
    model.selectView("v-1");
    EXPECT_EQ(model.currentDocument().Id, "doc-a") << "the first match in key order";
    ASSERT_EQ(model.currentViews().size(), 1u) << "DOC-A is a key of its own";
    EXPECT_TRUE(model.hasViews("DOC-A"));
    EXPECT_TRUE(model.hasViewAndDocument("v-2"));
    EXPECT_TRUE(model.isViewNameExist("View v-1"));

    model.deleteView("v-1");
    EXPECT_FALSE(model.hasCurrentView()) << "the current view was deleted";
    EXPECT_TRUE(model.hasViews()) << "the entry stays, empty";
    EXPECT_TRUE(model.currentViews().empty());

    model.deleteDocument("doc-b");
    EXPECT_FALSE(model.hasDocument("doc-b"));
    EXPECT_THROW(model.view("v-1"), std::out_of_range) << "its views went with it";
    model.deleteDocument("doc-a");
    EXPECT_FALSE(model.hasCurrentDocument()) << "a removed document is not kept as the current one";
    EXPECT_EQ(model.view("v-2").DocumentId, "DOC-A") << "filed under another key";

    model.clear();
    EXPECT_FALSE(model.hasViews("DOC-A"));
    EXPECT_EQ(visual.clears, 1);
}

TEST_F(Views, PresetsApplyTheirSettingsOnceUntilTheProjectionIsSynced)
{
    int changes = 0;
    settings.Saturation.addChangedEvent([&](float) { ++changes; });
    model.addPreset(preset("p-1", 40.0f));
    model.addPreset(VisualPreset{"p-bad", "Broken", "{not json"});
    model.syncPreset("P-1");
    EXPECT_EQ(settings.Saturation.get(), 40.0f);
    EXPECT_EQ(model.currentPreset().id, "p-1");
    settings.Saturation.set(70.0f);
    model.syncPreset("P-1");
    EXPECT_EQ(settings.Saturation.get(), 40.0f) << "another letter case counts as another preset";
    model.syncPreset("P-1");
    settings.Saturation.set(70.0f);
    model.syncPreset("p-1");
    EXPECT_EQ(settings.Saturation.get(), 70.0f) << "the current, applied preset is not applied again";
    model.syncCameraProjection(Camera());
    model.syncPreset("p-1");
    EXPECT_EQ(settings.Saturation.get(), 40.0f) << "after the projection was synced it is";

    model.syncPreset("missing");
    EXPECT_EQ(model.currentPreset().id, "p-1") << "an unknown preset changes nothing";

    model.syncPreset("p-bad");
    EXPECT_EQ(settings.Saturation.get(), 100.0f) << "a preset that cannot be read gives the defaults";
    EXPECT_EQ(model.currentPreset().id, "p-bad");

    model.addDocument(document("doc"));
    model.addView(view("v-1", "doc", "p-1"));
    model.addView(view("v-2", "doc", "p-1"));
    model.deletePreset("p-1");
    EXPECT_FALSE(model.view("v-1").VisualPresetId.has_value());
    EXPECT_FALSE(model.view("v-2").VisualPresetId.has_value());
    EXPECT_GT(changes, 0);
}

TEST_F(Views, SelectingAndApplyingAViewMovesTheRendererSide)
{
    model.addDocument(document("doc"));
    model.addPreset(preset("p-1", 40.0f));
    Vistrel::ViewManagement::View linked = view("v-1", "doc", "p-1");
    linked.VisualParams.sunPosition = ExplicitSunPosition{0.5f, 1.0f};
    model.addView(linked);
    model.selectView("v-1");
    EXPECT_EQ(settings.Saturation.get(), 40.0f) << "the linked preset is applied";
    EXPECT_TRUE(visual.transitions.empty()) << "selecting moves no camera";

    model.applyCurrentView(true, false);
    ASSERT_EQ(visual.transitions.size(), 1u);
    EXPECT_TRUE(visual.transitions[0]) << "with a transition";
    EXPECT_EQ(visual.pose.Position.z, 3.0);
    model.applyCurrentView(true, true);
    EXPECT_EQ(visual.transitions.size(), 1u) << "the pose is already the renderer's";
    EXPECT_EQ(std::get<ExplicitSunPosition>(visual.sun).Azimuth, 1.0f);

    linked.CameraPose.Position.z = 9.0;
    model.modifyView(linked);
    EXPECT_EQ(model.currentView().CameraPose.Position.z, 9.0) << "the current view is seen changed";
    EXPECT_EQ(visual.pose.Position.z, 3.0) << "a modification moves no camera";
}

TEST_F(Views, TheDefaultPresetIsTheDefaultSettingsAndBecomesCurrent)
{
    settings.Saturation.set(10.0f);
    model.createDefaultPreset();
    ASSERT_TRUE(model.hasCurrentPreset());
    EXPECT_EQ(model.currentPreset().name, "Custom Preset");
    EXPECT_EQ(model.currentPreset().id.size(), 36u);
    EXPECT_EQ(settings.Saturation.get(), 100.0f);
}

// The camera and sun of the plug-in go to the renderer and not back; those the renderer reports
// (the person changed them there) go to the plug-in and not back to the renderer.
TEST(ViewSyncs, GoToTheOtherSideOnly)
{
    RecordingVisual visual;
    Settings::VisualSettings settings;
    SyncsHeard plugin;
    ViewModel::ViewManagement model{&plugin, &visual, &settings, nullptr};
    CameraPose hosts;
    hosts.Position = {1.0, 2.0, 3.0};
    hosts.Orientation = {0.0, 0.0, 0.0, 1.0};
    model.syncCameraPose(hosts);
    model.syncSunPosition(ExplicitSunPosition{0.5f, 1.0f});
    EXPECT_EQ(visual.pose.Position.z, 3.0);
    EXPECT_EQ(std::get<ExplicitSunPosition>(visual.sun).Azimuth, 1.0f);
    EXPECT_TRUE(plugin.poses.empty());
    EXPECT_TRUE(plugin.suns.empty());

    CameraPose walked = hosts;
    walked.Position.z = 7.0;
    visual.pose = walked;
    visual.sun = ExplicitSunPosition{0.25f, 2.0f};
    {
        auto const guard = model.blockVisualHandler();
        model.syncCameraPose(walked);
        model.syncSunPosition(visual.sun);
    }
    ASSERT_EQ(plugin.poses.size(), 1u);
    EXPECT_EQ(plugin.poses[0].Position.z, 7.0);
    ASSERT_EQ(plugin.suns.size(), 1u);
    EXPECT_EQ(std::get<ExplicitSunPosition>(plugin.suns[0]).Azimuth, 2.0f);
    EXPECT_TRUE(visual.transitions.size() == 1u) << "the renderer is not moved again";
}

} // namespace
