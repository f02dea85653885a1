// The video path in the render window (under xvfb-run, with the validation layer on): while the
// video editor is shown its path is drawn over the view, and a click of the window's input on the
// drawn path adds a key frame there and enters it as created.

#include "WindowedEngine.h"

#include "capture/CaptureController.h"
#include "capture/VideoPathEditor.h"
#include "system/RenderWindow.h"

#include "foundation/threading/Event.h"
#include "input/InputBase.h"

#include <glm/geometric.hpp>

#include <string>
#include <vector>

namespace vistrel::renderer::system::video_path_drawing_testing {

using testing::WindowedEngine;

constexpr uint16_t Width = 64;
constexpr uint16_t Height = 48;

class VideoPathDrawing : public WindowedEngine {
protected:
    VideoPathDrawing()
        : WindowedEngine(Width, Height)
    {
    }
};

TEST_F(VideoPathDrawing, TheShownPathIsDrawnAndAClickOnItMakesAKeyFrameThere)
{
    // A path at eye height along x, 1.5 m in front of the viewer, who looks at its middle.
    standLookingAlongMinusZ(15.0f, 1.7f, 1.5f);
    std::vector<capture::KeyFrame> keyframes(4);
    for (size_t i = 0; i < keyframes.size(); ++i) {
        keyframes[i].position = glm::vec3(10.0f * float(i), 1.7f, 0.0f);
    }
    capture::VideoPathEditor& editor = window->getCaptureController().getVideoPathEditor();
    editor.setVideoPath(capture::VideoPath(keyframes, std::nullopt, math::Easing::InOut, capture::CameraMode::Steady));
    const std::vector<glm::vec3> sky = picture();
    console("rec_showEditorUi 1");
    // The columns in which the tube covers the sky near the middle row. The tube's renderables are
    // uploaded by the frames after the switch, so a loaded machine may take a few more of them.
    const auto coveredColumns = [&sky](const std::vector<glm::vec3>& drawn) {
        int covered = 0;
        for (int column = 0; column < Width; ++column) {
            bool changed = false;
            for (int row = Height / 2 - 4; row <= Height / 2 + 4; ++row) {
                const size_t i = size_t(row) * Width + size_t(column);
                changed = changed || glm::length(drawn[i] - sky[i]) > 0.1f;
            }
            covered += changed ? 1 : 0;
        }
        return covered;
    };
    int covered = coveredColumns(picture());
    for (int frames = 0; covered <= Width / 2 && frames < ShowingFrames; frames += 4) {
        covered = coveredColumns(picture());
    }
    EXPECT_GT(covered, Width / 2) << "the path crosses the view in front of the sky";

    const glm::vec2 at(0.5f, 0.5f);
    const glm::vec2 pixel = at * glm::vec2(Width - 1, Height - 1);
    {
        std::lock_guard gui(window->getGuiMutex());
        window->getInput()->addMouseDelta(0, 0, false, false, false, at, pixel, true);
    }
    ASSERT_TRUE(window->waitForNumFramesRendered(2));
    {
        std::lock_guard gui(window->getGuiMutex());
        window->getInput()->handleMouseDown(input::MouseCode::Left, true, false, false, at, pixel);
        window->getInput()->handleMouseRelease(input::MouseCode::Left, false, false, false, at, pixel);
        window->getInput()->handleMouseClick(input::MouseCode::Left, false, false, false, at, pixel);
    }
    for (int frame = 0; frame < 20 && !editor.isEditingKeyframe(); ++frame) {
        ASSERT_TRUE(window->waitForNumFramesRendered(1));
    }
    EXPECT_EQ(editor.getMode(), capture::VideoPathEditor::EditorMode::KeyframeCreated);
    const std::vector<capture::KeyFrame> made = editor.getPendingVideoPath().getConstKeyframes();
    ASSERT_EQ(made.size(), 5u);
    EXPECT_NEAR(made.at(2).position.x, 15.0f, 0.5f) << "where the path was clicked";
}

} // namespace vistrel::renderer::system::video_path_drawing_testing
