// Light debug views: the lights' proxies and volumes.

#include "rl/lighting/LightDebugViews.h"

#include "rl/lighting/ScreenPassState.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/shader/UberParams.h"
#include "world/lights/Light.h"
#include "world/lights/LightDataManager.h"
#include "world/lights/LightManager.h"

#include <array>

namespace vistrel::renderer::rl::lighting {
namespace {

// Parameter block of the volume draws. halfTile and maxScale stay zero outside the tiled view;
// colour and mode change from draw to draw.
struct LightsWriteDrawCommandsParams {
    glm::vec4 colour{0.0f};
    glm::vec2 halfTile{0.0f};
    float maxScale = 0.0f;
    float padding = 0.0f;
    int32_t lightType = 0;
    int32_t mode = 0;
};
// Four floats, two floats, two single floats and two integers make 16 + 8 + 8 + 8 = 40 bytes,
// which fits the 64-byte data block it is sent in. A new member has to keep within that and match
// the shader's block.
static_assert(sizeof(LightsWriteDrawCommandsParams) == 40);

// The values go to the shader as plain integers. Proxy has to stay 0, since
// debugDrawLightWireframe leaves the mode at its default.
enum class DrawMode : int32_t { Proxy = 0, VolumeFirst = 1, VolumeSecond = 2 };

// Whether a volume draw can read all its inputs: mesh, transformations and indirect commands. The
// last test guards the slots: with 5 lights to draw and GPU room for 4, the fifth command and
// transformation would lie past the buffers' records, so nothing is drawn.
bool volumesReady(const world::LightDataManager& manager)
{
    return manager.getLightCountToDraw() > 0 && manager.getLightVolumeVertexBuffer()
           && manager.getLightVolumeIndexBuffer() && manager.getLighVolumeTransformations()
           && manager.getDrawAllCommandBuffer() && manager.getLightCountToDraw() <= manager.getGpuCapacity();
}

// Replaces the blend, depth-stencil and cull state as a whole, with the stencil at its defaults,
// so that a copied draw call carries nothing over from an earlier pass.
void setState(rhi::DrawCall& call, const rhi::BlendState& blend, const rhi::DepthState& depth, rhi::CullFaceMode cull)
{
    call.pipelineState.blend = blend;
    call.pipelineState.depthStencil = rhi::DepthStencilState(depth, rhi::StencilState());
    call.pipelineState.rasterizer.cullFaceMode = cull;
}

// Neither tests nor writes depth: what is drawn with it covers whatever is in the target already.
const rhi::DepthState NoDepth(false, rhi::CompareOperator::ALWAYS, false);
// The scene's depth tested (reversed: nearer is larger), not written.
const rhi::DepthState SceneDepthNoWrite(true, rhi::CompareOperator::GREATER_OR_EQUAL, false);

// Every light's command, or one command per light in `slots`.
void drawVolumes(rhi::RenderExecutor& executor, rhi::DrawCall call, const world::LightDataManager& manager,
                 const std::vector<uint32_t>* slots)
{
    const auto& commands = manager.getDrawAllCommandBuffer();
    constexpr int Stride = int(world::LightDataManager::DRAW_COMMAND_SIZE);
    // A null list means every light, in one multi-draw; an empty list is different and draws
    // nothing, as the loop below has no slot to visit.
    if (!slots) {
        call.setupMultiDrawElementsIndirect(rhi::PrimitiveType::TRIANGLES, rhi::IndexBufferType::UINT16, commands, 0,
                                            int(manager.getLightCountToDraw()), Stride);
        executor.executeDrawCall(call);
        return;
    }
    for (const uint32_t slot : *slots) {
        // The offset is in bytes and picks the light's own command: slot 3 starts 3 * Stride into
        // the buffer.
        call.setupDrawElementsIndirect(rhi::PrimitiveType::TRIANGLES, rhi::IndexBufferType::UINT16, commands,
                                       int(slot) * Stride);
        executor.executeDrawCall(call);
    }
}

// The lights whose volume reaches the camera's near plane (the camera stands inside them).
std::vector<uint32_t> slotsAroundTheCamera(const world::LightDataManager& manager, const world::Camera& camera)
{
    // The first four frustum points are taken as the corners of the near plane, so this relies on
    // the order in which the camera returns them.
    const auto points = world::Camera::CalculateFrustumPointsFromViewProjection(camera.getViewProjMatrix());
    const std::array<glm::vec3, 4> nearCorners{points[0], points[1], points[2], points[3]};
    std::vector<uint32_t> slots;
    for (const std::shared_ptr<world::Light>& light : manager.getLightList()) {
        // A light without a slot, or with one beyond the lights to draw, has no command to issue;
        // letting it through would make drawVolumes read an indirect command outside the drawn
        // range.
        if (!light || light->getLightIndex() == world::Light::INVALID_LIGHT_INDEX
            || light->getLightIndex() >= manager.getLightCountToDraw()) {
            continue;
        }
        // Tests the mesh transformation enlarged by MESH_RADIUS_PADDING against the near corners.
        if (world::LightDataManagerBase::LightVolumeIntersectsNearFrustum(
                nearCorners, manager.getLightType(), light->getMeshTransformation(world::Light::MESH_RADIUS_PADDING),
                camera.getClipPlanes().x)) {
            slots.push_back(uint32_t(light->getLightIndex()));
        }
    }
    return slots;
}

} // namespace

rhi::DrawCall getAndPrepareDrawCallForLightDebugRendering(const world::LightDataManager& manager,
                                                          const world::CameraUbo::CameraBuffer& camera, bool tiled)
{
    rhi::shader::UberParams params;
    params.setEmptyMacro("DEBUG_DRAW", true);
    params.setEmptyMacro("DEBUG_TILED", tiled);
    // Without a camera object the projection type falls back to 0; debugDrawLightWireframe, which
    // checks for the camera's buffer alone, can get here that way.
    params.setConstant("PROJECTION_TYPE", camera.camera ? int(camera.camera->getProjectionType()) : 0);
    rhi::DrawCall call;
    call.setShader("Vistrel/Lighting/LightsWriteDrawCommands.glsl", params);
    rhi::DrawCall::VertexInputInfo input;
    input.bindings[0] = {manager.getLightVolumeVertexBuffer(), 0, rhi::VertexFormat::RGB32_SFLOAT, 12, 0, 0, 0};
    // A 4x4 matrix does not fit one vertex attribute, so its columns take locations 1 to 4, all
    // from the same buffer at byte offsets 0, 16, 32 and 48. Location 0 is the mesh position, 12
    // bytes per vertex.
    for (uint32_t column = 0; column < 4; ++column) {
        input.bindings[1 + column] = {manager.getLighVolumeTransformations(),
                                      1 + column,
                                      rhi::VertexFormat::RGBA32_SFLOAT,
                                      world::LightDataManagerBase::VOLUME_TRANSFORMATION_SIZE,
                                      16 * column,
                                      1,
                                      0};
    }
    // The position and the four matrix columns.
    input.numBindings = 5;
    input.indexBuffer = manager.getLightVolumeIndexBuffer();
    call.setVertexInputInfo(input);
    if (camera.buffer) {
        call.uniformBuffer("CameraDataUbo", camera.buffer);
    }
    return call;
}

void debugDrawLights(const rhi::RenderTarget& colourTarget, const rhi::RenderTarget& depthTarget, world::LightType type,
                     const CVarRegistry& registry, const world::LightManager& lights,
                     const world::CameraUbo::CameraBuffer& camera, bool proxies, std::optional<glm::uvec2> tiles,
                     rhi::RenderExecutor& executor)
{
    const world::LightDataManager* manager = lights.getLightDataManager(type);
    // The manager is tested before it is dereferenced. The camera object is needed as well as its
    // buffer, because the tiled view computes the near corners from it on the CPU.
    if (!manager || !volumesReady(*manager) || !camera.buffer || !camera.camera) {
        return;
    }
    rhi::DrawCall call = getAndPrepareDrawCallForLightDebugRendering(*manager, camera, tiles.has_value());
    setColourAndDepthTargets(call, colourTarget, depthTarget);
    LightsWriteDrawCommandsParams block;
    block.lightType = int32_t(type);
    // Guards the divisions against an empty grid. Half a tile is a share of the screen: 40 by 20
    // tiles give (0.0125, 0.025).
    if (tiles && tiles->x > 0 && tiles->y > 0) {
        block.halfTile = glm::vec2(0.5f / float(tiles->x), 0.5f / float(tiles->y));
        block.maxScale = registry.r_tiledLightCullingMaxScale.value;
    }
    // Each pass works on its own copy of the prepared call, so its block and state do not leak
    // into the next one. The block itself is shared, and colour and mode are set anew every time.
    const auto drawWith = [&](const glm::vec4& colour, DrawMode mode, const rhi::BlendState& blend,
                              const rhi::DepthState& depth, rhi::CullFaceMode cull,
                              const std::vector<uint32_t>* slots) {
        block.colour = colour;
        block.mode = int32_t(mode);
        rhi::DrawCall draw = call;
        draw.attachResource("LightsWriteDrawCommandsParams", rhi::DataBlock<64>::fromValue(block));
        setState(draw, blend, depth, cull);
        drawVolumes(executor, draw, *manager, slots);
    };
    const rhi::BlendState opaque;
    if (proxies) {
        drawWith(glm::vec4(1.0f, 0.0f, 0.0f, 1.0f), DrawMode::Proxy, opaque, SceneDepthNoWrite, rhi::CullFaceMode::NONE,
                 nullptr);
        // Has to follow the red pass: it ignores depth, and so paints over the red of the same
        // volumes.
        if (tiles) {
            const std::vector<uint32_t> around = slotsAroundTheCamera(*manager, *camera.camera);
            drawWith(glm::vec4(0.0f, 1.0f, 0.0f, 1.0f), DrawMode::Proxy, opaque, NoDepth, rhi::CullFaceMode::NONE,
                     &around);
        }
        return;
    }
    const rhi::BlendState additive(rhi::ColorBlendAttachment(rhi::BlendOperation::ADD, rhi::BlendFactor::ONE,
                                                             rhi::BlendFactor::ONE, rhi::ColorChannel::ALL),
                                   glm::vec4(0.0f));
    // The grey fill comes first and is opaque; the pass after it adds to that grey and would be
    // overwritten if the two changed places.
    drawWith(glm::vec4(0.8f, 0.8f, 0.8f, 1.0f), DrawMode::VolumeFirst, opaque, NoDepth, rhi::CullFaceMode::NONE,
             nullptr);
    // Draws far sides only, and with reversed depth LESS_OR_EQUAL passes where such a side lies at
    // or behind the scene's surface. A volume that ends in front of the surface gains nothing
    // here.
    drawWith(glm::vec4(1.0f, 1.0f, 1.0f, 0.5f), DrawMode::VolumeSecond, additive,
             rhi::DepthState(true, rhi::CompareOperator::LESS_OR_EQUAL, false), rhi::CullFaceMode::FRONT, nullptr);
}

void debugDrawLightProxyVolumes(const rhi::RenderTarget& colourTarget, const rhi::RenderTarget& depthTarget,
                                const CVarRegistry& registry, const world::LightManager& lights,
                                const world::CameraUbo::CameraBuffer& camera, std::optional<glm::uvec2> tiles,
                                rhi::RenderExecutor& executor)
{
    const int volumes = registry.r_drawLightVolumes.value;
    const int proxies = registry.r_drawLightProxies.value;
    // Filled volumes win over proxies: volumes 2 with proxies 3 gives type 1, volumes 0 with
    // proxies 3 gives type 2, and both at 0 give -1.
    const int type = volumes > 0 ? volumes - 1 : (proxies > 0 ? proxies - 1 : -1);
    if (type < 0 || type > 2) {
        return; // off, or a proxy choice this view does not draw
    }
    // The cast relies on the light types being numbered from 0 in the order the console values
    // list them.
    debugDrawLights(colourTarget, depthTarget, world::LightType(type), registry, lights, camera, volumes <= 0, tiles,
                    executor);
}

void debugDrawLightWireframe(const rhi::RenderTarget& colourTarget, const rhi::RenderTarget& depthTarget,
                             const std::shared_ptr<world::Light>& light, const world::LightManager& lights,
                             const world::CameraUbo::CameraBuffer& camera, rhi::RenderExecutor& executor)
{
    if (!light || !camera.buffer) {
        return;
    }
    const world::LightDataManager* manager = lights.getLightDataManager(light->getLightType());
    // The same slot test as in slotsAroundTheCamera: the light needs a command within the drawn
    // range.
    if (!manager || !volumesReady(*manager) || light->getLightIndex() == world::Light::INVALID_LIGHT_INDEX
        || light->getLightIndex() >= manager->getLightCountToDraw()) {
        return;
    }
    rhi::DrawCall call = getAndPrepareDrawCallForLightDebugRendering(*manager, camera, false);
    setColourAndDepthTargets(call, colourTarget, depthTarget);
    setState(call, rhi::BlendState(), SceneDepthNoWrite, rhi::CullFaceMode::NONE);
    // Mode, half tile and scale keep their defaults, which is the untiled proxy and agrees with
    // the false passed for tiled above.
    LightsWriteDrawCommandsParams block;
    block.colour = glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
    block.lightType = int32_t(light->getLightType());
    call.attachResource("LightsWriteDrawCommandsParams", rhi::DataBlock<64>::fromValue(block));
    // A list of one slot makes drawVolumes issue this light's command alone.
    const std::vector<uint32_t> one{uint32_t(light->getLightIndex())};
    drawVolumes(executor, call, *manager, &one);
}

} // namespace vistrel::renderer::rl::lighting
