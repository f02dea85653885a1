// The settings windows used as a person uses them: choosing a preset in the visual settings
// window applies all its values and an edit goes back into the preset (and to the plug-in), the
// preset names of copies and imports, a preset saved as a file (on a full disk the earlier file
// stays and the message says why), the input settings' hot key capture, and the general
// settings' switches.
#include <gtest/gtest.h>

#include "UnreadableFiles.h"

#include <QAction>
#include <QMessageBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QSignalSpy>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QImage>

#include <filesystem>
#include <fstream>

#include "DiskFull.h"
#include "FileDialogAnswer.h"
#include "QtTestLoop.h"
#include "TestEnvironment.h"
#include "gui/File.h"
#include "gui/Slider.h"
#include "gui/Value.h"
#include "windows/GeneralSettingsView.h"
#include "windows/RendererSettingsView.h"
#include "windows/Ui_VisualSettingsView.h"
#include "windows/VisualSettingsItem.h"
#include "windows/VisualSettingsView.h"
#include "services/Dependency.h"
#include "settings/Settings.h"
#include "settings/VisualSettingsJson.h"
#include "state/ViewportInformationProvider.h"
#include "views/ViewManagement.h"

using namespace Vistrel;
using Vistrel::ViewManagement::VisualPreset;

namespace SettingsPanelsTests {

// The plug-in's side of the views model: the calls it is sent, by name.
class RecordingPlugin final : public Vistrel::ViewManagement::IViewManagementPLUGIN {
public:
    void addPreset(VisualPreset const& preset) override { calls.push_back("addPreset " + preset.name); }
    void addView(Vistrel::ViewManagement::View const& view) override { calls.push_back("addView " + view.Name); }
    void modifyView(Vistrel::ViewManagement::View const& view) override { calls.push_back("modifyView " + view.Name); }
    void selectView(std::string const& id) override { calls.push_back("selectView " + id); }
    void selectDocument(std::string const& id) override { calls.push_back("selectDocument " + id); }
    void syncCameraPose(Vistrel::ViewManagement::CameraPose const&) override {}
    void syncCameraProjection(Vistrel::ViewManagement::Camera const&) override {}
    void syncSunPosition(Vistrel::ViewManagement::SunPosition const&) override {}
    void syncPreset(std::string const& id) override { calls.push_back("syncPreset " + id); }
    void modifyPreset(VisualPreset const& preset) override
    {
        calls.push_back("modifyPreset " + preset.name);
        last = preset;
    }
    void deletePreset(std::string const& id) override { calls.push_back("deletePreset " + id); }

    std::vector<std::string> calls;
    VisualPreset last;
};

Settings::Settings& settings()
{
    return *Dependency<Settings::Settings>();
}

void resetSettings()
{
    static_cast<Settings::VisualSettings&>(settings()) = Settings::VisualSettings();
    static_cast<Settings::GeneralSettings&>(settings()) = Settings::GeneralSettings();
}

VisualPreset presetOf(std::string id, std::string name, Settings::VisualSettings const& values)
{
    return VisualPreset{std::move(id), std::move(name), Settings::visualSettingsToPreset(values)};
}

// A window over a views model of two presets, Day (the defaults) and Night.
class VisualSettingsWindow : public ::testing::Test {
protected:
    static std::string folderForOutput() { return (vistrel::testing::runRoot() / "settings-panels-out").string(); }

    void SetUp() override
    {
        resetSettings();
        night.Saturation.set(40.0f);
        night.SunPower.set(250.0f);
        night.RenderingStyle.set(BasicTypes::RenderingStyle::White);
        night.SkyboxNormalize.set(false);
        night.ScreenshotDefaultExtension.set("exr");
        night.CloudContrails.set(7);
        night.RenderQuality.set(BasicTypes::RenderQuality::Draft);
        night.ScreenshotResolution.set(BasicTypes::ScreenshotResolution::Custom);
        night.ScreenshotResolutionX.set(1000u);
        night.ScreenshotResolutionY.set(500u);
        model.addPreset(presetOf("day-id", "Day", Settings::VisualSettings()));
        model.addPreset(presetOf("night-id", "Night", night));
        window = std::make_unique<Gui::VisualSettingsView>(nullptr, nullptr, nullptr);
        window->bind(&model);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        resetSettings();
    }

    void clickRow(std::string const& name)
    {
        QListView* list = window->list();
        for (int row = 0; row < window->rowCount(); ++row) {
            if (window->rowItem(row)->name() == name) {
                QRect const rect = list->visualRect(list->model()->index(row, 0));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
                return;
            }
        }
        FAIL() << "no row " << name;
    }

    Settings::VisualSettings night;
    RecordingPlugin plugin;
    ViewportInformationProvider viewport;
    ViewModel::ViewManagement model{&plugin, nullptr, &settings(), &viewport};
    std::unique_ptr<Gui::VisualSettingsView> window;
};

TEST_F(VisualSettingsWindow, ChoosingAPresetAppliesAllItsValuesAndTheControlsShowThem)
{
    ASSERT_EQ(window->rowCount(), 2);
    window->form()->listPanel->show();
    clickRow("Night");
    ASSERT_TRUE(model.hasCurrentPreset());
    EXPECT_EQ(model.currentPreset().id, "night-id");
    EXPECT_TRUE(static_cast<Settings::VisualSettings&>(settings()) == night) << "every value of the preset";
    auto const* form = window->form();
    EXPECT_FLOAT_EQ(form->imageSaturation->value(), 40.0f);
    EXPECT_FLOAT_EQ(form->atmosphereSunBrightness->value(), 250.0f);
    EXPECT_EQ(form->mainMode->currentIndex(), 1);
    EXPECT_FALSE(form->skySkyboxNormalize->isChecked());
    EXPECT_EQ(form->outputImageFormat->currentIndex(), 2);
    EXPECT_FLOAT_EQ(form->skyClearCloudsContrails->value(), 7.0f);
    EXPECT_EQ(form->mainQuality->currentIndex(), 0);
    // The custom size shows, with its ratio.
    EXPECT_FALSE(form->outputResolutionWidget->isHidden());
    EXPECT_EQ(form->outputWidth->text(), "1000");
    EXPECT_NEAR(window->aspectRatio(), 2.0f, 1e-6);
    // The window's own switch is not sent back to it, but reaches the plug-in.
    EXPECT_EQ(std::count(plugin.calls.begin(), plugin.calls.end(), "syncPreset night-id"), 1);
    EXPECT_EQ(std::count_if(plugin.calls.begin(), plugin.calls.end(),
                            [](std::string const& call) { return call.rfind("modifyPreset", 0) == 0; }),
              0)
        << "applying a preset stores nothing";

    // Back to Day: the defaults again.
    clickRow("Day");
    EXPECT_TRUE(static_cast<Settings::VisualSettings&>(settings()) == Settings::VisualSettings());
    EXPECT_FLOAT_EQ(form->imageSaturation->value(), 100.0f);
}

// A sky box image shows in its file field with a thumbnail; the field's remove button clears it,
// and with it the setting and the sky box's own controls. The output folder is a field alike.
TEST_F(VisualSettingsWindow, AChosenSkyBoxIsClearedWithTheFieldsRemoveButton)
{
    auto* const form = window->form();
    QTabBar* const tabs = form->tabWidget->tabBar();
    for (int tab = 0; tab < tabs->count(); ++tab) {
        if (tabs->tabText(tab) == "Sky") {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        }
    }
    form->skySource->setCurrentIndex(1);
    ASSERT_TRUE(form->skySkyboxWidget->isVisible());
    std::filesystem::path const file = vistrel::testing::runRoot() / "settings-panels-sky.png";
    QImage sky(64, 32, QImage::Format_RGB32);
    sky.fill(QColor(90, 140, 220));
    ASSERT_TRUE(sky.save(QString::fromStdString(file.string())));
    settings().SkyboxFile.set(file.string());
    EXPECT_EQ(form->skySkyboxFile->filePath().toStdString(), file.string());
    EXPECT_TRUE(form->skySkyboxFileWidget->isEnabled());

    auto* const remove = form->skySkyboxFile->findChild<QPushButton*>("fileRemoveButton");
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(testsupport::ProcessUntil([remove] { return remove->isVisible() && !remove->rect().isEmpty(); }));
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_TRUE(form->skySkyboxFile->isEmpty());
    EXPECT_EQ(settings().SkyboxFile.get(), "");
    EXPECT_FALSE(form->skySkyboxFileWidget->isEnabled());
    EXPECT_FALSE(remove->isVisible());

    EXPECT_EQ(form->outputImageFolder->metaObject()->className(), std::string("Vistrel::File"));
    settings().ScreenshotAutoFolder.set(folderForOutput());
    EXPECT_EQ(form->outputImageFolder->filePath().toStdString(), folderForOutput());
}

TEST_F(VisualSettingsWindow, AnEditGoesIntoTheActivePresetAndToThePlugin)
{
    clickRow("Night");
    plugin.calls.clear();
    window->form()->imageBloom->setValue(70.0f);
    EXPECT_FLOAT_EQ(settings().BloomIntensity.get(), 70.0f);
    ASSERT_FALSE(plugin.calls.empty());
    EXPECT_EQ(plugin.calls.back(), "modifyPreset Night");
    Settings::VisualSettings const stored = Settings::presetToVisualSettings(model.currentPreset().data);
    EXPECT_FLOAT_EQ(stored.BloomIntensity.get(), 70.0f);
    EXPECT_FLOAT_EQ(stored.Saturation.get(), 40.0f) << "the rest of the preset stays";
    // A preset switch from the host selects its row without applying it twice.
    plugin.calls.clear();
    model.syncPreset("day-id");
    EXPECT_EQ(window->currentItem()->id(), "day-id");
    EXPECT_TRUE(plugin.calls.empty()) << "a switch from the host goes nowhere back";
}

TEST_F(VisualSettingsWindow, DeletingTheActivePresetMakesAnotherOneActive)
{
    clickRow("Night");
    EXPECT_TRUE(window->deleteAction()->isEnabled());
    int const night = window->rowItem(0)->name() == "Night" ? 0 : 1;
    window->setContextItem(window->rowItem(night));
    window->onItemRemove();
    ASSERT_EQ(window->rowCount(), 1);
    EXPECT_FALSE(model.hasPreset("night-id"));
    ASSERT_TRUE(model.hasCurrentPreset()) << "edits still have a preset to go into";
    EXPECT_EQ(model.currentPreset().id, "day-id");
    EXPECT_TRUE(static_cast<Settings::VisualSettings&>(settings()) == Settings::VisualSettings());
    EXPECT_FALSE(window->deleteAction()->isEnabled()) << "the last preset stays";
    EXPECT_NE(std::find(plugin.calls.begin(), plugin.calls.end(), "deletePreset night-id"), plugin.calls.end());
}

TEST_F(VisualSettingsWindow, CopiesAndImportsGetTheFirstFreeName)
{
    window->setContextItem(window->rowItem(0)); // Day
    window->onItemDuplicate();
    window->onItemDuplicate();
    std::vector<std::string> names;
    for (auto const& preset : model.presets()) {
        names.push_back(preset.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Day", "Night", "Day Copy", "Day Copy 1"}));
    EXPECT_FALSE(model.hasCurrentPreset()) << "a copy does not become active";

    std::filesystem::path const folder = vistrel::testing::runRoot() / "preset-files";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Night.json") << Settings::visualSettingsToPreset(night);
    std::ofstream(folder / "Night.later.json") << Settings::visualSettingsToPreset(night);
    std::ofstream(folder / "Future.json") << R"({"Version": 3, "Settings": {}})";
    std::ofstream(folder / "Broken.json") << "{ not json";
    EXPECT_EQ(window->readPresetFile(QString::fromStdString((folder / "Night.json").string())).name, "Night 1");
    EXPECT_EQ(window->readPresetFile(QString::fromStdString((folder / "Night.later.json").string())).name, "Night 1")
        << "the base name ends at the first dot";
    EXPECT_THROW(window->readPresetFile(QString::fromStdString((folder / "Future.json").string())), std::exception);
    EXPECT_THROW(window->readPresetFile(QString::fromStdString((folder / "Broken.json").string())), std::exception);
    // What is no regular file within the bound is refused unread, without waiting on a FIFO.
    for (auto const& unreadable : vistrel::testing::makeUnreadableFiles(folder, "preset", 10u << 20)) {
        SCOPED_TRACE(unreadable.kind);
        EXPECT_THROW(window->readPresetFile(QString::fromStdString(unreadable.path.string())), std::runtime_error);
    }
    std::size_t const before = model.presets().size();
    window->importPresetFile(QString::fromStdString((folder / "Night.json").string()));
    ASSERT_EQ(model.presets().size(), before + 1);
    EXPECT_EQ(model.presets().back().name, "Night 1");
    EXPECT_EQ(model.currentPreset().name, "Night 1") << "an import becomes the active preset";
    EXPECT_TRUE(static_cast<Settings::VisualSettings&>(settings()) == night);
}

// A person chooses Night, turns its bloom up and creates the preset "Evening" with the list's
// button, typing its name and Return: the new preset holds what the controls show (Night's values
// with that bloom), not the defaults, and becomes the active one. The header above the controls
// names the preset chosen each time.
TEST_F(VisualSettingsWindow, ANewPresetHoldsTheShownSettingsAndTheHeaderNamesTheChosenPreset)
{
    auto* const form = window->form();
    form->listPanel->show();
    clickRow("Night");
    EXPECT_EQ(form->title->text(), "Night");
    form->imageBloom->setValue(70.0f);

    QTest::mouseClick(form->createPreset, Qt::LeftButton);
    auto* const editor = window->createItem()->findChild<QLineEdit*>("editor");
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(testsupport::ProcessUntil([editor] { return editor->isVisible(); }));
    QTest::keyClicks(editor, "Evening");
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(model.hasCurrentPreset());
    EXPECT_EQ(model.currentPreset().name, "Evening");
    Settings::VisualSettings const stored = Settings::presetToVisualSettings(model.currentPreset().data);
    EXPECT_FLOAT_EQ(stored.BloomIntensity.get(), 70.0f) << "the bloom as it was turned";
    EXPECT_FLOAT_EQ(stored.Saturation.get(), 40.0f) << "Night's other values";
    EXPECT_EQ(stored.RenderingStyle.get(), BasicTypes::RenderingStyle::White);
    EXPECT_FLOAT_EQ(settings().BloomIntensity.get(), 70.0f) << "the picture stays as it was";
    EXPECT_EQ(form->title->text(), "Evening");
    EXPECT_NE(std::find(plugin.calls.begin(), plugin.calls.end(), "addPreset Evening"), plugin.calls.end());

    clickRow("Day");
    EXPECT_EQ(form->title->text(), "Day");
    EXPECT_FLOAT_EQ(settings().BloomIntensity.get(), Settings::VisualSettings().BloomIntensity.get());
}

TEST_F(VisualSettingsWindow, APresetSavedAsAFileOntoAFullDiskKeepsTheEarlierFileAndSaysWhy)
{
    std::filesystem::path const folder = vistrel::testing::runRoot() / "preset-saved";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    QString const file = QString::fromStdString((folder / "Night.json").string());
    int const row = window->rowItem(0)->name() == "Night" ? 0 : 1;
    // The row's context menu (a right click), then its "Save as file..." entry.
    auto const saveAsFile = [&] {
        Gui::VisualSettingsItem* item = window->rowItem(row);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, item->rect().center(),
                                    item->mapToGlobal(item->rect().center()));
        QApplication::sendEvent(item, &menuEvent);
        QMenu* menu = window->contextMenu();
        ASSERT_TRUE(testsupport::ProcessUntil([menu] { return menu->isVisible(); }));
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("Save as file...")) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        }
        FAIL() << "no Save as file... entry";
    };
    auto answer = testsupport::AnswerNextFileDialog(file);
    saveAsFile();
    ASSERT_TRUE(testsupport::ProcessUntil([&] { return std::filesystem::exists(folder / "Night.json"); }));
    std::ifstream in(folder / "Night.json");
    std::string const earlier((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(Settings::presetToVisualSettings(earlier) == night);

    QString shown;
    {
        vistrel::testing::DiskFull const full;
        answer = testsupport::AnswerNextFileDialog(file);
        // The chooser asks first whether to replace the file (yes), then the error is shown.
        QTimer boxes;
        QObject::connect(&boxes, &QTimer::timeout, [&shown, &boxes] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            if (QAbstractButton* replace = box->button(QMessageBox::Yes)) {
                replace->click();
                return;
            }
            shown = box->windowTitle() + "|" + box->text();
            boxes.stop();
            box->button(QMessageBox::Ok)->click();
        });
        boxes.start(10);
        saveAsFile();
        ASSERT_TRUE(testsupport::ProcessUntil([&shown] { return !shown.isEmpty(); }));
    }
    EXPECT_TRUE(shown.startsWith("File write error|Can't open requested file for writing\n")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("File too large")) << shown.toStdString();
    std::ifstream again(folder / "Night.json");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), earlier);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

// The preset list, shown with its button beside the controls, widens the window: a window near
// the screen's right edge stays on the screen, and so does the narrower one when the list goes.
TEST_F(VisualSettingsWindow, ThePresetListKeepsTheWindowOnTheScreen)
{
    QRect const area = window->screen()->availableGeometry();
    QPushButton* const toggle = window->findChild<QPushButton*>("delimiter");
    ASSERT_NE(toggle, nullptr);
    window->move(area.right() + 1 - window->frameGeometry().width(), area.top());
    int const narrow = window->frameGeometry().width();
    for (bool const shown : {true, false}) {
        QTest::mouseClick(toggle, Qt::LeftButton);
        QCoreApplication::processEvents();
        QRect const frame = window->frameGeometry();
        EXPECT_EQ(window->findChild<QWidget*>("listPanel")->isVisible(), shown);
        if (shown) {
            EXPECT_GT(frame.width(), narrow) << "the list widens the window";
        }
        EXPECT_GE(frame.left(), area.left()) << "shown " << shown;
        EXPECT_TRUE(frame.right() <= area.right() || frame.left() == area.left())
            << "shown " << shown << ": " << frame.left() << ".." << frame.right() << " on " << area.right();
    }
}

TEST_F(VisualSettingsWindow, TheLightViewLimitsStayTenApartAndOrthographicHidesTheLens)
{
    auto const* form = window->form();
    form->mainScaleMaximum->setValue(505.0f);
    form->mainScaleMinimum->setValue(501.0f);
    EXPECT_FLOAT_EQ(settings().LightViewMaximum.get(), 511.0f);
    form->mainScaleMinimum->setValue(500.0f);
    form->mainScaleMaximum->setValue(100.0f);
    EXPECT_FLOAT_EQ(settings().LightViewMinimum.get(), 90.0f);
    form->mainCameraProjection->setCurrentIndex(2);
    EXPECT_TRUE(form->mainCameraProjectionWidget->isHidden());
    EXPECT_FALSE(form->atmosphereFogHeight->isEnabled());
    form->mainCameraProjection->setCurrentIndex(0);
    EXPECT_FALSE(form->mainCameraProjectionWidget->isHidden());
    EXPECT_TRUE(form->atmosphereFogHeight->isEnabled());
}

// A preset renamed in place from its context menu's "Rename": while the name is typed the editor
// says what is wrong with an empty or a taken one, Return with a taken name keeps the old name,
// and Return with a free one renames the preset in the list, in the model and to the plug-in.
TEST_F(VisualSettingsWindow, RenamingInPlaceRefusesAnEmptyOrTakenNameAndTakesAFreeOne)
{
    window->form()->listPanel->show();
    const auto renameFromTheMenu = [&](std::string const& name) -> Gui::VisualSettingsItem* {
        for (int row = 0; row < window->rowCount(); ++row) {
            Gui::VisualSettingsItem* item = window->rowItem(row);
            if (item->name() != name) {
                continue;
            }
            // What the window system sends on a right click over the row.
            QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(8, 8), item->mapToGlobal(QPoint(8, 8)));
            QCoreApplication::sendEvent(item, &rightClick);
            auto* menu = window->findChild<QMenu*>(QStringLiteral("vsettingsMenu"));
            EXPECT_NE(menu, nullptr);
            if (menu == nullptr || !QTest::qWaitForWindowExposed(menu)) {
                return nullptr;
            }
            for (QAction* action : menu->actions()) {
                if (action->text() == QStringLiteral("Rename")) {
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                }
            }
            return item;
        }
        ADD_FAILURE() << "no row " << name;
        return nullptr;
    };

    Gui::VisualSettingsItem* night = renameFromTheMenu("Night");
    ASSERT_NE(night, nullptr);
    QLineEdit* editor = night->editor();
    ASSERT_TRUE(editor->isVisible()) << "the name is edited in place";
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(night->message()->text(), QStringLiteral("Please enter a name"));
    QTest::keyClicks(editor, QStringLiteral("Day"));
    EXPECT_EQ(night->message()->text(), QStringLiteral("Preset name already exists"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(night->name(), "Night") << "a taken name keeps the old one";
    EXPECT_FALSE(editor->isVisible());

    night = renameFromTheMenu("Night");
    ASSERT_NE(night, nullptr);
    QTest::keyClicks(night->editor(), QStringLiteral("Evening"));
    EXPECT_EQ(night->message()->text(), QStringLiteral("Press ENTER to confirm"));
    QTest::keyClick(night->editor(), Qt::Key_Return);
    EXPECT_EQ(night->name(), "Evening");
    ASSERT_TRUE(model.hasPreset("night-id"));
    EXPECT_EQ(model.preset("night-id").name, "Evening");
    EXPECT_NE(std::find(plugin.calls.begin(), plugin.calls.end(), "modifyPreset Evening"), plugin.calls.end());
}

TEST(InputSettingsWindow, TheHotKeyIsRecordedClearedAndAnnounced)
{
    resetSettings();
    Gui::RendererSettingsView window(nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy announced(&window, &Gui::RendererSettingsView::screenshotHotkeyChanged);
    EXPECT_EQ(window.hotkey->text(), "Shift+F11");
    EXPECT_FLOAT_EQ(window.mouseSpeed->value(), 1.0f);
    EXPECT_FLOAT_EQ(window.spectatorHeight->value(), 1.68f);

    QTest::mouseClick(window.hotkey, Qt::RightButton);
    EXPECT_FALSE(window.capturing()) << "only the left button starts a capture";
    QTest::mouseClick(window.hotkey, Qt::LeftButton);
    ASSERT_TRUE(window.capturing());
    EXPECT_EQ(window.hotkey->text(), "[Press a key]");
    EXPECT_TRUE(window.process(Qt::ControlModifier, Qt::Key_Control));
    EXPECT_EQ(window.hotkey->text(), "Ctrl+") << "a lone modifier shows as itself";
    QTest::keyClick(&window, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_FALSE(window.capturing());
    EXPECT_EQ(window.hotkey->text(), "Shift+F11") << "Escape saves nothing";
    EXPECT_EQ(announced.count(), 0);

    QTest::mouseClick(window.hotkey, Qt::LeftButton);
    QTest::keyClick(&window, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(window.capturing()) << "the keypad Enter is ignored";
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(settings().ScreenshotHotKeyModifierKeys.get(), 0x04000000u);
    EXPECT_EQ(settings().ScreenshotHotKeyPureKey.get(), 0x53u);
    EXPECT_EQ(window.hotkey->text(), "Ctrl+S");
    EXPECT_EQ(announced.count(), 1);

    QTest::mouseClick(window.hotkeyClear, Qt::LeftButton);
    EXPECT_EQ(window.hotkey->text(), "[None]");
    EXPECT_EQ(settings().ScreenshotHotKeyPureKey.get(), 0u);
    EXPECT_EQ(settings().ScreenshotHotKeyModifierKeys.get(), 0u);
    QTest::mouseClick(window.hotkeyClear, Qt::LeftButton);
    EXPECT_EQ(announced.count(), 3) << "Clear announces every time";

    // The bound controls write their settings and follow them.
    window.mouseSpeed->setValue(2.5f);
    EXPECT_FLOAT_EQ(settings().MouseSpeedMultiplier.get(), 2.5f);
    settings().MouseInvertY.set(true);
    EXPECT_TRUE(window.invertMouseY->isChecked());
    EXPECT_FALSE(window.invertSpaceMouse->isEnabled());
    resetSettings();
}

// A widget that counts the hover entries that reach it.
class HoverCounter final : public QWidget {
public:
    int entered = 0;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::HoverEnter) {
            ++entered;
        }
        return QWidget::event(event);
    }
};

TEST(GeneralSettingsWindow, SwitchesWriteTheirSettingsAndHoverReachesOtherWindows)
{
    resetSettings();
    auto window = std::make_unique<Gui::GeneralSettingsView>(&settings(), nullptr);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    for (QCheckBox* box : {window->isAutoResolution, window->isAutoUpsampling, window->isGrassCarpetRendering,
                           window->isRestmode, window->isShowFirstSteps}) {
        EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
    }
    EXPECT_FALSE(window->isNotifiedOnPreviewReleases->isChecked());
    EXPECT_FALSE(window->tabWidget->tabBar()->isVisible());
    EXPECT_EQ(window->port->text(), "0");

    QTest::mouseClick(window->isRestmode, Qt::LeftButton, {}, QPoint(8, window->isRestmode->height() / 2));
    EXPECT_FALSE(settings().RestMode.get());
    settings().ShowFirstTips.set(false);
    EXPECT_FALSE(window->isShowFirstSteps->isChecked());

    // Hovering another window's widget is not taken by this window's hint line.
    HoverCounter other;
    QHoverEvent enter(QEvent::HoverEnter, QPointF(1, 1), QPointF(-1, -1));
    QApplication::sendEvent(&other, &enter);
    EXPECT_EQ(other.entered, 1);
    QHoverEvent onSwitch(QEvent::HoverEnter, QPointF(1, 1), QPointF(-1, -1));
    QApplication::sendEvent(window->isRestmode, &onSwitch);
    QTest::qWait(20);
    EXPECT_FALSE(window->statusBarLabel->text().isEmpty()) << "the switch's hint shows";

    // The window may go before the setting changes again.
    window.reset();
    settings().ShowFirstTips.set(true);
    resetSettings();
}

} // namespace SettingsPanelsTests
