#pragma once

// The highlight of hovered and selected entities over the finished, tone-mapped frame: the
// silhouette of each highlighted model (or auxiliary renderable) tinted in its effect's colour
// and outlined in it, up to the effect's outline width. A data provider, installed by the render
// window for the current interaction mode, hands it every frame the entities with an effect.
//
// Per frame: the parts sharing an effect are gathered into one batch; every distinct effect is
// drawn once into "HighlightStencil" (the silhouette) and "HighlightEffectIndex" (which effect
// covers a pixel); the outline pass turns the two into "HighlightOutlined"; that image is
// anti-aliased and blended over the frame into "FinalSceneWithHighlight". Render thread only.

#include "rl/selection/EntityVisualEffect.h"

#include "rhi/RenderTarget.h"

#include "control/camera/CameraUbo.h"
#include "world/entities/EntityId.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace vistrel::renderer {
class CVarRegistry;
}
namespace vistrel::renderer::rhi {
class DrawCall;
class RenderExecutor;
class RenderTargetManager;
} // namespace vistrel::renderer::rhi
namespace vistrel::renderer::world {
class ModelData;
}
namespace vistrel::renderer::rl::auxrenderables {
class AuxRenderable;
class AuxRenderablesDrawer;
} // namespace vistrel::renderer::rl::auxrenderables

namespace vistrel::renderer::rl {
class ISceneRenderingManager;
}

namespace vistrel::renderer::rl::selection {

class SelectionHighlight {
public:
    // A highlighted model part: the entity, and the index collector to highlight (-1 the whole
    // model) and face (-1 all; not read here).
    struct ModelInstanceElement {
        world::EntityId entityId;
        std::int32_t indexCollectorIndex = -1;
        std::int32_t faceIndex = -1;

        bool operator==(const ModelInstanceElement&) const = default;
    };
    struct ModelInstanceElementHash {
        std::size_t operator()(const ModelInstanceElement& e) const noexcept
        {
            const std::size_t h = std::hash<std::uint64_t>()(e.entityId.getFullId());
            return h
                   ^ (std::hash<std::int64_t>()((std::int64_t(e.indexCollectorIndex) << 32)
                                                ^ std::uint32_t(e.faceIndex))
                      << 1);
        }
    };
    using ModelEffects = std::unordered_map<ModelInstanceElement, EntityVisualEffect, ModelInstanceElementHash>;
    using AuxRenderableEffects = std::unordered_map<std::shared_ptr<auxrenderables::AuxRenderable>, EntityVisualEffect>;

    // What is highlighted; implemented by the editing layers, read on the render thread.
    class IDataProvider {
    public:
        virtual ~IDataProvider() = default;
        virtual const ModelEffects& getModelsWithEffects() const = 0;
        virtual const AuxRenderableEffects& getAuxRenderablesWithEffects() const = 0;
    };

    // All highlighted model parts that share one effect; the three lists are parallel.
    struct ModelHighlightBatch {
        EntityVisualEffect effect;
        std::vector<std::shared_ptr<world::ModelData>> models;
        std::vector<std::uint64_t> modelEntityIndices;
        std::vector<std::int32_t> indexCollectorIndices;
    };

    // "EffectParams" (one effect) and, eight of them, "EffectParamsMapUbo".
    struct EffectParameters {
        std::array<float, 4> color{0.0f, 0.0f, 0.0f, 0.0f};
        float saturation = 0.0f;
        // 1: outline only.
        std::uint32_t effectVariant = 0;
        std::uint32_t effectIndex = 0;
        std::uint32_t outlineWidth = 0;
    };
    static constexpr std::uint32_t MaxEffects = 8;

    // Draws the auxiliary renderables of one effect into the prepared call.
    using AuxRenderableDrawer =
        std::function<void(rhi::DrawCall&, const world::CameraUbo::CameraBuffer&, const EntityVisualEffect&)>;

    SelectionHighlight(rhi::RenderExecutor& executor, ISceneRenderingManager& sceneRendering);
    ~SelectionHighlight();
    SelectionHighlight(const SelectionHighlight&) = delete;
    SelectionHighlight& operator=(const SelectionHighlight&) = delete;

    // An empty pointer switches the highlight off.
    void setDataProvider(std::shared_ptr<IDataProvider> provider);
    const std::shared_ptr<IDataProvider>& getDataProvider() const noexcept { return m_provider; }
    // Without one, auxiliary renderables with an effect are not drawn.
    void setAuxRenderableDrawer(AuxRenderableDrawer drawer) { m_auxDrawer = std::move(drawer); }
    // The renderables of each effect drawn by the view's drawer (null: none drawn).
    void setAuxRenderablesDrawer(auxrenderables::AuxRenderablesDrawer* drawer);

    // The frame with the highlight: `scene` itself when nothing is drawn, else
    // "FinalSceneWithHighlight".
    rhi::RenderTarget render(const CVarRegistry& registry, rhi::RenderTargetManager& targets,
                             const world::CameraUbo::CameraBuffer& camera, const rhi::RenderTarget& scene);
    // Only the models' (after refreshing the batches) or the auxiliary renderables' effects into
    // the current stencil and index targets.
    void renderSceneModels(rhi::RenderTargetManager& targets, const world::CameraUbo::CameraBuffer& camera);
    void renderAuxRenderables(rhi::RenderTargetManager& targets, const world::CameraUbo::CameraBuffer& camera);

    const std::vector<ModelHighlightBatch>& getBatches() const noexcept { return m_batches; }
    std::uint32_t getEffectCount() const noexcept { return m_effectCount; }
    std::uint32_t getMaxOutlineWidth() const noexcept { return m_maxOutlineWidth; }
    const std::array<EffectParameters, MaxEffects>& getEffectTable() const noexcept { return m_effects; }

    // The record of an effect (its slot left 0); widens the frame's largest outline width.
    void setEffectParameters(const EntityVisualEffect& effect, EffectParameters& record);

private:
    using DrawFunction = std::function<void(rhi::DrawCall&, const EntityVisualEffect&)>;

    void updateHighlightBuffers();
    template <typename Key, typename Hash>
    void renderStencilTexture(rhi::RenderTargetManager& targets, const world::CameraUbo::CameraBuffer& camera,
                              const std::unordered_map<Key, EntityVisualEffect, Hash>& effects, bool auxRenderables,
                              const DrawFunction& draw);
    void renderSceneModelsForEffect(rhi::DrawCall& drawCall, const EntityVisualEffect& effect) const;
    rhi::RenderTarget drawHighlight(const world::CameraUbo::CameraBuffer& camera, rhi::RenderTargetManager& targets,
                                    const rhi::RenderTarget& scene);

    rhi::RenderExecutor& m_executor;
    ISceneRenderingManager& m_sceneRendering;
    AuxRenderableDrawer m_auxDrawer;
    std::vector<ModelHighlightBatch> m_batches;
    std::shared_ptr<IDataProvider> m_provider;
    std::array<EffectParameters, MaxEffects> m_effects{};
    std::uint32_t m_effectCount = 0;
    rhi::RenderTarget m_stencil;
    rhi::RenderTarget m_effectIndex;
    std::uint32_t m_maxOutlineWidth = 0;
};

} // namespace vistrel::renderer::rl::selection
