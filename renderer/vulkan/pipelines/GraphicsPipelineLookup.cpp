#include "vulkan/pipelines/GraphicsPipelineLookup.h"

#include "vulkan/device/Device.h"
#include "vulkan/pipelines/FormatMapping.h"
#include "vulkan/memory/ImageResource.h"
#include "vulkan/pipelines/StateMapping.h"
#include "vulkan/shader/ShaderUnit.h"

#include "rhi/HashCombine.h"
#include "rhi/RendererErrorState.h"
#include "rhi/TextureBase.h"

#include <stdexcept>
#include <string>

namespace vistrel::renderer::vulkan {

namespace graphicslookup {

void addStencilOperationState(PipelineKey& key, const rhi::StencilOperationState& state)
{
    key.add(state.failOp).add(state.passOp).add(state.depthFailOp).add(state.compareOp);
    key.add(state.compareMask).add(state.writeMask).add(state.reference);
}

void addPipelineState(PipelineKey& key, const rhi::PipelineState& state)
{
    const rhi::BlendState& blend = state.blend;
    key.add(blend.logicOp.has_value()).add(blend.logicOp.value_or(rhi::LogicOperation::CLEAR));
    key.add(blend.numColorBlendAttachments);
    for (const rhi::ColorBlendAttachment& attachment : blend.attachments) {
        key.add(attachment.blendEnable).add(attachment.srcColorBlendFactor).add(attachment.dstColorBlendFactor);
        key.add(attachment.colorBlendOp).add(attachment.srcAlphaBlendFactor).add(attachment.dstAlphaBlendFactor);
        key.add(attachment.alphaBlendOp).add(attachment.colorWriteMask);
    }
    key.add(blend.blendConstants.x).add(blend.blendConstants.y).add(blend.blendConstants.z).add(blend.blendConstants.w);
    const rhi::DepthStencilState& depthStencil = state.depthStencil;
    key.add(depthStencil.depth.depthTestEnable).add(depthStencil.depth.depthCompareOp);
    key.add(depthStencil.depth.depthWriteEnable).add(depthStencil.stencil.stencilTestEnable);
    addStencilOperationState(key, depthStencil.stencil.front);
    addStencilOperationState(key, depthStencil.stencil.back);
    const rhi::RasterizerState& rasterizer = state.rasterizer;
    key.add(rasterizer.cullFaceMode).add(rasterizer.discardState).add(rasterizer.polygonOffset.isEnabled());
    key.add(rasterizer.polygonOffset.factor).add(rasterizer.polygonOffset.units);
}

// The device image of a texture target, or null for other targets and textures without one.
const ImageResource* targetImage(const rhi::RenderTarget& target)
{
    if (!target.isTexture()) {
        return nullptr;
    }
    const std::shared_ptr<rhi::TextureBase> texture = target.getTexture();
    return texture ? texture->getImage().get() : nullptr;
}

bool isScreenTarget(const rhi::RenderTarget& target)
{
    return target.isValid() && !target.isTexture();
}

// What of the targets makes render passes incompatible: each texture attachment's format and
// sample count, and which slots draw into the screen. Layouts and load and store operations
// only choose among compatible render passes.
uint64_t hashCompatibleTargets(const rhi::DrawCall::Targets& targets)
{
    uint64_t key = 0x5D3A1C4E9B27F601ull;
    for (const rhi::RenderTarget& target : targets) {
        if (isScreenTarget(target)) {
            key = rhi::hashCombine(key, 1);
        } else if (const ImageResource* image = targetImage(target)) {
            key = rhi::hashCombine(key, static_cast<uint64_t>(image->format()));
            key = rhi::hashCombine(key, static_cast<uint64_t>(image->samples()));
        }
    }
    return key;
}

} // namespace graphicslookup

uint64_t GraphicsPipelineLookup::HashVertexInputInfo(const rhi::DrawCall::VertexInputInfo& info)
{
    uint64_t key = info.indexBuffer ? 1 : 0;
    for (const auto& binding : info.bindings) {
        if (!binding.buffer) {
            continue;
        }
        key = rhi::hashCombine(key, binding.location);
        key = rhi::hashCombine(key, static_cast<uint64_t>(binding.format));
        key = rhi::hashCombine(key, binding.stride);
        key = rhi::hashCombine(key, binding.divisor);
        key = rhi::hashCombine(key, binding.offset);
    }
    return key;
}

uint64_t GraphicsPipelineLookup::HashDrawCall(const rhi::DrawCall& drawCall)
{
    uint64_t key = graphicslookup::hashCompatibleTargets(drawCall.targets);
    key = rhi::hashCombine(key, std::hash<std::string_view>()(drawCall.getName()));
    key = rhi::hashCombine(key, std::hash<std::string>()(drawCall.uberParams.getPreprocessorCode()));
    key = rhi::hashCombine(key, drawCall.pipelineState.getHash());
    if (drawCall.vertexInput) {
        key = rhi::hashCombine(key, HashVertexInputInfo(*drawCall.vertexInput));
    }
    // Draws that differ only in their topology need pipelines of their own.
    key = rhi::hashCombine(key, static_cast<uint64_t>(static_cast<int64_t>(drawCall.getPrimitiveType())));
    return key;
}

PipelineKey GraphicsPipelineLookup::FullKey(const rhi::DrawCall& drawCall,
                                            const std::shared_ptr<RenderPass>& renderPass)
{
    PipelineKey key;
    key.add(renderPass != nullptr).addText(renderPass ? renderPass->compatibility() : std::string());
    key.addPrograms(drawCall.shaderPrograms);
    key.addText(drawCall.uberParams.getPreprocessorCode());
    graphicslookup::addPipelineState(key, drawCall.pipelineState);
    // The topology is part of the pipeline: draws that differ only in it must not share one.
    key.add(drawCall.getPrimitiveType());
    key.add(drawCall.vertexInput.has_value());
    if (drawCall.vertexInput) {
        key.add(static_cast<bool>(drawCall.vertexInput->indexBuffer));
        for (const auto& binding : drawCall.vertexInput->bindings) {
            key.add(static_cast<bool>(binding.buffer)).add(binding.location).add(binding.format);
            key.add(binding.stride).add(binding.divisor).add(binding.offset);
        }
    }
    for (const rhi::RenderTarget& target : drawCall.targets) {
        const ImageResource* image = graphicslookup::targetImage(target);
        key.add(graphicslookup::isScreenTarget(target)).add(image != nullptr);
        if (image != nullptr) {
            key.add(image->format()).add(image->samples());
        }
    }
    return key;
}

rhi::PrimitiveType GraphicsPipelineLookup::GetPrimitiveType(const rhi::DrawCall& drawCall)
{
    const rhi::PrimitiveType type = drawCall.getPrimitiveType();
    if (type == rhi::PrimitiveType::NONE) {
        throw std::runtime_error("Draw variant does not contain primitive type.");
    }
    return type;
}

std::vector<vk::VertexInputBindingDescription>
GraphicsPipelineLookup::GetBindingDescriptions(const rhi::DrawCall& drawCall)
{
    std::vector<vk::VertexInputBindingDescription> descriptions;
    if (std::holds_alternative<rhi::FullscreenDrawInfo>(drawCall.draw)) {
        descriptions.emplace_back(0, 12, vk::VertexInputRate::eVertex);
        return descriptions;
    }
    if (!drawCall.vertexInput) {
        return descriptions;
    }
    for (uint32_t j = 0; j < drawCall.vertexInput->bindings.size(); ++j) {
        const auto& binding = drawCall.vertexInput->bindings[j];
        if (!binding.buffer) {
            continue;
        }
        if (binding.divisor > 1) {
            throw std::runtime_error("Divisor value unsupported in unextended Vulkan.");
        }
        descriptions.emplace_back(j, binding.stride,
                                  binding.divisor != 0 ? vk::VertexInputRate::eInstance : vk::VertexInputRate::eVertex);
    }
    return descriptions;
}

GraphicsPipelineLookup::AttributeBindPoint GraphicsPipelineLookup::GetAttributeBindPoint(const rhi::DrawCall& drawCall,
                                                                                         uint32_t location)
{
    if (std::holds_alternative<rhi::FullscreenDrawInfo>(drawCall.draw)) {
        return AttributeBindPoint{0, 0, vk::Format::eR32G32B32Sfloat};
    }
    if (!drawCall.vertexInput) {
        throw std::runtime_error("Cannot derive input attribute bind points for draw call");
    }
    for (uint32_t j = 0; j < drawCall.vertexInput->bindings.size(); ++j) {
        const auto& binding = drawCall.vertexInput->bindings[j];
        if (binding.location == location) {
            return AttributeBindPoint{j, binding.offset, toFormat(binding.format)};
        }
    }
    throw std::runtime_error("No buffer binding for attribute location declared in vertex shader");
}

std::shared_ptr<GraphicsPipeline>
GraphicsPipelineLookup::createPipelineForDrawCall(const rhi::DrawCall& drawCall, const rhi::shader::UberParams& params,
                                                  std::shared_ptr<RenderPass> renderPass) const
{
    using ErrorType = rhi::RendererErrorState::ErrorStateType;
    const std::string name(drawCall.getName());
    if (!renderPass || !renderPass->valid()) {
        m_device.getRendererErrorState().setLastError(
            ErrorType::GraphicsApiError, "Cannot create graphics pipeline " + name + " without valid renderpass");
        return nullptr;
    }
    const rhi::shader::UberParams merged = drawCall.uberParams.merged(params);
    const auto unit = std::dynamic_pointer_cast<shader::ShaderUnit>(
        m_shaderManager.getGraphicsShaderUnit(drawCall.shaderPrograms, merged));
    if (!unit || !unit->isValid()) {
        m_device.getRendererErrorState().setLastError(
            ErrorType::GraphicsApiError, "Cannot create graphics pipeline " + name + " due to invalid shader unit");
        return nullptr;
    }

    std::vector<vk::PipelineShaderStageCreateInfo> stages;
    std::vector<DescriptorSetLayoutSpecification> setLayouts;
    std::vector<vk::PushConstantRange> pushConstantRanges;
    std::vector<std::string> pushConstantNames;
    unit->getPipelineCreationInfos(stages, setLayouts, pushConstantRanges, pushConstantNames);

    const std::vector<vk::VertexInputBindingDescription> bindings = GetBindingDescriptions(drawCall);
    std::vector<vk::VertexInputAttributeDescription> attributes;
    const bool hasVertexStage = std::any_of(stages.begin(), stages.end(), [](const auto& stage) {
        return stage.stage == vk::ShaderStageFlagBits::eVertex;
    });
    if (hasVertexStage) {
        for (const rhi::shader::InterfaceVariable& input : unit->getShaderInputs().variables) {
            const AttributeBindPoint bindPoint = GetAttributeBindPoint(drawCall, input.location);
            attributes.emplace_back(input.location, bindPoint.binding, bindPoint.format, bindPoint.offset);
        }
    }
    const vk::PipelineVertexInputStateCreateInfo vertexInput({}, bindings, attributes);
    const vk::PipelineInputAssemblyStateCreateInfo inputAssembly({}, toPrimitiveTopology(GetPrimitiveType(drawCall)),
                                                                 VK_FALSE);
    const vk::PipelineViewportStateCreateInfo viewport({}, 1, nullptr, 1, nullptr);

    const rhi::RasterizerState& rasterizer = drawCall.pipelineState.rasterizer;
    const vk::PipelineRasterizationStateCreateInfo rasterization(
        {}, VK_FALSE, rasterizer.discardState == rhi::DiscardState::DISCARD, vk::PolygonMode::eFill,
        toCullModeFlags(rasterizer.cullFaceMode), vk::FrontFace::eClockwise, rasterizer.polygonOffset.isEnabled(),
        rasterizer.polygonOffset.units, 0.0f, rasterizer.polygonOffset.factor, 1.0f);

    vk::SampleCountFlagBits samples = vk::SampleCountFlagBits::e1;
    for (const rhi::RenderTarget& target : drawCall.targets) {
        if (graphicslookup::isScreenTarget(target)) {
            break;
        }
        if (const ImageResource* image = graphicslookup::targetImage(target)) {
            samples = image->samples();
            break;
        }
    }
    const vk::PipelineMultisampleStateCreateInfo multisample({}, samples, VK_FALSE, 0.0f, nullptr, VK_FALSE, VK_FALSE);

    const rhi::DepthStencilState& depthStencilState = drawCall.pipelineState.depthStencil;
    auto toStencilState = [](const rhi::StencilOperationState& state) {
        return vk::StencilOpState(toStencilOp(state.failOp), toStencilOp(state.passOp), toStencilOp(state.depthFailOp),
                                  toCompareOp(state.compareOp), state.compareMask, state.writeMask, state.reference);
    };
    const vk::PipelineDepthStencilStateCreateInfo depthStencil(
        {}, depthStencilState.depth.depthTestEnable, depthStencilState.depth.depthWriteEnable,
        toCompareOp(depthStencilState.depth.depthCompareOp), VK_FALSE, depthStencilState.stencil.stencilTestEnable,
        toStencilState(depthStencilState.stencil.front), toStencilState(depthStencilState.stencil.back), 0.0f, 0.0f);

    const rhi::BlendState& blend = drawCall.pipelineState.blend;
    std::vector<vk::PipelineColorBlendAttachmentState> blendAttachments;
    for (size_t slot = 0; slot < drawCall.targets.size(); ++slot) {
        const rhi::RenderTarget& target = drawCall.targets[slot];
        const ImageResource* image = graphicslookup::targetImage(target);
        const bool colorTexture = image != nullptr && !isDepthOrStencilOrDepthStencilFormat(image->format());
        if (!colorTexture && !graphicslookup::isScreenTarget(target)) {
            continue;
        }
        const rhi::ColorBlendAttachment& attachment = blend.attachments[slot];
        blendAttachments.emplace_back(attachment.blendEnable, toBlendFactor(attachment.srcColorBlendFactor),
                                      toBlendFactor(attachment.dstColorBlendFactor), toBlendOp(attachment.colorBlendOp),
                                      toBlendFactor(attachment.srcAlphaBlendFactor),
                                      toBlendFactor(attachment.dstAlphaBlendFactor), toBlendOp(attachment.alphaBlendOp),
                                      toColorComponentFlags(attachment));
    }
    const std::array<float, 4> constants = {blend.blendConstants.x, blend.blendConstants.y, blend.blendConstants.z,
                                            blend.blendConstants.w};
    const vk::PipelineColorBlendStateCreateInfo colorBlend(
        {}, blend.logicOp.has_value(), toLogicalOp(blend.logicOp.value_or(rhi::LogicOperation::CLEAR)),
        blendAttachments, constants);

    const std::array<vk::DynamicState, 2> dynamicStates = {vk::DynamicState::eViewport, vk::DynamicState::eScissor};
    const vk::PipelineDynamicStateCreateInfo dynamic({}, dynamicStates);

    vk::GraphicsPipelineCreateInfo info({}, stages, &vertexInput, &inputAssembly, nullptr, &viewport, &rasterization,
                                        &multisample, &depthStencil, &colorBlend, &dynamic, nullptr,
                                        renderPass->handle(), 0, nullptr, 0);
    const std::string pipelineName = "Shader: " + name + " UberParams: " + merged.getDescriptiveLine();
    return std::make_shared<GraphicsPipeline>(m_device.createGraphicsPipeline(
        pipelineName, setLayouts, std::move(pushConstantRanges), std::move(pushConstantNames), info));
}

} // namespace vistrel::renderer::vulkan
