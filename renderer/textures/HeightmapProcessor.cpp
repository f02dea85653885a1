/*
 * Keeps a table of bump textures waiting for work and, on each update, tries to turn the waiting
 * ones into normals plus a mip chain on the GPU. Both update calls hand entries to
 * updateDataForSingleBumpMapEntry and erase those for which it returns true, so false means "try
 * again later". That method finds the image and layer behind the id, decides whether normals must
 * be drawn, and runs generateNormals before buildMipChainAndQuadTree. The order matters: the first
 * uses mip level 1 as scratch space outside the web path, and the second then overwrites that
 * level from the finished level 0.
 */
#include "textures/HeightmapProcessor.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2DArray.h"
#include "rhi/TextureBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace vistrel::renderer {

namespace {

constexpr const char* GenNormalmapShader = "Vistrel/Textures/HeightmapGenNormalmap.glsl";
constexpr const char* CopyNormalmapShader = "Vistrel/Textures/HeightmapCopyNormalmap.glsl";
constexpr const char* GenQuadTreeShader = "Vistrel/Textures/HeightmapGenQuadTree.glsl";

#pragma pack(push, 1)
// Packed to nine 4-byte values without gaps. offset and scale select the quarter of the image in
// 0..1 coordinates, while texelSize refers to the whole of level 0.
struct GenNormalmapParams {
    float offset[2];
    float scale[2];
    float texelSize[2];
    float layer;
    // Holds bytes 28 to 31, so that inverseStrength starts at byte 32.
    int32_t unused;
    // Magnitude only; the sign of the strength travels as the INVERT_RELIEF macro.
    float inverseStrength;
};
struct CopyNormalmapParams {
    // Added to a pixel position in the target, this gives the position within the quarter: with
    // the origin at 128, pixel 130 becomes 2.
    int32_t negativeOrigin[2];
    int32_t layer;
    // 1 when the quarter was drawn into level 1 of the texture itself, 0 when it lies in the
    // pooled temporary.
    int32_t sourceIsMipLevel1;
};
struct HeightmapGenQuadTreeParams {
    // One over the size of the level being written, not of the level being read.
    float texelSize[2];
    float layer;
    int32_t sourceLevel;
};
#pragma pack(pop)
// Fails the build when a member added or retyped changes the size of a block.
static_assert(sizeof(GenNormalmapParams) == 36 && sizeof(CopyNormalmapParams) == 16
              && sizeof(HeightmapGenQuadTreeParams) == 16);

// The bump texture as the draws see it: the image that holds it, its layer, its level-0 size and
// how the generation samples it.
struct BumpSource {
    // Shared ownership holds the image while its draws are set up; the sampler bindings made by
    // level() refer to it only weakly.
    std::shared_ptr<rhi::TextureBase> texture;
    uint32_t layer = 0;
    bool isArray = false;
    glm::uvec2 size{0, 0};
    rhi::SamplerSpecification sampler;
};

// Keeps the magnification filter and the wrap modes but picks a single mip level when minifying.
// Blending between levels would bring in levels that hold no finished data yet.
rhi::SamplerSpecification withMinificationWithinNearestLevel(const rhi::SamplerSpecification& sampler)
{
    return rhi::SamplerSpecification(rhi::TextureFilter::LINEAR_MIPMAP_NEAREST, sampler.magFilter(), sampler.wrapS(),
                                     sampler.wrapT(), sampler.wrapR());
}

// The channel mask is what lets normals and heights share one image: normals are drawn into red,
// green and blue without touching alpha, and the quad tree replaces alpha without touching the
// normals.
rhi::PipelineState writeOnly(rhi::ColorChannel channels)
{
    rhi::PipelineState state;
    state.blend = rhi::BlendState(rhi::ColorBlendAttachment(channels), glm::vec4(0.0f));
    state.depthStencil =
        rhi::DepthStencilState(rhi::DepthState(false, rhi::CompareOperator::ALWAYS, false), rhi::StencilState());
    state.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    return state;
}

// One mip level of a texture (all its layers) as a sampled source.
rhi::SamplerBindingDescription level(const std::shared_ptr<rhi::TextureBase>& texture, uint32_t mip,
                                     const rhi::SamplerSpecification& sampler)
{
    rhi::SamplerBindingDescription description;
    description.texture = std::weak_ptr<rhi::TextureBase>(texture);
    description.sampler = sampler;
    // The view is limited to one level because the draws read one level of a texture while writing
    // another level of it; a view that also covered the target would make the draw read what it
    // writes.
    description.baseMipLevel = mip;
    description.mipLevelCount = 1;
    return description;
}

// Naming the layer as both ends of the range confines draws and blits to this texture, leaving its
// neighbours in an array alone.
rhi::RenderTarget levelTarget(const BumpSource& source, uint32_t mip)
{
    return rhi::RenderTarget(rhi::StrongDataStore(source.texture), mip, {source.layer, source.layer});
}

// Draws the full-resolution normals of each quarter into a quarter-sized image (mip level 1, or
// the pooled temporary on the web path) and copies them into the colour channels of level 0.
void generateNormals(rhi::RenderExecutor& executor, const BumpSource& source, const rhi::shader::UberParams& params,
                     float inverseStrength, bool web)
{
    // Rounds down, as mip sizes do, so a quarter fits level 1 exactly: 5 x 7 gives 2 x 3. The
    // caller asks for normals only from 4 x 4 upwards, so neither side becomes 0.
    const glm::uvec2 half = source.size / 2u;
    rhi::RenderTarget temporary;
    if (web) {
        rhi::TextureDefinitionParameters definition;
        definition.texFormat = rhi::TextureFormat::RGBA_8;
        definition.resolution = glm::uvec3(half, 0);
        definition.samplerSpec = rhi::SamplerSpecification::NearestClampToEdge;
        temporary = executor.getRenderTargetManager()->get(
            rhi::RenderTargetParameters("Temp normalmap", definition, rhi::ResolutionType::Absolute, glm::vec2(1.0f)));
        if (!temporary.isValid()) {
            LOGE << "Height map processing: no temporary target of " << half.x << " x " << half.y;
            return;
        }
    }
    // One quarter-sized image serves all four quarters in turn, so each must be copied out before
    // the next is drawn over it.
    const rhi::RenderTarget quarterTarget = web ? temporary : levelTarget(source, 1);
    const rhi::AttachmentLoadStoreFlags keep;
    for (uint32_t q = 0; q < 4; ++q) {
        rhi::DrawCall generate;
        generate.setShader(GenNormalmapShader, params);
        generate.pipelineState = writeOnly(rhi::ColorChannel::RED | rhi::ColorChannel::GREEN | rhi::ColorChannel::BLUE);
        generate.setRenderTargets(rhi::RenderTargetWithFlags{quarterTarget, keep});
        generate.viewportSize = half;
        // Bit 0 of q chooses the right half and q >= 2 the second half in y: q = 1 starts at (0.5,
        // 0) and q = 2 at (0, 0.5). With an even width of 256, 128 target pixels span half the
        // image, one for each texel of level 0.
        const GenNormalmapParams genParams{{(q & 1) ? 0.5f : 0.0f, q >= 2 ? 0.5f : 0.0f},
                                           {0.5f, 0.5f},
                                           {1.0f / float(source.size.x), 1.0f / float(source.size.y)},
                                           float(source.layer),
                                           0,
                                           inverseStrength};
        generate.attachResource("GenNormalmapParams", rhi::DataBlock<64>::fromValue(genParams));
        generate.uniformSampler("SrcTexture", level(source.texture, 0, source.sampler));
        executor.executeDrawCall(generate);

        // The right and bottom quarters of an odd-sized image also cover its last column or row,
        // which takes the normals of its neighbour.
        const glm::uvec2 origin((q & 1) ? half.x : 0u, q >= 2 ? half.y : 0u);
        // For a width of 5, half is 2: the left copies cover columns 0 and 1, the right ones start
        // at 2 and are 3 wide, reaching column 4.
        const glm::uvec2 extent((q & 1) ? source.size.x - half.x : half.x, q >= 2 ? source.size.y - half.y : half.y);
        rhi::shader::UberParams copyParams = params;
        if (web) {
            // The macro describes the bump texture, but here the source is the temporary, which is
            // a plain 2D image even when the target is an array layer.
            copyParams.removeMacro("TEXTURE_ARRAY");
        }
        rhi::DrawCall copy;
        copy.setShader(CopyNormalmapShader, copyParams);
        // Alpha is masked out, so the heights in level 0 are still intact when later quarters are
        // generated next to finished ones.
        copy.pipelineState = writeOnly(rhi::ColorChannel::RED | rhi::ColorChannel::GREEN | rhi::ColorChannel::BLUE);
        const rhi::RenderTarget levelZero = levelTarget(source, 0);
        copy.setRenderTargets(rhi::RenderTargetWithFlags{levelZero, keep});
        copy.viewportOffset = glm::ivec2(origin);
        copy.viewportSize = extent;
        const CopyNormalmapParams copyBlock{
            {-int32_t(origin.x), -int32_t(origin.y)}, int32_t(source.layer), web ? 0 : 1};
        copy.attachResource("CopyNormalmapParams", rhi::DataBlock<64>::fromValue(copyBlock));
        if (web) {
            copy.uniformSampler("SrcTexture", temporary, rhi::SamplerSpecification::NearestClampToEdge);
        } else {
            copy.uniformSampler("SrcTexture", level(source.texture, 1, rhi::SamplerSpecification::NearestClampToEdge));
        }
        executor.executeDrawCall(copy);
    }
}

// Blits each level into the next and, except on the web path, replaces the alpha of the new
// level with the highest height of the texels below each texel.
void buildMipChainAndQuadTree(rhi::RenderExecutor& executor, const BumpSource& source,
                              const rhi::shader::UberParams& params, bool web)
{
    // Size of level mip + 1, with each side held at 1 once it gets there: 8 x 2 continues as 4 x
    // 1, 2 x 1 and 1 x 1.
    glm::uvec2 destination = glm::max(source.size / 2u, glm::uvec2(1));
    // The end is tested only after a level has been written, so the caller must not come here with
    // a 1 x 1 image, which has no level 1.
    for (uint32_t mip = 0;; ++mip) {
        // Must come before the quad tree draw, whose alpha it would otherwise overwrite. Since the
        // level read here already carries its own maxima, those pass down the whole chain.
        executor.blit(levelTarget(source, mip), levelTarget(source, mip + 1), false);
        if (!web) {
            rhi::DrawCall quadTree;
            quadTree.setShader(GenQuadTreeShader, params);
            quadTree.pipelineState = writeOnly(rhi::ColorChannel::ALPHA);
            const rhi::RenderTarget target = levelTarget(source, mip + 1);
            quadTree.setRenderTargets(rhi::RenderTargetWithFlags{target, rhi::AttachmentLoadStoreFlags{}});
            quadTree.viewportSize = destination;
            const HeightmapGenQuadTreeParams block{
                {1.0f / float(destination.x), 1.0f / float(destination.y)}, float(source.layer), int32_t(mip)};
            quadTree.attachResource("HeightmapGenQuadTreeParams", rhi::DataBlock<64>::fromValue(block));
            quadTree.uniformSampler("SrcTexture",
                                    level(source.texture, mip, rhi::SamplerSpecification::NearestClampToEdge));
            executor.executeDrawCall(quadTree);
        }
        // Marked once both the colours and the alpha are in place, and for this layer only.
        source.texture->markMipMapLevelDataValid(mip + 1, source.layer, true);
        if (destination.x <= 1 && destination.y <= 1) {
            break;
        }
        destination = glm::max(destination / 2u, glm::uvec2(1));
    }
}

// Whether the texture can take the draws: room for the whole chain below level 0, and usable as
// a colour target when normals are drawn into it.
bool canProcess(const BumpSource& source, bool drawsNormals)
{
    // The chain runs down to 1 x 1; an image of 256 x 64, for example, needs nine levels.
    const uint32_t needed = rhi::TextureBase::GetMipLevelsForResolution(glm::uvec3(source.size, 1));
    const rhi::TextureUsageFlags usage = source.texture->getUsageFlags();
    const bool attachable = static_cast<bool>(usage & rhi::TextureUsageFlagBits::ATTACHMENT);
    const bool blittable = static_cast<bool>(usage & rhi::TextureUsageFlagBits::BLIT_SOURCE)
                           && static_cast<bool>(usage & rhi::TextureUsageFlagBits::BLIT_DEST);
    return source.texture->getMipLevelCount() >= needed && blittable && (attachable || !drawsNormals)
           && !source.texture->isCompressed();
}

} // namespace

HeightmapProcessor::HeightmapProcessor(CVarRegistry& registry)
    : m_registry(registry)
{
    // The load factor is set first because reserve sizes the buckets by it. Up to the expected
    // count, adding entries then causes no rehash.
    m_entries.max_load_factor(1.0f);
    m_entries.reserve(ExpectedTextureCount);
}

// To change the type or strength of a pending texture, remove it before adding it again.
void HeightmapProcessor::addBumpTexture(TextureId id, BumpMapType type, float amount)
{
    m_entries.try_emplace(id, BumpMapEntry{id, type, amount});
}

void HeightmapProcessor::removeBumpTexture(TextureId id)
{
    if (id != SceneTextureManagementBase::INVALID_TEXTURE_ID) {
        m_entries.erase(id);
    }
}

void HeightmapProcessor::clearTextures()
{
    m_entries.clear();
}

void HeightmapProcessor::updateData(rhi::RenderExecutor& executor, SceneTextureManagementBase& textures,
                                    const std::shared_ptr<rhi::Texture2DArray>* arrays, rhi::GpuMode gpuMode)
{
    // The predicate does the GPU work itself and its result decides the removal, so nothing it
    // calls may add or remove entries during the pass.
    std::erase_if(m_entries, [&](const auto& item) {
        return updateDataForSingleBumpMapEntry(executor, textures, arrays, gpuMode, item.second);
    });
}

void HeightmapProcessor::updateDataForTextureIds(rhi::RenderExecutor& executor, SceneTextureManagementBase& textures,
                                                 const std::shared_ptr<rhi::Texture2DArray>* arrays,
                                                 rhi::GpuMode gpuMode, const std::unordered_set<TextureId>& ids)
{
    // Walks the given ids rather than the table, so the cost follows the number of finished loads;
    // ids without a pending entry are passed over.
    for (const TextureId id : ids) {
        const auto found = m_entries.find(id);
        if (found != m_entries.end()
            && updateDataForSingleBumpMapEntry(executor, textures, arrays, gpuMode, found->second)) {
            m_entries.erase(found);
        }
    }
}

bool HeightmapProcessor::updateDataForSingleBumpMapEntry(rhi::RenderExecutor& executor,
                                                         const SceneTextureManagementBase& textures,
                                                         const std::shared_ptr<rhi::Texture2DArray>* arrays,
                                                         rhi::GpuMode gpuMode, const BumpMapEntry& entry) const
{
    const SceneTexture& record = textures.getSceneTextureFromTextureId(entry.textureId);
    // A material that leaves the kind open takes the one its image was found to be.
    const BumpMapType type = entry.type == BumpMapType::UNDEFINED ? record.bumpMapType : entry.type;
    const bool heights = type == BumpMapType::HEIGHT_MAP || type == BumpMapType::DISPLACEMENT_MAP;
    // Without relief there is nothing to shade, so the entry is dropped before its texture is even
    // looked at, and no mip chain is built.
    if (heights && entry.amount == 0.0f) {
        return true;
    }
    rhi::shader::UberParams params;
    params.setEmptyMacro("RGBA_OUTPUT", true);

    // Neither a size nor a format is recorded yet, so the entry waits.
    if (record.resolution == glm::uvec2(0) && record.pixelFormat == TextureUtils::PixelFormat::PF_UNKNOWN) {
        return false;
    }
    BumpSource source;
    if (record.placement == SceneTexturePlacement::ArrayLayer) {
        // A negative layer, no array under the index, or a layer whose top level has no valid data
        // keeps the entry pending. The tests run in this order because the later ones use what the
        // earlier ones check.
        if (record.layer < 0 || !arrays || !arrays[record.arrayIndex]
            || !arrays[record.arrayIndex]->hasValidDataInMipMapLevel(0, static_cast<unsigned>(record.layer))) {
            return false;
        }
        source.texture = arrays[record.arrayIndex];
        source.layer = static_cast<uint32_t>(record.layer);
        source.isArray = true;
        params.setEmptyMacro("TEXTURE_ARRAY", true);
        // Layers of an array use this repeating sampler, whereas a texture of its own brings its
        // own sampling parameters.
        source.sampler = rhi::SamplerSpecification(rhi::TextureFilter::LINEAR_MIPMAP_LINEAR, rhi::TextureFilter::LINEAR,
                                                   rhi::TextureWrapMode::REPEAT, rhi::TextureWrapMode::REPEAT,
                                                   rhi::TextureWrapMode::REPEAT);
    } else if (record.placement == SceneTexturePlacement::OwnTexture) {
        if (!record.texture) {
            return true;
        }
        // Continues only when the mask is exactly 1, the bit of level 0 alone.
        if (record.texture->getValidLevelMask(0) != 1u) {
            return false;
        }
        source.texture = record.texture;
        source.sampler = record.texture->getSamplingParameters();
    } else {
        return false;
    }
    source.size = source.texture->getResolution(0);
    source.sampler = withMinificationWithinNearestLevel(source.sampler);

    const TextureUtils::PixelFormat format = record.pixelFormat;
    // Ready-made normal maps, RGBA displacement maps and 16-bit greyscale images keep their
    // colours, as does everything when r_gpuNormalMapGen is off; they can still get a mip chain.
    const bool generate = type != BumpMapType::NORMAL_MAP
                          && !(type == BumpMapType::DISPLACEMENT_MAP && format == TextureUtils::PixelFormat::PF_RGBA)
                          && m_registry.r_gpuNormalMapGen.value && format != TextureUtils::PixelFormat::PF_GREYSCALE16
                          && source.size.x >= 4 && source.size.y >= 4;
    const bool chain = source.size.x > 1 || source.size.y > 1;
    if (!generate && !chain) {
        return true;
    }
    if (!canProcess(source, generate)) {
        // Returning true drops the entry, so the warning appears once instead of at every update.
        LOGW << "Height map processing: texture " << entry.textureId << " (" << source.texture->getDebugInfo()
             << ") has no room for its mip chain or cannot be drawn into; left as it is.";
        return true;
    }
    const bool web = gpuMode == rhi::GpuMode::WEB;
    if (generate) {
        // Allows for a texture stored at another size than recorded: 512 texels for a recorded
        // width of 1024 halve the strength, as the same height step now spans half as many texels.
        // An amount of 1 then gives 0.5, or 0.3 after the factor 0.6. The maximum avoids dividing
        // by a recorded width of 0.
        float strength = float(source.size.x) / float(std::max(record.resolution.x, 1u)) * entry.amount;
        // The reciprocal taken below must stay finite; with the factor 0.6 the smallest normal
        // float still gives about 1.4e38, within the range of a float.
        if (strength == 0.0f) {
            strength = std::numeric_limits<float>::min();
        }
        strength *= type == BumpMapType::DISPLACEMENT_MAP ? 6.0f : 0.6f;
        // The block carries the size of the strength; a negative bump amount turns the relief
        // over (bumps become dents), as the normal maps made on the CPU do.
        rhi::shader::UberParams generation = params;
        generation.setEmptyMacro("INVERT_RELIEF", strength < 0.0f);
        generateNormals(executor, source, generation, std::fabs(1.0f / strength), web);
    }
    if (chain) {
        buildMipChainAndQuadTree(executor, source, params, web);
    }
    return true;
}

} // namespace vistrel::renderer
