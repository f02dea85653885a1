// The key frames of the shown video path in the render window (under xvfb-run, with the
// validation layer on): each is drawn as a small camera model over the view, and one the viewer
// stands at (within its bounding sphere) fades out instead of filling the view; under a key frame
// that sets an optional value hangs its strip of icons, under one that sets none nothing; with the
// mouse over the path the hover camera stands just above it. As the viewer comes nearer a camera
// and steps back, the picture the window rests on shows it as faded as that distance makes it.

#include "WindowedEngine.h"

#include "capture/CaptureController.h"
#include "capture/VideoPathEditor.h"
#include "system/RenderWindow.h"

#include "foundation/threading/Event.h"
#include "input/InputBase.h"

#include <glm/geometric.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vistrel::renderer::system::keyframe_cameras_drawing_testing {

using testing::WindowedEngine;

constexpr uint16_t Width = 48;
constexpr uint16_t Height = 48;

class KeyframeCamerasDrawing : public WindowedEngine {
protected:
    KeyframeCamerasDrawing()
        : WindowedEngine(Width, Height)
    {
    }
    // The pixels of the middle eighth of the view (or of rows `fromRow` to `toRow` there) that
    // differ from `sky`.
    static int changedNearTheMiddle(const std::vector<glm::vec3>& sky, const std::vector<glm::vec3>& drawn,
                                    int fromRow = Height * 7 / 16, int toRow = Height * 9 / 16)
    {
        int changed = 0;
        for (int row = fromRow; row < toRow; ++row) {
            for (int column = Width * 6 / 16; column < Width * 10 / 16; ++column) {
                const size_t i = size_t(row) * Width + size_t(column);
                changed += glm::length(drawn[i] - sky[i]) > 0.1f ? 1 : 0;
            }
        }
        return changed;
    }
    // Pictures until `done` holds for one (the renderables are uploaded by the frames after a
    // change, so a loaded machine may take a few more of them); the last picture.
    std::vector<glm::vec3> pictureUntil(const std::function<bool(const std::vector<glm::vec3>&)>& done)
    {
        std::vector<glm::vec3> drawn = picture();
        for (int frames = 0; !done(drawn) && frames < ShowingFrames; frames += 4) {
            drawn = picture();
        }
        return drawn;
    }
};

TEST_F(KeyframeCamerasDrawing, AKeyFrameShowsAsACameraThatFadesWhenTheViewerStandsAtIt)
{
    // The first key frame 2 m in front of the viewer at eye height, the path going off along x.
    std::vector<capture::KeyFrame> keyframes(4);
    for (size_t i = 0; i < keyframes.size(); ++i) {
        keyframes[i].position = glm::vec3(10.0f * float(i), 1.7f, 0.0f);
    }
    standLookingAlongMinusZ(0.0f, 1.7f, 2.0f);
    capture::VideoPathEditor& editor = window->getCaptureController().getVideoPathEditor();
    editor.setVideoPath(capture::VideoPath(keyframes, std::nullopt, math::Easing::InOut, capture::CameraMode::Steady));
    const std::vector<glm::vec3> sky = picture();
    console("rec_showEditorUi 1");
    const std::vector<glm::vec3> shown =
        pictureUntil([&sky](const std::vector<glm::vec3>& drawn) { return changedNearTheMiddle(sky, drawn) > 4; });
    EXPECT_GT(changedNearTheMiddle(sky, shown), 4) << "the key frame's camera stands in the middle of the view";

    // Half a metre from it the model would fill the middle of the view; it is faded out.
    standLookingAlongMinusZ(0.0f, 1.7f, 0.45f);
    const std::vector<glm::vec3> near =
        pictureUntil([&sky](const std::vector<glm::vec3>& drawn) { return changedNearTheMiddle(sky, drawn) == 0; });
    EXPECT_EQ(changedNearTheMiddle(sky, near), 0) << "nothing of the model covers the sky";
}

TEST_F(KeyframeCamerasDrawing, TheRestingPictureShowsACameraAsFadedAsTheViewersDistanceMakesIt)
{
    // Nothing moves in a converged view but what the test moves: the window rests on it soon.
    console("r_exposureAdaptionSpeed 0");
    console("r_rollingAverageConvergenceFrames 2");
    std::vector<capture::KeyFrame> keyframes(4);
    for (size_t i = 0; i < keyframes.size(); ++i) {
        keyframes[i].position = glm::vec3(10.0f * float(i), 1.7f, 0.0f);
    }
    // Where the viewer stands, the picture the window rests on then (a view that never rests
    // fails).
    const auto restingPictureFrom = [this](float distance) {
        standLookingAlongMinusZ(0.0f, 1.7f, distance);
        auto idle = std::make_shared<vistrel::Event>();
        window->setOnLoopModeIdleCallback(idle);
        for (int frames = 0; idle->getCount() == 0 && frames < ShowingFrames; ++frames) {
            EXPECT_TRUE(window->waitForNumFramesRendered(1));
        }
        window->setOnLoopModeIdleCallback(nullptr);
        EXPECT_GT(idle->getCount(), 0u) << "the view rests " << distance << " from the camera";
        return picture();
    };
    const std::vector<glm::vec3> sky = restingPictureFrom(2.0f);
    capture::VideoPathEditor& editor = window->getCaptureController().getVideoPathEditor();
    editor.setVideoPath(capture::VideoPath(keyframes, std::nullopt, math::Easing::InOut, capture::CameraMode::Steady));
    console("rec_showEditorUi 1");
    pictureUntil([&sky](const std::vector<glm::vec3>& drawn) { return changedNearTheMiddle(sky, drawn) > 4; });
    // How far the middle four pixels (on the back of the camera's body from any of these
    // distances) stand off the sky.
    const auto middleOff = [&sky](const std::vector<glm::vec3>& drawn) {
        float off = 0.0f;
        for (int row = Height / 2 - 1; row <= Height / 2; ++row) {
            for (int column = Width / 2 - 1; column <= Width / 2; ++column) {
                const size_t i = size_t(row) * Width + size_t(column);
                off += glm::length(drawn[i] - sky[i]) / 4.0f;
            }
        }
        return off;
    };
    const float whole = middleOff(restingPictureFrom(2.0f));
    ASSERT_GT(whole, 0.1f) << "the camera seen whole";
    // Within 0.9 of it the camera fades, to nothing at 0.6.
    const float half = middleOff(restingPictureFrom(0.75f));
    EXPECT_NEAR(half, 0.5f * whole, 0.15f * whole) << "half faded";
    const float faint = middleOff(restingPictureFrom(0.65f));
    EXPECT_NEAR(faint, whole / 6.0f, 0.1f * whole) << "a sixth left";
    // (A loaded machine may draw the sky at another subsampling than the first picture's.)
    EXPECT_LT(middleOff(restingPictureFrom(0.55f)), 0.05f * whole) << "gone";
    // Stepping back, it shows again as it did at each distance.
    EXPECT_NEAR(middleOff(restingPictureFrom(0.75f)), half, 0.15f * whole);
    EXPECT_NEAR(middleOff(restingPictureFrom(2.0f)), whole, 0.1f * whole);
}

TEST_F(KeyframeCamerasDrawing, TheIconStripHangsUnderAKeyFrameThatSetsAValue)
{
    // Seen from 2 m, 12 pixels to the metre: the strip spans rows 27 to 28 below the camera model.
    std::vector<capture::KeyFrame> keyframes(4);
    for (size_t i = 0; i < keyframes.size(); ++i) {
        keyframes[i].position = glm::vec3(10.0f * float(i), 1.7f, 0.0f);
    }
    standLookingAlongMinusZ(0.0f, 1.7f, 2.0f);
    const std::vector<glm::vec3> sky = picture();
    const int stripRows[2] = {27, 29};
    const auto stripChanged = [&sky, &stripRows](const std::vector<glm::vec3>& drawn) {
        return changedNearTheMiddle(sky, drawn, stripRows[0], stripRows[1]);
    };
    capture::VideoPathEditor& editor = window->getCaptureController().getVideoPathEditor();
    keyframes[0].hour = 9.0f;
    editor.setVideoPath(capture::VideoPath(keyframes, std::nullopt, math::Easing::InOut, capture::CameraMode::Steady));
    console("rec_showEditorUi 1");
    const std::vector<glm::vec3> lit =
        pictureUntil([&](const std::vector<glm::vec3>& drawn) { return stripChanged(drawn) > 6; });
    EXPECT_GT(stripChanged(lit), 6) << "the icons under the camera";

    keyframes[0].hour.reset();
    editor.setVideoPath(capture::VideoPath(keyframes, std::nullopt, math::Easing::InOut, capture::CameraMode::Steady));
    const std::vector<glm::vec3> plain = pictureUntil([&](const std::vector<glm::vec3>& drawn) {
        return stripChanged(drawn) == 0 && changedNearTheMiddle(sky, drawn) > 0;
    });
    EXPECT_EQ(stripChanged(plain), 0) << "no strip for a key frame that sets nothing";
    EXPECT_GT(changedNearTheMiddle(sky, plain), 0) << "its camera is still there";
}

TEST_F(KeyframeCamerasDrawing, TheHoverCameraStandsAboveThePathUnderTheMouse)
{
    // The path along x at eye height, 1.5 m in front: 16 pixels to the metre, the hover camera's
    // body 0.2 above the path in rows 19 to 21.
    std::vector<capture::KeyFrame> keyframes(4);
    for (size_t i = 0; i < keyframes.size(); ++i) {
        keyframes[i].position = glm::vec3(10.0f * float(i), 1.7f, 0.0f);
    }
    standLookingAlongMinusZ(15.0f, 1.7f, 1.5f);
    capture::VideoPathEditor& editor = window->getCaptureController().getVideoPathEditor();
    editor.setVideoPath(capture::VideoPath(keyframes, std::nullopt, math::Easing::InOut, capture::CameraMode::Steady));
    console("rec_showEditorUi 1");
    // The drawing is made in a frame after the switch.
    pictureUntil([this](const std::vector<glm::vec3>&) {
        return window->getCaptureController().getVideoPathEditor().getVisualizer() != nullptr;
    });
    const std::vector<glm::vec3> before = picture();
    const auto aboveChanged = [&before](const std::vector<glm::vec3>& drawn) {
        return changedNearTheMiddle(before, drawn, 19, 22);
    };

    const glm::vec2 at(0.5f, 0.5f);
    const glm::vec2 pixel = at * glm::vec2(Width - 1, Height - 1);
    {
        std::lock_guard gui(window->getGuiMutex());
        window->getInput()->addMouseDelta(0, 0, false, false, false, at, pixel, true);
    }
    const std::vector<glm::vec3> hovered =
        pictureUntil([&aboveChanged](const std::vector<glm::vec3>& drawn) { return aboveChanged(drawn) > 4; });
    EXPECT_GT(aboveChanged(hovered), 4) << "the hover camera just above the path";
}

} // namespace vistrel::renderer::system::keyframe_cameras_drawing_testing
