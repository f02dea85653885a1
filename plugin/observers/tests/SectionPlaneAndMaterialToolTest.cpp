// The rendered model's section plane reaches the renderer as the setting "r_sectionPlane" in
// renderer axes and metres, only while the host shows section cuts and live updates let it; the
// material editor hears of the host's current material when it is picked and, once per host
// operation that changed it, when that operation ends.
#include "ExportTestSupport.h"
#include "RubyTestSupport.h"

#include "RenderModels.h"

#include "api/IMaterial.h"
#include "rubyimpl/Sketchup.h"
#include "state/CameraSyncState.h"
#include "state/LiveUpdatesState.h"
#include "state/VistrelInstance.h"

#include <gtest/gtest.h>

using namespace Vistrel;
using namespace Vistrel::ExportTesting;
using namespace Vistrel::Sketchup::Plugin::Observers;
using Sketchup::Testing::Eval;

// Follows a host model without a views panel: the camera callback returns null. The section plane
// is read from the settings the fake application records, and the material events from a listener
// the test adds.
class HostFollowing : public testing::Test {
protected:
    void SetUp() override
    {
        // Registered before $cut is made, so that its creation yields the entry that entry()
        // returns.
        host.AddObserver(models.AppObserver());
        Eval("$cut = Sketchup.new_model('Cut', ''); $cut.entities.add_face([0, 0, 0], [100, 0, 0], [100, 100, 0])");
        instance.Start();
    }
    void TearDown() override { Eval("$cut.close"); }
    // Wraps an edit in one host operation. The observers that wait for an operation to end react
    // at the commit, so the result can be checked as soon as this returns.
    void operation(const std::string& edit)
    {
        Eval("$cut.start_operation('Edit', true); " + edit + "; $cut.commit_operation");
    }
    std::vector<std::string> sectionSettings() const
    {
        std::vector<std::string> found;
        // Keeps only the values that begin with the setting's name. The prefix with its equals
        // sign is 15 characters long, so "r_sectionPlane=0 0 0 0" gives "0 0 0 0".
        for (const auto& value : application.settings.values) {
            if (value.rfind("r_sectionPlane=", 0) == 0) {
                found.push_back(value.substr(15));
            }
        }
        return found;
    }
    RenderModel& entry() { return *models.Entries().at(0); }

    Sketchup::SketchupApi::RubyImpl::Sketchup host;
    RecordingLogger logger;
    FakeApplication application;
    RendererApi::VistrelInstance instance{&application};
    WorldTransfer::LiveUpdatesState liveUpdates;
    Renderer::CameraSyncState cameraSync;
    // Built from the members above it, so it comes last and is destroyed first.
    RenderModels models{logger, host,  instance, liveUpdates,
                        {},     [] {}, [] {},    CameraFollow{&host, &cameraSync, [] { return nullptr; }, {}}};
};

TEST_F(HostFollowing, TheActiveSectionPlaneCutsTheRenderedModelInRendererAxes)
{
    // The host's plane is z - 100 = 0. The renderer gets a normal n and a distance d with n * p =
    // d: height 100 inches is y = 2.54 metres, and with the normal (0, -1, 0) that makes d =
    // -2.54. The text is compared exactly, including the sign of the zeros.
    operation("$cut.entities.add_section_plane([0, 0, 1, -100])");
    EXPECT_TRUE(sectionSettings().empty()) << "nothing is sent for a model that is not rendered";
    ASSERT_TRUE(models.EnsureActiveModelIsRendered());
    ASSERT_FALSE(sectionSettings().empty());
    EXPECT_EQ("-0.000000 -1.000000 0.000000 -2.540000", sectionSettings().back()) << "the plane at z = 100 inches";
    application.settings.values.clear();

    // Set to false twice on purpose: only the first is a change, so "0 0 0 0" appears once for
    // both.
    Eval("$cut.rendering_options['DisplaySectionCuts'] = false");
    Eval("$cut.rendering_options['DisplaySectionCuts'] = false");
    Eval("$cut.rendering_options['DisplaySectionCuts'] = true");
    operation("$cut.entities.active_section_plane = nil");
    EXPECT_EQ((std::vector<std::string>{"0 0 0 0", "-0.000000 -1.000000 0.000000 -2.540000", "0 0 0 0"}),
              sectionSettings())
        << "hiding the cuts and removing the plane send none; the same plane again sends nothing";
    EXPECT_TRUE(logger.contains("Active section plane changed: null"));
    EXPECT_TRUE(logger.contains("Active section plane changed: dvec4(-0.000000, -1.000000, 0.000000, -2.540000)"));
}

// An application that starts again after a plane was sent to it hears that the plane went while
// it was stopped (a first start without a plane hears nothing, as the start-up scenario shows).
TEST_F(HostFollowing, AnApplicationStartingAgainHearsThatThePlaneWentWhileItWasStopped)
{
    operation("$plane = $cut.entities.add_section_plane([0, 0, 1, -100])");
    ASSERT_TRUE(models.EnsureActiveModelIsRendered());
    ASSERT_FALSE(sectionSettings().empty());
    // The plane has been sent by now. Removing it while the application is stopped can't be
    // reported, so the next start has to make up for it with "0 0 0 0".
    instance.Stop();
    application.settings.values.clear();
    operation("$cut.entities.active_section_plane = nil");
    EXPECT_TRUE(sectionSettings().empty()) << "a stopped application hears nothing";
    instance.Start();
    EXPECT_EQ((std::vector<std::string>{"0 0 0 0"}), sectionSettings());
}

TEST_F(HostFollowing, WhileLiveUpdatesAreOffTheSectionPlaneWaits)
{
    ASSERT_TRUE(models.EnsureActiveModelIsRendered());
    application.settings.values.clear();
    liveUpdates.SetAreLiveUpdatesRequested(false);
    operation("$cut.entities.add_section_plane([1, 0, 0, 10])");
    EXPECT_TRUE(sectionSettings().empty());
    // The observer exists but hasn't taken in the plane: with live updates off, the change is
    // neither sent nor remembered as active.
    ASSERT_TRUE(entry().SectionPlane());
    EXPECT_FALSE(entry().SectionPlane()->ActiveSectionPlane());

    liveUpdates.SetAreLiveUpdatesRequested(true);
    // The host's plane x + 10 = 0 lies at x = -10 inches, or -0.254 metres. With the normal (-1,
    // 0, 0) the distance is -1 * -0.254 = 0.254.
    EXPECT_EQ((std::vector<std::string>{"-1.000000 -0.000000 0.000000 0.254000"}), sectionSettings())
        << "switching live updates on reads the plane";
}

TEST_F(HostFollowing, TheMaterialEditorHearsOfTheCurrentMaterialOncePerOperation)
{
    Eval("$paint = $cut.materials.add('Paint'); $other = $cut.materials.add('Other')");
    ASSERT_FALSE(models.Entries().empty());
    MaterialToolObserver* tool = entry().MaterialTool();
    ASSERT_TRUE(tool);
    std::vector<std::pair<std::string, bool>> loaded;
    // The event is given the address of this local listener, so it is removed again at the end of
    // the test, before the variable goes away. The flag recorded with each name is false for a
    // pick and true for a refresh.
    XSystem::EventHandler<Sketchup::Plugin::CustomMaterials::MaterialLoadedArgs>::Listener listener = [&](auto& args) {
        loaded.emplace_back(args.Material ? args.Material->Name() : std::string("none"), args.IsRefresh);
    };
    tool->MaterialLoaded.AddListener(&listener);

    Eval("$cut.materials.current = $paint");
    EXPECT_EQ((std::vector<std::pair<std::string, bool>>{{"Paint", false}}), loaded) << "picking raises at once";
    loaded.clear();

    operation("$other.color = Sketchup::Color.new(1, 2, 3)");
    EXPECT_TRUE(loaded.empty()) << "another material's change raises nothing";
    // The operation is opened by hand, without operation(), so that the test can look at the
    // events between the change and the commit.
    Eval("$cut.start_operation('Recolour', true); $paint.color = Sketchup::Color.new(9, 9, 9)");
    EXPECT_TRUE(loaded.empty()) << "nothing while the operation runs";
    Eval("$cut.commit_operation");
    EXPECT_EQ((std::vector<std::pair<std::string, bool>>{{"Paint", true}}), loaded);
    loaded.clear();

    // Removing the current material leaves none selected, and the undo doesn't select it again, so
    // both events carry a null material, recorded as "none".
    operation("$cut.materials.remove($paint)");
    Eval("$cut.undo");
    EXPECT_EQ((std::vector<std::pair<std::string, bool>>{{"none", true}, {"none", true}}), loaded)
        << "deleting the current one raises without material, and its undo again";
    loaded.clear();
    operation("$other.color = Sketchup::Color.new(4, 5, 6)");
    EXPECT_TRUE(loaded.empty()) << "a new operation clears the pending refresh";

    // Deactivating raises nothing. Activating raises one refresh, even with no current material,
    // so the editor can catch up with the model it now shows.
    entry().SetActive(false);
    EXPECT_TRUE(loaded.empty());
    entry().SetActive(true);
    EXPECT_EQ((std::vector<std::pair<std::string, bool>>{{"none", true}}), loaded);
    tool->MaterialLoaded.RemoveListener(&listener);
}
