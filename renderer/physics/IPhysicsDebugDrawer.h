#pragma once

// What the physics world draws its debug shapes into: Bullet's drawing callbacks (physics
// worker), `swap` to publish what was recorded (physics worker), and `draw` to add the published
// shapes to a frame's indicator geometry (render thread). The renderer supplies the drawer.

#include <LinearMath/btIDebugDraw.h>

namespace vistrel::renderer::rl::meshes {
class IndicatorGeometry;
}

namespace vistrel::physics {

class IPhysicsDebugDrawer : public btIDebugDraw {
public:
    virtual void swap() = 0;
    virtual void draw(vistrel::renderer::rl::meshes::IndicatorGeometry& geometry) const = 0;
};

} // namespace vistrel::physics
