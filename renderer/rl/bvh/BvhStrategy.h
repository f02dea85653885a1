#pragma once

// The software kind of acceleration-structure updater: each build gathers the placed models'
// opaque triangles in world space, builds a hierarchy over them by binned surface-area-heuristic
// splits down to one triangle a leaf (radeonrays::Bvh2, 112-byte nodes: an inner node holds both
// children's boxes, a leaf its triangle's corners, its face's position in the face order and the
// face's own shading attributes, a meshlet instance's as a whole model's) and uploads the nodes
// ("BvhStrategyBVH2::BVH") as the Primary set; the set it replaces becomes the Secondary one. A
// leaf holds all that the tracers read of its face: its material's albedo word, emission (or the
// vegetation marker) and index in the scene's tables with its texture coordinates, which the GI's
// rays read with the material tables (setMaterialTables) to pass through the masks' holes and to
// find the texel a hit meets; its meshlet instance's maplet word
// and its maplet coordinates; and its surface word (the otherwise unused word 92): the face's
// material's reference in the material table (gi/HitAlbedoTable.h, whose words follow the
// materials' changes without a rebuild), with LitBack set where the face's lit side is the back
// of its winding and MaskedFace where its mask decides its cover.
// Compute shaders trace against them. The switch and the upload run as one job on the render
// thread ("Swap and Upload BVH Nodes"), so that rendering never sees a half-uploaded set: the two
// sets change places, then the tree goes into the Primary one, the buffers of the set two builds
// old. A buffer is refilled in place while the data fits it and fills at least a third of it,
// otherwise replaced by one of double (or half) the size (NeedsReallocation). A refill in place
// never changes what an earlier frame reads: the executor records the copy into the command stream
// behind a barrier after every earlier use of the buffer (and a host-visible buffer still in use is
// waited for), so frames in flight read the old contents and later ones the new; a replaced buffer
// lives on while a recorded frame holds it. An update of the per-face attributes ("Upload BVH
// Nodes") refills the Primary set's nodes, rewritten.
//
// Threads: buildBVH and updateGeometryAttributesInBVH on the build thread (each waits for its
// job); the jobs and everything else on the render thread.

#include "rl/bvh/AccelerationStructureUpdaterBase.h"
#include "rl/bvh/radeonrays/Bvh2.h"

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vistrel::renderer::rhi {
class DrawCall;
class RenderExecutor;
class SSBO;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl {
class SceneRenderingManager;
}

namespace vistrel::renderer::rl::bvh {

class BvhStrategy : public AccelerationStructureUpdaterBase {
public:
    // A triangle's corners.
    using Triangle = std::array<glm::vec3, 3>;
    using Node = radeonrays::Bvh2::Node;
    // A face's texture record (AccelerationStructureUpdaterBase.h).
    using FaceMask = bvh::FaceMask;

    // The bits of a leaf's surface word that tell its face's lit side is the back of its winding,
    // and that its material's mask decides its cover (its model is not flagged opaque); the
    // others hold its albedo reference.
    static constexpr uint32_t LitBack = 0x80000000u;
    static constexpr uint32_t MaskedFace = 0x40000000u;
    static constexpr uint32_t SurfaceReference = ~(LitBack | MaskedFace);

    // The tree over a list of triangles (its root is node 0), the triangles in face order and the
    // records its leaves' words were made of: the faces' lightmap references, albedo references
    // and, where some face has a mask texture or takes its texels, texture records.
    struct Tree {
        std::shared_ptr<radeonrays::Bvh2> bvh;
        std::vector<Triangle> triangles;
        std::vector<FaceMaplet> faces;
        std::vector<uint32_t> faceAlbedo;
        std::vector<FaceMask> faceMasks;
        uint32_t root = 0;
        // Whether some leaf names a material with a texture to sample.
        bool textured = false;

        size_t nodeCount() const noexcept { return bvh ? bvh->getNodeCount() : 0; }
        const Node& node(size_t index) const { return bvh->getNodes()[index]; }
    };

    // One uploaded tree.
    struct NodeSet {
        std::shared_ptr<rhi::SSBO> nodes;
        uint32_t root = 0;
        bool textured = false;
        uint32_t nodeCount = 0;
        uint32_t triangleCount = 0;
    };

    BvhStrategy(std::string name, const std::shared_ptr<rhi::GPUResourceAllocator>& allocator,
                SceneGeometryFunction sceneGeometry, rhi::RenderExecutor& executor, const CVarRegistry& registry,
                uint32_t vertexAttributes, std::mutex& sharedBuildMutex, rhi::IJobScheduler* gpuJobScheduler,
                unsigned long jobTag);
    ~BvhStrategy() override;

    // The models' opaque triangles (transparent and water runs let light through) placed by their
    // transforms; triangles with a corner that is not finite are left out. Without triangles the
    // tree is one leaf of a triangle without area, which no ray hits. The faces of runs with a mask texture keep
    // their material and texture coordinates (a moving UV-atlas billboard's scaled to its
    // atlas's quarter), unless their model is flagged opaque, and so do the faces whose material's
    // reference is marked textured (OpaqueTriangleAlbedo); a meshlet's faces are taken one by
    // one. The tree is built into `bvh` (cleared first) where one is given, else into a new
    // hierarchy of the default costs. With `meshletInstances`, the faces of a model of a meshlet
    // instance (`meshletInstance`, holding the same meshlet) are that instance's: each instance's
    // `leafNodeIndices` then names the leaf of every face of its meshlet, -1 for a face the tree
    // left out (transparent, water, not finite).
    // Every leaf carries its face's attributes as a meshlet instance's leaves do
    // (updateCurrentNodesWithMeshletData), from its run's material in `scene`: a whole model's
    // faces have no maplet (maplet word 0) and, where the material is not known, are opaque white
    // without light, with the material index of their texture record and plain coordinates; and
    // its surface word, of its albedo reference and lightmap reference.
    static Tree BuildTree(const std::vector<BvhModelInstance>& models, std::shared_ptr<radeonrays::Bvh2> bvh = nullptr,
                          std::vector<BvhMeshletInstance>* meshletInstances = nullptr,
                          const SceneRenderingManager* scene = nullptr);

    // One tree over the whole scene answers for every structure number, once the Primary set is
    // uploaded.
    bool hasValidAccelerationStructure(int instance) const override;
    void cleanup() override;
    // The nodes in `nodes` as the tracers read them, at binding 9 (BvhTraverse.glsl): a view of
    // the whole buffer as rgba32ui texels, "BvhNodeTexels" (macro BVH_NODE_TEXELS), where the
    // buffer allows one (STORAGE_TEXEL) and a texel buffer of the device holds it (`maxTexels`,
    // RenderExecutor::maxTexelBufferElements): the software device loads a lane's texel as one
    // read of 16 bytes, but each word of a storage block as a guarded read of its own. Else the
    // storage block "NodesBlock". Both show the same words.
    static void BindNodes(rhi::DrawCall& drawCall, const std::shared_ptr<rhi::SSBO>& nodes, uint64_t maxTexels);
    // Binds the set of `instance` (its nodes by BindNodes, and where a leaf has a texture to sample
    // and the material tables are set the tables, macro BVH_LEAF_TEXTURES; the tree's root in
    // "GiSubpassParams" is the caller's) to the compute call of `shaderName` and executes it; the
    // call's dispatch is the caller's. Nothing runs (false) while the set is not uploaded.
    bool executeRaytracingCall(rhi::DrawCall& drawCall, std::string_view shaderName,
                               const rhi::shader::UberParams& params, int topLevelIndex, BvhInstance instance) override;
    // Builds into the strategy's one hierarchy, made at the first build with the node traversal
    // cost r_giTraversalCost has then (a later value reaches only a new strategy), and cleared and
    // reused by every later build. The leaves of the meshlet instances' faces carry their faces'
    // attributes (updateCurrentNodesWithMeshletData). A hierarchy that cannot be built (its nodes
    // not allocated) answers Aborted, and a stopped upload too: the sets in use stay as they were.
    BvhBuildResult buildBVH(const std::vector<BvhModelInstance>& models,
                            std::vector<BvhMeshletInstance>& meshletInstances) override;
    // Rewrites the attributes of the instances' leaves in the nodes of the Primary set (the
    // instances being those it was built over) and uploads them anew; without a rebuild. After a
    // build that did not reach the GPU nothing goes (the hierarchy no longer holds the nodes in
    // use): the next request is then a full rebuild.
    BvhBuildResult updateGeometryAttributesInBVH(const std::vector<BvhMeshletInstance>& meshletInstances,
                                                 size_t meshletFaceCount) override;
    bool canStartNewConstruction() const override { return true; }

    // The hierarchy the builds reuse; null before the first build.
    const radeonrays::Bvh2* getHierarchy() const noexcept { return m_bvh.get(); }
    // The set of `instance`; empty buffers before the first upload.
    const NodeSet& getNodeSet(BvhInstance instance) const noexcept
    {
        return m_sets[instance == BvhInstance::Secondary ? 1 : 0];
    }

    // The capacity rule of the uploads, `capacity` 0 standing for no buffer: false when a buffer
    // of `capacity` bytes takes `size` bytes (at least 1) in place, which it does while they fit
    // and fill at least a third of it; otherwise true with the new capacity written: the size,
    // at least double the old capacity when growing, at most half of it when shrinking.
    static bool NeedsReallocation(int64_t& capacity, int64_t size);
    // Render thread: writes `size` bytes of `data` at the start of `buffer`, in place or into a
    // new buffer named `name` of the capacity the rule gives (the old one goes with its last user).
    void uploadBuffer(const char* name, std::shared_ptr<rhi::SSBO>& buffer, const void* data, uint32_t size);

    // The tree the last build made, which the upload jobs send; once uploaded only its root is
    // kept (build thread, or any thread while no build runs).
    const Tree& getCurrentTree() const noexcept { return m_tree; }
    void setCurrentTree(Tree tree) { m_tree = std::move(tree); }
    // Run "Swap and Upload BVH Nodes" (the sets change places, then the current tree goes into
    // the Primary set) or "Upload BVH Nodes" (the nodes of the Primary set, rewritten, into it)
    // through `scheduler` and wait; a blocked scheduler's JobAbortException passes to the
    // caller. The swap leaves the sets as they are when `stopped` answers true as the job starts;
    // it answers whether the sets changed places.
    bool scheduleSwapAndUploadOfBvhToGPU(rhi::IJobScheduler* scheduler, const std::function<bool()>& stopped = {});
    void scheduleUploadOfBvhToGPU(rhi::IJobScheduler* scheduler);
    // Render thread: the current tree into the Primary set at once.
    void uploadCurrentNodesToGPUSlotZero();

private:
    // Writes the attributes of every leaf that an instance's `leafNodeIndices` names in `bvh`
    // (nothing without nodes), material run by run: the material's average albedo and alpha as
    // RGBA8 (or its packed water word; opaque white where the scene does not know the material),
    // its emission as three floats or, for foliage, radeonrays::Bvh2::VEGETATION_FLAG, the
    // instance's maplet word, the face's packed maplet, albedo and mask coordinates and the
    // material's index where an albedo or mask texture is to be sampled, else 0xFFFFFFFF
    // (MeshletBVHAttributeEncoder). The scene is the material tables' where those are a scene's.
    // The face word stays: the tracers find the faces' records beside the nodes by it.
    void updateCurrentNodesWithMeshletData(radeonrays::Bvh2* bvh,
                                           const std::vector<BvhMeshletInstance>& meshletInstances) const;
    // The scene the material tables are, if they are one.
    const SceneRenderingManager* sceneOfMaterialTables() const;
    // After a build that failed before its tree was complete: no nodes and no tree are kept.
    void dropUnfinishedTree() noexcept;

    rhi::RenderExecutor& m_executor;
    // Build thread (or any thread while no build runs).
    std::shared_ptr<radeonrays::Bvh2> m_bvh;
    Tree m_tree;
    // The nodes of the Primary set, while they are unchanged since their upload.
    std::shared_ptr<radeonrays::Bvh2> m_uploadedNodes;
    // Whether the hierarchy was rebuilt over the nodes in use and the new ones have not replaced
    // them on the GPU yet.
    bool m_nodesInUseRebuilt = false;
    NodeSet m_sets[2];
};

} // namespace vistrel::renderer::rl::bvh
