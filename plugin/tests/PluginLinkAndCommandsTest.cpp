// The plug-in end of the link (the error latch around the glue), the commands and their states,
// and the host UI wrappers they stand in.
#include "RubyTestSupport.h"

#include "Communication/PeerProcessWatch.h"
#include "Communication/VistrelObjectIdHandler.h"
#include "commands/EnableOrDisableCameraSyncCommand.h"
#include "commands/EnableOrDisableLiveUpdatesCommand.h"
#include "commands/SimpleCommand.h"
#include "commands/StartVistrelCommand.h"
#include "link/HostVersionReader.h"
#include "link/PluginWrapper.h"
#include "link/VistrelLink_CADProxy.h"
#include "localization/ResourceManager.h"
#include "log/TraceLogger.h"
#include "ruby/RubyConvert.h"
#include "state/CameraSyncState.h"
#include "state/LiveUpdatesState.h"
#include "state/VistrelInstance.h"
#include "io/ApplicationDirectories.h"
#include "ruby/RubyCall.h"
#include "ui/SketchupUiDefinition.h"
#include "ui/UiCommand.h"
#include "ui/UiFactory.h"

#include <TestEnvironment.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>

using namespace Vistrel;
using namespace Vistrel::Sketchup;
using Testing::Eval;
using Testing::EvalLong;
using Testing::EvalString;

namespace {

// Records every call that reaches the glue.
class RecordingGlue final : public IVistrelApplication,
                            IWindowManagement,
                            ViewManagement::IViewManagementVISTREL,
                            Gui::IProgressInfo {
public:
    std::vector<std::string> calls;

    IWindowManagement* WindowManagement() override { return this; }
    ViewManagement::IViewManagementVISTREL* ViewManagementVISTREL() override { return this; }
    CustomObjects::ICustomObjectsVISTREL* CustomObjectsVISTREL() override { return nullptr; }
    RendererApi::IVistrelSettingsApi* VistrelSettingsApi() override { return nullptr; }
    RendererApi::IVistrelWorldApi* VistrelWorldApi() override
    {
        return reinterpret_cast<RendererApi::IVistrelWorldApi*>(this);
    }
    Materials::IMaterialsVISTREL* MaterialsVISTREL() override { return nullptr; }
    Gui::IProgressInfo* ProgressInfo() override { return this; }

    void openMainView() override { calls.push_back("openMainView"); }
    void closeMainView() override { calls.push_back("closeMainView"); }
    void openGeneralSettings() override { calls.push_back("openGeneralSettings"); }
    void openAssetLibrary() override { calls.push_back("openAssetLibrary"); }
    void openMaterials() override { calls.push_back("openMaterials"); }
    void openCustomObjects() override { calls.push_back("openCustomObjects"); }
    void openUploadManagement() override { calls.push_back("openUploadManagement"); }
    void openFeedback() override { calls.push_back("openFeedback"); }
    void openAbout() override { calls.push_back("openAbout"); }
    void showErrorMessage(const std::string& text) override { calls.push_back("showErrorMessage " + text); }
    void close() override { calls.push_back("close"); }

    void addPreset(const ViewManagement::VisualPreset&) override {}
    void addView(const ViewManagement::View&) override {}
    void modifyView(const ViewManagement::View&) override {}
    void selectView(const std::string& id) override { calls.push_back("selectView " + id); }
    void selectDocument(const std::string&) override {}
    void syncCameraPose(const ViewManagement::CameraPose&) override {}
    void syncCameraProjection(const ViewManagement::Camera&) override {}
    void syncSunPosition(const ViewManagement::SunPosition&) override {}
    void syncPreset(const std::string&) override {}
    void clear() override { calls.push_back("clear"); }
    void addDocument(const ViewManagement::Document&) override {}
    void modifyDocument(const ViewManagement::Document&) override {}
    void deleteDocument(const std::string&) override {}
    void deleteView(const std::string&) override {}
    void createDefaultPreset() override {}
    void setSyncHostAppToVistrelRequested(const bool& on) override { calls.push_back(on ? "sync on" : "sync off"); }
    void setViewPortAspectRatio(const ViewManagement::ViewAspectRatio&) override {}

    void SetProgress(const SetProgressData& data) override
    {
        calls.push_back("progress " + std::to_string(data.absoluteProgressPercentage) + " " + data.title);
    }
    void Complete() override { calls.push_back("complete"); }
};

TEST(LinkProxy, PassesEveryRequestOnWhileOpen)
{
    RecordingGlue glue;
    Plugin::VistrelLink_CADProxy proxy(glue);
    proxy.WindowManagement()->openAbout();
    proxy.WindowManagement()->showErrorMessage("m");
    proxy.ViewManagementVISTREL()->selectView("v1");
    proxy.ProgressInfo()->SetProgress({5, "t"});
    EXPECT_EQ((std::vector<std::string>{"openAbout", "showErrorMessage m", "selectView v1", "progress 5 t"}),
              glue.calls);
    EXPECT_NE(nullptr, proxy.VistrelWorldApi());
}

TEST(LinkProxy, ALatchedProxyRefusesWindowsAndDropsTheRest)
{
    RecordingGlue glue;
    Plugin::VistrelLink_CADProxy proxy(glue);
    proxy.SetError("first");
    proxy.SetError("T");
    EXPECT_TRUE(proxy.IsLatched());
    try {
        proxy.WindowManagement()->openAbout();
        FAIL() << "not refused";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ("T", error.what()) << "the second text replaces the first";
    }
    proxy.ViewManagementVISTREL()->clear();
    proxy.ProgressInfo()->Complete();
    EXPECT_TRUE(glue.calls.empty());
    EXPECT_EQ(nullptr, proxy.VistrelWorldApi());
    EXPECT_EQ(nullptr, proxy.VistrelSettingsApi());
}

// An application known to have ended gets nothing more: a task would never be acknowledged and
// the link would stop with an error. Window requests still reach the glue (the close at the
// host's end); a newly started application is reached again.
TEST(LinkProxy, NothingButWindowRequestsIsSentToAnApplicationThatHasEnded)
{
    VistrelObjectIdHandler& ids = VistrelObjectIdHandler::GetInstance();
    const std::string channel = ids.channelId();
    const bool pluginEnd = ids.isPluginEnd();
    ids.setCADChannelId("0000ABCD", true);
    RecordingGlue glue;
    Plugin::VistrelLink_CADProxy proxy(glue);
    PeerProcessWatch::applicationStarted(4242);
    PeerProcessWatch::applicationEnded(4242, SIGKILL);
    const std::string ended = PeerProcessWatch::howApplicationEnded();
    proxy.ViewManagementVISTREL()->clear();
    proxy.ViewManagementVISTREL()->setSyncHostAppToVistrelRequested(false);
    proxy.ProgressInfo()->Complete();
    const bool worldAbsent = proxy.VistrelWorldApi() == nullptr;
    proxy.WindowManagement()->close();
    PeerProcessWatch::applicationStarted(4243);
    proxy.ViewManagementVISTREL()->clear();
    const bool worldBack = proxy.VistrelWorldApi() != nullptr;

    PeerProcessWatch::applicationStarted(0);
    if (channel.size() == 8) {
        ids.setCADChannelId(channel, pluginEnd);
    }
    EXPECT_EQ((std::vector<std::string>{"close", "clear"}), glue.calls);
    EXPECT_TRUE(worldAbsent);
    EXPECT_TRUE(worldBack);
    EXPECT_EQ("killed by signal 9, SIGKILL", ended) << "how it ended, for the message to the host";
    EXPECT_FALSE(proxy.IsLatched()) << "the application's end is no error of the proxy";
}

// How the application ended, as the plug-in tells the host: from the status its reaper took.
TEST(PeerProcessWatch, TellsHowTheApplicationEnded)
{
    struct Case {
        int status;
        const char* told;
    };
    for (const Case& c :
         {Case{W_EXITCODE(0, 0), "exit code 0"}, Case{W_EXITCODE(3, 0), "exit code 3"},
          Case{SIGKILL, "killed by signal 9, SIGKILL"}, Case{SIGSEGV | WCOREFLAG, "killed by signal 11, SIGSEGV"}}) {
        EXPECT_EQ(c.told, PeerProcessWatch::describeEnd(c.status)) << c.status;
    }
    PeerProcessWatch::applicationStarted(4244);
    EXPECT_EQ("", PeerProcessWatch::howApplicationEnded()) << "while it runs";
    PeerProcessWatch::applicationStarted(0);
}

TEST(LinkProxy, TheHostNameIsFixedAndLinkMessagesGoToTheLog)
{
    EXPECT_EQ("SketchUp", Plugin::HostVersionReader("Other 1.0").HostName());
    Plugin::PluginWrapper wrapper(std::make_shared<TraceLogger>());
    const std::string output = Testing::CaptureStdout([&] {
        wrapper.info("quiet");
        wrapper.critical("Received unsupported TaskBlockType: X::y");
    });
    EXPECT_EQ(std::string::npos, output.find("quiet"));
    EXPECT_NE(std::string::npos, output.find("[MODULE_TAG.ERROR] Link: Received unsupported TaskBlockType: X::y"))
        << output;
}

class CommandStates : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Localization::ResourceManager::InitializeWithLanguage(
            (vistrel::testing::sourceDir() / "plugin/data/vistrel_plugin/Localization").string(), "en-US");
    }

    RecordingGlue glue;
    RendererApi::VistrelInstance instance{&glue};
    WorldTransfer::LiveUpdatesState liveUpdates;
    Renderer::CameraSyncState cameraSync;
};

TEST_F(CommandStates, ASimpleCommandWithoutActionIsDisabled)
{
    Commands::SimpleCommand none("T", "H", "i.png", nullptr);
    EXPECT_FALSE(none.IsEnabled());
    EXPECT_NO_THROW(none.Execute());
    int runs = 0;
    Commands::SimpleCommand some("T", "H", "i.png", [&] { ++runs; });
    some.Execute();
    EXPECT_TRUE(some.IsEnabled());
    EXPECT_EQ(1, runs);
}

TEST_F(CommandStates, TheLiveUpdateSwitchFollowsTheApplicationAndTheRequest)
{
    auto command = std::make_shared<Commands::EnableOrDisableLiveUpdatesCommand>(instance, liveUpdates);
    EXPECT_FALSE(command->IsEnabled());
    EXPECT_FALSE(command->IsChecked());
    EXPECT_EQ("Live updates are available while Vistrel runs.", command->HelpText());
    instance.Start();
    EXPECT_TRUE(command->IsEnabled());
    EXPECT_TRUE(command->IsChecked());
    command->Execute();
    EXPECT_FALSE(liveUpdates.AreLiveUpdatesRequested());
    EXPECT_FALSE(command->IsChecked());
    EXPECT_EQ("Send every model change to Vistrel at once.", command->HelpText());
    command->Execute();
    EXPECT_TRUE(command->IsChecked());
    liveUpdates.AddBlockingReason(WorldTransfer::LiveUpdateBlockingReason{1});
    EXPECT_FALSE(command->IsEnabled());
    EXPECT_FALSE(command->IsChecked());
}

TEST_F(CommandStates, TheCameraSwitchNamesTheHostAndTellsTheApplication)
{
    auto command = std::make_shared<Commands::EnableOrDisableCameraSyncCommand>(instance, cameraSync);
    EXPECT_EQ("Keep the camera of SketchUp and Vistrel together.", command->FixedHelpText());
    EXPECT_EQ("Follow the camera of SketchUp in Vistrel.", command->HelpText());
    EXPECT_FALSE(command->IsEnabled());
    command->Execute();
    EXPECT_TRUE(command->IsChecked());
    EXPECT_EQ("Stop following the camera.", command->HelpText());
}

// Forwards progress to the recording glue.
class ForwardProgress final : public Gui::IProgressInfo {
public:
    explicit ForwardProgress(Gui::IProgressInfo& target)
        : m_target(target)
    {
    }
    void SetProgress(const SetProgressData& data) override { m_target.SetProgress(data); }
    void Complete() override { m_target.Complete(); }

private:
    Gui::IProgressInfo& m_target;
};

TEST_F(CommandStates, StartingReportsProgressCompletesItAndFollowsTheInstance)
{
    TraceLogger logger;
    bool show = false;
    int updates = 0;
    auto command = std::make_shared<Commands::StartVistrelCommand>(
        &instance, nullptr,
        [&](Gui::IProgressInfo&) {
            ++updates;
            instance.Start();
            throw std::runtime_error("renderer failed");
        },
        [&] { return std::make_unique<ForwardProgress>(*glue.ProgressInfo()); }, &logger, &liveUpdates,
        [&] { return show; });
    EXPECT_EQ("Start Vistrel", command->Title());

    const std::string hidden = Testing::CaptureStdout([&] { command->Execute(); });
    EXPECT_EQ((std::vector<std::string>{"progress 5 Starting renderer", "complete"}), glue.calls);
    EXPECT_NE(std::string::npos, hidden.find("[MODULE_TAG.INFO] Send: openMainView()"));
    EXPECT_EQ(0, updates);

    glue.calls.clear();
    show = true;
    liveUpdates.AddBlockingReason(WorldTransfer::LiveUpdateBlockingReason{2});
    const std::string started = Testing::CaptureStdout([&] { command->Execute(); });
    EXPECT_EQ((std::vector<std::string>{"progress 5 Starting renderer", "progress 2 Loading resources", "complete"}),
              glue.calls);
    EXPECT_TRUE(liveUpdates.AreLiveUpdatesPossible()) << "blocking reasons cleared";
    EXPECT_NE(std::string::npos, started.find("[MODULE_TAG.ERROR] Starting the application failed\nrenderer failed"))
        << "the failure is swallowed but logged: " << started;
    EXPECT_EQ("Update Vistrel", command->Title());

    glue.calls.clear();
    EXPECT_THROW(Testing::CaptureStdout([&] { command->Execute(); }), std::runtime_error)
        << "a running update fails loudly";
    EXPECT_EQ("complete", glue.calls.back());
    instance.Stop();
    EXPECT_EQ("Start Vistrel", command->Title());
}

// ---- host UI ----------------------------------------------------------------------------------

struct StateCase {
    bool enabled;
    bool checked;
    int state;
};

class UiStates : public testing::TestWithParam<StateCase> {};

TEST_P(UiStates, TheValidationBlockAnswersTheHostsMenuState)
{
    SketchupApi::RubyImpl::UI::Command command("Any");
    XSystem::EventHandler<SketchupApi::CommandAvailabilityEventArgs>::Listener listener =
        [](SketchupApi::CommandAvailabilityEventArgs& args) {
            args.Enabled = GetParam().enabled;
            args.Checked = GetParam().checked;
        };
    command.ValidationRequested.AddListener(&listener);
    EXPECT_EQ(GetParam().state, Ruby::ToLong(Ruby::CallWith(command.value(), "state")));
}

INSTANTIATE_TEST_SUITE_P(Ui, UiStates,
                         testing::Values(StateCase{false, true, 8}, StateCase{true, false, 0},
                                         StateCase{false, false, 1}, StateCase{true, true, 8}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(Ui, AValidationWithoutListenersIsEnabledAndAThrowingOneKeepsTheState)
{
    SketchupApi::RubyImpl::UI::Command command("Any");
    EXPECT_EQ(0, Ruby::ToLong(Ruby::CallWith(command.value(), "state")));
    XSystem::EventHandler<SketchupApi::CommandAvailabilityEventArgs>::Listener listener =
        [](SketchupApi::CommandAvailabilityEventArgs& args) {
            args.Enabled = false;
            throw std::runtime_error("state failed");
        };
    command.ValidationRequested.AddListener(&listener);
    long state = -1;
    const std::string output =
        Testing::CaptureStdout([&] { state = Ruby::ToLong(Ruby::CallWith(command.value(), "state")); });
    EXPECT_EQ(1, state);
    EXPECT_NE(std::string::npos, output.find("[MODULE_TAG.ERROR] state failed"));
}

TEST(Ui, QueuedFunctionsRunOnTheNextTickInOrderAndAThrowEndsTheTick)
{
    SketchupApi::RubyImpl::UI::UiFactory factory;
    std::string runs;
    factory.InvokeAsync([&] {
        runs += "a";
        factory.InvokeAsync([&] { runs += "c"; });
    });
    factory.InvokeAsync([&] { runs += "b"; });
    EXPECT_EQ("", runs);
    Eval("UI.advance(1.0); UI.fire_due_timers");
    EXPECT_EQ("abc", runs) << "a function queued during the tick runs in it";
    factory.InvokeAsync([&] { throw std::runtime_error("queued failure"); });
    factory.InvokeAsync([&] { runs += "d"; });
    Eval("UI.advance(1.0); UI.fire_due_timers");
    EXPECT_EQ("abc", runs) << "the throw ends the tick";
    EXPECT_EQ("queued failure", EvalString("UI.timer_errors.last.message"));
    Eval("UI.advance(1.0); UI.fire_due_timers");
    EXPECT_EQ("abcd", runs);
}

TEST(Ui, AHiddenCommandJoinsTheToolbarOnceWhenItBecomesVisible)
{
    class Hideable final : public Commands::Command {
    public:
        Hideable()
            : Command(nullptr)
        {
            SetTitle("Two\nLines");
            SetHelpText("help");
            SetIsVisibleInToolbar(false);
        }
        void show(bool on) { SetIsVisibleInToolbar(on); }
    };
    auto command = std::make_shared<Hideable>();
    const std::map<std::string, std::shared_ptr<Commands::ICommand>> table{{"Hidden", command}};
    SketchupApi::RubyImpl::UI::UiFactory factory;
    const IO::ApplicationDirectories directories(vistrel::testing::runRoot().string());
    TraceLogger logger;
    Plugin::SketchupUiDefinition definition(table, factory, directories, logger);
    const auto toolbar = factory.CreateToolbar("Test toolbar");
    const auto menu = factory.GetMenu("Test menu");
    definition.AddCommand("Hidden", command, toolbar, menu);
    EXPECT_EQ(0, EvalLong("UI.toolbars.last.items.length"));
    EXPECT_EQ("true", EvalString("Vistrel::COMMANDS['Hidden'].equal?(UI.menu('Test menu').items.last).to_s"))
        << "the host finds the command by its id";
    EXPECT_EQ("Two Lines|Two Lines\nhelp|" + vistrel::testing::runRoot().string() + "/Resources/",
              EvalString("c = UI.menu('Test menu').items.last; \"#{c.menu_text}|#{c.tooltip}|#{c.small_icon}\""));
    command->show(true);
    command->show(false);
    command->show(true);
    Eval("UI.advance(1.0); UI.fire_due_timers");
    EXPECT_EQ(1, EvalLong("UI.toolbars.last.items.length"));
}

} // namespace
