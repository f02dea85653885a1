// The section plane in the render window (under xvfb-run, validation layer on and silent), set as
// the host sets it, through r_sectionPlane: a dark box straddling the plane loses the half beyond
// the plane, the other half stays, and the zero plane brings the whole box back as it was; on the
// desktop and on the web path.

#include "PlaceholderTestScene.h"
#include "WindowedEngine.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace vistrel::renderer::system::testing {
namespace sectionplanewindowtest {

constexpr uint16_t Width = 96;
constexpr uint16_t Height = 72;

// The box in the sky's light: darker than the bright sky and the pale ground around it.
bool dark(const glm::vec3& p)
{
    return p.r < 0.4f && p.g < 0.4f && p.b < 0.45f;
}

// On the desktop path and on the web path (sys_gpu 6), which draws the window's own scene side.
class SectionPlaneWindow : public WindowedEngine, public ::testing::WithParamInterface<bool> {
protected:
    SectionPlaneWindow()
        : WindowedEngine(Width, Height)
    {
        moreStartCommands.push_back(L"r_subsampleAutomatic 0");
        // The exposure stays as set: adapting, it follows the time between frames, which follows
        // the machine's load, and moves the box's dark pixels across the threshold.
        moreStartCommands.push_back(L"r_autoExposure 0");
        // A pale ground beyond the box (the default plate's farmland is as dark as the box's
        // threshold).
        moreStartCommands.push_back(L"r_horizonPlateTexture Razovavo/white.png");
        if (GetParam()) {
            moreStartCommands.push_back(L"sys_gpu 6");
        }
    }
    void SetUp() override
    {
        WindowedEngine::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // A dark box 1 m wide standing at the origin, seen from 4 m in front: x < 0 lies in the
        // left half of the picture, x > 0 in the right half.
        world::WorldDataManager& world = window->getWorld();
        addBoxModel(world, world::EntityId{world::EntityIDType::Api, 40, 0}, glm::vec3(-0.5f, 0.0f, -0.5f),
                    glm::vec3(1.0f), "sectionBox", Color(0.02f, 0.02f, 0.02f));
        if (HasFatalFailure()) {
            return;
        }
        world.switchBufferInNextFrame(world::World::SwitchCallback());
        standLookingAlongMinusZ(0.0f, 0.5f, 4.0f);
    }

    struct Halves {
        std::size_t left = 0;
        std::size_t right = 0;
    };
    // The box's dark pixels left and right of the picture's two middle columns, within 16 pixels
    // of its middle (the window's corner shows the navigation indicator).
    static Halves darkHalves(const std::vector<glm::vec3>& pixels)
    {
        Halves halves;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const std::size_t column = i % Width;
            const std::size_t row = i / Width;
            const bool middle =
                column + 16 >= Width / 2 && column < Width / 2 + 16 && row + 16 >= Height / 2 && row < Height / 2 + 16;
            if (!middle || !dark(pixels[i]) || column == Width / 2 || column == Width / 2 - 1) {
                continue;
            }
            (column < Width / 2 ? halves.left : halves.right) += 1;
        }
        return halves;
    }
};

TEST_P(SectionPlaneWindow, CutsAwayWhatLiesBeyondThePlaneUntilTheZeroPlaneRestoresIt)
{
    if (IsSkipped()) {
        return;
    }
    // The whole box once its picture has settled (the view's temporal smoothing takes frames to
    // sharpen the box's edges, more of them on a loaded machine). The empty view before the
    // world's switch shows the box also holds still: only a picture with the box counts.
    Halves before = darkHalves(picture());
    for (int tries = 0; tries < 30; ++tries) {
        const Halves next = darkHalves(picture());
        const bool settled = next.left == before.left && next.right == before.right && next.left + next.right > 0;
        before = next;
        if (settled) {
            break;
        }
    }

    // The box covers about 17 x 17 pixels of the picture.
    ASSERT_GT(before.left, 60u);
    ASSERT_GT(before.right, 60u);

    struct Case {
        std::string plane;
        bool keepsLeft;
    };
    // a x + b y + c z = d: what lies where a x + b y + c z exceeds d is cut away.
    for (const Case& c : {Case{"1 0 0 0", true}, Case{"-1 0 0 0", false}, Case{"0 0 0 0", true}}) {
        SCOPED_TRACE(c.plane);
        console("r_sectionPlane " + c.plane);
        const bool restoring = c.plane == "0 0 0 0";
        const std::vector<glm::vec3> pixels = pictureShowing([&](const std::vector<glm::vec3>& p) {
            const Halves halves = darkHalves(p);
            const auto near = [](std::size_t a, std::size_t b) { return a + 4 >= b && b + 4 >= a; };
            return restoring ? near(halves.left, before.left) && near(halves.right, before.right)
                             : (c.keepsLeft ? halves.right : halves.left) < 4;
        });
        const Halves halves = darkHalves(pixels);
        if (restoring) {
            EXPECT_NEAR(double(halves.left), double(before.left), 4.0) << "the whole box again";
            EXPECT_NEAR(double(halves.right), double(before.right), 4.0);
            continue;
        }
        const std::size_t kept = c.keepsLeft ? halves.left : halves.right;
        const std::size_t cut = c.keepsLeft ? halves.right : halves.left;
        EXPECT_LT(cut, 4u) << "the half beyond the plane is gone";
        EXPECT_GT(kept, 60u) << "the half before the plane stays";
    }
}

INSTANTIATE_TEST_SUITE_P(DesktopAndWeb, SectionPlaneWindow, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Web" : "Desktop"; });

} // namespace sectionplanewindowtest
} // namespace vistrel::renderer::system::testing
