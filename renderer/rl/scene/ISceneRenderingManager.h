#pragma once

// What the render instances need of the scene side of rendering: the model instance buffer and
// material tables that G-buffer draws bind, the scene's wind, and the scene geometry functions
// that draw the culled opaque geometry with the draw calls a pass prepared. The scene rendering
// manager implements it; until GPU culling exists a scene may draw its models directly.
// Render thread only.

#include "rl/culling/CullingId.h"
#include "rl/culling/CullingParameters.h"
#include "rl/instance/GBufferPassProperties.h"

#include "rhi/DrawType.h"
#include "rhi/SamplerSpecification.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace vistrel::renderer::rhi {
class BufferObject;
class DrawCall;
class RenderTarget;
class Texture2D;
class Texture2DArray;
struct StableSamplerArray;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::world {
class Camera;
class EntityId;
class ModelData;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::rl {

// The shadow draw types a shadow map draws: every caster of the opaque passes.
inline constexpr std::initializer_list<rhi::ShadowDrawType> ShadowCasterTypes = {
    rhi::ShadowDrawType::OPAQUE, rhi::ShadowDrawType::MASKED, rhi::ShadowDrawType::EMISSIVE,
    rhi::ShadowDrawType::ANIM_VEGETATION};

class ISceneRenderingManager {
public:
    // The draw calls of one G-buffer pass, prepared by the render instance.
    struct GeometryDrawCalls {
        const rhi::DrawCall* opaque = nullptr;
        const rhi::DrawCall* standard = nullptr;
        const rhi::DrawCall* displaced = nullptr;
        const rhi::DrawCall* vegetation = nullptr;
        // Only when the pass draws decals.
        const rhi::DrawCall* decals = nullptr;
    };

    // What the sway of animated vegetation reads of the scene's wind besides its vector: the
    // wind's noise texture, the noise's scroll offsets now and one frame ago, and the wind vector
    // one frame ago (for the velocities).
    struct VegetationWind {
        std::shared_ptr<rhi::Texture2D> noise;
        glm::vec4 scroll{0.0f};
        glm::vec4 previousScroll{0.0f};
        glm::vec4 previousWind{0.0f};
    };

    virtual ~ISceneRenderingManager() = default;

    // "InstanceDataBuffer": one record per model entity.
    virtual std::shared_ptr<rhi::BufferObject> getModelInstanceBuffer() const = 0;
    // A model entity of the world as the highlight draws it: its model and its record in
    // "InstanceDataBuffer"; none when the entity is not (or no longer) in the world.
    struct LiveModelEntity {
        std::shared_ptr<world::ModelData> model;
        uint64_t entityIndex = 0;
    };
    virtual std::optional<LiveModelEntity> findLiveModelEntity(const world::EntityId& /*id*/) const
    {
        return std::nullopt;
    }
    // Parallel lists (model j, entity j, index collector j, -1 for all of them) drawn with
    // positions only in one go through the prepared call.
    virtual void drawModelEntities(const std::vector<const world::ModelData*>& /*models*/,
                                   const std::vector<uint32_t>& /*entityIndices*/,
                                   const std::vector<int64_t>& /*collectorIndices*/, rhi::DrawCall& /*drawCall*/)
    {
    }

    // Binds the material tables ("MaterialsBuffer" and the texture bindings) to a draw call.
    virtual void updateMaterialUniforms(rhi::DrawCall& drawCall) const = 0;

    // ---- What the material bindings of every model shader read ----------------------------
    // How shaders reach scene textures: 2 texture arrays, 1 a bindless table (Vulkan), 0 handles.
    virtual uint32_t getRequiredTextureHandleType() const { return 2; }
    virtual std::shared_ptr<rhi::BufferObject> getMaterialsBuffer() const { return nullptr; }
    virtual std::shared_ptr<rhi::BufferObject> getTextureTransformsBuffer() const { return nullptr; }
    // The handle table of the scene textures for a handle type; none where the texture side
    // keeps no such table.
    virtual std::shared_ptr<rhi::BufferObject> getTextureHandlesBuffer(uint32_t /*type*/) const { return nullptr; }
    virtual std::vector<std::shared_ptr<rhi::Texture2DArray>> getSceneTextureArrays() const { return {}; }
    // The sampler the scene texture arrays are drawn with; unspecified (each texture's own
    // sampling) where the texture side keeps no arrays.
    virtual rhi::SamplerSpecification getSceneTextureArraySampler() const { return {}; }
    virtual std::shared_ptr<rhi::StableSamplerArray> getBindlessSceneTextures() const { return nullptr; }
    // Wind direction times strength, with 0.05 times the strength in w; zero without wind.
    virtual glm::vec4 getWindVector() const = 0;
    // Whether a wind vector's strength (its w) sways the vegetation at all.
    static bool windBlows(const glm::vec4& wind) { return wind.w > std::numeric_limits<float>::epsilon(); }
    // A scene without a wind noise answers none: its vegetation does not sway.
    virtual VegetationWind getVegetationWind() const { return {nullptr, {}, {}, getWindVector()}; }

    // A view that is culled frame after frame registers the draw types it draws; a scene
    // without culling answers an id that names no registration (its draws are unculled).
    virtual CullingId registerForCulling(std::initializer_list<rhi::DrawType> /*drawTypes*/) { return {}; }
    virtual void unregisterFromCulling(CullingId /*id*/) {}

    // The depth pre-pass (uses calls.opaque, calls.vegetation, calls.standard) and the geometry
    // pass (calls.standard, calls.displaced, calls.vegetation, calls.decals) of one camera,
    // culled under the view's culling id.
    virtual void fillGBufferZ(const world::Camera& camera, const GeometryDrawCalls& calls,
                              const rhi::RenderTarget& depth, const GBufferPassProperties& properties,
                              CullingId id) = 0;
    virtual void fillGBuffer(const world::Camera& camera, const GeometryDrawCalls& calls,
                             const rhi::RenderTarget& depth, const GBufferPassProperties& properties, CullingId id) = 0;

    // A shadow map's view: registered with the shadow draw types it draws, like a scene view. Its
    // casters are culled against the shadow camera and drawn with a depth call over `target`; a
    // scene without culling (or an id that names no registration) draws every opaque caster.
    virtual ShadowCullingId registerForShadowCulling(std::initializer_list<rhi::ShadowDrawType> /*types*/)
    {
        return {};
    }
    virtual void unregisterFromShadowCulling(ShadowCullingId /*id*/) {}
    virtual void drawShadowCasters(const world::Camera& camera, const rhi::DrawCall& call,
                                   const rhi::RenderTarget& target, ShadowCullingId /*id*/)
    {
        GeometryDrawCalls calls;
        calls.opaque = &call;
        fillGBufferZ(camera, calls, target, GBufferPassProperties(), CullingId());
    }
    // A shadow view drawn several times from one cull (the faces of a cube): `cullShadowCasters`
    // culls the registration's casters once against `volume` as a volume of the given kind, and
    // each `drawCulledShadowCasters` draws that result. A scene without culling draws every opaque
    // caster as `camera` sees it.
    virtual void cullShadowCasters(const world::Camera& /*volume*/, ShadowCullingId /*id*/,
                                   CullingParameters::FrustumType /*type*/)
    {
    }
    virtual void drawCulledShadowCasters(const world::Camera& camera, const rhi::DrawCall& call,
                                         const rhi::RenderTarget& target, ShadowCullingId id)
    {
        drawShadowCasters(camera, call, target, id);
    }
};

} // namespace vistrel::renderer::rl
