// The GUI layer with the installation's "main.xaml" and settings menu: drawn into a small
// target, clicked through the same entry point the window's input routing uses, with the
// console variables and the pixels read back; the settings view model's queued writes, value
// conversions and notifications; the reset of tabs; the value converters; the locale font.

#include "GuiTestSupport.h"

#include "rl/gui/kit/ButtonBase.h"
#include "rl/gui/kit/ComboBox.h"
#include "rl/gui/kit/GUI.h"
#include "rl/gui/kit/TabControl.h"
#include "rl/gui/noesis/GuiServices.h"
#include "rl/gui/noesis/Localization.h"
#include "foundation/filesystem/Filesystem.h"
#include "rl/gui/noesis/MainViewModel.h"
#include "rl/gui/noesis/NoesisGuiLayer.h"
#include "rl/gui/noesis/ResetTabCommand.h"
#include "rl/gui/noesis/SettingsMenuViewModel.h"
#include "rl/gui/noesis/TimeTape.h"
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

// Holds the view models' deferred writes so a test can look at a variable before and after the
// render loop would have applied them. A setter called on the settings view model only adds a
// function here; the console variable keeps its old value until run(). Tests therefore call run()
// after creating the model or layer, and again after each write or click they want to check.
class QueuedCommands : public GuiCommandQueue {
public:
    // Keeps a copy and calls nothing, so whatever the function captured by reference must still
    // exist when run() is called.
    void enqueueLambda(const std::function<void()>& function) override { queued.push_back(function); }
    // Runs until the queue is empty, as the render loop's queue run does (commands that queue
    // more run in the same run).
    void run()
    {
        // Each pass takes the whole batch out before calling it. A command may add to the queue
        // while it runs, and growing the vector being iterated would invalidate the loop's
        // iterators. Commands added that way run in the next pass, so a command that queued itself
        // again each time would never let this end.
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
    // The handler captures this and is not removed again, so the log must stay at its address
    // while it is subscribed, and the source must raise nothing once the log is gone. Only
    // notifications raised after construction are counted.
    explicit NotificationLog(Noesis::INotifyPropertyChanged& source)
    {
        source.PropertyChanged() += [this](Noesis::BaseComponent*, const Noesis::PropertyChangedEventArgs& args) {
            names.emplace_back(args.propertyName.Str());
        };
    }
    // A name that was never raised counts as 0. The names must match the property strings exactly,
    // as a misspelt one would also read as 0.
    int count(const std::string& name) const { return int(std::count(names.begin(), names.end(), name)); }
    std::vector<std::string> names;
};

// Writes go view model, queue, console variable, and return as a property notification. The first
// part follows one value along that path, the table then checks conversions between the menu's
// scale and the variable's, and the end changes variables behind the model's back.
TEST(SettingsMenuViewModel, WritesAreQueuedAndComeBackAsNotifications)
{
    CVarRegistry registry;
    ui::Localization localization;
    QueuedCommands commands;
    const Noesis::Ptr<SettingsMenuViewModel> model =
        Noesis::MakePtr<SettingsMenuViewModel>(registry, localization, commands);
    // The model queues work while it is being created. It is drained before the log subscribes, so
    // the counts below start from zero with nothing pending.
    commands.run();
    NotificationLog log(*model);

    model->setFieldOfView(60.0f);
    EXPECT_EQ(model->getFieldOfView(), 90.0f) << "the queue has not run";
    commands.run();
    EXPECT_EQ(registry.r_fov.value, 60.0f);
    EXPECT_EQ(log.count("FieldOfView"), 1);
    // The variable already holds 60, so the second write goes through the queue but the count
    // stays at 1.
    model->setFieldOfView(60.0f);
    commands.run();
    EXPECT_EQ(log.count("FieldOfView"), 1) << "an unchanged value raises nothing";

    // A write and the check to make after the queue has run. Both capture the locals by reference,
    // so the cases share one registry and each starts from what the one before left behind.
    struct Case {
        std::function<void()> write;
        std::function<void()> check;
    };
    const Case cases[] = {
        {[&] { model->setMouseSmoothing(1.0f); }, [&] { EXPECT_FLOAT_EQ(registry.sp_mouseSmoothing.value, 0.0f); }},
        {[&] { model->setMouseSmoothing(20.0f); },
         [&] {
             // Writing and reading are not exact inverses at this end: 20 is stored as 0.5, and
             // 0.5 reads back as about 10.009.
             EXPECT_FLOAT_EQ(registry.sp_mouseSmoothing.value, 0.5f);
             EXPECT_NEAR(model->getMouseSmoothing(), 10.009f, 1e-3f);
         }},
        {[&] { model->setMovementSmoothing(10.0f); },
         [&] { EXPECT_NEAR(model->getMovementSmoothing(), 9.999f, 1e-3f); }},
        {[&] { model->setMoonPower(20.0f); },
         [&] {
             // The menu's value is squared on the way in: 20 becomes 400. The star brightness
             // follows the same write but stops at 300, and the getter takes the root of the
             // moon's power, giving 20 again.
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
             // The case before left the paper model on, so this also shows that choosing mode 4
             // switches the earlier mode off and puts no other in its place.
             EXPECT_FALSE(registry.r_paperModelMode.value || registry.r_lightView.value
                          || registry.r_polystyrolMode.value);
         }},
    };
    for (const Case& c : cases) {
        c.write();
        commands.run();
        c.check();
    }
    // Set directly in the registry, two view modes can be on at once, which the menu's own choice
    // does not produce. The getter must still name a single mode, so it needs an order of
    // precedence.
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
    // A value other than the default of 90, set before the model exists. Otherwise a reset to the
    // snapshot could not be told from a reset to the default.
    registry.r_fov.set(70.0f, SignalingMode::Emit);
    ui::Localization localization;
    QueuedCommands commands;
    const Noesis::Ptr<SettingsMenuViewModel> model =
        Noesis::MakePtr<SettingsMenuViewModel>(registry, localization, commands);
    // The render loop's first queue run takes the snapshot.
    commands.run();
    // One setting from each of three tabs: field of view in tab 0, mouse speed in tab 1, stereo
    // mode in tab 2. That lets the resets below show which tabs they touch.
    model->setFieldOfView(100.0f);
    model->setMouseSpeedMultiplier(2.0f);
    model->setNS_StereoMode(2);
    commands.run();
    // Subscribed after the changes above have run, so the counts at the end come from the resets
    // alone.
    NotificationLog log(*model);
    ResetTabCommand* reset = model->getResetTabCommand();
    // Parameters it does not understand do nothing.
    for (const Noesis::Ptr<Noesis::BaseComponent>& parameter :
         {Noesis::Boxing::Box(4), Noesis::Boxing::Box(1.0f), Noesis::Boxing::Box(Noesis::String("0"))}) {
        reset->Execute(parameter);
        // Checking the queue before it runs shows that nothing was even scheduled. The refused
        // parameters are an index past the last tab, a float, and a string holding a digit: only a
        // boxed int in range selects a tab.
        EXPECT_TRUE(commands.queued.empty());
    }
    reset->Execute(Noesis::Boxing::Box(0));
    commands.run();
    EXPECT_EQ(registry.r_fov.value, 70.0f) << "the snapshot of the menu's creation";
    EXPECT_EQ(registry.sp_mouseSpeedMultiplier.value, 2.0f) << "another tab";
    // A null parameter means every tab, which now also reaches the mouse speed and the stereo mode
    // that the reset of tab 0 left alone.
    reset->Execute(nullptr);
    commands.run();
    EXPECT_EQ(registry.sp_mouseSpeedMultiplier.value, 1.0f);
    EXPECT_EQ(registry.r_stereoMode.value, 0);
    // Two resets covered the field of view but only one changed it: the first went from 100 to 70,
    // the second found 70 already there and raised nothing.
    EXPECT_EQ(log.count("FieldOfView"), 1);
    EXPECT_EQ(log.count("MouseSpeedMultiplier"), 1);
    EXPECT_EQ(log.count("NS_StereoMode"), 1);
}

// The converters report success through their return value and hand the result back boxed. The
// refusals matter as much as the results: a wrongly typed value or parameter is turned down rather
// than cast.
TEST(ValueConverters, ConvertByTheirRules)
{
    using Noesis::Boxing::Box;
    using Noesis::Boxing::Unbox;
    Noesis::Ptr<Noesis::BaseComponent> out;
    // Converts boxed hours without a target type or parameter. The result lands in the shared out,
    // which each later conversion in this test overwrites.
    const auto text = [&out](Noesis::BaseValueConverter& converter, float hours) {
        EXPECT_TRUE(converter.TryConvert(Box(hours), nullptr, nullptr, out));
        return Unbox<Noesis::String>(out);
    };
    TimeToStringConverter time;
    EXPECT_EQ(text(time, 14.5f), "14:30");
    EXPECT_EQ(text(time, 7.25f), "07:15");
    EXPECT_EQ(text(time, 0.0f), "00:00");
    // Minutes are cut off, not rounded: 0.999 of an hour is 59.94 minutes and shows as 59.
    // Rounding would give 60 minutes or have to carry into the hour.
    EXPECT_EQ(text(time, 9.999f), "09:59");
    // Hours do not wrap at 24, so the text can be longer than five characters.
    EXPECT_EQ(text(time, 123.5f), "123:30");
    // Hours and minutes are each cut towards zero and keep their own sign: -1.5 gives -1 hour and
    // -30 minutes. Padding to two places adds no zero to "-1", as the sign already fills one.
    EXPECT_EQ(text(time, -1.5f), "-1:-30");

    BooleanToFloatConverter boolean;
    // There is no threshold: however small, a value other than zero is true. Negative zero
    // compares equal to zero and is therefore false.
    EXPECT_TRUE(boolean.TryConvertBack(Box(0.0001f), nullptr, nullptr, out));
    EXPECT_TRUE(Unbox<bool>(out));
    EXPECT_TRUE(boolean.TryConvertBack(Box(-0.0f), nullptr, nullptr, out));
    EXPECT_FALSE(Unbox<bool>(out));

    MultiplyConverter multiply;
    // The factor must be a boxed float. An int 2 is refused although it could be converted, and so
    // is a missing factor; only then does 3 times 0.5 give 1.5.
    EXPECT_FALSE(multiply.TryConvert(Box(3.0f), nullptr, Box(2), out)) << "an int parameter";
    EXPECT_FALSE(multiply.TryConvert(Box(3.0f), nullptr, nullptr, out));
    EXPECT_TRUE(multiply.TryConvert(Box(3.0f), nullptr, Box(0.5f), out));
    EXPECT_FLOAT_EQ(Unbox<float>(out), 1.5f);

    RadioButtonCheckedConverter radio;
    // A radio button is checked when the bound value equals the button's own number, given as its
    // parameter. Value and parameter must both be ints, so 2.0 against 2 below is a failure and
    // not a match.
    EXPECT_TRUE(radio.TryConvert(Box(2), nullptr, Box(2), out));
    EXPECT_TRUE(Unbox<bool>(out));
    EXPECT_TRUE(radio.TryConvert(Box(2), nullptr, Box(3), out));
    EXPECT_FALSE(Unbox<bool>(out));
    // Holding a reference keeps the old result alive, so the comparison after the failed call is
    // by identity and cannot be fooled by a new object at the same address.
    const Noesis::Ptr<Noesis::BaseComponent> before = out;
    EXPECT_FALSE(radio.TryConvert(Box(2.0f), nullptr, Box(2), out));
    EXPECT_EQ(out, before) << "a failure leaves the result";
    // When one button of a group is chosen, another becomes unchecked. If that wrote a value too,
    // it could overwrite the number the chosen button had just written.
    EXPECT_FALSE(radio.TryConvertBack(Box(false), nullptr, Box(2), out)) << "unchecked writes nothing";

    LogarithmicConverter logarithm;
    // The logarithm is to base 10: 100 becomes 2, and converting back raises 10 to the power of 2.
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

    // An enumeration's converter: values to their names and back; others refused.
    Noesis::EnumConverter<TimeTape::Mode> mode;
    EXPECT_TRUE(mode.TryConvert(Box(TimeTape::Mode::MINUTES_AND_SECONDS), nullptr, nullptr, out));
    EXPECT_EQ(Unbox<Noesis::String>(out), "MINUTES_AND_SECONDS");
    EXPECT_TRUE(mode.TryConvertBack(Box(Noesis::String("HOURS")), nullptr, nullptr, out));
    // The way back yields the enumeration's number as a boxed int, with HOURS being 0.
    EXPECT_EQ(Unbox<int>(out), 0);
    // Neither 2 nor -1 is a value of this enumeration, and a float or a string is refused whatever
    // it holds, even the text of a valid number.
    for (const Noesis::Ptr<Noesis::BaseComponent>& refused : {Box(2), Box(-1), Box(0.5f), Box(Noesis::String("1"))}) {
        EXPECT_FALSE(mode.TryConvert(refused, nullptr, nullptr, out));
    }
    // Names must match in case, and the way back accepts names only: the number 1 is refused there
    // although the forward direction takes numbers.
    EXPECT_FALSE(mode.TryConvertBack(Box(Noesis::String("hours")), nullptr, nullptr, out));
    EXPECT_FALSE(mode.TryConvertBack(Box(1), nullptr, nullptr, out));
    Noesis::EnumConverter<MainViewModel::ControlsHelpVariant> variant;
    EXPECT_TRUE(variant.TryConvert(Box(MainViewModel::ControlsHelpVariant::WEB_ORTHOGRAPHIC), nullptr, nullptr, out));
    EXPECT_EQ(Unbox<Noesis::String>(out), "WEB_ORTHOGRAPHIC");
}

// One placeholder family name in the documents stands for whichever font can draw the current
// language.
TEST(VistrelFontProvider, RedirectsTheLocaleFontByLanguage)
{
    CVarRegistry registry;
    VistrelFontProvider provider(&registry, nullptr);
    // Locales are matched whole, not by their language part: "ja" gives Kosugi while "ja-JP" falls
    // through to Oswald, as does an empty locale.
    const std::pair<const char*, const char*> cases[] = {
        {"ja", "Kosugi"}, {"zh-Hans", "Noto Sans SC"}, {"en-US", "Oswald"},      {"", "Oswald"},
        {"de", "Oswald"}, {"ja-JP", "Oswald"},         {"zh-Hans-CN", "Oswald"},
    };
    for (const auto& [locale, font] : cases) {
        // The provider was created before the loop and this change is silent, so the new font can
        // only come from reading the variable at the time of the request.
        registry.g_locale.set(locale, SignalingMode::Silent);
        EXPECT_STREQ(provider.RedirectLocaleFont("LocaleFont"), font) << locale;
        // Family names other than the placeholder come back unchanged, whatever the language.
        EXPECT_STREQ(provider.RedirectLocaleFont("Arial"), "Arial") << locale;
    }
}

TEST(Localization, ReadsTheTextTableAndMarksMissingKeys)
{
    // One sample for each rule of the format: a comment line, a plain row, a quoted text with a
    // comma and doubled quotes ending in CR LF, an empty line, and a key whose text is empty.
    const std::string good = "# comment\na,Alpha\nb,\"Beta, with \"\"quotes\"\"\"\r\n\nc,\n";
    const std::filesystem::path corpus = ::vistrel::testing::fuzzCorpusDir("ui_text_table_fuzz");
    // These two files are left in the fuzz corpus directory as samples. The checks below read the
    // strings in memory, not the files.
    std::ofstream(corpus / "good", std::ios::binary) << good;
    std::ofstream(corpus / "unclosed", std::ios::binary) << "a,Alpha\nx,\"open";
    ui::Localization table;
    // No value means no error; a failed load returns the number of the offending line instead.
    EXPECT_EQ(table.load(good), std::nullopt);
    EXPECT_EQ(table.getValue("a"), "Alpha");
    EXPECT_EQ(table.getValue("b"), "Beta, with \"quotes\"");
    // A key with an empty text is present and must not be confused with an absent one, which
    // yields the marker text.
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
    // Clears both directories of an earlier run. A written table left over would already replace
    // the installed title in the first half, which needs nothing to have been written yet.
    std::filesystem::remove_all(root.parent_path());
    const Filesystem filesystem(root, data, 1);
    std::filesystem::create_directories(filesystem.getDirectory(FileType::UI, DirType::ReadOnly));
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the table is read. The same holds for the written table below.
    std::ofstream(filesystem.getDirectory(FileType::UI, DirType::ReadOnly) / "displayText.csv")
        << "renderer.settings.title,Settings\nrenderer.views.title,Views\n";

    ui::Localization english;
    english.loadInstalledAndWrittenTables(filesystem);
    EXPECT_EQ(english.getValue("renderer.settings.title"), "Settings") << "nothing written yet: the installation's";

    std::filesystem::create_directories(filesystem.getDirectory(FileType::Localization, DirType::Writable));
    std::ofstream(filesystem.getDirectory(FileType::Localization, DirType::Writable) / "displayText.csv")
        << "key,text\nrenderer.settings.title,Einstellungen\n";
    // A new object, so the texts can only come from this load: the installed table first, then the
    // written rows placed over it key by key.
    ui::Localization german;
    german.loadInstalledAndWrittenTables(filesystem);
    EXPECT_EQ(german.getValue("renderer.settings.title"), "Einstellungen");
    EXPECT_EQ(german.getValue("renderer.views.title"), "Views") << "a key the written table lacks keeps its text";
    // Read as an ordinary row, the header "key,text" would have defined a text named "key".
    EXPECT_EQ(german.getValue("key"), "Missing String") << "the written table's header is no text";
}

// Joins the layer fixture to a registry and a queue that the test controls. Each test gets a new
// fixture, so changes to variables do not carry over to the next one.
class GuiLayerTest : public LayerTest {
protected:
    // Called by the tests themselves rather than during setup, since the window size differs
    // between them.
    void initLayer(glm::uvec2 size) { startLayer(registry, commands, size); }
    // Draws one frame and returns its pixels row by row, so the pixel at x, y is found at y times
    // the width plus x.
    std::vector<uint32_t> frame() { return drawLayer(); }

    CVarRegistry registry;
    QueuedCommands commands;
};

TEST_F(GuiLayerTest, AClickOnTheSettingsMenuChangesItsVariableAndItsPixels)
{
    initLayer(glm::uvec2(256, 160));
    // Lets the work queued during the start finish first, so that the later run applies only what
    // the click asked for.
    commands.run();
    const std::vector<uint32_t> closed = frame();
    // The menu opens with the button in the lower right corner.
    Noesis::FrameworkElement* opener = element("SettingsButton");
    ASSERT_NE(opener, nullptr);
    const Noesis::Rect button = opener->GetLayoutRect();
    // The button ends 2 pixels short of the right and bottom edges: 256 - 2 is 254 and 160 - 2 is
    // 158.
    EXPECT_EQ(button.x + button.width, 254.0f);
    EXPECT_EQ(button.y + button.height, 158.0f);
    EXPECT_EQ(element("SettingsMenu")->GetVisibility(), Noesis::Visibility::Collapsed);
    // Five pixels in from the button's top left corner is enough to hit it. The return value tells
    // whether the interface took the click.
    EXPECT_TRUE(click(glm::ivec2(int(button.x + 5), int(button.y + 5))));
    EXPECT_EQ(element("SettingsMenu")->GetVisibility(), Noesis::Visibility::Visible);
    const std::vector<uint32_t> before = frame();
    EXPECT_NE(before, closed) << "the menu shows";
    Noesis::FrameworkElement* box = element("AutoExposureCheckBox");
    ASSERT_NE(box, nullptr);
    const Noesis::Rect rect = box->GetLayoutRect();
    // An element without width has not been laid out, and a click computed from its rectangle
    // would prove nothing.
    ASSERT_GT(rect.width, 0.0f);
    ASSERT_LT(rect.y + rect.height, 160.0f) << "the check box lies inside the small window";
    EXPECT_TRUE(dynamic_cast<Noesis::CheckBox*>(box)->GetIsChecked()) << "r_autoExposure is on";
    // The check mark's pixels: the box at the control's left edge.
    const glm::ivec2 mark(int(rect.x + 1 + 7), int(rect.y + rect.height * 0.5f));
    const auto pixel = [](const std::vector<uint32_t>& pixels, glm::ivec2 at) {
        // 256 is the width given to initLayer above; the two must change together or the wrong
        // pixel is read.
        return pixels[size_t(at.y) * 256 + size_t(at.x)];
    };

    EXPECT_TRUE(layer->isPositionOverUi(mark));
    EXPECT_TRUE(click(mark));
    EXPECT_TRUE(registry.r_autoExposure.value) << "queued until the render loop runs its commands";
    commands.run();
    EXPECT_FALSE(registry.r_autoExposure.value);
    // By now the variable has changed and told the view model, and the bound box shows that value
    // and not merely its own click.
    EXPECT_FALSE(dynamic_cast<Noesis::CheckBox*>(box)->GetIsChecked()) << "the notification came back";
    const std::vector<uint32_t> after = frame();
    EXPECT_NE(pixel(before, mark), pixel(after, mark)) << "the check mark is gone";
    // A console change shows in the menu too.
    registry.r_autoExposure.set(true, SignalingMode::Emit);
    // No queue run is needed here: a variable set directly with Emit notifies at once, and the
    // next frame already shows the mark again.
    EXPECT_EQ(pixel(frame(), mark), pixel(before, mark));

    // A click that misses every element is not the UI's: it reaches the scene.
    const glm::ivec2 scene(5, 150);
    // The hit test and the click must agree. Input routing relies on the false return to pass the
    // press on to the scene.
    EXPECT_FALSE(layer->isPositionOverUi(scene));
    EXPECT_FALSE(click(scene));
    // Read last, so it covers the rendering of all frames in this test.
    EXPECT_EQ(validationErrors(), "");
}

// The settings menu opened in a window tall enough for its longest tab.
class SettingsMenuTabs : public GuiLayerTest {
protected:
    void open(glm::uvec2 size = glm::uvec2(320, 480))
    {
        // Stored before anything is clicked, because clickAt checks positions against it and
        // pixelsOf uses its width as the row length.
        windowSize = size;
        initLayer(windowSize);
        commands.run();
        frame();
        const Noesis::Rect button = element("SettingsButton")->GetLayoutRect();
        // A failed ASSERT leaves only this method, not the test that called it, so tests check for
        // the control they need afterwards.
        ASSERT_TRUE(click(glm::ivec2(int(button.x + 5), int(button.y + 5))));
        // Brings the opened menu onto the screen before the tests read the positions of its
        // controls.
        frame();
    }
    // A missing element is recorded as a failure and gives an empty rectangle, so the caller goes
    // on without a null access. ASSERT cannot be used here, as it needs a function returning void.
    Noesis::Rect rectOf(const char* name)
    {
        Noesis::FrameworkElement* found = element(name);
        EXPECT_NE(found, nullptr) << name;
        return found != nullptr ? found->GetLayoutRect() : Noesis::Rect{};
    }
    // A click at a share of the element's width, in its middle row.
    bool clickAt(const char* name, float share)
    {
        // Read again for each click, since switching tabs or scrolling moves the controls. With x
        // 20, width 200 and share 0.75 the click lands at x 170.
        const Noesis::Rect rect = rectOf(name);
        EXPECT_GT(rect.width, 0.0f) << name << " is laid out";
        // Compares the bottom edge only. A control below the window would otherwise be clicked at
        // a point outside the picture.
        EXPECT_LT(rect.y + rect.height, float(windowSize.y)) << name << " lies inside the window";
        return click(glm::ivec2(int(rect.x + rect.width * share), int(rect.y + rect.height * 0.5f)));
    }
    // The pixels of an element's rectangle in a frame.
    std::vector<uint32_t> pixelsOf(const std::vector<uint32_t>& pixels, const Noesis::Rect& rect) const
    {
        // Does no clipping, so the rectangle must lie inside the frame. Two frames cut with the
        // same rectangle give lists of equal length that can be compared directly.
        std::vector<uint32_t> inside;
        for (int y = int(rect.y); y < int(rect.y + rect.height); ++y) {
            for (int x = int(rect.x); x < int(rect.x + rect.width); ++x) {
                inside.push_back(pixels[size_t(y) * windowSize.x + size_t(x)]);
            }
        }
        return inside;
    }
    // Null if the element is missing or is not a tab control.
    Noesis::TabControl* tabs() { return dynamic_cast<Noesis::TabControl*>(element("SettingsTabs")); }

    glm::uvec2 windowSize;
};

// Each control of each tab and the moon's beside them, clicked as a person does: on its box, its
// radio button, or at a place of its slider's track. Every one writes its variable once the render loop's queue runs,
// and its pixels change.
TEST_F(SettingsMenuTabs, EveryControlOfEveryTabChangesItsVariableAndThePicture)
{
    open();
    ASSERT_NE(tabs(), nullptr);
    // One row of the table. The condition in changed must be false before the click and true after
    // it, which is how a click without effect is noticed.
    struct Control {
        int tab;
        const char* name;
        float share; // where along the control the click lands
        std::function<bool()> changed;
    };
    // The tolerance allows for a click landing on whole pixels: a wanted 0.75 with 0.05 accepts
    // 0.70 to 0.80.
    const auto near = [](float value, float wanted, float tolerance) { return std::abs(value - wanted) <= tolerance; };
    // The order matters, as all rows act on the same open menu. The polystyrene row, for example,
    // expects the light view that the row before it switched on to be off again. Shares of 0.05
    // hit the box or radio button at the left edge; larger ones are places along a slider.
    const Control controls[] = {
        {0, "LightViewRadio", 0.05f, [&] { return registry.r_lightView.value; }},
        {0, "PolystyrolRadio", 0.05f, [&] { return registry.r_polystyrolMode.value && !registry.r_lightView.value; }},
        {0, "OutlinesSlider", 0.75f, [&] { return near(registry.r_outlines.value, 0.75f, 0.05f); }},
        {0, "AutoExposureCheckBox", 0.05f, [&] { return !registry.r_autoExposure.value; }},
        {0, "ExposureBrightnessSlider", 0.9f, [&] { return near(registry.r_exposureBrightness.value, 0.9f, 0.05f); }},
        {0, "FieldOfViewSlider", 0.1f, [&] { return near(registry.r_fov.value, 39.0f, 4.0f); }},
        {1, "MouseSpeedSlider", 0.9f, [&] { return near(registry.sp_mouseSpeedMultiplier.value, 2.71f, 0.15f); }},
        {1, "MouseSmoothingSlider", 0.9f, [&] { return near(registry.sp_mouseSmoothing.value, 0.45f, 0.03f); }},
        {1, "MovementSpeedSlider", 0.5f, [&] { return near(registry.sp_moveSpeedMultiplier.value, 5.05f, 0.5f); }},
        {1, "MovementSmoothingSlider", 0.8f, [&] { return near(registry.sp_flySmoothing.value, 0.8f, 0.05f); }},
        {1, "SpectatorHeightSlider", 0.1f, [&] { return near(registry.sp_height.value, 0.75f, 0.15f); }},
        {1, "SpectatorWidthSlider", 0.9f, [&] { return near(registry.sp_diameter.value, 1.81f, 0.15f); }},
        {1, "InvertMouseXCheckBox", 0.05f, [&] { return registry.i_mouseInvertX.value; }},
        {1, "InvertMouseYCheckBox", 0.05f, [&] { return registry.i_mouseInvertY.value; }},
        {1, "InvertGamepadYCheckBox", 0.05f, [&] { return registry.i_gamepadInvertY.value; }},
        {2, "HeadsetCheckBox", 0.05f, [&] { return registry.vr_hmd.value; }},
        {2, "StereoFullRadio", 0.05f, [&] { return registry.r_stereoMode.value == 2; }},
        {3, "AutoResolutionCheckBox", 0.05f, [&] { return !registry.r_subsampleAutomatic.value; }},
        {3, "GrassCheckBox", 0.05f, [&] { return !registry.r_grass.value; }},
        // Beside the tabs, whichever tab is shown.
        {-1, "MoonSizeSlider", 0.9f, [&] { return near(registry.r_moonSize.value, 9.1f, 0.5f); }},
        {-1, "MoonPowerSlider", 0.1f,
         [&] {
             // At such a small power the star brightness equals the moon's exactly. The two differ
             // only once the brightness reaches its limit, as when 400 gives 300.
             return near(registry.g_moonPower.value, 0.09f, 0.06f)
                    && registry.r_starBrightness.value == registry.g_moonPower.value;
         }},
    };
    // Indexed by the tab number of the rows above, so the order must be that of the tabs in the
    // control.
    const char* headers[] = {"VisualTab", "InputTab", "DevicesTab", "PerformanceTab"};
    for (const Control& control : controls) {
        // Rows with tab -1 lie outside the tabs and need no switch. A tab already shown is not
        // clicked again, since the picture might then stay the same and the comparison below would
        // fail.
        if (control.tab >= 0 && tabs()->GetSelectedIndex() != control.tab) {
            const std::vector<uint32_t> before = frame();
            ASSERT_TRUE(clickAt(headers[control.tab], 0.5f)) << headers[control.tab];
            EXPECT_EQ(tabs()->GetSelectedIndex(), control.tab);
            EXPECT_NE(frame(), before) << "the page of " << headers[control.tab] << " shows";
        }
        // Taken after the switch of tabs, so the difference found below is due to the control
        // alone.
        const std::vector<uint32_t> before = frame();
        const Noesis::Rect rect = rectOf(control.name);
        // Guards against a condition that already holds, which would make the check after the
        // click worthless.
        EXPECT_FALSE(control.changed()) << control.name;
        ASSERT_TRUE(clickAt(control.name, control.share)) << control.name;
        commands.run();
        EXPECT_TRUE(control.changed()) << control.name;
        // Only the control's own rectangle is compared. A change elsewhere in the picture does not
        // count as the control showing its value.
        EXPECT_NE(pixelsOf(frame(), rect), pixelsOf(before, rect)) << control.name << " shows its new value";
    }
    EXPECT_EQ(validationErrors(), "");
}

// "Reset current" puts back the settings of the tab shown, and only those; "Reset all" those of
// every tab (not the moon's beside them).
TEST_F(SettingsMenuTabs, ResetCurrentResetsTheTabShownAndResetAllEveryTab)
{
    open();
    ASSERT_NE(tabs(), nullptr);
    // Changes one setting per tab directly in the registry, away from its default and without the
    // queue.
    const auto changeEveryTab = [this] {
        registry.r_fov.set(60.0f, SignalingMode::Emit);
        registry.sp_mouseSpeedMultiplier.set(2.0f, SignalingMode::Emit);
        registry.r_stereoMode.set(1, SignalingMode::Emit);
        registry.r_grass.set(false, SignalingMode::Emit);
    };
    // Per tab: whether its setting is back, for Visual, Input, Devices and Performance.
    const auto restored = [this] {
        // Ordered by tab number, so position i tells about tab i.
        return std::vector<bool>{registry.r_fov.value == 90.0f, registry.sp_mouseSpeedMultiplier.value == 1.0f,
                                 registry.r_stereoMode.value == 0, registry.r_grass.value};
    };
    changeEveryTab();
    // Collects the tabs reset so far. After Input it is false, true, false, false; after Devices
    // the third turns true as well. A reset reaching too far shows up as a true that is too early.
    std::vector<bool> wanted(4, false);
    const char* headers[] = {"InputTab", "DevicesTab", "PerformanceTab", "VisualTab"};
    // Gives the tab number of the header at the same place: headers[0] is the Input tab, whose
    // result stands at position 1.
    const int indices[] = {1, 2, 3, 0};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(clickAt(headers[i], 0.5f));
        // The new page is drawn before the button is clicked, so the position read is that of the
        // page now shown.
        frame();
        ASSERT_TRUE(clickAt("ResetCurrentButton", 0.5f));
        commands.run();
        wanted[size_t(indices[i])] = true;
        EXPECT_EQ(restored(), wanted) << "after resetting " << headers[i];
    }
    changeEveryTab();
    // Makes sure all four settings are away from their defaults again; otherwise the reset of all
    // tabs could pass by doing nothing.
    EXPECT_EQ(restored(), std::vector<bool>(4, false));
    // Not a default but a marker: it must still be 5 after everything else has been put back.
    registry.r_moonSize.set(5.0f, SignalingMode::Emit);
    ASSERT_TRUE(clickAt("ResetAllButton", 0.5f));
    commands.run();
    EXPECT_EQ(restored(), std::vector<bool>(4, true));
    EXPECT_EQ(registry.r_moonSize.value, 5.0f) << "the moon lies beside the tabs: no tab reset covers it";
}

// The quality drop-down: a press opens it, a press on an entry chooses it; the setting goes
// straight to the choice, never through "nothing chosen" (which would be the lowest quality).
TEST_F(SettingsMenuTabs, TheQualityDropDownWritesOnlyTheChosenQuality)
{
    open();
    // Listens to the view model the layer itself uses, as that is the one bound to the drop-down.
    NotificationLog log(*layer->getMainViewModel()->getSettingsMenuViewModel());
    auto* box = dynamic_cast<Noesis::ComboBox*>(element("QualityComboBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetSelectedIndex(), 2) << "sys_spec 2";
    // The setting starts at 2, so both choices are real changes: 2 to 0, then 0 to 3.
    const std::pair<const char*, int> choices[] = {{"QualityDraftEntry", 0}, {"QualityUltraEntry", 3}};
    int notifications = 0;
    for (const auto& [entry, quality] : choices) {
        const std::vector<uint32_t> closed = frame();
        ASSERT_TRUE(clickAt("QualityComboBox", 0.5f));
        EXPECT_TRUE(box->GetIsDropDownOpen());
        // The entries exist on screen only once the list is open, so a frame is drawn before
        // clickAt looks for them.
        const std::vector<uint32_t> opened = frame();
        EXPECT_NE(opened, closed) << "the entries show";
        ASSERT_TRUE(clickAt(entry, 0.5f)) << entry;
        commands.run();
        EXPECT_EQ(registry.sys_spec.value, quality);
        // The expected total rises by exactly one per choice, to 1 and then 2. A passing write of
        // "nothing chosen" would add a notification and break the count even though the final
        // value was right.
        EXPECT_EQ(log.count("RenderQuality"), ++notifications) << "one change, to " << quality;
        EXPECT_FALSE(box->GetIsDropDownOpen());
        EXPECT_EQ(box->GetSelectedIndex(), quality);
    }
    EXPECT_EQ(validationErrors(), "");
}

// In a window lower than the menu, the wheel over the menu scrolls it: the Input tab's last
// switch comes into the window and takes its click.
TEST_F(SettingsMenuTabs, TheWheelScrollsAMenuTallerThanTheWindow)
{
    open(glm::uvec2(320, 240));
    ASSERT_TRUE(clickAt("InputTab", 0.5f));
    frame();
    // The control has a position although it cannot be seen. Without this check the test could
    // pass in a window where no scrolling was needed.
    EXPECT_GT(rectOf("InvertGamepadYCheckBox").y, float(windowSize.y)) << "below the window at first";

    const glm::ivec2 over(200, 120);
    input::MouseWheelEventData wheel;
    // Negative turns move the content up, towards the end of the menu.
    wheel.delta = -360;
    wheel.pixelPosition = glm::vec2(over);
    // The pointer is placed over the menu before the wheel event is offered, with the same
    // position in both, so that the wheel goes to the element beneath it.
    layer->movePointer(over);
    EXPECT_TRUE(layer->offerEvent(
        input::InputEvent(input::InputDevice::Mouse, input::MouseCode::Wheel, input::InputAction::Axis, wheel), over));
    frame();
    // The click helper also checks that the control now ends above the window's lower edge, which
    // is the proof that the wheel moved it.
    ASSERT_TRUE(clickAt("InvertGamepadYCheckBox", 0.05f)) << "scrolled into the window";
    commands.run();
    EXPECT_TRUE(registry.i_gamepadInvertY.value);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(GuiLayerTest, AMissingMainDocumentFailsTheStart)
{
    // Points the fixture's file system at a directory without the document, before any layer is
    // started from it.
    filesystem =
        std::make_unique<FilesystemBase>(vistrel::testing::runRoot() / "empty", vistrel::testing::runRoot() / "rw", 0);
    // A layer of its own, as the start has to fail and the fixture's helper is not meant for that.
    NoesisGuiLayer missing;
    try {
        missing.init(registry, sharedAllocator(), executor(), localization, nullptr, nullptr, nullptr, *filesystem,
                     nullptr, capture, commands);
        FAIL() << "init succeeded without main.xaml";
    } catch (const std::runtime_error& error) {
        // Callers may see this text, so it is compared word for word. An exception of another type
        // is not caught here and fails the test.
        EXPECT_STREQ(error.what(), "Error loading main xaml file");
    }
    // Updating a layer whose start failed must neither crash nor throw, and must leave no
    // validation message.
    missing.update(0.0, executor());
    EXPECT_EQ(validationErrors(), "");
}

// The projection is one property fed by several variables: variant 0 is neither special
// projection, 1 is two-point and 2 is orthographic. Unlike the settings menu's, these writes take
// effect at once, so no queue is run.
TEST(MainViewModel, ProjectionAndFlyModeFollowTheirVariables)
{
    CVarRegistry registry;
    // Off before the model is created, so that the later change to true comes from the
    // orthographic projection.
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
    // Choosing one variant must also clear the other's variable: two-point goes on and the
    // projection type returns from 1 to 0.
    model->setProjectionVariant(1);
    EXPECT_TRUE(registry.r_twoPointProj.value);
    EXPECT_EQ(registry.r_projectionType.value, 0);
    // At least one, as two variables behind this property change and each may raise it.
    EXPECT_GE(log.count("ProjectionVariant"), 1);
    model->setProjectionVariant(2);
    EXPECT_TRUE(model->getFlyModeEnabled()) << "orthographic flies";
    EXPECT_TRUE(registry.sp_fly.value);
    EXPECT_EQ(log.count("FlyModeEnabled"), 1);
    registry.vr_hmd.set(true, SignalingMode::Emit);
    // Leaves the orthographic projection first, so the following request for 2 is a real change
    // that the headset has to turn down.
    model->setProjectionVariant(0);
    model->setProjectionVariant(2);
    EXPECT_EQ(model->getProjectionVariant(), 0) << "no orthographic projection with a headset";
    registry.r_miniMap.set(true, SignalingMode::Emit);
    EXPECT_EQ(model->getMiniMapVisibility(), Noesis::Visibility::Visible);
    EXPECT_EQ(model->getIconsVisibility(), Noesis::Visibility::Collapsed) << "inside a CAD host";
    // The flag is set before the signal is raised, so that a reader reacting to the signal already
    // sees the new state.
    capture.active = true;
    capture.started();
    EXPECT_TRUE(model->getIsCapturingActive());
    EXPECT_EQ(log.count("IsCapturingActive"), 1);
    EXPECT_EQ(detail::getPathForControlsVariant("/base", MainViewModel::ControlsHelpVariant::GAMEPAD),
              std::filesystem::path("/base/Vistrel/Standard/ControlsOSD_xbox.png"));
}

} // namespace layertest
} // namespace vistrel::renderer::rl::gui::testing
