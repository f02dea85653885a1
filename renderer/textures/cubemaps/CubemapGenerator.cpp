/*
 * Fills cube maps with draw calls that each render one face of one level while sampling another
 * cube map. A scene or sky goes into level 0 of the temporary cube map; the filter then builds
 * that map's mip chain and reads it for the blurred levels of the target, while the anti-aliasing
 * pass writes the target's level 0. The shader passes share one pattern: cubePass builds the call,
 * a loop over six faces attaches a parameter block, detail::renderToCubemap picks the face and
 * executes, and the level is marked valid once its six faces are done.
 */
#include "textures/cubemaps/CubemapGenerator.h"

#include "foundation/Log.h"
#include "rhi/Cubemap.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace vistrel::renderer {

namespace {

// Packed sampler state of the temporary cube map; allocateCubemaps derives the target's sampler
// from it, so a change here reaches both.
constexpr rhi::SamplerSpecification CubeSampler{0x3c00000000f8a485ull};

#pragma pack(push, 1)
struct CubeFilterParams {
    float mipLevel;
    int32_t face;
};
struct CubeFxaaParams {
    int32_t face;
    float sunHeight;
    float texelSize;
};
struct CubePreprocessParams {
    float rotation[16];
    int32_t face;
    float scale;
    float texelSize;
};
#pragma pack(pop)
// Packing leaves no padding, so the sizes are plain sums: 4 + 4 = 8, 3 * 4 = 12, and 16 * 4 for
// the matrix plus 3 * 4 = 76. A field added or widened stops the build here until the new layout
// is acknowledged.
static_assert(sizeof(CubeFilterParams) == 8 && sizeof(CubeFxaaParams) == 12 && sizeof(CubePreprocessParams) == 76);

// Every pass here: all four channels written without blending, no depth or stencil test, no
// culling.
rhi::PipelineState cubePassState()
{
    rhi::PipelineState state;
    state.blend = rhi::BlendState(rhi::ColorBlendAttachment(rhi::ColorChannel::ALL), glm::vec4(0.0f));
    state.depthStencil =
        rhi::DepthStencilState(rhi::DepthState(false, rhi::CompareOperator::LESS, true), rhi::StencilState());
    state.rasterizer = rhi::RasterizerState(rhi::CullFaceMode::NONE, rhi::PolygonOffsetState(),
                                            rhi::DiscardState::RASTERIZE, rhi::PolygonMode::FILL);
    return state;
}

// The call comes back without render target or viewport; renderToCubemap supplies them, so one
// call serves six faces.
rhi::DrawCall cubePass(const char* shader, const rhi::shader::UberParams& params,
                       const std::shared_ptr<rhi::Cubemap>& source)
{
    rhi::DrawCall call;
    call.setShader(shader, params);
    call.pipelineState = cubePassState();
    call.uniformSampler("Cubemap", std::static_pointer_cast<rhi::TextureBase>(source), rhi::SamplerSpecification());
    return call;
}

// The memory is not cleared on allocation, so a level holds nothing meaningful until a pass has
// written all its faces.
std::shared_ptr<rhi::Cubemap> allocateCube(const rhi::GPUResourceAllocatorUser& user, const char* name,
                                           unsigned resolution, unsigned levels, rhi::SamplerSpecification sampler,
                                           int usage)
{
    return user.allocateCubemap(name, rhi::TextureFormat::RGBA_16F, int(resolution), sampler,
                                rhi::InitialClearState::NONE, rhi::TextureUsageFlags(usage),
                                static_cast<rhi::MipMapLevels>(levels),
                                rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
}

} // namespace

namespace detail {

// Overwrites the target, viewport and flags of the caller's draw call, so the call can be reused
// face after face. The layer range {face, face} limits the pass to a single face. The viewport
// must follow the level: level 3 of a 512 cube map is 64 x 64. Marking the level valid is left to
// the caller, who knows when the sixth face is done.
void renderToCubemap(rhi::RenderExecutor& executor, rhi::DrawCall& drawCall,
                     const std::shared_ptr<rhi::Cubemap>& cubemap, uint32_t face, uint32_t mipLevel)
{
    drawCall.setRenderTargets(rhi::RenderTarget(
        rhi::StrongDataStore(std::static_pointer_cast<rhi::TextureBase>(cubemap)), mipLevel, {face, face}));
    drawCall.viewportSize = cubemap->getResolution(mipLevel);
    drawCall.callFlags = 2;
    executor.executeDrawCall(drawCall);
}

} // namespace detail

CubemapGenerator::CubemapGenerator(rhi::RenderExecutor& executor, const rhi::GPUResourceAllocatorPtr& allocator,
                                   unsigned faceResolution)
    : GPUResourceAllocatorUser("CubemapGenerator", allocator)
    , m_executor(executor)
    , m_faceResolution(std::max(faceResolution, SmallestFaceResolution))
{
    allocateCubemaps();
}

void CubemapGenerator::setFaceResolution(unsigned faceResolution)
{
    // Raised before the comparison, so that asking for 10 when the cube maps already have the
    // minimum of 64 allocates nothing.
    faceResolution = std::max(faceResolution, SmallestFaceResolution);
    if (faceResolution == m_faceResolution) {
        return;
    }
    m_faceResolution = faceResolution;
    // Both references are dropped before the new cube maps are requested, so this object does not
    // hold old and new at once. Whoever kept a pointer from a getter still has the old cube map
    // and must fetch it again.
    m_targetCubemap.reset();
    m_temporaryCubemap.reset();
    allocateCubemaps();
}

void CubemapGenerator::allocateCubemaps()
{
    const unsigned size = m_faceResolution;
    m_temporaryCubemap =
        allocateCube(*this, "CubemapGenerator::TemporaryCubemap", size,
                     rhi::TextureBase::GetMipLevelsForResolution(glm::uvec3(size, size, 1)), CubeSampler, 252);
    // The temporary's sampler with its level-of-detail limit (bits 20 to 23) at 6.
    const rhi::SamplerSpecification targetSampler((CubeSampler.value & ~(uint64_t(0xF) << 20)) | (uint64_t(6) << 20));
    // Seven levels, 0 to DiffuseLevel: with 512 faces the last is 8 x 8, with the smallest allowed
    // 64 it is one texel. The sampler limit of 6 above equals DiffuseLevel and has to move with
    // it.
    m_targetCubemap = allocateCube(*this, "CubemapGenerator::TargetCubemap", size, DiffuseLevel + 1, targetSampler, 28);
}

CubemapGenerator::~CubemapGenerator() = default;

rhi::TextureFormat CubemapGenerator::GetDefaultFormat(bool hdr) noexcept
{
    return hdr ? rhi::TextureFormat::RGBA_16F : rhi::TextureFormat::R_11F_G_11F_B_10F;
}

// These directions match FaceLook and FaceUp in CubemapLoader.cpp; changing one table alone would
// orient drawn and loaded sky boxes differently. An index above 5 takes the directions of face 5,
// though view.face keeps the number given.
CubemapFaceView CubemapGenerator::GetFaceView(uint32_t face) noexcept
{
    static constexpr glm::vec3 looks[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    static constexpr glm::vec3 ups[6] = {{0, -1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {0, -1, 0}, {0, -1, 0}};
    CubemapFaceView view;
    view.face = face;
    view.look = looks[std::min(face, 5u)];
    view.up = ups[std::min(face, 5u)];
    return view;
}

void CubemapGenerator::drawAndFilterCubemap(const DrawFunction& drawFunction, float sunHeight)
{
    drawCubemapIntoTemporary(drawFunction);
    // Both this pass and the next read the temporary cube map, so drawing comes first. They write
    // separate target levels: 1 to 6 here, 0 in the anti-aliasing.
    FilterCubemap(m_executor, m_temporaryCubemap, m_targetCubemap, 1);
    ProceduralSkyBoxFxaa(m_executor, m_temporaryCubemap, sunHeight, m_targetCubemap);
}

void CubemapGenerator::drawCubemapIntoTemporary(const DrawFunction& drawFunction)
{
    if (!drawFunction) {
        throw std::bad_function_call();
    }
    const auto texture = std::static_pointer_cast<rhi::TextureBase>(m_temporaryCubemap);
    for (uint32_t face = 0; face < 6; ++face) {
        drawFunction(GetFaceView(face), rhi::RenderTarget(rhi::StrongDataStore(texture), 0, {face, face}));
    }
    // Marked only after the sixth face; if the callback throws midway, the level is not marked.
    m_temporaryCubemap->markMipMapLevelDataValid(0, 0, true);
}

void CubemapGenerator::FilterCubemap(rhi::RenderExecutor& executor, const std::shared_ptr<rhi::Cubemap>& source,
                                     const std::shared_ptr<rhi::Cubemap>& target, unsigned firstLevel)
{
    // Rewrites the lower levels of the source from its level 0, which must therefore be complete
    // before the call.
    executor.generateMipMaps(source, rhi::MipMapLevels(0), std::nullopt);
    // A target whose highest level is 3 gets levels up to 3; one with only level 0 gets none when
    // firstLevel is 1.
    const int highest = std::min<int>(target->getMaxMipLevelForCurrentResolution(), int(HighestReflectionLevel));
    for (int level = int(firstLevel); level <= highest; ++level) {
        rhi::shader::UberParams params;
        // The level is compiled into the shader as a macro, MIP_3 for level 3, so each level needs
        // its own draw call; within a level the six faces share it.
        params.setEmptyMacro("MIP_" + std::to_string(level), true);
        params.setConstant("CUBE_RESOLUTION_SQ", 262144u);
        rhi::DrawCall call = cubePass("Vistrel/Textures/CubeFilter.glsl", params, source);
        for (uint32_t face = 0; face < 6; ++face) {
            call.attachResource("CubeFilterParams",
                                rhi::DataBlock<64>::fromValue(CubeFilterParams{float(level), int32_t(face)}));
            detail::renderToCubemap(executor, call, target, face, uint32_t(level));
        }
        target->markMipMapLevelDataValid(unsigned(level), 0, true);
    }
    // Level 6 exists only from seven levels on. A target with six has its reflection levels drawn
    // by now, so it is kept and only the diffuse pass is skipped.
    if (target->getMipLevelCount() <= DiffuseLevel) {
        LOGE << "Cube map " << target->getDebugInfo() << " has no level " << DiffuseLevel
             << " for the diffuse light; it is left out.";
        return;
    }
    rhi::shader::UberParams params;
    params.setEmptyMacro("_DIFFUSE_", true);
    rhi::DrawCall call = cubePass("Vistrel/Textures/CubeFilter.glsl", params, source);
    for (uint32_t face = 0; face < 6; ++face) {
        call.attachResource("CubeFilterParams",
                            rhi::DataBlock<64>::fromValue(CubeFilterParams{float(DiffuseLevel), int32_t(face)}));
        detail::renderToCubemap(executor, call, target, face, DiffuseLevel);
    }
    target->markMipMapLevelDataValid(DiffuseLevel, 0, true);
}

void CubemapGenerator::ProceduralSkyBoxFxaa(rhi::RenderExecutor& executor, const std::shared_ptr<rhi::Cubemap>& source,
                                            float sunHeight, const std::shared_ptr<rhi::Cubemap>& target)
{
    // Step between neighbouring source texels in face coordinates: 1/512 for a 512 face. Source
    // and target must be different cube maps, as level 0 is read while level 0 is written.
    const float texelSize = 1.0f / float(source->getResolution(0).x);
    rhi::DrawCall call = cubePass("Vistrel/Textures/CubeFxaa.glsl", {}, source);
    for (uint32_t face = 0; face < 6; ++face) {
        call.attachResource("CubeFxaaParams",
                            rhi::DataBlock<64>::fromValue(CubeFxaaParams{int32_t(face), sunHeight, texelSize}));
        detail::renderToCubemap(executor, call, target, face, 0);
    }
    target->markMipMapLevelDataValid(0, 0, true);
}

void CubemapGenerator::RotateCubemapAndScaleValues(float scale, float angle, rhi::RenderExecutor& executor,
                                                   const std::shared_ptr<rhi::Cubemap>& source,
                                                   const std::shared_ptr<rhi::Cubemap>& target)
{
    const unsigned targetSize = target->getResolution(0).x;
    rhi::shader::UberParams params;
    // Only a strictly smaller target averages: 1024 to 512 does, while equal or larger targets use
    // the plain variant.
    if (targetSize < source->getResolution(0).x) {
        params.setEmptyMacro("DOWNSAMPLE", true);
    }
    rhi::DrawCall call = cubePass("Vistrel/Textures/CubePreprocess.glsl", params, source);
    const glm::mat4 rotation = glm::mat4_cast(glm::angleAxis(angle, glm::vec3(0.0f, 1.0f, 0.0f)));
    CubePreprocessParams block{};
    // Copies the matrix in glm's column-major order, the first column first.
    std::copy_n(&rotation[0][0], 16, block.rotation);
    block.scale = scale;
    // Written also without downsampling, so that the shader never reads an undefined value.
    block.texelSize = 1.0f / float(targetSize);
    for (uint32_t face = 0; face < 6; ++face) {
        block.face = int32_t(face);
        call.attachResource("CubePreprocessParams", rhi::DataBlock<64>::fromValue(block));
        detail::renderToCubemap(executor, call, target, face, 0);
    }
    // Only level 0 is written; the target's blurred levels have to be produced separately, for
    // instance with FilterCubemap.
    target->markMipMapLevelDataValid(0, 0, true);
}

void CubemapGenerator::PreCalculateFilteringPositions(const char*) {}

} // namespace vistrel::renderer
