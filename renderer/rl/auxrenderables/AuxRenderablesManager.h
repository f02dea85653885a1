#pragma once

// The auxiliary renderables of a world: their registry, the draw list (visible renderables,
// farthest first), the shared GPU buffers they are drawn from and picking under the mouse.
//
// Per frame: `updateToDrawList` drops flagged renderables and sorts the visible ones, `preUpdate`
// lets each turn to the camera and boxes them, `updateDrawBuffers` uploads (and lists the
// highlighted ones by effect). A change of the registry, of
// visibility, of geometry or of a material's draw group rebuilds every buffer; otherwise only the
// matrices and materials that changed are written in place. Buffers only grow.
//
// Every renderable is drawn from one of 36 buckets (blending x depth mode x depth bias x culled
// faces), each one indirect command buffer of 20-byte indexed commands. Render thread only.

#include "rl/auxrenderables/AuxMaterial.h"
#include "rl/auxrenderables/AuxRenderable.h"
#include "rl/auxrenderables/AuxRenderableData.h"
#include "rl/auxrenderables/DrawRenderables.h"
#include "rl/selection/SelectionHighlight.h"

#include "control/handlers/IAuxRenderablesInput.h"

#include "foundation/math/Aabb.h"
#include "foundation/signals/Signal.h"

#include "physics/RayTestResult.h"
#include "rhi/DrawElementsIndirectCommand.h"
#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/TypedBuffers.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <atomic>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

class FilesystemBase;

namespace vistrel::renderer::rhi {
class RenderExecutor;
class Texture2D;
struct StableSamplerArray;
} // namespace vistrel::renderer::rhi
namespace vistrel::renderer::models {
struct GltfModelData;
}

namespace vistrel::renderer::world {
class Camera;
class Material;
} // namespace vistrel::renderer::world
namespace vistrel::renderer {
class CVarRegistry;
}
namespace vistrel::physics {
class IPhysics;
}

namespace vistrel::renderer::rl::auxrenderables {

class AuxRenderablesInput;

class AuxRenderablesManager : public rhi::GPUResourceAllocatorUser, public input::IAuxRenderablesInput {
public:
    using WriteDepth = detail::WriteDepth;
    static constexpr size_t BucketCount = 36;

    // The GPU records of a renderable's placement and of a material.
    using ModelMatrices = DrawRenderables::ModelMatrices;
    using GpuMaterial = DrawRenderables::AuxMaterial;

    struct PickResult {
        AuxRenderablePtr renderable;
        glm::vec3 position{0.0f};
        float distance = 0.0f;
    };

    // Without an allocator (or executor) nothing is uploaded or drawn; registry and picking work.
    AuxRenderablesManager(rhi::GPUResourceAllocatorPtr allocator = nullptr, rhi::RenderExecutor* executor = nullptr);
    ~AuxRenderablesManager() override;

    // The executor its renderables are drawn with (null without a GPU); their owners draw the
    // textures they show with it, on the render thread.
    rhi::RenderExecutor* getRenderExecutor() const noexcept { return m_executor; }
    // Where model files are read from (`create`); must outlive the manager's use of it.
    void setFileSystem(const FilesystemBase* fileSystem) noexcept { m_fileSystem = fileSystem; }
    // New renderable data shaped as the glTF model file `path` (resolved as a model file when it
    // is no full path): its mesh, one index group per material group, and per group as its
    // default material the one the file gives that group (shared by every data of the file). Each path is read once per manager (a file that fails
    // to read, or read without a file system, is kept as empty, and logged once); every call
    // answers a copy of its own, registered nowhere. Render thread only.
    std::unique_ptr<AuxRenderableData> create(const std::filesystem::path& path);

    // The physics world renderables are put into by `addToPhysics` (null: none); it must outlive
    // the manager's renderables' bodies. With one, every visible clickable renderable has a body
    // there (made when it is added or becomes so, following its transform once per frame, taken
    // away when it is hidden, made unclickable or removed), and the mouse picks through that
    // world's rays: a renderable hidden behind a model or a placeholder is not picked. Without
    // one, picking tests the renderables' triangles alone.
    void setPhysics(physics::IPhysics* physics) noexcept { m_physics = physics; }
    physics::IPhysics* getPhysics() const noexcept { return m_physics; }
    // Where the time a button waits for the physics world's ray is read (`phys_raycastTimeout`;
    // without one, 50 ms), and whether every frame rebuilds all buffers
    // (`r_auxRenderablesForceContinuousBufferUpdate`).
    void setRegistry(const CVarRegistry* registry) noexcept { m_registry = registry; }
    // What the picking ray may meet besides auxiliary renderables: models, placeholders,
    // foliage, ... (all but the spectator and windows by default). Editing a placeholder narrows
    // it to the editing handles, so that nothing but its gizmo takes clicks meanwhile (from the
    // interface's threads).
    static constexpr physics::CollisionType DefaultMouseOverRayMask = physics::CollisionType(std::int16_t(0xFFF3));
    void setMouseOverRayCollisionMask(physics::CollisionType mask) noexcept { m_rayMask = mask; }
    void resetMouseOverRayCollisionMask() noexcept { m_rayMask = DefaultMouseOverRayMask; }
    physics::CollisionType getMouseOverRayCollisionMask() const noexcept { return m_rayMask; }
    // The group editing names for the picking ray along with the mask (the editing handles'
    // while placing or editing), kept here. The ray itself always flies as a renderable, so that
    // every renderable's body, which takes renderables only, stays hittable whatever it holds.
    static constexpr physics::CollisionType DefaultMouseOverRayGroup = physics::CollisionType::AUX_RENDERABLE;
    void setMouseOverRayCollisionGroup(physics::CollisionType group) noexcept { m_rayGroup = group; }
    void resetMouseOverRayCollisionGroup() noexcept { m_rayGroup = DefaultMouseOverRayGroup; }
    physics::CollisionType getMouseOverRayCollisionGroup() const noexcept { return m_rayGroup; }
    // A static body for the renderable at its transform, so that rays and bodies of the physics
    // world meet it (nothing without a physics world, or when it has a body already); and its
    // removal. Removing the renderable takes its body away too.
    void addToPhysics(const AuxRenderablePtr& renderable);
    void removeFromPhysics(const AuxRenderablePtr& renderable);

    // ---- Factories (the caller adds what they make) ----
    // A `T` made from `args` (its data first, for the kinds drawn from shared data), its mesh
    // made ready, with the default material in every index group. A kind sets up its own
    // materials and handlers in `initialize`, which the other two factories call after this.
    template <typename T, typename... Args>
    static std::unique_ptr<T> InstantiateWithoutInitialization(Args&&... args)
    {
        static_assert(std::is_base_of_v<AuxRenderable, T>, "the factories make auxiliary renderables");
        auto renderable = std::make_unique<T>(std::forward<Args>(args)...);
        renderable->getData()->prepareForUsage();
        for (size_t group = 0; group < renderable->getIndexCollectorsCount(); ++group) {
            renderable->setMaterialForIndexgroup(AuxMaterial(), group);
        }
        return renderable;
    }
    // The same, initialised.
    template <typename T, typename... Args>
    static std::unique_ptr<T> Instantiate(Args&&... args)
    {
        std::unique_ptr<T> renderable = InstantiateWithoutInitialization<T>(std::forward<Args>(args)...);
        renderable->initialize();
        return renderable;
    }
    // The same with each index group's colour, roughness and specular weight taken from the
    // material the data's model file gave that group (the default material's beyond them).
    template <typename T, typename... Args>
    static std::unique_ptr<T> InstantiateWithDefaultMaterials(Args&&... args)
    {
        std::unique_ptr<T> renderable = InstantiateWithoutInitialization<T>(std::forward<Args>(args)...);
        const AuxRenderableData& shape = *renderable->getData();
        for (size_t group = 0; group < shape.defaultMaterials.size() && group < shape.getIndexCollectorsCount();
             ++group) {
            renderable->setMaterialForIndexgroup(materialFromDefault(shape, group), group);
        }
        renderable->initialize();
        return renderable;
    }
    // The default material with the colour, roughness and specular weight of the data's default
    // world material of `group` (the default material alone without one).
    static AuxMaterial materialFromDefault(const AuxRenderableData& data, size_t group);

    void add(const AuxRenderablePtr& renderable);
    // At once, with its data's geometry when `removeDataIfLast` and no other renderable is drawn
    // from it. (A renderable flagged `flagToBeRemoved` leaves at the next draw-list update: the
    // way for an owner whose renderables may still be handed the mouse in this frame.)
    void removeRenderableInstance(const AuxRenderablePtr& renderable, bool removeDataIfLast);
    // At once, every renderable drawn from `data` (their owners may still hold them).
    void removeRenderableDataAndAllInstances(const AuxRenderableDataPtr& data);
    void uninitializeAll();
    const std::vector<AuxRenderablePtr>& getRenderables() const noexcept { return m_renderables; }

    // Drops flagged renderables and those of flagged data; sorts every renderable, farthest from
    // `camera` first (`getSortedRenderables`).
    void updateToDrawList(const world::Camera& camera);
    // The pre-update signal with `frameIndex`, then every renderable's camera update (hidden ones
    // too, so that one shown stands as it should), and the box around the visible renderables as
    // they now stand (empty during a capture that does not show them,
    // `r_auxRenderablesForceVisibleInCapture`).
    void preUpdate(const world::Camera& camera, size_t frameIndex = 0, bool captureActive = false);
    // The pre-update signal alone, on a frame that draws nothing because the view rests on its
    // image: what fades by the viewer's distance still follows `camera`, and a change it makes
    // wakes the view (`hasPendingChanges`).
    void preUpdateResting(const world::Camera& camera, size_t frameIndex);
    // Uploads what changed since the last call, then the highlighted renderables' commands.
    // During a capture that does not show the renderables (`r_auxRenderablesForceVisibleInCapture`)
    // nothing is sent: the buffers and highlight commands stay as the last frame before it left
    // them (the highlight pass of a capture that allows it outlines what was highlighted then),
    // and the first frame after it rebuilds them all.
    void updateDrawBuffers(bool captureActive);
    // All three, as a frame runs them.
    void updateFrame(const world::Camera& camera, size_t frameIndex = 0, bool captureActive = false);
    // Fired at every pre-update with the frame's index, before the renderables turn to the camera:
    // per-frame work of the renderables' owners connects here.
    lsignal::signal<void(size_t)>& getPreUpdateSignal() noexcept { return m_preUpdateSignal; }
    // While the pre-update signal runs, the camera the renderables are drawn for this frame;
    // none at any other time.
    const world::Camera* getPreUpdateCamera() const noexcept { return m_preUpdateCamera; }
    // The box around every renderable drawn at the last pre-update, each as it then stood.
    const Aabb& getGlobalRenderablesBoundingBox() const noexcept { return m_globalBoundingBox; }
    // Something changed since the last frame update that the next one would draw: the registry,
    // a shown renderable's placement or material, a renderable's visibility, or a removal.
    bool hasPendingChanges() const noexcept;

    // One entry per registered renderable, hidden ones too, as the last draw-list update sorted
    // them: farthest from its camera first, by the centre of each one's data's box as placed.
    // Its readers pass over the hidden ones themselves.
    struct RenderableIndexDistance {
        // Into `getRenderables()`.
        size_t index = 0;
        float distance = 0.0f;
    };
    const std::vector<RenderableIndexDistance>& getSortedRenderables() const noexcept { return m_sortedRenderables; }
    size_t getSortedRenderablesCount() const noexcept { return m_sortedRenderables.size(); }
    // The renderable of entry `i` of the sorted list; empty past its end.
    AuxRenderablePtr getSortedAuxRenderable(size_t i) const;
    // The visible renderables of the sorted list, farthest first: what a buffer update draws;
    // none during a capture that does not show them.
    std::vector<AuxRenderablePtr> getVisibleRenderables(bool captureActive) const;
    bool visibleAuxRenderablesToDraw(bool captureWithoutVR, bool visibleInCapture = false) const noexcept;
    bool hasElementsToDraw() const noexcept { return m_elementCount > 0; }
    // Some renderable may be picked: visible, clickable, not flagged for removal, its geometry
    // sound.
    bool anyRenderablesVisibleAndClickable() const;
    // How many full rebuilds and in-place updates ran (for tests and benchmarks).
    uint64_t getFullRebuildCount() const noexcept { return m_fullRebuilds; }
    uint64_t getContinuousUpdateCount() const noexcept { return m_continuousUpdates; }

    static size_t bucketIndex(AuxMaterial::AlphaBlending blending, WriteDepth writeDepth, bool polygonOffset,
                              rhi::CullFaceMode cull) noexcept;
    static size_t bucketOf(const AuxMaterial& material) noexcept;
    // The commands of one bucket; null or empty when it has none.
    std::shared_ptr<rhi::DrawIndirectBo> getIndirectDrawCommandBufferForDrawPass(AuxMaterial::AlphaBlending blending,
                                                                                 WriteDepth writeDepth,
                                                                                 bool polygonOffset,
                                                                                 rhi::CullFaceMode cull) const;
    uint32_t getCommandCount(size_t bucket) const noexcept { return m_bucketCommandCounts[bucket]; }

    // Where the highlighted renderables and their effects come from (empty: none is highlighted).
    void setAuxRenderableHighlightProvider(std::shared_ptr<selection::SelectionHighlight::IDataProvider> provider);
    // One command list per effect the provider names, in the order effects first appear: for each
    // drawn renderable with that effect, its first index group. Run by `updateDrawBuffers`.
    void updateHighlightBuffers();
    // The commands of the renderables carrying `effect`; null when none does.
    std::shared_ptr<rhi::DrawIndirectBo>
    getIndirectDrawCommandBuffersForHighlightEffect(const selection::EntityVisualEffect& effect) const;
    // How many of them (the buffer may be larger: buffers only grow); 0 when none.
    uint32_t getHighlightCommandCount(const selection::EntityVisualEffect& effect) const noexcept;
    // The effects with commands, in their order.
    std::vector<selection::EntityVisualEffect> getHighlightEffects() const;

    // The buffers the drawer reads at vertex locations 0 to 4 and as indices.
    struct VertexInputData {
        const std::shared_ptr<rhi::VBO>& vertices;
        const std::shared_ptr<rhi::VBO>& uvs;
        const std::shared_ptr<rhi::VBO>& normals;
        const std::shared_ptr<rhi::VBO>& matrixIndices;
        const std::shared_ptr<rhi::VBO>& materialIndices;
        const std::shared_ptr<rhi::IBO>& indices;
    };
    VertexInputData getVertexInputData() const noexcept
    {
        return {m_positions, m_uvs, m_normals, m_matrixIndices, m_materialIndices, m_indices};
    }
    const std::shared_ptr<rhi::VBO>& getPositionsBuffer() const noexcept { return m_positions; }
    const std::shared_ptr<rhi::VBO>& getMatrixIndicesBuffer() const noexcept { return m_matrixIndices; }
    const std::shared_ptr<rhi::IBO>& getIndexBuffer() const noexcept { return m_indices; }
    const std::shared_ptr<rhi::SSBO>& getMatricesBuffer() const noexcept { return m_matrices; }
    const std::shared_ptr<rhi::SSBO>& getMaterialsBuffer() const noexcept { return m_materials; }
    // The 1x1 white texture of slot 0, drawn for a material without a texture of its own.
    const std::shared_ptr<rhi::Texture2D>& getDefaultWhiteTexture() const noexcept { return m_whiteTexture; }
    // The textures of the drawn materials, each at the index its material records name (the
    // white texture for a material without one); only appended to between full rebuilds, and
    // filled anew without gaps by a full rebuild after one went out of use.
    const std::shared_ptr<rhi::StableSamplerArray>& getSamplerArray() const noexcept { return m_samplerArray; }

    // The nearest clickable, visible renderable hit by the ray, if any (its triangles as drawn).
    // Those drawn over the scene (their first index group not depth tested) come before the
    // others, as they are seen in front of them. The scene is not looked at.
    std::optional<PickResult> pick(const glm::vec3& origin, const glm::vec3& direction) const;
    // What the mouse picks along the ray: those drawn over the scene by their triangles first,
    // then, with a physics world, the first body the ray meets when it is a clickable, visible
    // renderable of this manager (nothing when the answer takes longer than the time-out), else
    // `pick`.
    std::optional<PickResult> pickThroughScene(const glm::vec3& origin, const glm::vec3& direction) const;
    // The mouse at `uv` (0 to 1 across the view, v downwards) of `camera`: hover and the
    // renderables' mouse-over and mouse-out hooks. With a physics world the ray is answered at
    // a later call (one ray in flight at a time, cast again when the pointer or the camera
    // moved); those drawn over the scene are hovered at once.
    void mouseMoved(const world::Camera& camera, const glm::vec2& uv);
    // Nothing is under the mouse any more.
    void mouseLeft();
    // The pointer left the window: every pressed renderable hears of it (the hover goes with
    // `mouseLeft`).
    void mouseLeftWindow();
    // Off: from the next pointer update the hovered renderable gets its mouse-out and none is
    // hovered until it is on again (placing an asset turns hovering off). Clicks still reach
    // renderables.
    void setMouseOverEnabled(bool enabled) noexcept { m_mouseOverEnabled = enabled; }
    bool isMouseOverEnabled() const noexcept { return m_mouseOverEnabled; }
    // A button press at `uv`: a click on the renderable under it, a missed click on every other
    // clickable renderable. The renderable clicked, if any.
    AuxRenderablePtr mouseClicked(const world::Camera& camera, const glm::vec2& uv);
    // A left press at `uv`: the clickable renderable under it is pressed (its mouse-down hook).
    // The renderable pressed, if any.
    AuxRenderablePtr mouseDown(const world::Camera& camera, const glm::vec2& uv);
    // The pointer moved by `delta` to `uv`: every pressed renderable's move hook.
    void mouseDragged(const glm::vec2& delta, const glm::vec2& uv);
    // The left button's release: every pressed renderable's mouse-up hook, once for each press
    // counted, so that none stays pressed. The release is not picked anew: it is where the
    // pointer's latest pick met a renderable, the hover's or, after it, the press's ((0, 0, 0)
    // when that pick met none).
    void mouseUp();
    const AuxRenderablePtr& getHovered() const noexcept { return m_hovered; }

    // ---- The pointer's events as the input handler gives them ----
    // Kept as they arrive, on whichever thread, and handed to the steps above, in their order,
    // at the next `updateInput` on the render thread (`AuxRenderablesInput`).
    void handleMouseMove(const input::InputEvent& event) override;
    void handleMouseDown(const input::InputEvent& event, const world::Camera& camera) override;
    void handleMouseDoubleClick(const input::InputEvent& event, const world::Camera& camera) override;
    void handleMouseRelease(const input::InputEvent& event, const world::Camera& camera) override;
    void handleMouseClick(const input::InputEvent& event, const world::Camera& camera) override;
    void updateInput(const glm::vec2& pointer, const world::Camera& camera, input::MouseLockUser lock) override;
    bool isPressPending() const override;
    // The draws of a renderable's index groups as the buffers hold them since the last upload;
    // none for one that is not drawn.
    std::vector<rhi::DrawElementsIndirectCommand>
    getInstancedDrawElementsForAuxRenderable(const AuxRenderable& renderable) const;

private:
    // Every texture unregistered and the sampler array emptied, to be filled again from index 0.
    void forgetTextures();
    // The model files read by `create`, by the path as given.
    struct ModelFile {
        std::shared_ptr<const models::GltfModelData> model;
        // Per material group of its mesh, the material the file gives it (none for a group
        // naming no material of the file).
        std::vector<std::shared_ptr<world::Material>> groupMaterials;
    };
    std::map<std::filesystem::path, ModelFile> m_modelFiles;
    // The file `path` as read once (see `create`).
    const ModelFile& modelFile(const std::filesystem::path& path);
    const FilesystemBase* m_fileSystem = nullptr;
    // Per index group, the bucket of the last full rebuild and the first instance of its command.
    struct Placement {
        struct Group {
            size_t bucket = 0;
            uint32_t firstInstance = 0;
        };
        std::vector<Group> groups;
    };
    // A texture's slot and its uses since the last full rebuild.
    struct TextureSlot {
        size_t index = 0;
        int32_t useCount = 0;
    };

    // Takes renderable `index` out of the sorted list, the later indices following it down.
    void forgetSortedEntry(size_t index);
    // A capture is running that does not show the renderables.
    bool hiddenInCapture(bool captureActive) const noexcept;
    bool needsFullRebuild(const std::vector<AuxRenderablePtr>& visible) const;
    // ---- Full rebuild, in its order ----
    void fullRebuild(const std::vector<AuxRenderablePtr>& visible, bool useTextures);
    // Of the visible renderables those that can be drawn (farthest first), their pending flags
    // cleared.
    std::vector<AuxRenderablePtr> takeDrawable(const std::vector<AuxRenderablePtr>& visible);
    // Empties the per-instance arrays and drops unused textures; false when nothing is drawn.
    bool getVisibilityAndUpdateVectorCapacities(const std::vector<AuxRenderablePtr>& visible);
    // The geometry of every registered data, concatenated, when a data or its geometry changed.
    void updateAuxRenderableDataBuffers();
    void resetDrawElements();
    void collectDrawDataAndCommands(const std::vector<AuxRenderablePtr>& visible, bool useTextures);
    void addMaterialData(const AuxRenderablePtr& renderable, size_t group, const AuxMaterial& material,
                         bool useTextures);
    // The texture's index in the sampler array, appended for a texture not yet registered; counts
    // the use. 0 for none (without a GPU there is no white texture).
    size_t addTextureIfNewAndReceiveIndex(const std::shared_ptr<rhi::Texture2D>& texture);
    // At the start of a full rebuild: a texture the last one did not use frees its slot, and then
    // every texture is registered anew without gaps; else the uses are counted afresh.
    void updateTextureLifeManagement();
    // ---- Continuous update ----
    void updateContinousUpdateBuffers(const std::vector<AuxRenderablePtr>& visible, bool useTextures);
    // Its matrices over its record; false (and a full rebuild next) when it has none.
    bool collectContinuousMatricesForRenderable(const AuxRenderablePtr& renderable);
    void updateContinuousMaterialForRenderableIndexGroup(const AuxRenderablePtr& renderable, size_t group,
                                                         bool useTextures, bool& materialsChanged);
    GpuMaterial gpuMaterial(const AuxMaterial& material, bool useTextures);
    void ensureWhiteTexture();
    template <typename Buffer>
    void upload(std::shared_ptr<Buffer>& buffer, const char* name, const void* data, size_t bytes,
                rhi::BufferUsageFlags usage);
    // Sends records[index] to its place in the buffer the last full rebuild filled.
    template <typename Buffer, typename Record>
    void uploadRecord(const std::shared_ptr<Buffer>& buffer, const std::vector<Record>& records, size_t index);

    bool pickable(const AuxRenderable& renderable) const;
    std::optional<PickResult> pickTriangles(const glm::vec3& origin, const glm::vec3& direction,
                                            bool overTheSceneOnly) const;
    std::optional<PickResult> pickedBy(const physics::RayTestResult& result, const glm::vec3& origin) const;
    // The hovered renderable (none: empty, or while hovering is off): the one left gets its
    // mouse-out, the new one its mouse-over (`changed` when it was not hovered before).
    void setCurrentMouseOverRenderable(const AuxRenderablePtr& renderable, const glm::vec3& position);
    void setCurrentMouseOverRenderable(const std::optional<PickResult>& hit);
    // Casts the hover ray through the physics world when the pointer or the camera moved since
    // the last one and none is in flight.
    void fireAsyncMouseOverRay(const glm::vec3& origin, const glm::vec3& direction);
    // Takes the hover ray's answer if it has come; the last answer, while it can still be picked.
    const std::optional<PickResult>& getMouseOverResult();
    // What a button at `uv` presses or clicks, the physics world waited for up to the time-out.
    std::optional<PickResult> getSynchronousMouseOverResult(const world::Camera& camera, const glm::vec2& uv) const;
    // Gives, moves and takes away the bodies of clickable renderables.
    void updateBodies();
    void updateBody(const AuxRenderablePtr& renderable);
    void moveBodies();

    rhi::RenderExecutor* m_executor;
    physics::IPhysics* m_physics = nullptr;
    const CVarRegistry* m_registry = nullptr;
    std::atomic<physics::CollisionType> m_rayMask = DefaultMouseOverRayMask;
    std::atomic<physics::CollisionType> m_rayGroup = DefaultMouseOverRayGroup;
    lsignal::signal<void(size_t)> m_preUpdateSignal;
    const world::Camera* m_preUpdateCamera = nullptr;
    Aabb m_globalBoundingBox;
    std::shared_ptr<selection::SelectionHighlight::IDataProvider> m_highlightProvider;
    struct HighlightCommands {
        selection::EntityVisualEffect effect;
        std::vector<rhi::DrawElementsIndirectCommand> commands;
    };
    std::vector<HighlightCommands> m_highlights;
    // By position in `m_highlights`; kept between frames.
    std::vector<std::shared_ptr<rhi::DrawIndirectBo>> m_highlightBuffers;
    // The renderables given a body here for being clickable, with what the body was made from.
    struct Body {
        XForm xform;
        size_t vertexCount = 0;
        size_t indexCount = 0;
    };
    std::unordered_map<const AuxRenderable*, Body> m_bodies;
    std::vector<std::pair<std::shared_ptr<physics::RigidBody>, XForm>> m_bodyMoves;
    // The hover ray in flight, what it was cast for and the last answer taken.
    std::future<physics::RayTestResult> m_hoverQuery;
    glm::vec3 m_hoverOrigin{0.0f};
    float m_hoverViewProjection[16]{};
    glm::vec2 m_hoverPointer{-1.0f};
    physics::CollisionType m_hoverMask = DefaultMouseOverRayMask;
    bool m_hoverDirty = true;
    std::optional<PickResult> m_hoverHit;
    // Set by placement editing from the interface's threads.
    std::atomic<bool> m_mouseOverEnabled = true;
    std::vector<AuxRenderablePtr> m_renderables;
    std::vector<RenderableIndexDistance> m_sortedRenderables;
    // The visible renderables the last full rebuild drew, in its order (compared only): another
    // order, or another set, needs a full rebuild.
    std::vector<const AuxRenderable*> m_drawnOrder;
    bool m_fullUpdateRequired = true;
    // A capture that did not show the renderables ran since the last full rebuild.
    bool m_rebuildAfterCapture = false;
    bool m_geometryUpdateRequired = true;
    // The geometry arrays are newer than the buffers.
    bool m_geometryUploadPending = false;
    // Where each renderable of the draw list lies in the buffers since the last full rebuild.
    std::unordered_map<const AuxRenderable*, Placement> m_placements;
    // The data whose geometry the buffers hold, in their order.
    std::vector<AuxRenderableDataPtr> m_renderableData;
    // What the buffers were last written from.
    std::vector<glm::vec3> m_vertexData;
    std::vector<glm::vec2> m_uvData;
    std::vector<uint32_t> m_normalData;
    std::vector<uint32_t> m_indexData;
    std::vector<ModelMatrices> m_modelMatrixData;
    std::vector<GpuMaterial> m_materialData;
    std::vector<uint32_t> m_matrixIndexData;
    std::vector<uint32_t> m_materialIndexData;
    std::array<std::vector<rhi::DrawElementsIndirectCommand>, BucketCount> m_drawCommands;
    std::unordered_map<std::shared_ptr<rhi::Texture2D>, TextureSlot> m_textureRegistry;

    std::shared_ptr<rhi::VBO> m_positions;
    std::shared_ptr<rhi::VBO> m_uvs;
    std::shared_ptr<rhi::VBO> m_normals;
    std::shared_ptr<rhi::VBO> m_matrixIndices;
    std::shared_ptr<rhi::VBO> m_materialIndices;
    std::shared_ptr<rhi::IBO> m_indices;
    std::shared_ptr<rhi::SSBO> m_matrices;
    std::shared_ptr<rhi::SSBO> m_materials;
    std::array<std::shared_ptr<rhi::DrawIndirectBo>, BucketCount> m_buckets{};
    std::array<uint32_t, BucketCount> m_bucketCommandCounts{};
    std::shared_ptr<rhi::Texture2D> m_whiteTexture;
    std::shared_ptr<rhi::StableSamplerArray> m_samplerArray;
    uint32_t m_elementCount = 0;
    uint64_t m_fullRebuilds = 0;
    uint64_t m_continuousUpdates = 0;
    AuxRenderablePtr m_hovered;
    glm::vec3 m_releasePosition{0.0f};
    std::unique_ptr<AuxRenderablesInput> m_input;
};

} // namespace vistrel::renderer::rl::auxrenderables
