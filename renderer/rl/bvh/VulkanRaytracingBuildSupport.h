#pragma once

// What the hardware acceleration-structure updater's build steps share: the build inputs of one
// build, the buffer kinds they make and a one-time command whose GPU time is measured with two
// timestamps. Only the updater's own sources include it (with the Vulkan headers they use).

#include "rl/bvh/VulkanRaytracingAccelerationStructureUpdateManager.h"

#include <glm/mat4x4.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace vistrel::renderer::vulkan {

class CommandBuffer;

struct VulkanRaytracingAccelerationStructureUpdateManager::BuildInputs {
    // A mesh with a bottom level of its own: its traced indices, its first vertex in the set's
    // vertex buffer, its first face in the set's faces and its faces' albedo words.
    struct OwnModel {
        std::shared_ptr<const rl::meshes::IndexedMesh> mesh;
        std::vector<uint32_t> indices;
        // Per traced face the material whose mask decides its cover (-1: everywhere).
        std::vector<int32_t> maskMaterials;
        uint32_t baseVertex = 0;
        uint32_t firstFace = 0;
        std::vector<uint32_t> albedo{};
        // Per traced face the material whose albedo texels its hits take (-1: none; empty where
        // no face takes texels).
        std::vector<int32_t> texelMaterials{};
        // Placed as animated vegetation: its bottom level is updatable, the source of the
        // placements' own.
        bool animated = false;
    };
    // A placed model: its mesh in `models` and where it stands; whether its instance is forced
    // opaque, whether its texture coordinates address a quarter of a billboard atlas, and the
    // top levels that hold it (rl::bvh::BvhModelInstance::topLevels).
    struct Placed {
        uint32_t model = 0;
        glm::mat4 transform{1.0f};
        world::EntityId entity;
        bool dynamic = false;
        bool opaque = true;
        bool uvAtlas = false;
        uint8_t topLevels = rl::bvh::BvhModelInstance::FirstTopLevel;
        // Its record among the set's animated models (animated vegetation), else -1.
        int32_t animated = -1;
    };
    // The meshlet instances in the order of the batches and, where the sets carry texture
    // coordinates, the mask material of each of their faces (MeshletMaskMaterials; empty for a
    // meshlet of no masked face).
    std::vector<rl::bvh::BvhModelInstance> meshlets;
    std::vector<std::vector<int32_t>> meshletMasks;
    // The albedo words of each meshlet's faces and, where the sets carry texture coordinates, the
    // material whose albedo texels each face's hits take (OpaqueTriangleAlbedo; empty for a
    // meshlet of no such face).
    std::vector<std::vector<uint32_t>> meshletAlbedo;
    std::vector<std::vector<int32_t>> meshletTexels;
    // Whether any face takes texels: the set then holds its faces' texture records.
    bool texels = false;
    // Sorted by mesh pointer.
    std::vector<OwnModel> models;
    std::vector<Placed> placed;
    // r_rtNumBlases, r_rtxCompactModelBLASes and the automatic batches' faces per bottom level
    // as the build started.
    int fixedBatchCount = 0;
    bool compactModels = true;
    uint32_t facesPerBlas = 0;
    // 1e-5 ms per face until three builds were timed.
    double msPerFace = 1e-5;
};

// The updater's memory pools, made by its first build under a triangle budget; a missing one
// leaves its buffers to the device's default pool. Whatever is made from a pool keeps it alive
// (keepingPoolAlive), so that a pool goes only after the last buffer or structure in it.
struct VulkanRaytracingAccelerationStructureUpdateManager::Pools {
    std::shared_ptr<MemoryPool> staging;
    std::shared_ptr<MemoryPool> structures;
    std::shared_ptr<MemoryPool> buildInputs;
    std::shared_ptr<MemoryPool> shaderBuffers;

    // Records the pools' current block counts (the memory tracker hears of changed sizes).
    void updateBlockCounts();
};

namespace raytracing_build {

// The two sizes the pools are derived from, for a triangle budget: what the buffers that hit
// shaders read take (per face `faceBytes` of face records; per corner 16 bytes of normal, 8 of
// texture coordinates and 8 of colour where those attributes are kept; 24 bytes of UV transform
// per 2500 faces) and what the build inputs take (12 bytes per corner position, 4 per index and
// 64 per instance record, for at least 1024 instances).
struct PoolSizes {
    uint64_t shaderBuffers = 0;
    uint64_t buildInputs = 0;
};
PoolSizes poolSizes(uint64_t triangles, uint64_t instanceBound, uint32_t attributes, uint64_t faceBytes);
// The block size of a pool for `bytes`: the smallest power of two number of MiB not below the
// whole MiB in `bytes` (1 MiB for less).
uint64_t poolBlockSize(uint64_t bytes);

// `made` with its pool kept alive until it goes (the pool after it).
template <typename T>
std::shared_ptr<T> keepingPoolAlive(std::shared_ptr<T> made, std::shared_ptr<MemoryPool> pool)
{
    if (!pool || !made) {
        return made;
    }
    T* raw = made.get();
    return std::shared_ptr<T>(raw, [made = std::move(made), pool = std::move(pool)](T*) mutable {
        made.reset();
        pool.reset();
    });
}

// Scratch addresses of builds: the largest alignment a device may ask.
inline constexpr uint64_t ScratchAlignment = 256;
// Custom indices of top-level instances have 24 bits; this one names no faces.
inline constexpr uint32_t NoFaces = 0xFFFFFFu;

// An instance record's 3 x 4 row-major transform: the first three rows of `m`.
vk::TransformMatrixKHR instanceTransform(const glm::mat4& m);

// A host-visible, coherent buffer that copies read from.
std::shared_ptr<BufferResource> stagingBuffer(Device& device, const char* name, uint64_t size,
                                              const std::shared_ptr<MemoryPool>& pool = nullptr);
// A device-local buffer that copies fill and builds or shaders read (a build input is also
// copied from: an animated copy's vertices go back to rest from its model's). Each comes from `pool` where
// one of its blocks holds the buffer, else from the device's default pool.
std::shared_ptr<BufferResource> buildInputBuffer(Device& device, const char* name, uint64_t size,
                                                 const std::shared_ptr<MemoryPool>& pool = nullptr);
std::shared_ptr<BufferResource> shaderBuffer(Device& device, const char* name, uint64_t size,
                                             const std::shared_ptr<MemoryPool>& pool = nullptr);
// A device-local buffer of build scratch memory.
std::shared_ptr<BufferResource> scratchBuffer(Device& device, const char* name, uint64_t size);

// One command on the device's compute target, run at once, with its GPU time.
class TimedCommand {
public:
    explicit TimedCommand(Device& device);
    ~TimedCommand();
    TimedCommand(const TimedCommand&) = delete;
    TimedCommand& operator=(const TimedCommand&) = delete;
    CommandBuffer& commands() noexcept;
    // Ends, submits and waits; throws std::runtime_error when the work could not run. Answers the
    // time between the two timestamps (0 when they cannot be read).
    std::chrono::microseconds submitAndWait();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace raytracing_build

} // namespace vistrel::renderer::vulkan
