// RenderInstance: the developer views drawn over the final image besides the render targets by
// name: bounding boxes, the sun's shadow frusta, the artificial lights' volumes and images and the
// occlusion records of transparent objects. All of them draw into the shared debug target, which
// the final image composes over the view.

#include "rl/instance/RenderInstance.h"

#include "rl/bvh/AccelerationStructureUpdaterBase.h"
#include "rl/gi/AlphaOcclusionGenerator.h"
#include "rl/lighting/LightDebugViews.h"
#include "rl/lighting/TiledLightShading.h"
#include "rl/scene/SceneRenderingManager.h"
#include "rl/shadows/ShadowGeneratorDirectional.h"
#include "rl/shadows/SunShadowsBase.h"

#include "world/lights/Light.h"
#include "world/lights/LightDataManager.h"
#include "world/lights/LightManager.h"

#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"

namespace vistrel::renderer::rl {

namespace {

// Draws the developer views switched on in the registry into a colour target that comes into being
// only when a view has something to draw. drawDebugViews runs the helpers in a fixed order and
// hands them the same debugTarget reference, so later views land on top of earlier ones. A helper
// asks getOrInitializeDebugTarget for the target at the moment it draws; if none does, the
// reference stays as it came in, and renderAndReturnLdrResult composes nothing when it is still
// empty. Box and frustum lines are first collected in m_indicatorGeometry and then drawn together.
const Color White(1.0f, 1.0f, 1.0f, 1.0f);

// The cascades' frusta, nearest first.
const Color CascadeColors[] = {Color(1.0f, 0.0f, 0.0f, 1.0f), Color(0.0f, 1.0f, 0.0f, 1.0f),
                               Color(0.0f, 0.0f, 1.0f, 1.0f), Color(1.0f, 1.0f, 0.0f, 1.0f)};

} // namespace

// The caller's handle doubles as the mark of first use: only an invalid one is allocated and
// cleared, so a second view in the same frame adds to the first. Call it only when something will
// be drawn, because a filled handle makes the final image run its overlay draw.
rhi::RenderTarget RenderInstance::getOrInitializeDebugTarget(rhi::RenderTarget& debugTarget) const
{
    if (!debugTarget.isValid()) {
        rhi::TextureDefinitionParameters texture;
        texture.texFormat = rhi::TextureFormat::RGBA_8;
        // Sized by the shading resolution, not by the final image; renderAndReturnLdrResult passes
        // the camera's subsample ratio when it draws this target over the image.
        debugTarget = fboManager->getTextureForRenderTarget(rhi::RenderTargetParameters(
            "DebugPasses", texture, rhi::ResolutionType::RelativeToShading, glm::vec2(1.0f)));
        // The views cover only some of the pixels. Without this clear the others would show
        // undefined or earlier contents over the image.
        executor.clearRenderTargets(debugTarget);
    }
    return debugTarget;
}

void RenderInstance::drawDebugViews(const rhi::RenderTarget& depth, rhi::RenderTarget& debugTarget)
{
    // Without a depth texture the whole group is skipped and debugTarget stays untouched.
    if (!depth.isTexture()) {
        return;
    }
    drawDebugBoundingBoxes(depth, debugTarget);
    drawDebugArtificialLights(depth, debugTarget);
    drawDebugAlphaOcclusionData(depth, debugTarget);
    drawDebugWireframes(depth, debugTarget);
}

void RenderInstance::drawDebugBoundingBoxes(const rhi::RenderTarget& depth, rhi::RenderTarget& debugTarget)
{
    m_indicatorGeometry.initialize();
    // Null when the manager is of another type; cases 1 and 2 then draw nothing, while lights and
    // frusta still work.
    auto* scene = dynamic_cast<SceneRenderingManager*>(&sceneRenderingManager);
    switch (registry.r_drawBoundingBoxes.value) {
    case 1:
        if (scene) {
            m_indicatorGeometry.addAabb(scene->getGlobalBoundingBox(), White);
        }
        break;
    case 2:
        if (scene) {
            // Drawn at once and not collected, so the target is created here and any frusta
            // gathered below come out on top of these boxes.
            scene->getModelRenderManager().debugDrawModelBoundingBoxes(getOrInitializeDebugTarget(debugTarget), depth,
                                                                       currentCamera, executor, rhi::PolygonMode::LINE);
        }
        break;
    case 5:
    case 6:
        // Point, hemispherical, then spot lights.
        for (const world::LightType type :
             {world::LightType::Point, world::LightType::Hemispherical, world::LightType::Spot}) {
            const world::LightDataManager* manager = m_lights ? m_lights->getLightDataManager(type) : nullptr;
            if (!manager) {
                continue;
            }
            for (const std::shared_ptr<world::Light>& light : manager->getLightList()) {
                if (!light) {
                    continue;
                }
                const BoundingBox box = light->getBoundingBox(1.0f);
                // 5 shows the axis-aligned box around the light's transformed box, 6 the box
                // itself.
                if (registry.r_drawBoundingBoxes.value == 5) {
                    m_indicatorGeometry.addAabb(box.getTransformedAabb(), White);
                } else {
                    m_indicatorGeometry.addBBox(box, White);
                }
            }
        }
        break;
    default:
        // 3 and 4 show meshlets, which this renderer does not build.
        break;
    }
    // Independent of the box setting: frusta are added to whatever boxes the switch collected, and
    // both kinds of sun shadow may contribute.
    if (registry.r_cascadeShowFrusta.value) {
        if (m_sunShadows) {
            for (std::size_t i = 0; i < SunShadowsBase::CascadeCount; ++i) {
                // The modulo keeps the index within the four colours; an index of 4 would start
                // again with red.
                m_indicatorGeometry.addFrustum(&m_sunShadows->getCascade(i).frustum, CascadeColors[i % 4],
                                               CascadeColors[i % 4]);
            }
        }
        if (m_sunShadowGenerator) {
            m_indicatorGeometry.addFrustum(&m_sunShadowGenerator->getShadowCamera(), Color(1.0f, 0.0f, 1.0f, 1.0f),
                                           Color(1.0f, 0.6f, 1.0f, 1.0f));
        }
    }
    // With nothing collected the target is not requested, so an idle frame neither allocates nor
    // clears one.
    if (!m_indicatorGeometry.isEmpty()) {
        m_indicatorBuffers.draw(m_indicatorGeometry, executor, getGPUResourceAllocator(), cameraBuffer,
                                getOrInitializeDebugTarget(debugTarget), depth);
    }
}

void RenderInstance::drawDebugArtificialLights(const rhi::RenderTarget& depth, rhi::RenderTarget& debugTarget) const
{
    // The first two settings are off at zero, but r_debugLocalLight is off only below zero, so a
    // value of 0 already turns the view on.
    if (!m_lights
        || (registry.r_drawLightVolumes.value == 0 && registry.r_drawLightProxies.value == 0
            && registry.r_debugLocalLight.value < 0)) {
        return;
    }
    const rhi::RenderTarget target = getOrInitializeDebugTarget(debugTarget);
    std::optional<glm::uvec2> tiles;
    if (m_tiledLightShading) {
        tiles = m_tiledLightShading->getTileGrid();
    }
    lighting::debugDrawLightProxyVolumes(target, depth, registry, *m_lights, cameraBuffer, tiles, executor);
    lighting::debugDrawLocalLight(target, depth, registry, *m_lights, executor);
}

void RenderInstance::drawDebugAlphaOcclusionData(const rhi::RenderTarget& depth, rhi::RenderTarget& debugTarget) const
{
    // The occlusion of transparent surfaces is traced by the GI updater's generator.
    auto* scene = dynamic_cast<SceneRenderingManager*>(&sceneRenderingManager);
    // The scene and the updater are dereferenced below, and a missing generator means that no
    // occlusion was traced to show.
    if (!registry.r_drawAlphaOcclusionData.value || !scene || !m_giBVHUpdater
        || !m_giBVHUpdater->getAlphaOcclusionGenerator()) {
        return;
    }
    gi::AlphaOcclusionGenerator::DrawDebugAlphaOcclusionData(
        getOrInitializeDebugTarget(debugTarget), depth, cameraBuffer.buffer,
        scene->getModelRenderManager().getObjectOcclusionsBuffer(), getGPUResourceAllocator(),
        scene->getModelEntities(), executor);
}

void RenderInstance::drawDebugWireframes(const rhi::RenderTarget&, rhi::RenderTarget&) {}

} // namespace vistrel::renderer::rl
