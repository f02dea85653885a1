// The mini map inside the render window: with r_miniMap on it shows the renderer's picture with
// the viewer's marker at its centre, turned by the viewer's heading; a click sends the viewer to
// the place under the pointer, the wheel zooms; and its view model's rules for the shown area,
// the picture's resolution and the viewer's heading. Drawn on this machine's device, pixels read
// back.

#include "MiniMapTestScene.h"

#include "rl/gui/noesis/GuiServices.h"
#include "rl/gui/noesis/Localization.h"
#include "rl/gui/noesis/MainViewModel.h"
#include "rl/gui/noesis/MiniMapControl.h"
#include "rl/gui/noesis/MiniMapViewModel.h"
#include "rl/gui/noesis/NoesisGuiLayer.h"
#include "rl/overlay/MiniMapBase.h"
#include "rl/scene/SceneRenderingManager.h"

#include "control/tests/InputHandlerTestDoubles.h"
#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "input/InputEvent.h"
#include "physics/Physics.h"
#include "world/textures/TextureDataManager.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace vistrel::renderer::rl::gui::testing {
namespace minimaptest {

using namespace vistrel::renderer::rl::gui::noesis;
using namespace minimapscene;

class MiniMapInViewport : public MiniMapLayerTest {
protected:
    void initLayer(glm::uvec2 size)
    {
        startLayer(context->registry, commands, size, map.get(), &viewer);
        windowSize = size;
    }
    // The renderer's frame: the map redrawn where it needs to be, then the UI over the window.
    std::vector<uint32_t> frame()
    {
        map->update(overlay::OverlayClock{});
        return drawLayer();
    }
    uint32_t pixel(const std::vector<uint32_t>& pixels, glm::ivec2 at) const
    {
        return pixels[size_t(at.y) * windowSize.x + size_t(at.x)];
    }
    MiniMapControl* control() const { return dynamic_cast<MiniMapControl*>(element("MiniMap")); }
    MiniMapViewModel* model() const { return layer->getMainViewModel()->getMinimapViewModel(); }
    glm::uvec2 windowSize{0, 0};
};

// Red over green and blue: the marker's orange, the blue picture.
bool orange(uint32_t rgba)
{
    const uint32_t r = rgba & 0xFF;
    const uint32_t g = (rgba >> 8) & 0xFF;
    const uint32_t b = (rgba >> 16) & 0xFF;
    return r > 200 && g > 100 && g < 180 && b < 60;
}

bool blue(uint32_t rgba)
{
    return (rgba & 0xFF) < 40 && ((rgba >> 8) & 0xFF) < 40 && ((rgba >> 16) & 0xFF) > 200;
}

TEST_F(MiniMapInViewport, ShowsThePictureWithTheViewersMarkerAndAClickSendsTheViewerThere)
{
    initLayer(glm::uvec2(200, 200));
    ASSERT_NE(model(), nullptr);
    ASSERT_NE(control(), nullptr);
    const std::vector<uint32_t> hidden = frame();
    EXPECT_EQ(map->users(), 0) << "nobody uses the map while r_miniMap is off";

    context->registry.r_miniMap.set(true, SignalingMode::Emit);
    EXPECT_EQ(map->users(), 1);
    std::vector<uint32_t> shown = frame();
    shown = frame();
    const Noesis::Rect area = control()->GetLayoutRect();
    ASSERT_EQ(area.width, 160.0f);
    ASSERT_EQ(area.height, 160.0f);
    const glm::ivec2 centre(int(area.x + 80), int(area.y + 80));
    EXPECT_TRUE(orange(pixel(shown, centre - glm::ivec2(0, 3)))) << std::hex << pixel(shown, centre);
    EXPECT_FALSE(orange(pixel(hidden, centre)));
    const glm::ivec2 aside(int(area.x + 30), int(area.y + 30));
    EXPECT_TRUE(blue(pixel(shown, aside))) << "the renderer's picture: " << std::hex << pixel(shown, aside);
    EXPECT_FALSE(blue(pixel(hidden, aside)));
    EXPECT_FLOAT_EQ(model()->getCurrentPos().x, 10.0f) << "the map was drawn around the viewer";

    // The viewer turns a quarter: the marker's tip moves from above the centre to its side.
    const glm::ivec2 above = centre - glm::ivec2(0, 5);
    const glm::ivec2 right = centre + glm::ivec2(5, 0);
    EXPECT_TRUE(orange(pixel(shown, above)));
    EXPECT_FALSE(orange(pixel(shown, right)));
    model()->updateSpectatorOrientation(glm::angleAxis(-1.5707964f, glm::vec3(0, 1, 0)));
    const std::vector<uint32_t> turned = frame();
    EXPECT_NE(orange(pixel(turned, above)), orange(pixel(turned, right)));
    EXPECT_NE(pixel(turned, above), pixel(shown, above));

    // A click 40 pixels right of the centre: a quarter of the 25 units the map shows.
    EXPECT_TRUE(click(centre + glm::ivec2(40, 0)));
    ASSERT_TRUE(viewer.target);
    EXPECT_NEAR(viewer.target->x, 10.0f + 6.25f, 0.01f);
    EXPECT_NEAR(viewer.target->y, 2.0f, 0.01f) << "at the height of the map's centre";
    EXPECT_NEAR(viewer.target->z, -4.0f, 0.01f);
    EXPECT_EQ(viewer.targetFlags, 3u) << "flying there";

    context->registry.r_miniMap.set(false, SignalingMode::Emit);
    EXPECT_EQ(map->users(), 0);
    EXPECT_FALSE(orange(pixel(frame(), centre)));
    EXPECT_EQ(validationErrors(), "");
}

// The handle in the map's corner: dragged, the map grows with it and shows more of the picture;
// a double click on it gives the map its first size back.
TEST_F(MiniMapInViewport, TheHandleInItsCornerSizesTheMap)
{
    initLayer(glm::uvec2(300, 300));
    context->registry.r_miniMap.set(true, SignalingMode::Emit);
    frame();
    const std::vector<uint32_t> small = frame();
    ASSERT_EQ(control()->GetLayoutRect().width, 160.0f);
    Noesis::FrameworkElement* handle = element("MiniMapResizer")->FindName("ResizerThumb");
    ASSERT_NE(handle, nullptr);
    const Noesis::Rect grip = handle->GetLayoutRect();
    const glm::ivec2 from(int(grip.x + grip.width * 0.5f), int(grip.y + grip.height * 0.5f));
    const auto mouse = [this](input::InputAction action, glm::ivec2 at) {
        input::MouseEventData data;
        data.leftButton = action != input::InputAction::Released;
        data.pixelPosition = glm::vec2(at);
        layer->movePointer(at);
        return layer->offerEvent(input::InputEvent(input::InputDevice::Mouse, input::MouseCode::Left, action, data),
                                 at);
    };
    EXPECT_TRUE(mouse(input::InputAction::Pressed, from)) << "the UI's";
    layer->movePointer(from + glm::ivec2(60, 20));
    EXPECT_TRUE(mouse(input::InputAction::Released, from + glm::ivec2(60, 20)));
    const std::vector<uint32_t> large = frame();
    const Noesis::Rect area = control()->GetLayoutRect();
    EXPECT_EQ(area.width, 220.0f);
    EXPECT_EQ(area.height, 180.0f);
    const glm::ivec2 added(int(area.x + 200), int(area.y + area.height - 10));
    EXPECT_TRUE(blue(pixel(large, added))) << "the picture where the map grew: " << std::hex << pixel(large, added);
    EXPECT_FALSE(blue(pixel(small, added)));

    const Noesis::Rect moved = handle->GetLayoutRect();
    const glm::ivec2 at(int(moved.x + moved.width * 0.5f), int(moved.y + moved.height * 0.5f));
    mouse(input::InputAction::Pressed, at);
    mouse(input::InputAction::Released, at);
    mouse(input::InputAction::DoubleClick, at);
    mouse(input::InputAction::Released, at);
    frame();
    EXPECT_EQ(control()->GetLayoutRect().width, 160.0f) << "its first size";
    EXPECT_EQ(control()->GetLayoutRect().height, 160.0f);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(MiniMapInViewport, ItsViewModelKeepsTheShownAreaAndResolutionInBoundsAndTheWheelZooms)
{
    const Noesis::Ptr<MiniMapViewModel> held = Noesis::MakePtr<MiniMapViewModel>(context->registry, *map, viewer);
    MiniMapViewModel& model = *held;
    EXPECT_FLOAT_EQ(model.getWorldSpaceMinimapDimensions().x, 25.0f);
    EXPECT_FLOAT_EQ(model.getWorldSpaceMinimapDimensions().y, 25.0f);
    EXPECT_FLOAT_EQ(model.getZoomFactor(), 1.4285715f);
    EXPECT_FLOAT_EQ(model.getSizeMultiplier(), 1.0f);
    EXPECT_FLOAT_EQ(map->getDesiredMiniMapSize().x, 25.0f) << "the renderer was told the size";
    EXPECT_NE(model.getTextureSource(), nullptr);

    struct Resolution {
        std::uint32_t width;
        float kept;
    };
    for (const Resolution& entry : {Resolution{300, 256.0f}, Resolution{320, 256.0f}, Resolution{321, 321.0f}}) {
        model.setResolution(entry.width, 256);
        EXPECT_FLOAT_EQ(model.getResolution().x, entry.kept) << entry.width;
    }
    for (const Noesis::Vector3& refused :
         {Noesis::Vector3{0.5f, 30, 0}, Noesis::Vector3{std::nanf(""), 30, 0}, Noesis::Vector3{2000000.0f, 30, 0}}) {
        model.setWorldSpaceMinimapDimensions(refused);
        EXPECT_FLOAT_EQ(model.getWorldSpaceMinimapDimensions().y, 25.0f);
    }
    model.setWorldSpaceMinimapDimensions({30, 30, 7});
    EXPECT_FLOAT_EQ(model.getWorldSpaceMinimapDimensions().z, 7.0f);

    // The wheel over a 200 x 200 map showing 25 x 25: one notch in shrinks each side by 2.451.
    model.setWorldSpaceMinimapDimensions({25, 25, 0});
    Noesis::Ptr<MiniMapControl> mapControl = Noesis::MakePtr<MiniMapControl>();
    mapControl->SetDataContext(held.GetPtr());
    mapControl->Measure(Noesis::Size{200, 200});
    mapControl->Arrange(Noesis::Rect{0, 0, 200, 200});
    Noesis::MouseWheelEventArgs wheel;
    wheel.wheelRotation = 1;
    mapControl->UIElement_OnMouseWheel(mapControl.GetPtr(), wheel);
    EXPECT_NEAR(model.getWorldSpaceMinimapDimensions().x, 22.549f, 0.002f);
    wheel.wheelRotation = 120;
    mapControl->UIElement_OnMouseWheel(mapControl.GetPtr(), wheel);
    EXPECT_NEAR(model.getWorldSpaceMinimapDimensions().x, 22.549f, 0.002f) << "a step below 1 is dropped";
    mapControl->SetDataContext(nullptr);

    // Looking straight down, the heading comes from the viewer's up direction.
    model.updateSpectatorOrientation(glm::angleAxis(-1.5707964f, glm::vec3(1, 0, 0)));
    EXPECT_NEAR(model.getSpectatorOrientation(), -std::atan2(0.0f, -1.0f), 0.001f);
    // A position within 0.01 of the viewer's does not move it.
    model.setSpectatorPosition({0.005f, 0, 0});
    EXPECT_FALSE(viewer.target);
}

} // namespace minimaptest
} // namespace vistrel::renderer::rl::gui::testing
