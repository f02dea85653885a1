// The highlight debug drawer over a rendered frame: a white cube of the scene world, seen from
// the front on a black target, turns yellow where its selected model entity's triangles lie;
// nothing is drawn (and no camera buffer made) while the handler's lists are empty; a meshlet
// selection that names nothing draws nothing. Validation layer on.

#include "editing/selection/DebugSelectionHandler.h"
#include "editing/selection/Highlighter_DebugUi.h"

#include "rl/tests/SceneWorldTest.h"

#include "control/spectator/ISpectator.h"
#include "rl/bvh/BvhMeshlet.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"
#include "rhi/RenderTargetManager.h"

namespace vistrel::renderer::rl::testing {
namespace highlightdrawingtest {

constexpr glm::uvec2 Size{32, 32};

// A view that only records where it was sent.
class RecordingSpectator : public world::ISpectator {
public:
    explicit RecordingSpectator(const world::Camera& camera)
        : m_camera(camera)
    {
    }
    void setTargetView(const glm::vec3& position, const glm::quat&, std::uint32_t flags) override
    {
        targets.emplace_back(position, flags);
    }
    const world::Camera& getCamera() const override { return m_camera; }
    std::vector<std::pair<glm::vec3, std::uint32_t>> targets;

    void move(float) override {}
    void strafe(float) override {}
    void elevate(float) override {}
    void setPosition(const glm::vec3&) override {}
    void setRotationByEuler(float, float, float) override {}
    void setViewDirection(const glm::vec3&, const glm::vec3&) override {}
    void placeOutsideGeometricBB(const glm::vec3&, const glm::mat4&) override {}
    void addRotationDelta(const glm::vec2&) override {}
    void addDirectTranslation(const glm::vec3&, bool) override {}
    void addDirectYawRotation(float) override {}
    void clampPitch(float) override {}
    void setHome(const glm::vec3&, const glm::quat&) override {}
    void teleportHome() override {}
    bool setFlyToTeleportTargetByScreenCoordinate(const glm::vec2&) override { return false; }
    XForm getSpectatorTransformation() const override { return XForm(); }
    void setCurrentHmdRotation(const glm::quat&) override {}
    void setOrbitCenter(const glm::vec2&) override {}
    void orbit(const glm::vec2&) override {}
    void interruptOrbit() override {}
    void stopTeleport() override {}
    void setOrthoWindow(const glm::vec4&) override {}
    void pan(const glm::vec2&, float) override {}
    void dollyMovement(float) override {}
    void toggleFlyMode() override {}
    bool getIsWalkModeAllowed() const override { return false; }
    void setDefaultPositionIfNecessary(std::uint8_t) override {}
    void showGlobalBBox(int) override {}

private:
    world::Camera m_camera;
};

class HighlightDebugDrawing : public SceneWorldTest {
protected:
    void SetUp() override
    {
        if (!setUpSceneWorld(false)) {
            return;
        }
        world::MaterialParams white;
        white.albedoColor = Color(1.0f, 1.0f, 1.0f);
        addUnitCubeWorld("HighlightWhite", white, Model, Instance);
        highlighter = std::make_unique<selection::Highlighter_DebugUi>(
            m_allocator, context->registry, scene->getModelEntityManager(), scene->getLightManager(), executor(),
            spectator, handler);
    }
    void TearDown() override
    {
        highlighter.reset();
        SceneWorldTest::TearDown();
    }

    // The drawer over a black RGBA_8 target: its pixels.
    std::vector<glm::vec4> drawn()
    {
        rhi::TextureDefinitionParameters texture;
        texture.texFormat = rhi::TextureFormat::RGBA_8;
        texture.resolution = glm::uvec3(Size, 1);
        rhi::RenderTargetParameters parameters("HighlightDebugTarget", texture, rhi::ResolutionType::Absolute,
                                               glm::vec2(1.0f));
        rhi::RenderTarget target = m_renderTargets->getTextureForRenderTarget(parameters);
        executor().clearRenderTargets(target);
        highlighter->drawHighlightsAndSelections(target, nullptr, frontCamera(Size));
        return readColours(target);
    }
    static int yellowPixels(const std::vector<glm::vec4>& pixels)
    {
        int count = 0;
        for (const glm::vec4& p : pixels) {
            count += p.r > 0.9f && p.g > 0.9f && p.b < 0.1f ? 1 : 0;
        }
        return count;
    }

    const world::EntityId Model{world::EntityIDType::Api, 31, 0};
    const world::EntityId Instance{world::EntityIDType::Api, 31, 1};
    RecordingSpectator spectator{frontCamera(Size)};
    editing::selection::DebugSelectionHandler handler;
    std::unique_ptr<selection::Highlighter_DebugUi> highlighter;
};

TEST_F(HighlightDebugDrawing, ASelectedModelEntityIsDrawnInYellowAndNothingWithoutSelections)
{
    EXPECT_EQ(yellowPixels(drawn()), 0);
    EXPECT_FALSE(highlighter->hasCameraBuffer()) << "empty lists touch nothing";
    handler.selectDebugMeshlet(bvh::MeshletId{Instance, 99});
    EXPECT_EQ(yellowPixels(drawn()), 0) << "a meshlet no model holds";
    handler.selectDebugModelEntity(Instance);
    const std::vector<glm::vec4> pixels = drawn();
    ASSERT_EQ(pixels.size(), size_t(Size.x * Size.y));
    // The unit cube about the origin, seen from 2 units away with a 90 degree view: its front
    // face, 1.5 units away, spans the middle third of the picture each way.
    EXPECT_GT(yellowPixels(pixels), int(Size.x * Size.y) / 16);
    EXPECT_LT(yellowPixels(pixels), int(Size.x * Size.y) / 4);
    EXPECT_GT(pixels[16 * Size.x + 16].r, 0.9f) << "the middle";
    EXPECT_LT(pixels[1 * Size.x + 1].r, 0.1f) << "a corner";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(HighlightDebugDrawing, AMeshletIsDrawnWithItsMarkedTriangleInTheMarkColour)
{
    // One meshlet of the cube's model: a square in front of the cube, its left triangle first.
    auto meshlet = std::make_shared<bvh::BvhMeshlet>();
    meshlet->vertices = {{glm::vec3(-0.5f, -0.5f, 0.6f)},
                         {glm::vec3(0.5f, -0.5f, 0.6f)},
                         {glm::vec3(-0.5f, 0.5f, 0.6f)},
                         {glm::vec3(0.5f, 0.5f, 0.6f)}};
    meshlet->indices = {0, 3, 2, 0, 1, 3};
    meshlet->aabb = Aabb(glm::vec3(-0.5f, -0.5f, 0.6f), glm::vec3(0.5f, 0.5f, 0.6f));
    std::shared_ptr<world::ModelEntity> entity;
    for (const auto& candidate : scene->getModelEntityManager().getModelEntities()) {
        entity = candidate && candidate->getEntityId() == Instance ? candidate : entity;
    }
    ASSERT_TRUE(entity && entity->getModelData());
    entity->getModelData()->setMeshlets({meshlet});
    const auto near = [](const glm::vec4& pixel, const glm::vec3& colour) {
        return glm::length(glm::vec3(pixel) - colour) < 0.1f;
    };
    // Pixels a quarter in from the left and from the right, half way down.
    const uint32_t left = 16 * Size.x + 11;
    const uint32_t right = 16 * Size.x + 20;

    handler.selectDebugMeshlet(bvh::MeshletId{Instance, 0}, 0);
    std::vector<glm::vec4> pixels = drawn();
    ASSERT_EQ(pixels.size(), size_t(Size.x * Size.y));
    EXPECT_TRUE(near(pixels[left], glm::vec3(0.1f, 1.0f, 0.1f))) << "the marked triangle";
    EXPECT_TRUE(near(pixels[right], glm::vec3(1.0f, 0.0f, 1.0f))) << "the other one";

    handler.selectDebugMeshletInstance(bvh::MeshletInstanceId{Instance, 0}, -1);
    pixels = drawn();
    EXPECT_TRUE(near(pixels[left], glm::vec3(0.0f, 1.0f, 1.0f))) << "an instance's meshlet, nothing marked";
    EXPECT_TRUE(near(pixels[right], glm::vec3(0.0f, 1.0f, 1.0f)));

    handler.selectDebugMeshletInstance(bvh::MeshletInstanceId{world::EntityId(world::EntityIDType::Api, 31, 2), 0}, -1);
    pixels = drawn();
    EXPECT_TRUE(near(pixels[left], glm::vec3(0.0f))) << "another instance of the model";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(HighlightDebugDrawing, FlyingToTheSelectionMovesTheViewOnlyWhenItResolves)
{
    const world::Camera camera = frontCamera(Size);
    handler.selectDebugMeshlet(bvh::MeshletId{Instance, 99});
    highlighter->flyToSelection(camera);
    EXPECT_TRUE(spectator.targets.empty()) << "a selection that names nothing";
    handler.selectDebugModelEntity(Instance);
    highlighter->flyToSelection(camera);
    ASSERT_EQ(spectator.targets.size(), 1u);
    EXPECT_EQ(spectator.targets[0].second, 2u) << "flown to, not jumped";
    // From (0, 0, 2) toward the cube about the origin: back along +Z, far enough for the cube.
    const glm::vec3 position = spectator.targets[0].first;
    EXPECT_NEAR(position.x, 0.0f, 1e-3f);
    EXPECT_NEAR(position.y, 0.0f, 1e-3f);
    EXPECT_GT(position.z, 1.0f);
}

} // namespace highlightdrawingtest
} // namespace vistrel::renderer::rl::testing
