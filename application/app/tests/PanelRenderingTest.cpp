// The settings and batch windows over a renderer in this process (headless, validation layer
// on): moving the sun brightness slider changes the renderer's variable and the rendered
// pixels, and the batch rendering dialog renders the chosen views into files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "HeadlessRenderer.h"
#include "gui/NegativeSlider.h"
#include "gui/Value.h"
#include "windows/BatchRendering.h"
#include "windows/BatchRenderingItem.h"
#include "windows/Ui_VisualSettingsView.h"
#include "windows/VisualSettingsView.h"
#include "render/ScreenshotCommands.h"
#include "services/DependencyManager.h"
#include "settings/HorizonTexturesProvider.h"
#include "settings/RendererSettingsSetter.h"
#include "settings/RendererSettingsUpdater.h"
#include "settings/Settings.h"
#include "state/HmdState.h"
#include "state/ViewportInformationProvider.h"
#include "views/RendererVisualHandler.h"
#include "views/ViewManagement.h"

using namespace Vistrel;

namespace PanelRenderingTests {

class Started final : public RendererApi::IVistrelInstance {
public:
    bool IsRunning() override { return true; }
    std::unique_ptr<RendererApi::IVistrelApiScope> BeginApiScope() override { return nullptr; }
};

// The renderer with the settings updater and the views model as the core builds them.
class PanelsOnTheRenderer : public Vistrel::testing::HeadlessRenderer {
protected:
    void SetUp() override
    {
        HeadlessRenderer::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // Small captures at the lowest quality: the updater sends these over the fixture's own.
        settings().ScreenshotResolution.set(BasicTypes::ScreenshotResolution::Custom);
        settings().ScreenshotResolutionX.set(40u);
        settings().ScreenshotResolutionY.set(30u);
        settings().RenderQuality.set(BasicTypes::RenderQuality::Draft);
        visual = View::CreateRendererVisualHandler(renderer);
        setter = std::make_unique<Settings::RendererSettingsSetter>(
            renderer, [](std::string const& name, std::string const& value) { Api::SetProperty(name, value); });
        updater = Settings::createRendererSettingsUpdater(&settings(), &viewport, headset, &horizons, setter.get(),
                                                          &started, visual.get());
        started.OnVistrelStarted.call();
        model = std::make_shared<ViewModel::ViewManagement>(nullptr, visual.get(), &settings(), &viewport);
        DependencyManager::RegisterWeak<ViewModel::ViewManagement>(model);
    }
    void TearDown() override
    {
        static_cast<Settings::VisualSettings&>(settings()) = Settings::VisualSettings();
        updater.reset();
        HeadlessRenderer::TearDown();
    }
    static Settings::Settings& settings() { return *Dependency<Settings::Settings>(); }

    QImage capture(std::string const& name)
    {
        // A few frames for the change to settle into the image.
        Vistrel_WaitForNumFramesRendered(handle, 3);
        std::filesystem::path const file = folder / name;
        Task<String> shot = Api::CaptureScreenshot(String(file.string()));
        EXPECT_TRUE(settle(shot));
        return QImage(QString::fromStdString(file.string()));
    }

    std::shared_ptr<View::IRendererVisualHandler> visual;
    std::unique_ptr<Settings::RendererSettingsSetter> setter;
    std::shared_ptr<Settings::RendererSettingsUpdater> updater;
    std::shared_ptr<Hmd::HmdState> headset = std::make_shared<Hmd::HmdState>();
    ViewportInformationProvider viewport;
    Settings::HorizonTexturesProvider horizons{nullptr};
    Started started;
    std::shared_ptr<ViewModel::ViewManagement> model;
};

double brightness(QImage const& image)
{
    double sum = 0.0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            QColor const colour = image.pixelColor(x, y);
            sum += colour.redF() + colour.greenF() + colour.blueF();
        }
    }
    return sum / (3.0 * image.width() * image.height());
}

TEST_F(PanelsOnTheRenderer, TheSunBrightnessSliderChangesTheVariableAndThePixels)
{
    Gui::VisualSettingsView window(nullptr, nullptr, nullptr);
    window.bind(model.get());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.form()->tabWidget->setCurrentIndex(2);
    settings().AutoExposure.set(false);
    QImage const before = capture("before.png");
    ASSERT_FALSE(before.isNull());

    NegativeSlider* slider = window.form()->atmosphereSunBrightness->slider();
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_FLOAT_EQ(settings().SunPower.get(), 500.0f);
    EXPECT_NEAR(std::stof(std::string(Api::GetProperty("g_SunPower", false))), 5.0f, 1e-4);
    QImage const after = capture("after.png");
    ASSERT_FALSE(after.isNull());
    EXPECT_GT(brightness(after), brightness(before) + 0.01) << brightness(before) << " " << brightness(after);
}

TEST_F(PanelsOnTheRenderer, TheBatchDialogRendersTheChosenViewsIntoFiles)
{
    model->addDocument(Vistrel::ViewManagement::Document{"doc-1", "House", "", false});
    model->selectDocument("doc-1");
    for (char const* name : {"North", "South", "Roof"}) {
        Vistrel::ViewManagement::View view;
        view.Id = std::string("id-") + name;
        view.Name = name;
        view.DocumentId = "doc-1";
        view.CameraPose.Orientation.w = 1.0;
        view.CameraPose.Position.z = view.Name.size();
        view.Favorite = view.Name == "South";
        model->addView(view);
    }
    Task<void> batch;
    std::vector<std::string> chosen;
    Gui::BatchRendering dialog(model.get(), nullptr, [&](QWidget*, std::vector<std::string> const& ids) {
        chosen = ids;
        batch = Commands::batchScreenshotsInto(folder, ids);
    });
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_EQ(dialog.rows().size(), 3u);
    EXPECT_FALSE(dialog.renderButton()->isEnabled());
    QTest::mouseClick(dialog.rows()[0], Qt::LeftButton);
    EXPECT_EQ(dialog.header()->checkBox()->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(dialog.renderButton()->isEnabled());
    QTest::mouseClick(dialog.rows()[2], Qt::LeftButton);
    QTest::mouseClick(dialog.renderButton(), Qt::LeftButton);
    EXPECT_EQ(chosen, (std::vector<std::string>{"id-North", "id-Roof"}));
    ASSERT_TRUE(settle(batch));
    ASSERT_FALSE(batch.isRejected()) << (batch.error() != nullptr ? batch.error()->what() : "");
    std::vector<std::string> files;
    for (auto const& entry : std::filesystem::directory_iterator(folder)) {
        files.push_back(entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 2u);
    EXPECT_NE(files[0].find("_North.png"), std::string::npos) << files[0];
    EXPECT_NE(files[1].find("_Roof.png"), std::string::npos) << files[1];

    // Shown again: the rows anew, none chosen.
    dialog.hide();
    dialog.show();
    EXPECT_EQ(dialog.rows().size(), 3u);
    EXPECT_FALSE(dialog.rows()[0]->isSelected());
    EXPECT_FALSE(dialog.renderButton()->isEnabled());
    // The header's menu button opens the menu at the pointer; the entry is clicked once it shows
    // (the menu waits for the person in its own event loop).
    auto const choose = [&dialog](QString const& entry) {
        QTimer::singleShot(0, [entry] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << "no menu is open";
            for (QAction* action : menu->actions()) {
                if (action->text() == entry) {
                    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
                    return;
                }
            }
            menu->close();
            ADD_FAILURE() << "the menu shows no " << entry.toStdString();
        });
        QTest::mouseClick(dialog.header()->findChild<QToolButton*>(QStringLiteral("batchMenu")), Qt::LeftButton);
    };
    // Choosing the favourites leaves exactly them chosen.
    QTest::mouseClick(dialog.rows()[0]->nameLabel(), Qt::LeftButton);
    ASSERT_TRUE(dialog.rows()[0]->isSelected());
    choose(QStringLiteral("Select favorites in project"));
    EXPECT_FALSE(dialog.rows()[0]->isSelected());
    EXPECT_TRUE(dialog.rows()[1]->isSelected());
    EXPECT_FALSE(dialog.rows()[2]->isSelected());
    EXPECT_EQ(dialog.header()->checkBox()->checkState(), Qt::PartiallyChecked);
    choose(QStringLiteral("Select all in project"));
    EXPECT_TRUE(dialog.rows()[0]->isSelected() && dialog.rows()[2]->isSelected());
    EXPECT_EQ(dialog.header()->checkBox()->checkState(), Qt::Checked);
}

} // namespace PanelRenderingTests
