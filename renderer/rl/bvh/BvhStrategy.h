#pragma once

// The software kind of acceleration-structure updater: each build gathers the placed models'
// opaque triangles in world space, builds a hierarchy over them by binned surface-area-heuristic
// splits (leaves of up to 7 triangles, in the linear hierarchy's node layout) and uploads two storage buffers, "BvhNodes" (the 32-byte nodes, a leaf's first
// word pointing into the triangle list) and "BvhTriangles" (three corners a triangle, 48 bytes, in
// leaf order), as the Primary set; the set it replaces becomes the Secondary one. Beside them go
// the faces' lightmap references "BvhFaceMaplets" (in leaf order) and the meshlet instances' maplet
// words "BvhMapletWords", which a processors' update of per-face attributes uploads anew, and the
// faces' albedo references "BvhFaceAlbedo" (gi/HitAlbedoTable.h, in leaf order) and, where a face
// has a mask texture or takes its albedo texture's texels, the faces' texture records
// "BvhFaceMasks" (in leaf order), which the GI's rays read with the material tables
// (setMaterialTables) to pass through the masks' holes and to find the texel a hit meets.
// Compute shaders trace against them. The upload and the switch run as one job on the render thread, so that
// rendering never sees a half-uploaded set.
//
// Threads: buildBVH on the build thread (it waits for its job); everything else on the render
// thread.

#include "rl/bvh/AccelerationStructureUpdaterBase.h"
#include "rl/bvh/CpuBvhTree.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace vistrel::renderer::rhi {
class RenderExecutor;
class SSBO;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl::bvh {

class BvhStrategy : public AccelerationStructureUpdaterBase {
public:
    // A triangle's corners (w unused).
    struct Triangle {
        glm::vec4 a{0.0f};
        glm::vec4 b{0.0f};
        glm::vec4 c{0.0f};
    };
    static_assert(sizeof(Triangle) == 48);
    // A face's texture record (AccelerationStructureUpdaterBase.h).
    using FaceMask = bvh::FaceMask;

    // The tree over a list of triangles, the triangles in the order its leaves hold them (and
    // their lightmap references and albedo words with them), and the maplet words of the meshlet instances the
    // faces name (never empty).
    struct Tree {
        std::vector<BVHNode> nodes;
        std::vector<Triangle> triangles;
        std::vector<FaceMaplet> faces;
        std::vector<uint32_t> faceAlbedo;
        std::vector<FaceMask> faceMasks;
        std::vector<uint32_t> mapletWords;
        uint32_t root = 0;
    };

    // One uploaded tree.
    struct NodeSet {
        std::shared_ptr<rhi::SSBO> nodes;
        std::shared_ptr<rhi::SSBO> triangles;
        std::shared_ptr<rhi::SSBO> faces;
        std::shared_ptr<rhi::SSBO> faceAlbedo;
        std::shared_ptr<rhi::SSBO> mapletWords;
        // Only where a face has a mask texture or takes its texels.
        std::shared_ptr<rhi::SSBO> faceMasks;
        uint32_t root = 0;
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
    // tree is one empty leaf whose box holds nothing. The faces of runs with a mask texture keep
    // their material and texture coordinates (a moving UV-atlas billboard's scaled to its
    // atlas's quarter), unless their model is flagged opaque, and so do the faces whose material's
    // reference is marked textured (OpaqueTriangleAlbedo); a meshlet's faces are taken one by
    // one.
    static Tree BuildTree(const std::vector<BvhModelInstance>& models);

    // One tree over the whole scene answers for every structure number, once the Primary set is
    // uploaded.
    bool hasValidAccelerationStructure(int instance) const override;
    void cleanup() override;
    // Binds the set of `instance` ("BvhNodes", "BvhTriangles", for shaders that read them
    // "BvhFaceMaplets", "BvhMapletWords" and "BvhFaceAlbedo", and where its faces have texture
    // records and the material tables are set "BvhFaceMasks" with the tables, macro
    // USE_MASK_UVS_BUFFER; the tree's root in "GiSubpassParams" is the caller's) to the compute
    // call of `shaderName` and executes it; the call's dispatch is the caller's. Nothing runs (false) while the set is not uploaded.
    bool executeRaytracingCall(rhi::DrawCall& drawCall, std::string_view shaderName,
                               const rhi::shader::UberParams& params, int topLevelIndex, BvhInstance instance) override;
    BvhBuildResult buildBVH(const std::vector<BvhModelInstance>& models) override;
    // Uploads the instances' maplet words anew for the Primary set.
    BvhBuildResult updateGeometryAttributesInBVH(const std::vector<BvhMeshletInstance>& meshletInstances,
                                                 size_t meshletFaceCount) override;
    bool canStartNewConstruction() const override { return true; }

    // The set of `instance`; empty buffers before the first upload.
    const NodeSet& getNodeSet(BvhInstance instance) const noexcept
    {
        return m_sets[instance == BvhInstance::Secondary ? 1 : 0];
    }

private:
    void upload(Tree&& tree);

    rhi::RenderExecutor& m_executor;
    NodeSet m_sets[2];
};

} // namespace vistrel::renderer::rl::bvh
