#pragma once

// A world whose models, materials and lights reach a scene rendering manager on the device: the
// fixture of tests that draw a world through the scene's passes.

#include "CullingTestSupport.h"

#include "rl/scene/SceneRenderingManager.h"

#include "TestEnvironment.h"

#include "physics/Physics.h"
#include "textures/ImageLoader.h"
#include "world/World.h"
#include "world/textures/TextureDataManager.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vistrel::renderer::rl::testing {

// Writes an image file into this process's own folder (cases of one program run side by
// side); answers its path.
inline std::filesystem::path writeSceneImage(const std::string& name, const std::vector<uint8_t>& pixels,
                                             glm::uvec2 size, TextureUtils::PixelFormat format)
{
    TextureUtils::ImageLoader image;
    EXPECT_TRUE(image.loadFromRawData(pixels, size, format));
    const std::filesystem::path folder = vistrel::testing::runRoot() / "scene-textures" / std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / name;
    EXPECT_TRUE(image.saveImage(file));
    return file;
}

class SceneWorldTest : public CullingTest {
protected:
    // The texture data manager picks bindless textures or arrays when it is made.
    void makeSceneWorld()
    {
        physicsWorld = std::make_unique<physics::Physics>(context->registry);
        textures = std::make_unique<world::TextureDataManager>(context->filesystem, context->registry, m_allocator,
                                                               executor(), nullptr, rhi::GpuMode::APPLE);
        scene = std::make_unique<SceneRenderingManager>(executor(), m_allocator, context->filesystem, context->registry,
                                                        *textures, *physicsWorld);
        theWorld = std::make_unique<world::World>(context->filesystem, context->registry);
        theWorld->registerMaterialObserver(&scene->getMaterialDataManager());
        theWorld->registerModelDataObserver(&scene->getModelDataManager());
        theWorld->registerModelEntityObserver(&scene->getModelEntityManager());
        theWorld->registerLightEntityObserver(&scene->getLightManager());
    }
    void TearDown() override
    {
        if (theWorld) {
            theWorld->unregisterCollectionObservers();
        }
        theWorld.reset();
        scene.reset();
        textures.reset();
        physicsWorld.reset();
        CullingTest::TearDown();
    }

    std::unique_ptr<physics::Physics> physicsWorld;
    std::unique_ptr<world::TextureDataManager> textures;
    std::unique_ptr<SceneRenderingManager> scene;
    std::unique_ptr<world::World> theWorld;
};

} // namespace vistrel::renderer::rl::testing
