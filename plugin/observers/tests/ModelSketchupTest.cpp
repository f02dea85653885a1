// The host as one model's collaborators see it: that model is their active model, a timer of a
// closed model calls nothing, and what was registered through it goes with it. So the views
// panel's requests for the rendered model are stored in that model even while the designer works
// in another window.
#include "ExportTestSupport.h"
#include "RecordingViewsPanel.h"
#include "RubyTestSupport.h"

#include "ModelSketchup.h"
#include "RenderModels.h"

#include "api/IPage.h"
#include "callbacks/RubyProxy.h"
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

// The test compares the length of the host's observer list, so this observer needs no behaviour
// beyond a count.
class CountingFrames final
    : public Sketchup::SketchupApi::RubyImpl::RubyProxy<Sketchup::SketchupApi::IFrameChangeObserver> {
public:
    void OnFrameChange(const Sketchup::SketchupApi::IPage&, double) override { ++frames; }
    int frames = 0;
};

} // namespace Vistrel::ObserverTesting

TEST(ModelSketchup, AnswersItsModelSilencesAClosedModelsTimersAndRemovesWhatWentThroughIt)
{
    Eval("$mine = Sketchup.new_model('Mine', ''); $theirs = Sketchup.new_model('Theirs', '')");
    Sketchup::SketchupApi::RubyImpl::Sketchup host;
    // Both Ruby lists belong to the host and may already hold entries, so the test compares
    // against these lengths rather than zero.
    const long timersBefore = EvalLong("UI.timers.length");
    const long framesBefore = EvalLong("Sketchup::Pages.frame_observers.length");
    int fired = 0;
    // Declared outside the inner block, like fired, because the wrapper is given both and must be
    // gone before they are.
    ObserverTesting::CountingFrames frames;
    {
        Eval("Sketchup.activate_model($mine)");
        const auto mine = host.ActiveModel();
        // Activating the other model after taking mine makes the host's answer and the wrapper's
        // differ; with mine still active, a wrapper that merely forwarded the question would pass
        // too.
        Eval("Sketchup.activate_model($theirs)");
        ModelSketchup wrapper(host, mine);
        EXPECT_EQ("Mine", wrapper.ActiveModel()->Title()) << "its own model, not the host's active one";

        // The third argument makes the first timer repeat, while the second runs once. With a zero
        // interval both are due at the next fire: fired goes from 0 to 2, and the repeating one is
        // left for the check after the close.
        wrapper.RegisterTimer([&fired] { ++fired; }, 0.0, true);
        wrapper.RegisterTimer([&fired] { ++fired; }, 0.0, false);
        wrapper.AddFrameChangeObserver(frames);
        EXPECT_EQ(timersBefore + 2, EvalLong("UI.timers.length"));
        Eval("UI.fire_due_timers");
        EXPECT_EQ(2, fired);

        Eval("$mine.close");
        // A callback that still ran would make fired 3.
        Eval("UI.fire_due_timers");
        EXPECT_EQ(2, fired) << "the closed model's repeating timer still fires but calls nothing";
    }
    // The wrapper was destroyed at the end of the block, and that alone must bring both lists back
    // to their starting lengths.
    EXPECT_EQ(timersBefore, EvalLong("UI.timers.length")) << "its timers are stopped with it";
    EXPECT_EQ(framesBefore, EvalLong("Sketchup::Pages.frame_observers.length"));
    Eval("$theirs.close");
}

TEST(ModelSketchup, TheViewsPanelStoresTheRenderedModelsViewsEvenWhileAnotherIsActive)
{
    Localization::ResourceManager::InitializeWithLanguage(
        (vistrel::testing::sourceDir() / "plugin/data/vistrel_plugin/Localization").string(), "en-US");
    Sketchup::SketchupApi::RubyImpl::Sketchup host;
    RecordingLogger logger;
    FakeApplication application;
    RendererApi::VistrelInstance instance{&application};
    WorldTransfer::LiveUpdatesState liveUpdates;
    Renderer::CameraSyncState cameraSync;
    ObserverTesting::RecordingViewsPanel panel;
    // It is given host, cameraSync and a callback that captures panel, so it is declared after
    // them and destroyed before them.
    RenderModels models{logger, host,  instance, liveUpdates,
                        {},     [] {}, [] {},    CameraFollow{&host, &cameraSync, [&panel] { return &panel; }, {}}};
    host.AddObserver(models.AppObserver());
    Eval("$shown = Sketchup.new_model('Shown', ''); $shown.pages.add('Front')");
    instance.Start();
    // Fixes Shown as the rendered model while it is the active one; Other is opened only
    // afterwards.
    ASSERT_TRUE(models.EnsureActiveModelIsRendered());
    Eval("$other = Sketchup.new_model('Other', '')");
    ASSERT_EQ("Other", host.ActiveModel()->Title());

    ViewManagement::VisualPreset preset;
    preset.id = "P-1";
    preset.name = "Dusk";
    preset.data = "{}";
    models.ViewManagementHandler()->addPreset(preset);
    // A model without this dictionary gives nil, which to_a turns into an empty array and join
    // into an empty string, so the check on Other needs no special case.
    const std::string stored = "attribute_dictionary('Vistrel.EmbeddedSettings')&.keys.to_a.join(',')";
    EXPECT_NE(std::string::npos, EvalString("$shown." + stored).find("P-1")) << "stored in the rendered model";
    EXPECT_EQ("", EvalString("$other." + stored)) << "not in the model the designer happens to work in";
    Eval("Sketchup.models.select(&:valid?).each(&:close)");
}
