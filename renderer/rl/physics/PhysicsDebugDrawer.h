#pragma once

// The physics engine's debug drawing, recorded as lines and spheres on the physics worker thread,
// published by swap() and added to the frame's indicator geometry on the render thread. The two
// threads meet only in one list-pointer exchange under the process-wide mutex; a published list is
// never changed again, so draw() walks its copy without the lock.

#include "foundation/math/Color.h"
#include "physics/IPhysicsDebugDrawer.h"

#include <LinearMath/btIDebugDraw.h>

#include <glm/vec3.hpp>

#include <memory>
#include <vector>

namespace vistrel::renderer::rl::meshes {
class IndicatorGeometry;
}

namespace vistrel::renderer::rl {

class PhysicsDebugDrawer : public vistrel::physics::IPhysicsDebugDrawer {
public:
    class DebugShape {
    public:
        virtual ~DebugShape() = default;
        virtual void draw(meshes::IndicatorGeometry& geometry) const = 0;
    };
    class DebugLine : public DebugShape {
    public:
        DebugLine(glm::vec3 from, glm::vec3 to, Color fromColor, Color toColor);
        void draw(meshes::IndicatorGeometry& geometry) const override;
        glm::vec3 from;
        glm::vec3 to;
        Color fromColor;
        Color toColor;
    };
    class DebugSphere : public DebugShape {
    public:
        DebugSphere(glm::vec3 center, Color color, float radius);
        void draw(meshes::IndicatorGeometry& geometry) const override;
        glm::vec3 center;
        Color color;
        float radius;
    };
    using ShapeList = std::vector<std::shared_ptr<DebugShape>>;

    PhysicsDebugDrawer();
    ~PhysicsDebugDrawer() override;

    // Engine callbacks, physics thread only; they take no lock.
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override;
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& fromColor,
                  const btVector3& toColor) override;
    void drawSphere(const btVector3& position, btScalar radius, const btVector3& color) override;
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int mode) override { m_debugMode = mode; }
    int getDebugMode() const override { return m_debugMode; }

    // Physics thread: publishes the recorded shapes and starts a new list.
    void swap() override;
    // Render thread: adds the published shapes to the geometry (nothing before the first swap).
    void draw(meshes::IndicatorGeometry& geometry) const override;

private:
    int m_debugMode = 1;
    std::shared_ptr<const ShapeList> m_frontShapes;
    std::shared_ptr<ShapeList> m_backShapes;
};

} // namespace vistrel::renderer::rl
