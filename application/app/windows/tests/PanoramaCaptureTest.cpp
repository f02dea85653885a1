// The toolbar's panorama command against a headless renderer: the captured image becomes a new
// panorama entry with the camera pose of the click and the host document's name, kept beside the
// stills under the current view's name (else the document's) and the time with a message that
// says where, and a stereo capture, which the renderer bridge refuses, adds nothing.
#include <gtest/gtest.h>

#include "CapturingLogger.h"
#include "GuiTestSupport.h"
#include "HeadlessRenderer.h"
#include "Include/Shared/ViewManagement/Document.h"
#include "WindowsTestSupport.h"
#include "windows/uploads/CapturePanoramaCommand.h"
#include "windows/uploads/PanoramaProviderImpl.h"
#include "settings/Settings.h"
#include "settings/VisualSettings.h"
#include "views/RendererVisualHandler.h"
#include "views/ViewManagement.h"

#include <QImage>

#include <regex>

namespace Vistrel::panelstests {
namespace {

using Sketchup::Plugin::Commands::CapturePanoramaMonoCommand;
using Sketchup::Plugin::Commands::CapturePanoramaStereoCommand;

// The fixture gives a headless renderer and a panorama provider on a fresh folder to the capture
// commands, which take no provider as an argument and find it through DependencyManager. A test
// prepares the camera, the document or the settings, runs a command and then pumps events until a
// change event or a log line shows that the capture has been stored. The results are read back
// from m_panoramas, the same object the command has written to. The parameterised fixture below
// adds the view model that supplies a view's name.
class PanoramaCaptureTest : public testing::HeadlessRenderer {
protected:
    // The base goes first because command() talks to the renderer that it starts. The provider
    // needs no such order, as its member initialiser has already built it when SetUp runs.
    void SetUp() override
    {
        HeadlessRenderer::SetUp();
        // The smallest panorama that still stitches whole: twelve slices, each converged over
        // two frames (nothing here looks at its pixels).
        command(L"pa_resolution 64");
        command(L"pa_pixelCopyRatio 0.2");
        command(L"r_rollingAverageConvergenceFrames 2");
        DependencyManager::RegisterShared<Panorama::PanoramaProvider>(m_panoramas);
    }
    // The registrations are dropped before the renderer shuts down. The document is registered by
    // the tests that need one, yet it is deregistered here for all of them, so this call also runs
    // after the stereo test, which registers none.
    void TearDown() override
    {
        DependencyManager::Deregister<Panorama::PanoramaProvider>();
        DependencyManager::Deregister<ViewManagement::Document>();
        HeadlessRenderer::TearDown();
    }

    std::shared_ptr<Panorama::PanoramaProviderImpl> m_panoramas =
        std::make_shared<Panorama::PanoramaProviderImpl>(FreshFolder("capture"));
};

TEST_F(PanoramaCaptureTest, ACapturedPanoramaBecomesAnEntryWithTheCameraOfTheClick)
{
    CameraParams camera;
    camera.setPosition(1.0f, 2.0f, 3.0f);
    camera.setOrientationQuat(1.0f, 0.0f, 0.0f, 0.0f);
    // The pose is set before the command runs, as the entry must carry the camera of that moment.
    // The values 1, 2 and 3 are exact as floats, so the entry's position can be compared for
    // equality further down.
    Api::SetCameraParams(camera, static_cast<CameraTransitionFlags>(0));
    DependencyManager::RegisterShared(std::make_shared<ViewManagement::Document>(
        ViewManagement::Document{"doc-1", "Harbour Hall", "/models/hall.skp", true}));
    int changes = 0;
    m_panoramas->changedEvent([&] { ++changes; });

    CapturePanoramaMonoCommand mono(nullptr, renderer, nullptr);
    EXPECT_TRUE(mono.Title().empty());
    EXPECT_TRUE(mono.IsEnabled());
    mono.Execute();
    // One capture raises two change events here. The condition is an equality, so a command that
    // raised a third event before the next check would keep it false until the minute is over;
    // change the number together with the command.
    ASSERT_TRUE(ProcessUntil([&] { return changes == 2; }, std::chrono::seconds(60)));
    std::list<Panorama::PanoramaData> const entries = ResultOf(m_panoramas->allItems());
    ASSERT_EQ(entries.size(), 1U);
    Panorama::PanoramaData const& entry = entries.front();
    EXPECT_EQ(entry.projectName, "Harbour Hall");
    EXPECT_EQ(entry.view.position, Vector3(1, 2, 3));
    EXPECT_TRUE(std::filesystem::exists(entry.filepath));
    EXPECT_GT(std::filesystem::file_size(entry.filepath), 0U);
}

// The name a panorama is kept under: the current view's when one is chosen, else the document's.
struct KeptName {
    char const* label;
    // Null means that no view is added or selected, so the name has to come from the document.
    char const* currentView;
    char const* name;
};

// GoogleTest finds this function by its argument's namespace, so it has to stay beside KeptName.
void PrintTo(KeptName const& c, std::ostream* out)
{
    *out << c.name;
}

// The parameter interface is added as a second base instead of using TestWithParam, because the
// capture fixture already derives from GoogleTest's Test and must not inherit it twice.
class PanoramaKeptName : public PanoramaCaptureTest, public ::testing::WithParamInterface<KeptName> {
protected:
    // The order follows the raw pointers: the view model was given visual.get(), so it is released
    // before the handler, and the handler, made from the renderer, goes before the base class
    // stops that renderer.
    void TearDown() override
    {
        DependencyManager::Deregister<ViewModel::ViewManagement>();
        visual.reset();
        PanoramaCaptureTest::TearDown();
    }

    std::shared_ptr<View::IRendererVisualHandler> visual;
    Settings::VisualSettings visualSettings;
};

TEST_P(PanoramaKeptName, ThePanoramaIsKeptBesideTheStillsUnderTheNameAndTheTime)
{
    std::filesystem::path const stills = FreshFolder("stills");
    Settings::Settings& settings = *Dependency<Settings::Settings>();
    std::string const folderBefore = settings.ScreenshotAutoFolder.get();
    settings.ScreenshotAutoFolder.set(stills.string());
    ViewManagement::Document const document{"doc-1", "Harbour Hall", "/models/hall.skp", true};
    DependencyManager::RegisterShared(std::make_shared<ViewManagement::Document>(document));
    visual = View::CreateRendererVisualHandler(renderer);
    auto const views = std::make_shared<ViewModel::ViewManagement>(nullptr, visual.get(), &visualSettings, nullptr);
    DependencyManager::RegisterShared<ViewModel::ViewManagement>(views);
    views->addDocument(document);
    if (GetParam().currentView != nullptr) {
        ViewManagement::View view;
        view.Id = "v-1";
        view.Name = GetParam().currentView;
        view.DocumentId = document.Id;
        view.CameraPose.Position = {1.0, 2.0, 1.5};
        view.CameraPose.Orientation = {0.0, 0.0, 0.0, 1.0};
        views->addView(view);
        // A view is selected by its Id, so it has to be added first. The document is still
        // registered at this point with a name of its own, which shows that the view's name wins
        // over it.
        views->selectView(view.Id);
    }
    testsupport::LogCapture capture;
    // Both helpers are in place before the command runs: the capture so that the message's log
    // line is not missed, the timeout so that an open message box cannot hold up the test.
    guitests::ModalTimeout const closesTheMessage(50);

    // The command is a temporary that is gone at the end of this statement, while the capture is
    // still awaited below, so finishing it must not depend on the command object.
    CapturePanoramaMonoCommand(nullptr, renderer, nullptr).Execute();
    std::string told;
    ASSERT_TRUE(ProcessUntil(
        [&] {
            for (std::string const& line : capture.logger().texts()) {
                if (line.rfind("The panorama is saved as ", 0) == 0) {
                    told = line;
                }
            }
            return !told.empty();
        },
        std::chrono::seconds(60)));
    std::list<Panorama::PanoramaData> const entries = ResultOf(m_panoramas->allItems());
    ASSERT_EQ(entries.size(), 1U);
    std::filesystem::path const kept = std::filesystem::u8path(entries.front().filepath);
    EXPECT_EQ(kept.parent_path(), stills);
    std::string const name = kept.filename().string();
    // The whole file name has to match, so a suffix such as " (2)" would fail. With the view
    // chosen it starts with "Panorama_Garden Gate_", followed by the date and the time, both
    // written with hyphens.
    EXPECT_TRUE(std::regex_match(
        name, std::regex(std::string("Panorama_") + GetParam().name + R"(_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.jpg)")))
        << name;
    QImage const image(QString::fromStdString(kept.string()));
    // The width is twice the height: pa_resolution 64 from SetUp gives 128 x 64.
    EXPECT_EQ(image.width(), 128);
    EXPECT_EQ(image.height(), 64);
    EXPECT_EQ(told, "The panorama is saved as \"" + name + "\" in the folder " + stills.string()
                        + ". The Manage Uploads window lists it.");
    EXPECT_TRUE(std::filesystem::is_empty(m_panoramas->imageFolder())) << "no second copy in the data folder";
    settings.ScreenshotAutoFolder.set(folderBefore);
}

INSTANTIATE_TEST_SUITE_P(ViewOrDocument, PanoramaKeptName,
                         ::testing::Values(KeptName{"TheDocumentsWithoutAView", nullptr, "Harbour Hall"},
                                           KeptName{"TheCurrentViews", "Garden Gate", "Garden Gate"}),
                         [](::testing::TestParamInfo<KeptName> const& info) { return std::string(info.param.label); });

TEST_F(PanoramaCaptureTest, AStereoCaptureIsRefusedAndAddsNothing)
{
    CapturePanoramaStereoCommand stereo(nullptr, renderer, nullptr);
    stereo.Execute();
    // An empty list proves something only after the work is over, so the renderer's task is
    // settled first and the events it may have queued are then delivered.
    ASSERT_TRUE(settle(Api::CurrentTask()));
    QCoreApplication::processEvents();
    EXPECT_TRUE(ResultOf(m_panoramas->allItems()).empty());
}

} // namespace
} // namespace Vistrel::panelstests
