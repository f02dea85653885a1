/*
 * Builds a scene and a world on a device that must be ready, links them through observers and
 * carries changes across on each switch.
 */
#include "BenchSceneWorld.h"

namespace vistrel::bench {

BenchSceneWorld::BenchSceneWorld(BenchDevice& device)
    : m_device(device)
{
    using namespace vistrel::renderer;
    CVarRegistry& registry = device.registry;
    physics = std::make_unique<vistrel::physics::Physics>(registry);
    textures = std::make_unique<world::TextureDataManager>(device.filesystem, registry, device.allocator,
                                                           *device.executor, nullptr, rhi::GpuMode::APPLE);
    scene = std::make_unique<rl::SceneRenderingManager>(*device.executor, device.allocator, device.filesystem, registry,
                                                        *textures, *physics);
    theWorld = std::make_unique<world::World>(device.filesystem, registry);
    theWorld->registerMaterialObserver(&scene->getMaterialDataManager());
    theWorld->registerModelDataObserver(&scene->getModelDataManager());
    theWorld->registerModelEntityObserver(&scene->getModelEntityManager());
    theWorld->registerLightEntityObserver(&scene->getLightManager());
}

BenchSceneWorld::~BenchSceneWorld()
{
    // Recorded commands are run and waited for first, since work in flight may still use what is
    // released below.
    m_device.executor->executePendingDrawCommands();
    m_device.initializer.getDevice()->waitIdle();
    // The observers belong to the scene, so the world lets go of them while they still exist.
    theWorld->unregisterCollectionObservers();
    theWorld.reset();
    scene.reset();
    textures.reset();
    physics.reset();
}

void BenchSceneWorld::switchWorld()
{
    // The switch is announced, the scene prepares, the buffers change over, and only then does the
    // scene take the data.
    theWorld->switchBufferInNextFrame(renderer::world::World::SwitchCallback());
    scene->preFrameUpdate(true);
    theWorld->switchBuffer();
    scene->onUpdateData(nullptr);
}

} // namespace vistrel::bench
