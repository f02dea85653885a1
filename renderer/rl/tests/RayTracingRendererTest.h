#pragma once

// The frame renderer over a scene world on this machine's ray-tracing device: the fixture of
// tests of the renderer's ray-traced shadows. Its frames run as the render window runs them (the
// scene forgets the last frame's changes first); the camera looks at the origin from (0, 0, 2).

#include "SceneWorldTest.h"

#include "rl/bvh/AccelerationStructureUpdaterBase.h"
#include "rl/renderer/Renderer.h"

#include "control/camera/CameraControl.h"
#include "world/World.h"
#include "world/models/ModelEntity.h"
#include "world/models/ModelLoaderProcedural.h"
#include "world/time/TimeOfDay.h"

#include <memory>
#include <optional>

namespace vistrel::renderer::rl::testing {

class RayTracingRendererTest : public SceneWorldTest {
protected:
    // The device with the ray-tracing extensions, the Vulkan shader texts, the frame size and
    // the scene world, its textures in the bindless table where allowed (else in texture
    // arrays); false after a fatal failure.
    bool setUpRayTracingWorld(glm::uvec2 frameSize, bool bindless = true);
    // The same for pictures whose light is compared: no automatic exposure, no temporal
    // anti-aliasing.
    bool setUpSteadyRayTracingWorld(glm::uvec2 frameSize)
    {
        if (!setUpRayTracingWorld(frameSize)) {
            return false;
        }
        context->registry.r_autoExposure.set(false, SignalingMode::Emit);
        context->registry.r_tempAa.value = false;
        return true;
    }
    // The renderer over the world, with its time of day, and the camera.
    void makeRenderer()
    {
        mode = std::make_unique<RenderingMode>(context->registry);
        if (!timeOfDay) {
            timeOfDay = std::make_unique<world::TimeOfDay>(context->registry);
        }
        renderer =
            std::make_unique<Renderer>(context->registry, context->errorState, context->filesystem, *mode, *scene,
                                       *timeOfDay, sceneBounds, m_allocator, executor(), NdcConverter::VULKAN);
        renderer->initialize({m_frameSize});
        camera = std::make_unique<::vistrel::control::CameraControl>(
            context->registry, [this] { return frameIndex; }, bounds);
        camera->updateCurrentCameras(frontCamera(m_frameSize), frontCamera(m_frameSize));
    }
    // A 4 x 4 ground at z = 0 drawn with `groundMaterial` (which the caller adds) and the model of
    // a unit box about the origin drawn with `boxMaterial`, placed by the caller.
    void addGroundAndBoxModel(const world::EntityId& groundModel, const world::EntityId& ground,
                              const std::string& groundMaterial, const world::EntityId& boxModel,
                              const std::string& boxMaterial)
    {
        ASSERT_EQ(theWorld->createModelFromRawData(groundModel, quadRaw(groundMaterial)), world::WorldResult::OK);
        ASSERT_EQ(theWorld->addModelInstance(ground, glm::mat3(2.0f), glm::vec3(0.0f)), world::WorldResult::OK);
        world::ModelDataRaw box = world::ModelLoaderProcedural::CreateBox(glm::vec3(-0.5f), glm::vec3(1, 0, 0),
                                                                          glm::vec3(0, 1, 0), glm::vec3(0, 0, 1), 1);
        box.mesh.materialIndexGroups.clear();
        box.mesh.materialIndexGroups.push_back(
            {0, uint32_t(box.mesh.indices.size()), false, boxMaterial, LevelOfDetail(0, 2)});
        ASSERT_EQ(theWorld->createModelFromRawData(boxModel, box), world::WorldResult::OK);
    }
    // The renderer under the sun from `sunVector`, its shadow map over the ground of
    // addGroundAndBoxModel up to 0.6 above it, with the sun's light alone (no traced indirect
    // light adds its noise).
    void makeSunlitRenderer(const glm::vec3& sunVector)
    {
        timeOfDay = std::make_unique<world::TimeOfDay>(context->registry);
        timeOfDay->setSunVec(sunVector);
        sceneBounds = Aabb(glm::vec3(-2.0f, -2.0f, 0.0f), glm::vec3(2.0f, 2.0f, 0.6f));
        makeRenderer();
        renderer->setGlobalIllumination(false);
    }
    void TearDown() override
    {
        // A draw the executor refused (a resource the shader's variant does not take, say) shows
        // only in the renderer's error state, which the render window reports as a crash.
        if (!expectsRendererError) {
            EXPECT_FALSE(context && context->errorState.hasError())
                << "the renderer reports: " << context->errorState.getLastErrorDescription();
        }
        renderer.reset();
        timeOfDay.reset();
        SceneWorldTest::TearDown();
    }

    // One frame, after `interruption` when one is given.
    void frame(InterruptionRequest interruption = InterruptionRequest::NONE)
    {
        ++frameIndex;
        scene->preFrameUpdate(true);
        renderer->prepareFrame(*camera, true, m_frameSize);
        if (interruption != InterruptionRequest::NONE) {
            mode->interrupt(interruption);
        }
        mode->processInterruptions(1.0f / 60.0f, false, false, true, 1.0f);
        renderer->startPipeline(*camera, nullptr);
    }
    // A frame that takes the world's changes first, as the application's frames do, so that the
    // renderer's updaters see them.
    void frameTakingTheWorldsChanges()
    {
        ++frameIndex;
        theWorld->switchBufferInNextFrame(world::World::SwitchCallback());
        scene->preFrameUpdate(true);
        theWorld->switchBuffer();
        ASSERT_TRUE(scene->onUpdateData(nullptr));
        // The change stops the accumulation of a still view before the frame's updates.
        mode->interrupt(InterruptionRequest::SCENE_CHANGE);
        mode->processInterruptions(1.0f / 60.0f, false, false, true, 1.0f);
        renderer->prepareFrame(*camera, true, m_frameSize);
        renderer->startPipeline(*camera, nullptr);
    }
    // A unit cube around the origin of one `material`, as model `model`, placed once as `instance`
    // by `shape` at `at`.
    void addCube(const world::EntityId& model, const world::EntityId& instance, const char* material,
                 const glm::mat3& shape, const glm::vec3& at)
    {
        world::ModelDataRaw box = world::ModelLoaderProcedural::CreateBox(glm::vec3(-0.5f), glm::vec3(1, 0, 0),
                                                                          glm::vec3(0, 1, 0), glm::vec3(0, 0, 1), 1);
        box.mesh.materialIndexGroups.clear();
        box.mesh.materialIndexGroups.push_back(
            {0, uint32_t(box.mesh.indices.size()), false, material, LevelOfDetail(0, 2)});
        ASSERT_EQ(theWorld->createModelFromRawData(model, box), world::WorldResult::OK);
        ASSERT_EQ(theWorld->addModelInstance(instance, shape, at), world::WorldResult::OK);
    }
    // Frames until the shadow updater (or the GI updater) holds a structure of the scene and no
    // updater asks for a further build; false after many. `taken`: how many frames that was.
    bool framesUntilBuilt(bool giUpdater = false, int* taken = nullptr)
    {
        for (int i = 0; i < 300; ++i) {
            frame();
            const auto& updater = giUpdater ? renderer->getGiBVHUpdater() : renderer->getShadowBVHUpdater();
            if (updater && updater->hasValidAccelerationStructure(1) && updater->isReadyForUse()
                && !renderer->isUpdatingAnyBvh(&renderer->getMainCamera())) {
                if (taken != nullptr) {
                    *taken = i + 1;
                }
                return true;
            }
        }
        return false;
    }

    // The GI structure over the scene's models whole rather than the meshlets its culler chooses,
    // the model of `opaque` taken as opaque (else each as its masks make it); before the
    // structure's first request.
    void buildGiOverWholeModels(const std::optional<world::EntityId>& opaque = std::nullopt)
    {
        const std::shared_ptr<bvh::AccelerationStructureUpdaterBase>& updater = renderer->getGiBVHUpdater();
        ASSERT_TRUE(updater);
        updater->setCuller(nullptr, {});
        updater->setBuildOverMeshlets(false);
        SceneRenderingManager& models = *scene;
        updater->setSceneGeometry([&models, opaque] {
            std::vector<bvh::BvhModelInstance> placedModels;
            for (const std::shared_ptr<world::ModelEntity>& entity : models.getModelEntities()) {
                if (entity && entity->getModelData()) {
                    bvh::BvhModelInstance placed{entity->getModelData(), entity->getTransformMatrix(),
                                                 entity->getEntityId()};
                    placed.opaque = entity->getEntityId() == opaque || bvh::IsTracedOpaque(*placed.mesh);
                    placedModels.push_back(std::move(placed));
                }
            }
            return placedModels;
        });
    }

    // Whether the case provokes an error of the renderer on purpose.
    bool expectsRendererError = false;
    std::unique_ptr<world::TimeOfDay> timeOfDay;
    // The box the sun's shadow map covers.
    Aabb sceneBounds;
    std::unique_ptr<Renderer> renderer;
    uint64_t frameIndex = 0;
    Aabb bounds;
    std::unique_ptr<::vistrel::control::CameraControl> camera;

private:
    glm::uvec2 m_frameSize{1, 1};
};

} // namespace vistrel::renderer::rl::testing
