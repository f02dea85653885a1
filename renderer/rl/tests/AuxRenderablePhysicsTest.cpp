// Auxiliary renderables in a physics world: a renderable's collision shape is made once and
// made anew after its body is taken away; one put into the physics world is met by rays at its
// transform and named by the hit, and each way of removing it from the manager takes its body
// away too; without a physics world nothing is put anywhere.

#include "rl/auxrenderables/AuxRenderable.h"
#include "rl/auxrenderables/AuxRenderableData.h"
#include "rl/auxrenderables/AuxRenderablesManager.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"
#include "physics/Physics.h"
#include "physics/WrappedRigidBody.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vistrel::renderer::rl::testing {
namespace auxrenderablephysicstest {

using auxrenderables::AuxRenderable;
using auxrenderables::AuxRenderableData;
using auxrenderables::AuxRenderablePtr;
using auxrenderables::AuxRenderablesManager;

constexpr auto Group = physics::CollisionType::AUX_RENDERABLE;

// A unit square facing +Z at `centre`.
AuxRenderablePtr square(const glm::vec3& centre)
{
    auto data = std::make_shared<AuxRenderableData>();
    data->addQuad(glm::vec3(-0.5f, -0.5f, 0.0f), glm::vec3(0.5f, -0.5f, 0.0f), glm::vec3(0.5f, 0.5f, 0.0f),
                  glm::vec3(-0.5f, 0.5f, 0.0f));
    auto renderable = std::make_shared<AuxRenderable>(data, std::vector<auxrenderables::AuxMaterial>{});
    renderable->setXForm(XForm(glm::mat3(1.0f), centre));
    return renderable;
}

TEST(AuxRenderableShape, IsMadeOnceAndAnewAfterTheBodyIsTakenAway)
{
    const AuxRenderablePtr renderable = square(glm::vec3(0.0f));
    const std::shared_ptr<physics::CollisionShape> first = renderable->getCollisionShape();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(renderable->getCollisionShape(), first);
    renderable->setRigidBody(nullptr);
    EXPECT_NE(renderable->getCollisionShape(), first);
    EXPECT_EQ(std::make_shared<AuxRenderable>()->getCollisionShape(), nullptr) << "no geometry, no shape";
}

class AuxRenderablesInPhysics : public ::testing::Test {
protected:
    void SetUp() override { manager.setPhysics(&physics); }

    // A ray along -Z through (x, 0) from z = 5: what it hit, null for nothing.
    std::shared_ptr<physics::IPhysicsWrappable> hitAt(float x) const
    {
        const physics::RayTestResult result =
            physics.rayTest(glm::vec3(x, 0.0f, 5.0f), glm::vec3(x, 0.0f, -5.0f), Group, Group);
        return result.hit ? physics::getWrapped(result) : nullptr;
    }

    CVarRegistry registry;
    physics::Physics physics{registry};
    AuxRenderablesManager manager;
    world::Camera camera{ProjectionType::Perspective};
};

TEST_F(AuxRenderablesInPhysics, RaysMeetARenderableAtItsTransformUntilItIsTakenOut)
{
    const AuxRenderablePtr renderable = square(glm::vec3(2.0f, 0.0f, 0.0f));
    manager.add(renderable);
    EXPECT_EQ(hitAt(2.0f), nullptr) << "added to the manager alone, it has no body";
    manager.addToPhysics(renderable);
    ASSERT_NE(renderable->getRigidBody(), nullptr);
    EXPECT_EQ(hitAt(2.0f), renderable) << "the hit names it";
    EXPECT_EQ(hitAt(0.0f), nullptr) << "where it is, not at the origin";
    manager.removeFromPhysics(renderable);
    EXPECT_EQ(renderable->getRigidBody(), nullptr);
    EXPECT_EQ(hitAt(2.0f), nullptr);
}

TEST_F(AuxRenderablesInPhysics, EachWayOfRemovingARenderableTakesItsBodyAway)
{
    const std::vector<std::pair<std::string, std::function<void(const AuxRenderablePtr&)>>> removals{
        {"at once", [this](const AuxRenderablePtr& r) { manager.removeRenderableInstance(r, true); }},
        {"flagged",
         [this](const AuxRenderablePtr& r) {
             manager.removeRenderableInstance(r, false);
             manager.updateToDrawList(camera);
         }},
        {"with all", [this](const AuxRenderablePtr&) { manager.uninitializeAll(); }},
    };
    for (const auto& removal : removals) {
        SCOPED_TRACE(removal.first);
        const AuxRenderablePtr renderable = square(glm::vec3(0.0f));
        manager.add(renderable);
        manager.addToPhysics(renderable);
        ASSERT_EQ(hitAt(0.0f), renderable);
        removal.second(renderable);
        EXPECT_TRUE(manager.getRenderables().empty());
        EXPECT_EQ(renderable->getRigidBody(), nullptr);
        EXPECT_EQ(hitAt(0.0f), nullptr);
    }
}

TEST_F(AuxRenderablesInPhysics, WithoutAPhysicsWorldNothingGetsABody)
{
    manager.setPhysics(nullptr);
    const AuxRenderablePtr renderable = square(glm::vec3(0.0f));
    manager.add(renderable);
    manager.addToPhysics(renderable);
    EXPECT_EQ(renderable->getRigidBody(), nullptr);
    EXPECT_EQ(hitAt(0.0f), nullptr);
    manager.removeRenderableInstance(renderable, true);
}

} // namespace auxrenderablephysicstest
} // namespace vistrel::renderer::rl::testing
