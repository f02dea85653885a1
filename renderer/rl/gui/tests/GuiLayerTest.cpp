// The GUI layer with the installation's "main.xaml" and settings menu: drawn into a small
// target, clicked through the same entry point the window's input routing uses, with the
// console variables and the pixels read back; the settings view model's queued writes, value
// conversions and notifications; the reset of tabs; the value converters; the locale font.

#include "GuiTestSupport.h"

#include "rl/gui/kit/ButtonBase.h"
#include "rl/gui/kit/GUI.h"
#include "rl/gui/noesis/GuiServices.h"
#include "rl/gui/noesis/Localization.h"
#include "foundation/filesystem/Filesystem.h"
#include "rl/gui/noesis/MainViewModel.h"
#include "rl/gui/noesis/NoesisGuiLayer.h"
#include "rl/gui/noesis/ResetTabCommand.h"
#include "rl/gui/noesis/SettingsMenuViewModel.h"
#include "rl/gui/noesis/ValueConverters.h"
#include "rl/gui/noesis/VistrelProviders.h"

#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "input/InputEvent.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace vistrel::renderer::rl::gui::testing {
namespace layertest {

using namespace vistrel::renderer::rl::gui::noesis;

class QueuedCommands : public GuiCommandQueue {
public:
    void enqueueLambda(const std::function<void()>& function) override { queued.push_back(function); }
    // Runs until the queue is empty, as the render loop's queue run does (commands that queue
    // more run in the same run).
    void run()
    {
        while (!queued.empty()) {
            std::vector<std::function<void()>> now;
            now.swap(queued);
            for (const auto& function : now) {
                function();
            }
        }
    }
    std::vector<std::function<void()>> queued;
};

// Counts the notifications of each property name.
struct NotificationLog {
    explicit NotificationLog(Noesis::INotifyPropertyChanged& source)
    {
        source.PropertyChanged() += [this](Noesis::BaseComponent*, const Noesis::PropertyChangedEventArgs& args) {
            names.emplace_back(args.propertyName.Str());
        };
    }
    int count(const std::string& name) const { return int(std::count(names.begin(), names.end(), name)); }
    std::vector<std::string> names;
};

TEST(SettingsMenuViewModel, WritesAreQueuedAndComeBackAsNotifications)
{
    CVarRegistry registry;
    ui::Localization localization;
    QueuedCommands commands;
    const Noesis::Ptr<SettingsMenuViewModel> model =
        Noesis::MakePtr<SettingsMenuViewModel>(registry, localization, commands);
    commands.run();
    NotificationLog log(*model);

    model->setFieldOfView(60.0f);
    EXPECT_EQ(model->getFieldOfView(), 90.0f) << "the queue has not run";
    commands.run();
    EXPECT_EQ(registry.r_fov.value, 60.0f);
    EXPECT_EQ(log.count("FieldOfView"), 1);
    model->setFieldOfView(60.0f);
    commands.run();
    EXPECT_EQ(log.count("FieldOfView"), 1) << "an unchanged value raises nothing";

    struct Case {
        std::function<void()> write;
        std::function<void()> check;
    };
    const Case cases[] = {
        {[&] { model->setMouseSmoothing(1.0f); }, [&] { EXPECT_FLOAT_EQ(registry.sp_mouseSmoothing.value, 0.0f); }},
        {[&] { model->setMouseSmoothing(20.0f); },
         [&] {
             EXPECT_FLOAT_EQ(registry.sp_mouseSmoothing.value, 0.5f);
             EXPECT_NEAR(model->getMouseSmoothing(), 10.009f, 1e-3f);
         }},
        {[&] { model->setMovementSmoothing(10.0f); },
         [&] { EXPECT_NEAR(model->getMovementSmoothing(), 9.999f, 1e-3f); }},
        {[&] { model->setMoonPower(20.0f); },
         [&] {
             EXPECT_FLOAT_EQ(registry.g_moonPower.value, 400.0f);
             EXPECT_FLOAT_EQ(registry.r_starBrightness.value, 300.0f);
             EXPECT_FLOAT_EQ(model->getMoonPower(), 20.0f);
         }},
        {[&] { model->setViewMode(2); },
         [&] {
             EXPECT_TRUE(registry.r_paperModelMode.value);
             EXPECT_EQ(model->getViewMode(), 2);
         }},
        {[&] { model->setViewMode(4); },
         [&] {
             EXPECT_FALSE(registry.r_paperModelMode.value || registry.r_lightView.value
                          || registry.r_polystyrolMode.value);
         }},
    };
    for (const Case& c : cases) {
        c.write();
        commands.run();
        c.check();
    }
    registry.r_paperModelMode.set(true, SignalingMode::Emit);
    registry.r_polystyrolMode.set(true, SignalingMode::Emit);
    EXPECT_EQ(model->getViewMode(), 3) << "polystyrene wins";
    EXPECT_FALSE(model->getIsVisible());
    EXPECT_FALSE(model->getIsWebHostApp());
    EXPECT_EQ(model->getTitleText(), "Missing String") << "an empty table";
}

TEST(SettingsMenuViewModel, TheTabResetRestoresTheValuesOfItsCreation)
{
    CVarRegistry registry;
    registry.r_fov.set(70.0f, SignalingMode::Emit);
    ui::Localization localization;
    QueuedCommands commands;
    const Noesis::Ptr<SettingsMenuViewModel> model =
        Noesis::MakePtr<SettingsMenuViewModel>(registry, localization, commands);
    // The render loop's first queue run takes the snapshot.
    commands.run();
    model->setFieldOfView(100.0f);
    model->setMouseSpeedMultiplier(2.0f);
    model->setNS_StereoMode(2);
    commands.run();
    NotificationLog log(*model);
    ResetTabCommand* reset = model->getResetTabCommand();
    // Parameters it does not understand do nothing.
    for (const Noesis::Ptr<Noesis::BaseComponent>& parameter :
         {Noesis::Boxing::Box(4), Noesis::Boxing::Box(1.0f), Noesis::Boxing::Box(Noesis::String("0"))}) {
        reset->Execute(parameter);
        EXPECT_TRUE(commands.queued.empty());
    }
    reset->Execute(Noesis::Boxing::Box(0));
    commands.run();
    EXPECT_EQ(registry.r_fov.value, 70.0f) << "the snapshot of the menu's creation";
    EXPECT_EQ(registry.sp_mouseSpeedMultiplier.value, 2.0f) << "another tab";
    reset->Execute(nullptr);
    commands.run();
    EXPECT_EQ(registry.sp_mouseSpeedMultiplier.value, 1.0f);
    EXPECT_EQ(registry.r_stereoMode.value, 0);
    EXPECT_EQ(log.count("FieldOfView"), 1);
    EXPECT_EQ(log.count("MouseSpeedMultiplier"), 1);
    EXPECT_EQ(log.count("NS_StereoMode"), 1);
}

TEST(ValueConverters, ConvertByTheirRules)
{
    using Noesis::Boxing::Box;
    using Noesis::Boxing::Unbox;
    Noesis::Ptr<Noesis::BaseComponent> out;
    const auto text = [&out](Noesis::BaseValueConverter& converter, float hours) {
        EXPECT_TRUE(converter.TryConvert(Box(hours), nullptr, nullptr, out));
        return Unbox<Noesis::String>(out);
    };
    TimeToStringConverter time;
    EXPECT_EQ(text(time, 14.5f), "14:30");
    EXPECT_EQ(text(time, 7.25f), "07:15");
    EXPECT_EQ(text(time, 0.0f), "00:00");
    EXPECT_EQ(text(time, 9.999f), "09:59");
    EXPECT_EQ(text(time, 123.5f), "123:30");
    EXPECT_EQ(text(time, -1.5f), "-1:-30");

    BooleanToFloatConverter boolean;
    EXPECT_TRUE(boolean.TryConvertBack(Box(0.0001f), nullptr, nullptr, out));
    EXPECT_TRUE(Unbox<bool>(out));
    EXPECT_TRUE(boolean.TryConvertBack(Box(-0.0f), nullptr, nullptr, out));
    EXPECT_FALSE(Unbox<bool>(out));

    MultiplyConverter multiply;
    EXPECT_FALSE(multiply.TryConvert(Box(3.0f), nullptr, Box(2), out)) << "an int parameter";
    EXPECT_FALSE(multiply.TryConvert(Box(3.0f), nullptr, nullptr, out));
    EXPECT_TRUE(multiply.TryConvert(Box(3.0f), nullptr, Box(0.5f), out));
    EXPECT_FLOAT_EQ(Unbox<float>(out), 1.5f);

    RadioButtonCheckedConverter radio;
    EXPECT_TRUE(radio.TryConvert(Box(2), nullptr, Box(2), out));
    EXPECT_TRUE(Unbox<bool>(out));
    EXPECT_TRUE(radio.TryConvert(Box(2), nullptr, Box(3), out));
    EXPECT_FALSE(Unbox<bool>(out));
    const Noesis::Ptr<Noesis::BaseComponent> before = out;
    EXPECT_FALSE(radio.TryConvert(Box(2.0f), nullptr, Box(2), out));
    EXPECT_EQ(out, before) << "a failure leaves the result";
    EXPECT_FALSE(radio.TryConvertBack(Box(false), nullptr, Box(2), out)) << "unchecked writes nothing";

    LogarithmicConverter logarithm;
    EXPECT_TRUE(logarithm.TryConvert(Box(100.0f), nullptr, nullptr, out));
    EXPECT_FLOAT_EQ(Unbox<float>(out), 2.0f);
    EXPECT_TRUE(logarithm.TryConvertBack(Box(2.0f), nullptr, nullptr, out));
    EXPECT_FLOAT_EQ(Unbox<float>(out), 100.0f);

    InverseBooleanToVisibilityConverter visibility;
    EXPECT_TRUE(visibility.TryConvert(Box(true), nullptr, nullptr, out));
    EXPECT_EQ(Unbox<Noesis::Visibility>(out), Noesis::Visibility::Collapsed);
    RadToDegreeConverter degrees;
    EXPECT_TRUE(degrees.TryConvert(Box(1.0f), nullptr, nullptr, out));
    EXPECT_FLOAT_EQ(Unbox<float>(out), 57.29578f);
}

TEST(VistrelFontProvider, RedirectsTheLocaleFontByLanguage)
{
    CVarRegistry registry;
    VistrelFontProvider provider(&registry, nullptr);
    const std::pair<const char*, const char*> cases[] = {
        {"ja", "Kosugi"}, {"zh-Hans", "Noto Sans SC"}, {"en-US", "Oswald"},      {"", "Oswald"},
        {"de", "Oswald"}, {"ja-JP", "Oswald"},         {"zh-Hans-CN", "Oswald"},
    };
    for (const auto& [locale, font] : cases) {
        registry.g_locale.set(locale, SignalingMode::Silent);
        EXPECT_STREQ(provider.RedirectLocaleFont("LocaleFont"), font) << locale;
        EXPECT_STREQ(provider.RedirectLocaleFont("Arial"), "Arial") << locale;
    }
}

TEST(Localization, ReadsTheTextTableAndMarksMissingKeys)
{
    const std::string good = "# comment\na,Alpha\nb,\"Beta, with \"\"quotes\"\"\"\r\n\nc,\n";
    const std::filesystem::path corpus = ::vistrel::testing::fuzzCorpusDir("ui_text_table_fuzz");
    std::ofstream(corpus / "good", std::ios::binary) << good;
    std::ofstream(corpus / "unclosed", std::ios::binary) << "a,Alpha\nx,\"open";
    ui::Localization table;
    EXPECT_EQ(table.load(good), std::nullopt);
    EXPECT_EQ(table.getValue("a"), "Alpha");
    EXPECT_EQ(table.getValue("b"), "Beta, with \"quotes\"");
    EXPECT_EQ(table.getValue("c"), "");
    EXPECT_EQ(table.getValue("missing"), "Missing String");
    // r_assertLocalization: a missing key is a fault, a present one reads as before.
    table.setAssertMissing(true);
    EXPECT_THROW(table.getValue("absent"), std::logic_error);
    EXPECT_EQ(table.getValue("a"), "Alpha");
    ui::Localization broken;
    EXPECT_EQ(broken.load("a,Alpha\nno comma here\n"), std::optional<size_t>(2));
    EXPECT_EQ(broken.load("x,\"open"), std::optional<size_t>(1));
}

// The application writes the user's language's texts beside the user data; the renderer reads
// them over the installation's English table.
TEST(Localization, TheApplicationsWrittenTableTakesThePlaceOfTheInstalledTexts)
{
    const std::filesystem::path root = ::vistrel::testing::runRoot() / "ui-tables" / "installed";
    const std::filesystem::path data = ::vistrel::testing::runRoot() / "ui-tables" / "user";
    std::filesystem::remove_all(root.parent_path());
    const Filesystem filesystem(root, data, 1);
    std::filesystem::create_directories(filesystem.getDirectory(FileType::UI, DirType::ReadOnly));
    std::ofstream(filesystem.getDirectory(FileType::UI, DirType::ReadOnly) / "displayText.csv")
        << "renderer.settings.title,Settings\nrenderer.views.title,Views\n";

    ui::Localization english;
    english.loadInstalledAndWrittenTables(filesystem);
    EXPECT_EQ(english.getValue("renderer.settings.title"), "Settings") << "nothing written yet: the installation's";

    std::filesystem::create_directories(filesystem.getDirectory(FileType::Localization, DirType::Writable));
    std::ofstream(filesystem.getDirectory(FileType::Localization, DirType::Writable) / "displayText.csv")
        << "key,text\nrenderer.settings.title,Einstellungen\n";
    ui::Localization german;
    german.loadInstalledAndWrittenTables(filesystem);
    EXPECT_EQ(german.getValue("renderer.settings.title"), "Einstellungen");
    EXPECT_EQ(german.getValue("renderer.views.title"), "Views") << "a key the written table lacks keeps its text";
    EXPECT_EQ(german.getValue("key"), "Missing String") << "the written table's header is no text";
}

class GuiLayerTest : public LayerTest {
protected:
    void initLayer(glm::uvec2 size) { startLayer(registry, commands, size); }
    std::vector<uint32_t> frame() { return drawLayer(); }

    CVarRegistry registry;
    QueuedCommands commands;
};

TEST_F(GuiLayerTest, AClickOnTheSettingsMenuChangesItsVariableAndItsPixels)
{
    initLayer(glm::uvec2(256, 160));
    commands.run();
    const std::vector<uint32_t> closed = frame();
    // The menu opens with the button in the lower right corner.
    Noesis::FrameworkElement* opener = element("SettingsButton");
    ASSERT_NE(opener, nullptr);
    const Noesis::Rect button = opener->GetLayoutRect();
    EXPECT_EQ(button.x + button.width, 254.0f);
    EXPECT_EQ(button.y + button.height, 158.0f);
    EXPECT_EQ(element("SettingsMenu")->GetVisibility(), Noesis::Visibility::Collapsed);
    EXPECT_TRUE(click(glm::ivec2(int(button.x + 5), int(button.y + 5))));
    EXPECT_EQ(element("SettingsMenu")->GetVisibility(), Noesis::Visibility::Visible);
    const std::vector<uint32_t> before = frame();
    EXPECT_NE(before, closed) << "the menu shows";
    Noesis::FrameworkElement* box = element("AutoExposureCheckBox");
    ASSERT_NE(box, nullptr);
    const Noesis::Rect rect = box->GetLayoutRect();
    ASSERT_GT(rect.width, 0.0f);
    ASSERT_LT(rect.y + rect.height, 160.0f) << "the check box lies inside the small window";
    EXPECT_TRUE(dynamic_cast<Noesis::CheckBox*>(box)->GetIsChecked()) << "r_autoExposure is on";
    // The check mark's pixels: the box at the control's left edge.
    const glm::ivec2 mark(int(rect.x + 1 + 7), int(rect.y + rect.height * 0.5f));
    const auto pixel = [](const std::vector<uint32_t>& pixels, glm::ivec2 at) {
        return pixels[size_t(at.y) * 256 + size_t(at.x)];
    };

    EXPECT_TRUE(layer->isPositionOverUi(mark));
    EXPECT_TRUE(click(mark));
    EXPECT_TRUE(registry.r_autoExposure.value) << "queued until the render loop runs its commands";
    commands.run();
    EXPECT_FALSE(registry.r_autoExposure.value);
    EXPECT_FALSE(dynamic_cast<Noesis::CheckBox*>(box)->GetIsChecked()) << "the notification came back";
    const std::vector<uint32_t> after = frame();
    EXPECT_NE(pixel(before, mark), pixel(after, mark)) << "the check mark is gone";
    // A console change shows in the menu too.
    registry.r_autoExposure.set(true, SignalingMode::Emit);
    EXPECT_EQ(pixel(frame(), mark), pixel(before, mark));

    // A click that misses every element is not the UI's: it reaches the scene.
    const glm::ivec2 scene(5, 150);
    EXPECT_FALSE(layer->isPositionOverUi(scene));
    EXPECT_FALSE(click(scene));
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(GuiLayerTest, AMissingMainDocumentFailsTheStart)
{
    filesystem =
        std::make_unique<FilesystemBase>(vistrel::testing::runRoot() / "empty", vistrel::testing::runRoot() / "rw", 0);
    NoesisGuiLayer missing;
    try {
        missing.init(registry, sharedAllocator(), executor(), localization, nullptr, nullptr, nullptr, *filesystem,
                     nullptr, capture, commands);
        FAIL() << "init succeeded without main.xaml";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Error loading main xaml file");
    }
    missing.update(0.0, executor());
    EXPECT_EQ(validationErrors(), "");
}

TEST(MainViewModel, ProjectionAndFlyModeFollowTheirVariables)
{
    CVarRegistry registry;
    registry.sp_fly.set(false, SignalingMode::Silent);
    ui::Localization localization;
    IdleCapture capture;
    const FilesystemBase filesystem(vistrel::testing::runRoot() / "ro", vistrel::testing::runRoot() / "rw", 0);
    const Noesis::Ptr<MainViewModel> model =
        Noesis::MakePtr<MainViewModel>(registry, filesystem, localization, nullptr, capture, nullptr, nullptr);
    NotificationLog log(*model);
    EXPECT_FALSE(model->getFlyModeEnabled());
    registry.r_projectionType.set(1, SignalingMode::Emit);
    EXPECT_EQ(model->getProjectionVariant(), 2);
    EXPECT_EQ(model->getControlsHelpVariant(), MainViewModel::ControlsHelpVariant::PC_ORTHOGRAPHIC);
    model->setProjectionVariant(1);
    EXPECT_TRUE(registry.r_twoPointProj.value);
    EXPECT_EQ(registry.r_projectionType.value, 0);
    EXPECT_GE(log.count("ProjectionVariant"), 1);
    model->setProjectionVariant(2);
    EXPECT_TRUE(model->getFlyModeEnabled()) << "orthographic flies";
    EXPECT_TRUE(registry.sp_fly.value);
    EXPECT_EQ(log.count("FlyModeEnabled"), 1);
    registry.vr_hmd.set(true, SignalingMode::Emit);
    model->setProjectionVariant(0);
    model->setProjectionVariant(2);
    EXPECT_EQ(model->getProjectionVariant(), 0) << "no orthographic projection with a headset";
    registry.r_miniMap.set(true, SignalingMode::Emit);
    EXPECT_EQ(model->getMiniMapVisibility(), Noesis::Visibility::Visible);
    EXPECT_EQ(model->getIconsVisibility(), Noesis::Visibility::Collapsed) << "inside a CAD host";
    capture.active = true;
    capture.started();
    EXPECT_TRUE(model->getIsCapturingActive());
    EXPECT_EQ(log.count("IsCapturingActive"), 1);
    EXPECT_EQ(detail::getPathForControlsVariant("/base", MainViewModel::ControlsHelpVariant::GAMEPAD),
              std::filesystem::path("/base/Vistrel/Standard/ControlsOSD_xbox.png"));
}

} // namespace layertest
} // namespace vistrel::renderer::rl::gui::testing
