// The objects panel's handler of the open models: the light the designer selects in the host is
// reported to the application, the application's changes show at once in the renderer and reach
// the host model as one undoable step when a run of changes ends (at once when the light's kind
// changes), and the host's own edits of the light are read again.
#include "ExportTestSupport.h"
#include "ApplicationEndProcess.h"
#include "PluginEndOverTheLink.h"
#include "RubyTestSupport.h"

#include "CustomObjectsHandler.h"

#include "RenderModels.h"
#include "api/IComponentInstance.h"
#include "lights/SketchupRectangularLight.h"
#include "lights/SketchupSpotLight.h"

#include "Communication/IVistrelLink.h"
#include "link/HostVersionReader.h"
#include "link/VistrelLink_CAD.h"
#include "localization/ResourceManager.h"
#include "rubyimpl/Sketchup.h"
#include "state/CameraSyncState.h"
#include "state/LiveUpdatesState.h"
#include "state/VistrelInstance.h"

#include <TestEnvironment.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

using namespace Vistrel;
using namespace Vistrel::ExportTesting;
using namespace Vistrel::Sketchup::Plugin;
using Sketchup::Testing::Eval;
using Sketchup::Testing::EvalLong;
using Sketchup::Testing::EvalString;

namespace Vistrel::LightTesting {

// The text as a Ruby string literal.
inline std::string quoted(const std::string& text)
{
    // In a single-quoted Ruby literal only the backslash and the quote need escaping; line breaks
    // and #{} stay as they are. The text it's becomes 'it\'s'.
    std::string literal = "'";
    for (const char c : text) {
        if (c == '\\' || c == '\'') {
            literal.push_back('\\');
        }
        literal.push_back(c);
    }
    return literal + "'";
}

// The application's objects panel: every message as one line.
class RecordingObjectsPanel final : public CustomObjects::ICustomObjectsVISTREL {
public:
    void clearSelection() override { calls.push_back("clearSelection"); }
    void select(const CustomObjects::CustomObject& object) override
    {
        // Gives lines such as "select 12 spot 1500 30", with the profile path appended if there is
        // one. The angle is rounded rather than cut, so 29.9999 after a conversion from radians
        // still reads 30.
        std::string line = "select " + std::to_string(object.id);
        if (const auto* spot = std::get_if<CustomObjects::Light::Spot>(&object.object)) {
            line += " spot " + std::to_string(static_cast<int>(spot->luminosity)) + " "
                    + std::to_string(static_cast<int>(spot->beamAngle + 0.5f))
                    + (spot->iesFile ? " " + *spot->iesFile : "");
        } else {
            // An object that is neither kind makes std::get throw. The width is written in
            // hundredths: 0.2 becomes 20.
            const auto& area = std::get<CustomObjects::Light::Rectangular>(object.object);
            line += " rectangle " + std::to_string(static_cast<int>(area.luminosity)) + " "
                    + std::to_string(static_cast<int>(area.width * 100.0f + 0.5f));
        }
        calls.push_back(line);
    }
    void moveSelected() override { calls.push_back("moveSelected"); }
    std::vector<std::string> calls;
};

} // namespace Vistrel::LightTesting

using Vistrel::LightTesting::quoted;
using Vistrel::LightTesting::RecordingObjectsPanel;

class LightEditing : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The tests compare operation names such as "Edit light" and "Place light", so the
        // language is fixed to English before the first of them runs.
        Localization::ResourceManager::InitializeWithLanguage(
            (vistrel::testing::sourceDir() / "plugin/data/vistrel_plugin/Localization").string(), "en-US");
    }
    void SetUp() override
    {
        // The observer is registered before the script below opens its model, so it is in place
        // for that model too.
        host.AddObserver(models.AppObserver());
        auto spot = std::make_shared<Export::SketchupSpotLight>();
        spot->Luminosity = 1500.0;
        // 30 degrees in radians, which the panel's lines show as 30.
        spot->BeamAngle = 0.5235987755982988;
        const Export::SketchupLightAttributesSerializer lights;
        Eval("$spot_xml = " + quoted(lights.Serialize(spot)));
        // The light data sits on the definition and two instances share it, so an edit of one lamp
        // has to show on both. The overridden start_operation records each name before calling the
        // host's own, which lets the tests count undo steps.
        Eval(R"(
          $lit = Sketchup.new_model('Lit', '')
          $lit.entities.add_face([0, 0, 0], [100, 0, 0], [100, 100, 0])
          $lamp = $lit.definitions.add('Vistrel.SpotLight')
          $lamp.entities.add_face([0, 0, 0], [1, 0, 0], [1, 1, 0])
          $lamp.set_attribute('Vistrel.Light', 'LightData', $spot_xml)
          $lamp1 = $lit.entities.add_instance($lamp, Geom::Transformation.new([10, 10, 50]))
          $lamp2 = $lit.entities.add_instance($lamp, Geom::Transformation.new([60, 10, 50]))
          $operations = []
          def $lit.start_operation(name, *rest)
            $operations << name
            super
          end
        )");
        instance.Start();
        ASSERT_TRUE(models.EnsureActiveModelIsRendered());
        models.setActiveModel(host.ActiveModel());
        // Setting up already talks to the renderer and the panel. Both records are emptied so that
        // a test sees only what it causes itself.
        application.world.clear();
        panel.calls.clear();
    }
    // Models stay open across tests unless closed here; valid? skips those that are already gone.
    void TearDown() override { Eval("Sketchup.models.select(&:valid?).each(&:close)"); }
    CustomObjects::ICustomObjectsPLUGIN& handler() { return *models.CustomObjectsHandler(); }
    CustomLights::CustomObjectsHandler& entryHandler()
    {
        // The handler of the active model, as its concrete type, to look at its provider and
        // tools. The reference cast throws if the type is another.
        return dynamic_cast<CustomLights::CustomObjectsHandler&>(*models.ActiveEntry()->CustomObjectsHandler());
    }
    static CustomObjects::CustomObject spot(std::int64_t id, float luminosity, float degrees,
                                            std::optional<std::string> ies = std::nullopt)
    {
        // Without ies the light has no profile at all; an empty string is a profile that is
        // present but empty, and one test relies on the difference.
        CustomObjects::CustomObject object;
        object.id = id;
        object.object = CustomObjects::Light::Spot{luminosity, degrees, std::move(ies)};
        return object;
    }
    // The running placement tool given its points: where the light sits, then where it shines,
    // along +x on the ground. Each follows the mouse, a click starts its rubber band and a second
    // click puts it down.
    static void placeOnTheGround()
    {
        // The points are turned into whole screen pixels, since the tool takes mouse positions.
        // Each needs two clicks: the first fixes the input's first point, the second reports the
        // final position. The first pair sets the light's place, the second pair its target.
        Eval(R"(
          v = $lit.active_view
          [[30, 40, 0], [80, 40, 0]].each do |p|
            s = v.screen_coords(Geom::Point3d.new(*p))
            tool = $lit.tools.active_tool
            tool.onMouseMove(0, s.x.round, s.y.round, v)
            2.times { tool.onLButtonDown(0, s.x.round, s.y.round, v) }
          end
        )");
    }
    std::string storedLight() { return EvalString("$lamp.get_attribute('Vistrel.Light', 'LightData').to_s"); }

    Sketchup::SketchupApi::RubyImpl::Sketchup host;
    RecordingLogger logger;
    FakeApplication application;
    RendererApi::VistrelInstance instance{&application};
    WorldTransfer::LiveUpdatesState liveUpdates;
    Renderer::CameraSyncState cameraSync;
    RecordingObjectsPanel panel;
    // Declared last because it refers to the members above: it is built after them and destroyed
    // before them. The work callback runs its job inline, so effects are visible as soon as a call
    // returns.
    Observers::RenderModels models{
        logger,
        host,
        instance,
        liveUpdates,
        {},
        [] {},
        [] {},
        Observers::CameraFollow{&host,
                                &cameraSync,
                                [] { return static_cast<ViewManagement::IViewManagementVISTREL*>(nullptr); },
                                [](std::function<void()> work, bool) { work(); },
                                nullptr,
                                {},
                                {},
                                [this] { return &panel; }},
        Observers::RegisteredModelEditors()};
};

TEST_F(LightEditing, TheSelectedLightIsReportedAndARunOfChangesIsOneUndoStep)
{
    // The panel knows a light by the entity ID of its instance, not of the definition that holds
    // the data.
    const std::int64_t lamp = EvalLong("$lamp1.entityID");
    Eval("$lit.selection.add($lamp1)");
    ASSERT_EQ((std::vector<std::string>{"select " + std::to_string(lamp) + " spot 1500 30"}), panel.calls);

    // Emptied here so that the later check for no echo covers just the run of changes.
    panel.calls.clear();
    const std::string before = storedLight();
    // From here to endUpdate the changes go to the renderer only; the attribute and the operation
    // list must stay as they were.
    handler().beginUpdate();
    handler().update(spot(lamp, 2000.0f, 30.0f));
    handler().update(spot(lamp, 2500.0f, 40.0f));
    EXPECT_EQ(2u, application.world.named("BeginUpdateWorld").size()) << "each change shows at once";
    // Two updates times two instances give four lights, although only the first lamp is selected.
    EXPECT_EQ(4u, application.world.named("AddLight").size())
        << "both lamps of the definition, twice: " << testing::PrintToString(application.world.calls);
    EXPECT_EQ(before, storedLight()) << "nothing is written during the run";
    EXPECT_TRUE(panel.calls.empty()) << "the application's own change is not echoed back";

    // The end of the run writes the last state once: two updates, but a single operation.
    handler().endUpdate();
    EXPECT_EQ("Edit light", EvalString("$operations.join(',')"));
    // The definition started with one face, so 16 also shows that the old geometry was replaced
    // and not added to.
    EXPECT_EQ(16, EvalLong("$lamp.entities.grep(Sketchup::Face).length")) << "its proxy is the spot's cone";
    const Export::SketchupLightAttributesSerializer lights;
    const auto stored = std::dynamic_pointer_cast<Export::SketchupSpotLight>(lights.Deserialize(storedLight()));
    ASSERT_TRUE(stored);
    EXPECT_EQ(2500.0, stored->Luminosity);
    // The panel sends degrees as a float and the host stores radians: 40 degrees are about
    // 0.698132. The tolerance absorbs the conversion.
    EXPECT_NEAR(40.0 / 180.0 * 3.141592653589793, stored->BeamAngle, 1e-6);
    EXPECT_FALSE(entryHandler().Provider().HasUnsavedChanges());

    // A second end without a change in between must not add an empty undo step.
    handler().endUpdate();
    EXPECT_EQ(1, EvalLong("$operations.length")) << "nothing unsaved, nothing written";
}

TEST_F(LightEditing, ASpotThatBecomesAnIesLightIsWrittenAtOnce)
{
    // The process ID in the name keeps test runs that share the temporary directory apart.
    const auto profile = std::filesystem::temp_directory_path() / ("beam-" + std::to_string(::getpid()) + ".ies");
    // The unnamed stream closes at the end of the statement, so the profile is complete on disk
    // before the handler gets its path.
    std::ofstream(profile) << "IESNA:LM-63-2002\n";
    const std::int64_t lamp = EvalLong("$lamp1.entityID");
    Eval("$lit.selection.add($lamp1)");
    handler().beginUpdate();
    // Present but empty: the kind must not count as changed, and the write still waits for the end
    // of the run.
    handler().update(spot(lamp, 1500.0f, 30.0f, std::string()));
    EXPECT_EQ(0, EvalLong("$operations.length")) << "an empty profile path is still a spot";
    // Only the profile differs from the previous update. endUpdate is not called in this test, so
    // the operation can only come from the change of kind.
    handler().update(spot(lamp, 1500.0f, 30.0f, profile.string()));
    EXPECT_EQ(1, EvalLong("$operations.length")) << "the kind changed: written inside the run";
    // Looks for the file name alone, so the check does not depend on how the directory part is
    // stored.
    EXPECT_NE(std::string::npos, storedLight().find(profile.filename().string())) << storedLight();
    std::filesystem::remove(profile);
}

TEST_F(LightEditing, RequestsForAnotherLightOrNoneAreRefused)
{
    // Nothing is selected yet, so even the ID of an existing lamp matches no edited light.
    handler().update(spot(EvalLong("$lamp1.entityID"), 9.0f, 9.0f));
    EXPECT_TRUE(logger.contains("Incorrect CustomObject::id = ")) << testing::PrintToString(logger.lines);
    EXPECT_TRUE(logger.contains("while editedLight = <nullptr>"));
    Eval("$lit.selection.add($lamp1)");
    // Both lamps share one definition, yet the request is refused: the instance's ID decides, not
    // the data behind it.
    handler().update(spot(EvalLong("$lamp2.entityID"), 9.0f, 9.0f));
    EXPECT_TRUE(logger.contains("while editedLight = " + std::to_string(EvalLong("$lamp1.entityID"))));
    // Neither refused update may have touched the renderer.
    EXPECT_TRUE(application.world.calls.empty());

    // 7 is not one of the kinds that can be placed. The request still ends the current edit, but
    // starts no tool.
    handler().create(static_cast<CustomObjects::CustomObject::Type>(7));
    EXPECT_FALSE(entryHandler().Provider().EditedLight()) << "the edited light is released";
    EXPECT_TRUE(logger.contains("create(7): no such light; refused"));
    EXPECT_EQ("nil", EvalString("$lit.tools.active_tool.inspect"));
}

TEST_F(LightEditing, APlacedLightIsWrittenInOneStepAndBecomesTheEditedOne)
{
    // A spot's proxy is a cone of 16 faces, a rectangle's consists of 2 triangles.
    const struct {
        CustomObjects::CustomObject::Type type;
        const char* definition;
        long faces;
    } cases[] = {{CustomObjects::CustomObject::Type::Spot, "Vistrel.SpotLight", 16},
                 {CustomObjects::CustomObject::Type::Rectangular, "Vistrel.RectangularLight", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.definition);
        // Clearing the selection drops the light of the previous round, so each kind starts with
        // no edited light and an empty operation list.
        Eval("$operations.clear; $lit.selection.clear");
        panel.calls.clear();
        handler().create(c.type);
        ASSERT_NE("nil", EvalString("$lit.tools.active_tool.inspect"));
        placeOnTheGround();
        EXPECT_TRUE(entryHandler().EditTool().OnStack()) << "the placement tool hands over to the move tool";
        // One tool on the stack means that the move tool took the placement tool's place and was
        // not pushed on top of it.
        EXPECT_EQ(1, EvalLong("$lit.tools.stack.length"));
        // Reason 0 with no drag running leaves the tool, see ToolBase::OnCancel.
        Eval("$lit.tools.active_tool.onCancel(0, $lit.active_view)");
        EXPECT_EQ("nil", EvalString("$lit.tools.active_tool.inspect"));
        // The whole placement is one step, and leaving the move tool without a drag adds none.
        EXPECT_EQ("Place light", EvalString("$operations.join(',')"));
        const auto placed = entryHandler().Provider().EditedLight();
        ASSERT_TRUE(placed);
        // The new instance is the last entity added to the model, so it can be found without
        // knowing its ID.
        EXPECT_EQ(c.definition, EvalString("Sketchup.active_model.entities.to_a.last.definition.name"));
        EXPECT_EQ(c.faces,
                  EvalLong("Sketchup.active_model.entities.to_a.last.definition.entities.grep(Sketchup::Face).length"));
        // glm matrices are indexed by column: column 3 holds the position, column 2 the direction
        // of the local z axis. From (30, 40) toward (80, 40) that direction is (1, 0, 0).
        const glm::dmat4 placement = placed->Transformation();
        // Clicks land on whole pixels: a few inches off at the stand-in's camera distance.
        EXPECT_NEAR(30.0, placement[3][0], 3.0);
        EXPECT_NEAR(40.0, placement[3][1], 3.0);
        EXPECT_NEAR(1.0, placement[2][0], 1e-3) << "it shines toward the second click";
        EXPECT_NE(panel.calls.end(), std::find(panel.calls.begin(), panel.calls.end(), "moveSelected"));
        EXPECT_EQ(std::to_string(placed->Id()), EvalString("$lit.selection.first.entityID.to_s"));
        // Guards the call of back() below, which is undefined on an empty vector.
        ASSERT_FALSE(panel.calls.empty());
        // rfind from position 0 tests for a prefix. The space after the ID keeps 12 from matching
        // a line for 123.
        EXPECT_EQ(0u, panel.calls.back().rfind("select " + std::to_string(placed->Id()) + " ", 0))
            << "the application hears of the new light";
    }
    // One placement tool for each of the two kinds placed.
    EXPECT_EQ(2u, entryHandler().PlaceLightTools().size());
}

TEST_F(LightEditing, SelectionMovingAndActivationDecideWhatTheApplicationHears)
{
    const std::string lamp = std::to_string(EvalLong("$lamp1.entityID"));
    Eval("$lit.selection.add($lamp1)");
    // Starting the move reports the light again before moveSelected, which explains the doubled
    // line in the expected list.
    handler().move();
    // A second selected lamp ends the edit of the first, hence clearSelection.
    Eval("$lit.selection.add($lamp2)");
    // Clearing a selection that gives no light adds no second clearSelection. The single lamp then
    // selected is reported and followed by moveSelected, without another call of move().
    Eval("$lit.selection.clear; $lit.selection.add($lamp2)");
    EXPECT_EQ((std::vector<std::string>{"select " + lamp + " spot 1500 30", "select " + lamp + " spot 1500 30",
                                        "moveSelected", "clearSelection",
                                        "select " + std::to_string(EvalLong("$lamp2.entityID")) + " spot 1500 30",
                                        "moveSelected"}),
              panel.calls)
        << "two selected things are no light to edit";

    panel.calls.clear();
    Eval("$other = Sketchup.new_model('Other', '')");
    // Switching models sends two messages: one from the handler that stops, one from the handler
    // that takes over without a light.
    models.setActiveModel(host.ActiveModel());
    EXPECT_EQ((std::vector<std::string>{"clearSelection", "clearSelection"}), panel.calls)
        << "the light's model stops, the other model has no light";
}

TEST_F(LightEditing, MovingTheLightFollowsTheMouseAndSavesWhereItIsPutDown)
{
    Eval("$lit.selection.add($lamp1)");
    panel.calls.clear();
    handler().move();
    // Checked on the handler's side here and on the host's side next, since both have to agree
    // that the tool runs.
    ASSERT_TRUE(entryHandler().EditTool().OnStack());
    EXPECT_NE("nil", EvalString("$lit.tools.active_tool.inspect")) << "the host runs the move tool";
    const std::string lamp = std::to_string(EvalLong("$lamp1.entityID"));
    EXPECT_EQ((std::vector<std::string>{"select " + lamp + " spot 1500 30", "moveSelected"}), panel.calls);

    // Drops earlier renderer calls, so that those counted below come from the drag.
    application.world.clear();
    // The lamp's handle grabbed, moved to the ground 30 inches along x, put down there with the
    // two clicks of its rubber band.
    Eval(R"(
      v = $lit.active_view
      tool = $lit.tools.active_tool
      handle = v.screen_coords($lamp1.transformation.origin)
      to = v.screen_coords(Geom::Point3d.new(40, 10, 0))
      tool.onLButtonDown(0, handle.x.round, handle.y.round, v)
      tool.onMouseMove(0, to.x.round, to.y.round, v)
      $between = $lamp1.transformation.origin.x
      2.times { tool.onLButtonDown(0, to.x.round, to.y.round, v) }
    )");
    // $between was read after the mouse move but before the clicks. The value is still the
    // original 10, so the preview does not go through the host model.
    EXPECT_EQ(10.0, std::stod(EvalString("$between.to_f.to_s"))) << "the host keeps the light while it moves";
    EXPECT_GE(application.world.named("BeginUpdateWorld").size(), 1u) << "the move shows live";
    // The lamp starts at x = 10 and moves 30. The wide tolerance is for the target being rounded
    // to whole pixels.
    EXPECT_NEAR(40.0, std::stod(EvalString("$lamp1.transformation.origin.x.to_f.to_s")), 3.0);
    // The height drops from 50 to 0 and is compared tightly, since pixel rounding shifts a point
    // within the ground but does not lift it off.
    EXPECT_NEAR(0.0, std::stod(EvalString("$lamp1.transformation.origin.z.to_f.to_s")), 1e-6)
        << "the host's inference put it on the ground";
    // Grabbing, moving and putting down together make one undo step.
    EXPECT_EQ("Edit light", EvalString("$operations.join(',')"));

    panel.calls.clear();
    // The final click has ended the action, so this cancel finds none active and the tool is
    // popped instead.
    Eval("$lit.tools.active_tool.onCancel(0, $lit.active_view)");
    EXPECT_FALSE(entryHandler().EditTool().OnStack()) << "Escape without a move leaves the tool";
    EXPECT_FALSE(entryHandler().Provider().IsToolActive());
    // Leaving the tool reports the light once more, this time without moveSelected.
    EXPECT_EQ((std::vector<std::string>{"select " + lamp + " spot 1500 30"}), panel.calls);
}

TEST_F(LightEditing, EscapeAndUndoLeaveNoTraceOfAnUnfinishedChange)
{
    // A placement abandoned while its target is picked: no undo step, no component.
    const long before = EvalLong("$lit.entities.length");
    // The script puts the light down with two clicks, moves the mouse 40 pixels aside to aim, then
    // cancels before a target is clicked.
    handler().create(CustomObjects::CustomObject::Type::Spot);
    Eval(R"(
      v = $lit.active_view
      s = v.screen_coords(Geom::Point3d.new(30, 40, 0))
      tool = $lit.tools.active_tool
      tool.onMouseMove(0, s.x.round, s.y.round, v)
      2.times { tool.onLButtonDown(0, s.x.round, s.y.round, v) }
      tool.onMouseMove(0, s.x.round + 40, s.y.round, v)
      tool.onCancel(0, v)
    )");
    // Unlike a cancelled drag of the move tool further down, a cancelled placement also leaves its
    // tool.
    EXPECT_EQ("nil", EvalString("$lit.tools.active_tool.inspect"));
    // Equal counts show that no instance stayed behind.
    EXPECT_EQ(before, EvalLong("$lit.entities.length"));
    EXPECT_EQ("", EvalString("$operations.join(',')"));

    // A drag of the lamp's handle cancelled by Escape, then by an undo: the light stays where the
    // host has it and the tool stays.
    Eval("$lit.selection.add($lamp1)");
    handler().move();
    ASSERT_TRUE(entryHandler().EditTool().OnStack());
    // 0 and 2 take different branches of ToolBase::OnCancel: the first goes through
    // CancelDuringActiveAction, the second restores the snapshot directly. Both must end alike.
    for (const int reason : {0, 2}) {
        SCOPED_TRACE(reason);
        // The press on the handle starts the action and the move shifts the light; the reason is
        // spliced into the script as the first argument of onCancel.
        Eval(R"(
          v = $lit.active_view
          tool = $lit.tools.active_tool
          handle = v.screen_coords($lamp1.transformation.origin)
          tool.onLButtonDown(0, handle.x.round, handle.y.round, v)
          tool.onMouseMove(0, handle.x.round + 50, handle.y.round + 50, v)
          tool.onCancel()"
             + std::to_string(reason) + R"(, v)
        )");
        // The action is over but the tool stays, so the next round can grab the handle again.
        EXPECT_FALSE(entryHandler().EditTool().ActiveAction());
        EXPECT_TRUE(entryHandler().EditTool().OnStack());
        // Compared exactly: the position comes back from the snapshot and is not computed back
        // from the mouse.
        EXPECT_EQ(glm::dvec3(10, 10, 50), glm::dvec3(entryHandler().Provider().Transformation()[3]));
        EXPECT_EQ("", EvalString("$operations.join(',')"));
    }
    // No action is active after the loop, so an undo must neither pop the tool nor change the
    // light.
    Eval("$lit.tools.active_tool.onCancel(2, $lit.active_view)");
    EXPECT_TRUE(entryHandler().EditTool().OnStack()) << "an undo without a drag only redraws";
    // The same situation with reason 0 does pop it.
    Eval("$lit.tools.active_tool.onCancel(0, $lit.active_view)");
    EXPECT_FALSE(entryHandler().EditTool().OnStack());
}

TEST_F(LightEditing, APlacementTheHostRefusesToRecordCreatesNothing)
{
    // Replaces the recording method of SetUp with one that returns false, as if the host would not
    // open an operation.
    Eval("def $lit.start_operation(*) = false");
    handler().create(CustomObjects::CustomObject::Type::Rectangular);
    // The host's click callback reports the tool's error ("Could not start operation") and goes on.
    placeOnTheGround();
    EXPECT_EQ(0, EvalLong("$lit.tools.stack.length")) << "the placement tool has left";
    EXPECT_FALSE(entryHandler().Provider().EditedLight());
    // Not even an empty definition may remain, because without an operation the user could not
    // undo it.
    EXPECT_EQ(0, EvalLong("$lit.definitions.to_a.count { |d| d.name == 'Vistrel.RectangularLight' }"));
}

TEST_F(LightEditing, TheHostsOwnEditOfTheLightIsReadAgain)
{
    Eval("$lit.selection.add($lamp1)");
    // Another kind than the stored spot, so the handler has to replace its light object and cannot
    // just copy new values into the old one.
    auto area = std::make_shared<Export::SketchupRectangularLight>();
    area->Luminosity = 800.0;
    // About 7.874 inches, which are 20 centimetres; the panel's line shows 20.
    area->Width = 20.0 / 0.0254 / 100.0;
    const Export::SketchupLightAttributesSerializer lights;
    panel.calls.clear();
    // Changes data and position directly through the host's API in one operation, without the
    // handler, as a paste by the user would.
    Eval("$lit.start_operation('Paste', true); $lamp.set_attribute('Vistrel.Light', 'LightData', "
         + quoted(lights.Serialize(area))
         + "); $lamp1.transformation = Geom::Transformation.new([20, 10, 50]); $lit.commit_operation");
    ASSERT_FALSE(panel.calls.empty());
    EXPECT_EQ("select " + std::to_string(EvalLong("$lamp1.entityID")) + " rectangle 800 20", panel.calls.back());
    EXPECT_TRUE(std::dynamic_pointer_cast<Export::SketchupRectangularLight>(entryHandler().Provider().LightData()));
    // The instance's new position is taken over together with the definition's new data.
    EXPECT_EQ(20.0, entryHandler().Provider().Transformation()[3][0]);
    // If reading marked the light as changed, the host's own edit would be written back as a
    // further undo step.
    EXPECT_FALSE(entryHandler().Provider().HasUnsavedChanges()) << "read from the host, nothing to write back";
}

TEST(LightEditingAcrossProcesses, TheObjectsPanelChangesTheSelectedLightInTheHost)
{
    Localization::ResourceManager::InitializeWithLanguage(
        (vistrel::testing::sourceDir() / "plugin/data/vistrel_plugin/Localization").string(), "en-US");
    // Only the luminosity is set, since it is the one value this test follows across the link.
    auto spot = std::make_shared<Export::SketchupSpotLight>();
    spot->Luminosity = 1500.0;
    const Export::SketchupLightAttributesSerializer lights;
    Eval("$spot_xml = " + quoted(lights.Serialize(spot)));
    Eval(R"(
      $hall = Sketchup.new_model('Hall', '')
      $hall.entities.add_face([0, 0, 0], [100, 0, 0], [100, 100, 0])
      $bulb = $hall.definitions.add('Vistrel.SpotLight')
      $bulb.set_attribute('Vistrel.Light', 'LightData', $spot_xml)
      $bulb1 = $hall.entities.add_instance($bulb, Geom::Transformation.new([10, 10, 50]))
    )");
    PluginEndOverTheLink end;
    // The names are bound to members of end, so they are usable only as long as end lives.
    auto& [host, channel, logger, cameraSync, liveUpdates, plugin, version, glue, instance] = end;
    // Built as in the fixture above, except that the panel is the one reached through the link
    // instead of a recorder.
    Observers::RenderModels models(
        logger, host, instance, liveUpdates, {}, [] {}, [] {},
        Observers::CameraFollow{&host,
                                &cameraSync,
                                [] { return static_cast<ViewManagement::IViewManagementVISTREL*>(nullptr); },
                                [](std::function<void()> work, bool) { work(); },
                                nullptr,
                                {},
                                {},
                                [&glue] { return glue.CustomObjectsVISTREL(); }},
        Observers::RegisteredModelEditors());
    // Set before the application end starts, so its first request already finds a handler.
    plugin.customObjects = models.CustomObjectsHandler();

    ApplicationEndProcess application(channel, "lights-across-report.txt", "lights");
    ASSERT_TRUE(application.started());
    instance.Start();
    ASSERT_TRUE(models.EnsureActiveModelIsRendered());
    models.setActiveModel(host.ActiveModel());
    // The selection comes after the application has started and the model is active, so the report
    // of the light has a receiver.
    Eval("$hall.selection.add($bulb1)");
    // Reads the light from the host model, not from the handler. Data that cannot be read counts
    // as 0, so the wait simply goes on.
    const auto stored = [&lights] {
        const auto light = lights.Deserialize(EvalString("$bulb.get_attribute('Vistrel.Light', 'LightData')"));
        return light ? light->Luminosity : 0.0;
    };
    // The application end sends the new luminosity by itself. Its requests are handled inside this
    // wait, until the value has reached the host model.
    consumeUntil(glue.link(), [&] { return stored() == 2500.0; });
    // Checked again, because the result of the wait is not looked at.
    EXPECT_EQ(2500.0, stored());

    // The window is closed before waiting: the report is read only once the other process has
    // ended.
    glue.WindowManagement()->close();
    const std::optional<int> ended = application.waitForEnd();
    ASSERT_TRUE(ended.has_value()) << "the application end did not finish";
    const auto lines = application.reportLines();
    const std::string id = std::to_string(EvalLong("$bulb1.entityID"));
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "select " + id + " 1500"))
        << testing::PrintToString(lines);
    // Exactly one line: a second would mean that the application's own change was echoed during
    // the run as well.
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "select " + id + " 2500"))
        << "once saved, the light is read again from the host and reported as stored";
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                // The commas on both sides match the whole field, so 12500.0000
                                // would not pass as 2500.0000.
                                return line.rfind("AddLight ", 0) == 0 && line.find(",2500.0000,") != std::string::npos;
                            }))
        << "the change reached the renderer's world: " << testing::PrintToString(lines);
    // This test has no fixture to close its model, so it does that itself.
    Eval("$hall.close");
}
