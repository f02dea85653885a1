#pragma once

// Test aid of the mini map: a mini-map renderer whose picture is one colour, over an empty
// scene, around a viewer that keeps where it was sent; with the GUI layer's test around it.

#include "GuiTestSupport.h"

#include "rl/gui/noesis/GuiServices.h"
#include "rl/overlay/MiniMapBase.h"
#include "rl/scene/SceneRenderingManager.h"

#include "control/tests/InputHandlerTestDoubles.h"
#include "cvars/CVarRegistry.h"
#include "physics/Physics.h"
#include "world/textures/TextureDataManager.h"

#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace vistrel::renderer::rl::gui::testing::minimapscene {

// A mini map whose picture is one colour.
class PaintedMap : public overlay::MiniMapBase {
public:
    using MiniMapBase::MiniMapBase;
    int users() const { return m_usageCounter; }
    glm::vec4 colour{0.0f, 0.0f, 1.0f, 1.0f};

protected:
    void renderImplementation() override
    {
        const rhi::RenderTarget rendered = fboManager->get(TargetParameters("MinimapTestRendered", false));
        rhi::ClearInfo clear;
        clear.aspectMask = rhi::ClearInfo::COLOR;
        clear.color = colour;
        rhi::RenderTarget target = rendered;
        executor.clearRenderTargets(clear, &target, 1);
        finalizeUpdate(rendered);
    }
};

// A viewer that keeps where it was sent.
class Viewer : public input::testing::RecordingSpectator {
public:
    void setTargetView(const glm::vec3& position, const glm::quat&, std::uint32_t flags) override
    {
        target = position;
        targetFlags = flags;
    }
    std::optional<glm::vec3> target;
    std::uint32_t targetFlags = 0;
};

class QueuedCommands : public noesis::GuiCommandQueue {
public:
    void enqueueLambda(const std::function<void()>& function) override { function(); }
};

// The GUI layer's test with a mini map over an empty scene, around a viewer the test places.
class MiniMapLayerTest : public LayerTest {
protected:
    void SetUp() override
    {
        LayerTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        CVarRegistry& registry = context->registry;
        physicsWorld = std::make_unique<physics::Physics>(registry);
        textures = std::make_unique<world::TextureDataManager>(context->filesystem, registry, sharedAllocator(),
                                                               executor(), nullptr, rhi::GpuMode::APPLE);
        scene = std::make_unique<SceneRenderingManager>(executor(), sharedAllocator(), context->filesystem, registry,
                                                        *textures, *physicsWorld);
        map = std::make_unique<PaintedMap>(
            executor(), context->errorState, registry, *scene,
            overlay::MiniMapBase::Viewer{[this] { return viewerPosition; }, [] { return 0.0f; }}, sharedAllocator());
        map->initialize();
    }
    void TearDown() override
    {
        if (layer) {
            layer->uninitialize();
            layer.reset();
        }
        map.reset();
        scene.reset();
        textures.reset();
        physicsWorld.reset();
        LayerTest::TearDown();
    }

protected:
    std::unique_ptr<physics::Physics> physicsWorld;
    std::unique_ptr<world::TextureDataManager> textures;
    std::unique_ptr<SceneRenderingManager> scene;
    std::unique_ptr<PaintedMap> map;
    glm::vec3 viewerPosition{10.0f, 2.0f, -4.0f};
    Viewer viewer;
    QueuedCommands commands;
};

} // namespace vistrel::renderer::rl::gui::testing::minimapscene
