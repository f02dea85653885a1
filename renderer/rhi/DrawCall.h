#pragma once

// The complete, graphics-interface-neutral description of one unit of GPU work: a draw, a
// compute dispatch or a ray-tracing dispatch. A render pass fills one (usually on the stack),
// hands it to RenderExecutor::executeDrawCall and drops it. It names its shader programs and
// their uber parameters, carries the fixed-function state, viewport and scissor, up to five
// render targets with their load and store behaviour, the kind of work, optional vertex input
// and up to 40 named shader resources.
//
// Buffers are shared and textures bound as resources are referenced weakly, so a copy is cheap.
// Resource names, shader file names and entry points are views, never copies: pass string
// literals. Built and executed on the render thread; not shared.

#include "rhi/AttachmentLoadStoreFlags.h"
#include "rhi/DrawVariant.h"
#include "rhi/PipelineState.h"
#include "rhi/RenderTarget.h"
#include "rhi/ResourceBindings.h"
#include "rhi/TypedBuffers.h"
#include "rhi/VertexFormat.h"
#include "rhi/shader/ShaderProgramIdentifier.h"
#include "rhi/shader/UberParams.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vistrel::renderer::rhi {

class Texture2D;
class Texture2DArray;

class DrawCall {
public:
    static constexpr size_t MaxRenderTargets = 5;
    // The hardware GI trace binds the most: its inputs, the march's list, the probe grid, the
    // filtering map, the meshlet boxes' requests and the scene's face texels.
    static constexpr size_t MaxResources = 40;
    static constexpr size_t MaxVertexBindings = 7;

    using Targets = std::array<RenderTarget, MaxRenderTargets>;
    using StorageBufferBindingDefinition = rhi::StorageBufferBindingDefinition;
    using UniformBufferBindingDefinition = rhi::UniformBufferBindingDefinition;
    using StorageTexelBufferBindingDefinition = rhi::StorageTexelBufferBindingDefinition;
    using AccStructureBindingDefinition = rhi::AccStructureBindingDefinition;

    // Bits of callFlags the executor reads.
    static constexpr uint32_t FORCE_PUSH_CONSTANTS = 4;
    static constexpr uint32_t NO_PUSH_CONSTANTS = 8;

    struct VertexInputInfo {
        // One vertex buffer feeding one attribute.
        struct BindingInfo {
            std::shared_ptr<VBO> buffer;
            // The vertex shader input location.
            uint32_t location = 0;
            VertexFormat format = VertexFormat::UNDEFINED;
            // Bytes between consecutive elements.
            uint32_t stride = 0;
            // The attribute's byte offset within an element.
            uint32_t offset = 0;
            // 0 per vertex, 1 per instance.
            uint32_t divisor = 0;
            // The byte offset at which the buffer is bound.
            uint32_t bufferOffset = 0;
        };

        // A binding with a null buffer is unused.
        std::array<BindingInfo, MaxVertexBindings> bindings{};
        // How many bindings the caller filled; not consulted by the executor.
        uint32_t numBindings = 0;
        std::shared_ptr<IBO> indexBuffer;
    };

    struct Scissor {
        glm::ivec2 offset{0};
        // A zero width or height means the scissor equals the viewport.
        glm::uvec2 extent{0};
    };

    // An empty call: no programs (room for 16), default pipeline state, five empty targets,
    // no resources, a full-screen draw, no vertex input.
    DrawCall();
    // Defined with the class's code: a copy, move or destruction goes through every resource
    // entry's variant, whose code is long to compile in each file that would inline it.
    DrawCall(const DrawCall&);
    DrawCall& operator=(const DrawCall&);
    DrawCall(DrawCall&&) noexcept;
    DrawCall& operator=(DrawCall&&) noexcept;
    ~DrawCall();

    DrawCall shallowCopy() const { return *this; }

    // Exactly one program entry {AUTO, file, "main", no group} and a copy of params.
    void setShader(std::string_view file, const shader::UberParams& params);
    // Appends one entry; ray-tracing calls add one per stage with its shader group.
    void addShader(shader::Type type, std::string_view file, std::string_view entryPoint, uint32_t group);
    // The first program's file names the call in messages.
    std::string_view getName() const noexcept;

    // Replaces all five targets; every slot gets `flags`.
    void setRenderTargets(const Targets& targets, const AttachmentLoadStoreFlags& flags);
    // Argument i goes to slot i: a RenderTargetWithFlags sets target and flags, a plain
    // RenderTarget only the target. Later slots keep their contents.
    template <typename... Ts>
    requires(
        sizeof...(Ts) >= 1 && sizeof...(Ts) <= MaxRenderTargets
        && ((
            std::is_same_v<
                Ts,
                RenderTarget> || std::is_same_v<Ts, RenderTargetWithFlags>)&&...)) void setRenderTargets(const Ts&... targetArguments)
    {
        size_t slot = 0;
        (setRenderTargetSlot(slot++, targetArguments), ...);
    }
    // Puts the target into the first slot without a valid target; nothing when all five are valid.
    void addRenderTarget(const RenderTarget& target, const AttachmentLoadStoreFlags& flags);
    void addRenderTarget(const RenderTargetWithFlags& target);
    // Valid targets counted from slot 0 up to the first invalid one.
    size_t numRenderTargets() const;

    void setupFullscreenDraw() noexcept;
    void setupDrawElements(PrimitiveType primitive, IndexBufferType indexType, int count, int offset) noexcept;
    void setupDrawElementsInstanced(PrimitiveType primitive, IndexBufferType indexType, int count, int offset,
                                    int instanceCount, int baseVertex) noexcept;
    void setupDrawElementsInstancedBaseVertexBaseInstance(PrimitiveType primitive, IndexBufferType indexType, int count,
                                                          int offset, int instanceCount, int baseVertex,
                                                          int baseInstance) noexcept;
    void setupDrawElementsIndirect(PrimitiveType primitive, IndexBufferType indexType,
                                   const std::shared_ptr<DrawIndirectBo>& buffer, int offset);
    void setupMultiDrawElementsIndirect(PrimitiveType primitive, IndexBufferType indexType,
                                        const std::shared_ptr<DrawIndirectBo>& buffer, int offset, int drawCount,
                                        int stride);
    void setupDrawArrays(PrimitiveType primitive, int first, int count) noexcept;
    void setupDrawArraysInstancedBaseInstance(PrimitiveType primitive, int first, int count, int instanceCount,
                                              uint32_t baseInstance) noexcept;
    void setupDrawArraysIndirect(PrimitiveType primitive, const std::shared_ptr<DrawIndirectBo>& buffer, int offset);
    void setupMultiDrawArraysIndirect(PrimitiveType primitive, const std::shared_ptr<DrawIndirectBo>& buffer,
                                      int offset, int drawCount, int stride);
    void setupComputeDispatchGroups(const glm::uvec3& groups) noexcept;
    void setupComputeDispatchGroupsAndGroupSize(const glm::uvec3& groups, const glm::uvec3& groupSize) noexcept;
    // Groups = ceil(workItems / groupSize) per component (0 for 0 work items or a 0 group size).
    void setupComputeDispatchWorkItemsAndGroupSize(const glm::uvec3& workItems, const glm::uvec3& groupSize) noexcept;
    void setupComputeDispatchWorkItems(const glm::uvec3& workItems) noexcept;
    void setupComputeDispatchIndirect(const std::shared_ptr<DispatchIndirectBo>& buffer, int offset);
    void setupRaytracingDispatch(const glm::uvec3& size, int maxRecursionLevel) noexcept;
    void setupRaytracingIndirectDispatch(const std::shared_ptr<DispatchIndirectBo>& buffer, int maxRecursionLevel);

    // The primitive of the draw kinds; NONE for InvalidDraw, compute and ray tracing.
    PrimitiveType getPrimitiveType() const;
    // The ray-tracing kinds' level; 1 for every other kind.
    int getMaxRecursionLevel() const;
    // The indirect member of the indirect kinds, else a shared empty info.
    const IndirectBufferInfo& getIndirectBufferInfo() const;

    void setVertexInputInfo(const VertexInputInfo& info);

    // Resource table. Names compare byte for byte.
    int findIndexOfResource(std::string_view name) const noexcept;
    const ResourceEntry* attachedResource(std::string_view name) const noexcept;
    // Replaces value and flags of the entry of that name, or fills the next entry. Throws
    // std::runtime_error naming the call and the resource when a name past the last entry finds no room.
    template <typename T>
    size_t attachResource(std::string_view name, T&& value, BindingFlags flags = {})
    {
        ResourceEntry& entry = entryFor(name);
        entry.value = std::forward<T>(value);
        entry.flags = flags;
        return static_cast<size_t>(&entry - resources.data());
    }

    size_t uniformResource(std::string_view name, ResourceVariant value, BindingFlags flags = {});
    size_t uniformSampler(std::string_view name, const SamplerSpecification& sampler);
    size_t uniformSampler(std::string_view name, const std::shared_ptr<TextureBase>& texture,
                          SamplerSpecification sampler, BindingFlags flags = {});
    size_t uniformSampler(std::string_view name, const RenderTarget& target, SamplerSpecification sampler,
                          BindingFlags flags = {});
    size_t uniformSampler(std::string_view name, const SamplerBindingDescription& description, BindingFlags flags = {});
    size_t uniformSampler2DArray(std::string_view name, size_t count, const std::shared_ptr<Texture2D>* textures,
                                 BindingFlags flags = {});
    size_t uniformSampler2DArrayArray(std::string_view name, size_t count,
                                      const std::shared_ptr<Texture2DArray>* textures, BindingFlags flags = {});
    size_t uniformSampler2DArray(std::string_view name, size_t count, const SamplerBindingDescription* descriptions,
                                 BindingFlags flags = {});
    size_t uniformSamplerArray(std::string_view name, const std::shared_ptr<StableSamplerArray>& array,
                               BindingFlags flags = {});
    size_t uniformImageTextureArray(std::string_view name, const std::shared_ptr<StableSamplerArray>& array,
                                    BindingFlags flags = {});
    // Adds WRITTEN when markWritten is set and the access is not READ.
    size_t uniformImageTexture(std::string_view name, const TextureImageBinding& binding, bool markWritten,
                               BindingFlags flags = {});
    // Adds WRITTEN when markWritten is set and any element's access is not READ.
    size_t uniformImageTextureArray(std::string_view name, size_t count, const TextureImageBinding* bindings,
                                    bool markWritten, BindingFlags flags = {});
    size_t uniformBuffer(std::string_view name, const std::shared_ptr<UniformBuffer>& buffer, uint32_t offset = 0,
                         uint32_t size = 0);
    // The whole buffer; adds WRITTEN when markWritten is set and the access is not exactly READ.
    template <typename T>
    size_t storageBuffer(std::string_view name, const std::shared_ptr<T>& buffer, BufferAccessDirectionFlags access,
                         bool markWritten, BindingFlags flags)
    {
        StorageBufferBindingDefinition definition;
        definition.buffer = std::static_pointer_cast<BufferObject>(buffer);
        definition.access = access;
        if (markWritten && access != BufferAccessDirectionFlags(BufferAccessDirectionFlagBits::READ)) {
            flags |= BindingFlagBits::WRITTEN;
        }
        return attachResource(name, std::move(definition), flags);
    }
    size_t storageBuffer(std::string_view name, const std::shared_ptr<vulkan::BufferResource>& buffer,
                         BufferAccessDirectionFlags access);
    size_t uniformAccelerationStructure(std::string_view name,
                                        const std::shared_ptr<vulkan::AccelerationStructureHierarchy>& hierarchy,
                                        int index);

    // Attaches an empty vector, sizes it to `count` zero-filled elements, fills element i from input i.
    template <typename T>
    size_t attachArray(std::string_view name, size_t count, const T* elements, BindingFlags flags);
    template <typename TexturePointer>
    size_t attachArraySampler(std::string_view name, size_t count, const TexturePointer* textures, BindingFlags flags);

    std::vector<shader::ShaderProgramIdentifier> shaderPrograms;
    shader::UberParams uberParams;
    // (0, 0) means the whole first render target.
    glm::uvec2 viewportSize{0};
    glm::ivec2 viewportOffset{0};
    Scissor scissor;
    PipelineState pipelineState;
    Targets targets;
    std::array<AttachmentLoadStoreFlags, MaxRenderTargets> targetFlags{};
    // Set by some passes; read by nothing in this layer or the executors.
    uint32_t userFlags = 0;
    uint32_t callFlags = 0;
    int32_t numResources = 0;
    std::array<ResourceEntry, MaxResources> resources{};
    DrawVariant draw = FullscreenDrawInfo{};
    std::optional<VertexInputInfo> vertexInput;
    // With a zero viewport, use the first target's full resolution even when that target
    // follows the shading resolution.
    bool fullResolutionViewport = false;
    // The executor submits its pending command buffers right after recording this call.
    bool submitAfterRecording = false;

private:
    ResourceEntry& entryFor(std::string_view name);
    void setRenderTargetSlot(size_t slot, const RenderTarget& target) { targets[slot] = target; }
    void setRenderTargetSlot(size_t slot, const RenderTargetWithFlags& target)
    {
        targets[slot] = target.target;
        targetFlags[slot] = target.flags;
    }
};

} // namespace vistrel::renderer::rhi
