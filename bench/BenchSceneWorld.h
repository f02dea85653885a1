#pragma once

// A world whose models, materials and lights reach a scene rendering manager on a benchmark's
// device, as the frame renderer wires them: the physics world, the texture data manager, the
// scene and the world with the scene's managers as its observers. Released in reverse, after
// the device finished its work.

#include "BenchDevice.h"

#include "rl/scene/SceneRenderingManager.h"

#include "physics/Physics.h"
#include "world/World.h"
#include "world/textures/TextureDataManager.h"

#include <memory>

namespace vistrel::bench {

class BenchSceneWorld {
public:
    explicit BenchSceneWorld(BenchDevice& device);
    ~BenchSceneWorld();
    BenchSceneWorld(const BenchSceneWorld&) = delete;
    BenchSceneWorld& operator=(const BenchSceneWorld&) = delete;

    // The frame's world switch that brings the world's changes to the scene.
    void switchWorld();

    // One frame of the executor around `record`, submitted and waited for.
    template <typename Record>
    void inFrame(const Record& record)
    {
        m_device.executor->startFrame(glm::uvec2(0));
        record();
        m_device.executor->endFrame();
        m_device.initializer.getDevice()->waitIdle();
    }

    std::unique_ptr<vistrel::physics::Physics> physics;
    std::unique_ptr<renderer::world::TextureDataManager> textures;
    std::unique_ptr<renderer::rl::SceneRenderingManager> scene;
    std::unique_ptr<renderer::world::World> theWorld;

private:
    BenchDevice& m_device;
};

} // namespace vistrel::bench
