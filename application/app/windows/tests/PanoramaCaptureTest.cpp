// The toolbar's panorama command against a headless renderer: the captured image becomes a new
// panorama entry with the camera pose of the click and the host document's name, kept beside the
// stills under the document's name and the time with a message that says where, and a stereo
// capture, which the renderer bridge refuses, adds nothing.
#include <gtest/gtest.h>

#include "CapturingLogger.h"
#include "GuiTestSupport.h"
#include "HeadlessRenderer.h"
#include "Include/Shared/ViewManagement/Document.h"
#include "WindowsTestSupport.h"
#include "windows/uploads/CapturePanoramaCommand.h"
#include "windows/uploads/PanoramaProviderImpl.h"
#include "settings/Settings.h"

#include <QImage>

#include <regex>

namespace Vistrel::panelstests {
namespace {

using Sketchup::Plugin::Commands::CapturePanoramaMonoCommand;
using Sketchup::Plugin::Commands::CapturePanoramaStereoCommand;

class PanoramaCaptureTest : public testing::HeadlessRenderer {
protected:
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
    Api::SetCameraParams(camera, static_cast<CameraTransitionFlags>(0));
    DependencyManager::RegisterShared(std::make_shared<ViewManagement::Document>(
        ViewManagement::Document{"doc-1", "Harbour Hall", "/models/hall.skp", true}));
    int changes = 0;
    m_panoramas->changedEvent([&] { ++changes; });

    CapturePanoramaMonoCommand mono(nullptr, renderer, nullptr);
    EXPECT_TRUE(mono.Title().empty());
    EXPECT_TRUE(mono.IsEnabled());
    mono.Execute();
    ASSERT_TRUE(ProcessUntil([&] { return changes == 2; }, std::chrono::seconds(60)));
    std::list<Panorama::PanoramaData> const entries = ResultOf(m_panoramas->allItems());
    ASSERT_EQ(entries.size(), 1U);
    Panorama::PanoramaData const& entry = entries.front();
    EXPECT_EQ(entry.projectName, "Harbour Hall");
    EXPECT_EQ(entry.view.position, Vector3(1, 2, 3));
    EXPECT_TRUE(std::filesystem::exists(entry.filepath));
    EXPECT_GT(std::filesystem::file_size(entry.filepath), 0U);
}

TEST_F(PanoramaCaptureTest, ThePanoramaIsKeptBesideTheStillsUnderTheDocumentsNameAndTheTime)
{
    std::filesystem::path const stills = FreshFolder("stills");
    Settings::Settings& settings = *Dependency<Settings::Settings>();
    std::string const folderBefore = settings.ScreenshotAutoFolder.get();
    settings.ScreenshotAutoFolder.set(stills.string());
    DependencyManager::RegisterShared(std::make_shared<ViewManagement::Document>(
        ViewManagement::Document{"doc-1", "Harbour Hall", "/models/hall.skp", true}));
    testsupport::LogCapture capture;
    guitests::ModalTimeout const closesTheMessage(50);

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
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(Panorama_Harbour Hall_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.jpg)")))
        << name;
    QImage const image(QString::fromStdString(kept.string()));
    EXPECT_EQ(image.width(), 128);
    EXPECT_EQ(image.height(), 64);
    EXPECT_EQ(told, "The panorama is saved as \"" + name + "\" in the folder " + stills.string()
                        + ". The Manage Uploads window lists it.");
    EXPECT_TRUE(std::filesystem::is_empty(m_panoramas->imageFolder())) << "no second copy in the data folder";
    settings.ScreenshotAutoFolder.set(folderBefore);
}

TEST_F(PanoramaCaptureTest, AStereoCaptureIsRefusedAndAddsNothing)
{
    CapturePanoramaStereoCommand stereo(nullptr, renderer, nullptr);
    stereo.Execute();
    ASSERT_TRUE(settle(Api::CurrentTask()));
    QCoreApplication::processEvents();
    EXPECT_TRUE(ResultOf(m_panoramas->allItems()).empty());
}

} // namespace
} // namespace Vistrel::panelstests
