#pragma once

// The executor's cache of graphics pipelines: it turns a draw call's shader programs, pipeline
// state, vertex input description and render targets (with the render pass chosen for them) into
// one graphics pipeline, created once per request and kept until the shaders change. Render
// passes that differ only in their load and store operations or layouts are compatible, and one
// pipeline serves them all: the same draw into a cleared target and into a loaded one (or into an
// image in another layout) shares its pipeline, made with the render pass it first came with.
//
// Render thread; see PipelineLookup for the cache and its lock.

#include "vulkan/pipelines/GraphicsPipeline.h"
#include "vulkan/pipelines/PipelineLookup.h"
#include "vulkan/pipelines/RenderPass.h"

#include "rhi/DrawCall.h"

#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

namespace vistrel::renderer::vulkan {

class GraphicsPipelineLookup final
    : public PipelineLookup<GraphicsPipeline, GraphicsPipelineLookup, std::shared_ptr<RenderPass>> {
public:
    // Where a vertex shader input reads from: binding index, attribute offset and format.
    struct AttributeBindPoint {
        uint32_t binding = 0;
        uint32_t offset = 0;
        vk::Format format = vk::Format::eUndefined;
    };

    using PipelineLookup::PipelineLookup;
    ~GraphicsPipelineLookup() override = default;

    // Empty after reporting a graphics-interface error (kind 13) without a render pass or with
    // an invalid shader unit; throws std::runtime_error for a draw kind without primitive type
    // and for vertex input the shader cannot be fed from.
    std::shared_ptr<GraphicsPipeline> createPipelineForDrawCall(const rhi::DrawCall& drawCall,
                                                                const rhi::shader::UberParams& params,
                                                                std::shared_ptr<RenderPass> renderPass) const override;

    // The render targets' formats and sample counts, the first program's file name, the call's
    // own parameters, the pipeline state, the vertex input description and the primitive topology.
    static uint64_t HashDrawCall(const rhi::DrawCall& drawCall);
    // The index buffer's presence, then per binding with a buffer: location, format, stride,
    // divisor and offset.
    static uint64_t HashVertexInputInfo(const rhi::DrawCall::VertexInputInfo& info);
    // Everything the pipeline is made from: all program entries, parameters, the complete
    // pipeline state, vertex input, the primitive topology, the render targets' formats and
    // sample counts and the render pass's compatibility (which also stands for the swapchain's
    // format), not the render pass itself.
    static PipelineKey FullKey(const rhi::DrawCall& drawCall, const std::shared_ptr<RenderPass>& renderPass);

    // Throws std::runtime_error("Draw variant does not contain primitive type.") for kinds without.
    static rhi::PrimitiveType GetPrimitiveType(const rhi::DrawCall& drawCall);
    // The full-screen binding (0, stride 12, per vertex), or one per vertex binding with a buffer
    // (per instance for divisor 1); throws for a divisor above 1.
    static std::vector<vk::VertexInputBindingDescription> GetBindingDescriptions(const rhi::DrawCall& drawCall);
    // The first binding whose location matches (buffer or not); throws when none does or the
    // call has no vertex input description.
    static AttributeBindPoint GetAttributeBindPoint(const rhi::DrawCall& drawCall, uint32_t location);
};

} // namespace vistrel::renderer::vulkan
