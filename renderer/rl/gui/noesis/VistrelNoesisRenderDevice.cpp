/*
 * Carries out Noesis drawing through the rendering interface: textures and targets become rhi
 * textures, and a batch becomes one draw call. The constructor fills the program and stride tables
 * and settles the stencil format of the targets created here. Vertices and indices are written to
 * staging memory and uploaded on unmap; with a target set, DrawBatch then builds and executes the
 * call. Clearing and discarding attachments is deferred: SetRenderTarget and BeginTile raise
 * flags, which the next buildDrawCall turns into load operations and lowers. Multisampled targets
 * reach their single-sampled texture through ResolveRenderTarget.
 */
#include "rl/gui/noesis/VistrelNoesisRenderDevice.h"

#include "rl/gui/noesis/VistrelNoesisRenderTarget.h"
#include "rl/gui/noesis/VistrelNoesisTexture.h"

#include "foundation/log/Logging.h"

#include "rhi/AttachmentLoadStoreFlags.h"
#include "rhi/GPUResourceAllocator.h"
#include "rhi/RenderExecutor.h"
#include "rhi/Texture2D.h"
#include "rhi/TransferOperation.h"
#include "rhi/TypedBuffers.h"

#include <cstring>
#include <stdexcept>

namespace vistrel::renderer::rl::gui::noesis {

namespace {

// One source serves all programs; the vertex and the fragment macro set in the constructor select
// the variant.
constexpr const char* NoesisShaderFile = "Vistrel/UI/Noesis.glsl";

// ProgramRow refers to this list and the next by position, so inserting or reordering a name means
// renumbering the rows.
constexpr const char* VertexMacros[] = {
    "Pos_VS",          "PosColor_VS",   "PosTex0_VS", "PosColorCoverage_VS", "PosTex0Coverage_VS",
    "PosColorTex1_VS", "PosTex0Tex1_VS"};
constexpr const char* FragmentMacros[] = {"RGBA_FS",
                                          "Mask_FS",
                                          "PathSolid_FS",
                                          "PathLinear_FS",
                                          "PathRadial_FS",
                                          "PathPattern_FS",
                                          "PathAASolid_FS",
                                          "PathAALinear_FS",
                                          "PathAARadial_FS",
                                          "PathAAPattern_FS",
                                          "ImagePaintOpacitySolid_FS",
                                          "ImagePaintOpacityLinear_FS",
                                          "ImagePaintOpacityRadial_FS",
                                          "ImagePaintOpacityPattern_FS",
                                          "TextSolid_FS",
                                          "TextLinear_FS",
                                          "TextRadial_FS",
                                          "TextPattern_FS"};

// Ties a shader number to its vertex format and its two macros. The row {50, 10, 4, 8} is effect 3
// with paint 2, a vertex with Tex0 and coverage, PosTex0Coverage_VS and PathAARadial_FS. The mask
// must agree with the vertex macro, because buildDrawCall lays out the attributes from the mask
// alone.
struct ProgramRow {
    uint8_t shader;
    uint8_t mask;
    int8_t vertexMacro;
    int8_t fragmentMacro;
};

// The shader numbers (effect x 16 + paint) that have a program; all others stay empty.
constexpr ProgramRow ProgramRows[] = {
    {0, 0, 0, 0},   {16, 0, 0, 1},  {32, 1, 1, 2},  {33, 2, 2, 3},  {34, 2, 2, 4},  {35, 2, 2, 5},
    {48, 9, 3, 6},  {49, 10, 4, 7}, {50, 10, 4, 8}, {51, 10, 4, 9}, {64, 5, 5, 10}, {65, 6, 6, 11},
    {66, 6, 6, 12}, {67, 6, 6, 13}, {80, 5, 5, 14}, {81, 6, 6, 15}, {82, 6, 6, 16}, {83, 6, 6, 17},
};

// Bytes per vertex, indexed by the format mask: 8 for the position, plus 4 for bit 0 (colour), 8
// for bit 1 (Tex0), 8 for bit 2 (Tex1) and 4 for bit 3 (coverage). Mask 10 gives 8 + 8 + 4 = 20.
// These sums must match the offsets that buildDrawCall adds up.
constexpr uint32_t VertexStrides[16] = {8, 12, 16, 20, 16, 20, 24, 28, 12, 16, 20, 24, 20, 24, 28, 32};

// Usage bits of the rendering interface: sampled 4, attachment 8, transfer destination 32.
// The colour texture of a target also takes a resolve (transfer destination 32), and the
// multisampled texture gives one (transfer source 16): Vulkan resolves only between images made
// for transfers.
constexpr uint32_t KitTextureUsage = 36;
constexpr uint32_t ColorTargetUsage = 12 | 32;
constexpr uint32_t AttachmentUsage = 8;
constexpr uint32_t MultisampledUsage = 8 | 16;

rhi::TextureUsageFlags usageFlags(uint32_t bits)
{
    return rhi::TextureUsageFlags(static_cast<rhi::TextureUsageFlagBits>(bits));
}

} // namespace

VistrelNoesisRenderDevice::VistrelNoesisRenderDevice(const rhi::GPUResourceAllocatorPtr& allocator,
                                                     rhi::RenderExecutor& executor)
    : rhi::GPUResourceAllocatorUser("VistrelNoesisRenderDevice", allocator)
    , m_executor(executor)
{
    // The rows are sparse, so each is stored under its own shader number; m_programs must hold
    // more than 83 entries, the highest number in the table.
    for (const ProgramRow& row : ProgramRows) {
        ProgramInfo& program = m_programs[row.shader];
        program.vertexFormatMask = row.mask;
        program.params.setEmptyMacro(VertexMacros[row.vertexMacro], true);
        program.params.setEmptyMacro(FragmentMacros[row.fragmentMacro], true);
    }
    std::copy(std::begin(VertexStrides), std::end(VertexStrides), m_vertexStrides.begin());
    // The first format that the allocator accepts as an attachment wins. Stencil alone comes
    // first, as the draws here neither test nor write depth. A null allocator accepts nothing and
    // so ends in the exception below.
    for (const rhi::TextureFormat format : {rhi::TextureFormat::STENCIL_8, rhi::TextureFormat::DEPTH_24_STENCIL_8,
                                            rhi::TextureFormat::DEPTH_32_STENCIL_8}) {
        if (allocator && allocator->canAllocateTexture(format, usageFlags(AttachmentUsage))) {
            m_stencilFormat = format;
            break;
        }
    }
    if (m_stencilFormat == rhi::TextureFormat::UNDEFINED) {
        PLOG_ERROR << "No matching texture format for stencil textures found.";
        // Construction cannot go on without a format, because CreateRenderTarget gives its targets
        // a stencil texture whatever their sample count.
        throw std::runtime_error("No matching texture format for stencil textures found.");
    }
}

VistrelNoesisRenderDevice::~VistrelNoesisRenderDevice() = default;

// Unpacks the kit's sampler byte: bits 0 to 2 are the wrap mode, bit 3 is linear filtering and
// bits 4 to 5 are the mip mode. 0x2A, for example, is wrap 2 (repeat), linear, mip 2, so it
// minifies with LINEAR_MIPMAP_LINEAR. Mip modes 0 and 3 keep the plain filter, which samples
// without mipmaps.
rhi::SamplerSpecification VistrelNoesisRenderDevice::SamplerSpec(uint8_t samplerState)
{
    const uint8_t wrap = samplerState & 0x7;
    const bool linear = (samplerState & 0x8) != 0;
    const uint8_t mip = (samplerState >> 4) & 0x3;
    using F = rhi::TextureFilter;
    F minFilter = linear ? F::LINEAR : F::NEAREST;
    if (mip == 1) {
        minFilter = linear ? F::LINEAR_MIPMAP_NEAREST : F::NEAREST_MIPMAP_NEAREST;
    } else if (mip == 2) {
        minFilter = linear ? F::LINEAR_MIPMAP_LINEAR : F::NEAREST_MIPMAP_LINEAR;
    }
    using W = rhi::TextureWrapMode;
    // Eight entries cover all values of the three wrap bits, so the lookup cannot run past the
    // table; the last two values fall back to clamping.
    static constexpr W wraps[] = {W::CLAMP_TO_EDGE, W::CLAMP_TO_BORDER, W::REPEAT,        W::MIRRORED_REPEAT,
                                  W::REPEAT,        W::MIRRORED_REPEAT, W::CLAMP_TO_EDGE, W::CLAMP_TO_EDGE};
    const W mode = wraps[wrap];
    return rhi::SamplerSpecification(minFilter, linear ? F::LINEAR : F::NEAREST, mode, mode, W::CLAMP_TO_EDGE);
}

// Repacks the batch's state byte and stencil reference into the word that buildDrawCall reads: bit
// 1 scissor, bits 2 to 5 colour writes, bit 6 blending, bit 7 stencil on, bits 8 to 9 the stencil
// mode and bits 10 to 17 the reference. State 0x17 with reference 3 sets all of these groups and
// gives 0xDFE. A change to the layout has to be made in both methods.
uint32_t VistrelNoesisRenderDevice::RenderState(uint8_t renderState, uint8_t stencilRef)
{
    uint32_t state = 0;
    if ((renderState & 0x1) != 0) {
        state |= 1u << 1;
    }
    if ((renderState & 0x2) != 0) {
        state |= 0xFu << 2;
    }
    // The blend field is two bits wide, and the value 1 alone turns blending on; with the others
    // the batch replaces the colour beneath it.
    if (((renderState >> 2) & 0x3) == 1) {
        state |= 1u << 6;
    }
    const uint32_t stencilMode = (renderState >> 4) & 0x3;
    if (stencilMode != 0) {
        state |= 1u << 7;
    }
    state |= stencilMode << 8;
    state |= uint32_t(stencilRef) << 10;
    return state;
}

void VistrelNoesisRenderDevice::initTexture(VistrelNoesisTexture& texture, const char* name, uint32_t width,
                                            uint32_t height, uint32_t levels, rhi::TextureFormat format, uint32_t usage)
{
    // With a single level there is nothing to choose between, so the mip bits are cleared before
    // the sampler is made. The change stays in the texture's own state, which CreateRenderTarget
    // reads again for its multisampled and stencil textures.
    if (levels < 2) {
        texture.m_samplerState &= static_cast<uint8_t>(~0x30);
    }
    texture.m_texture = allocate2DTexture(
        name, format, glm::uvec2(width, height), SamplerSpec(texture.m_samplerState), rhi::InitialClearState::NONE,
        usageFlags(usage), static_cast<rhi::MipMapLevels>(std::max(1u, levels)),
        rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, rhi::Multisample::SAMPLES_1, true);
}

// Decides where drawing into a target lands. Without a multisampled texture, batches draw straight
// into the target's own texture. With one, they draw into the multisampled texture, and the own
// texture becomes the destination of the resolve. The own texture must already be allocated, so
// initTexture has to run first.
void VistrelNoesisRenderDevice::attach(VistrelNoesisRenderTarget& target, std::shared_ptr<rhi::Texture2D> multisampled,
                                       std::shared_ptr<rhi::Texture2D> stencil)
{
    const std::shared_ptr<rhi::Texture2D>& own = target.m_texture->m_texture;
    if (!multisampled) {
        target.m_colorTarget = rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(own));
    } else {
        target.m_multisampledColorTexture = multisampled;
        target.m_colorTarget = rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(multisampled));
        target.m_resolveTarget = rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(own));
    }
    target.m_stencilTexture = stencil;
    target.m_depthStencilTarget = rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(stencil));
}

Noesis::Ptr<Noesis::RenderTarget> VistrelNoesisRenderDevice::CreateRenderTarget(const char* label, uint32_t width,
                                                                                uint32_t height, uint32_t sampleCount)
{
    Noesis::Ptr<VistrelNoesisRenderTarget> target =
        Noesis::MakePtr<VistrelNoesisRenderTarget>(width, height, sampleCount);
    const std::string name = std::string("Noesis::Colorbuffer: ") + label;
    initTexture(*target->m_texture, name.c_str(), width, height, 1, rhi::TextureFormat::RGBA_8, ColorTargetUsage);
    const std::shared_ptr<rhi::Texture2D>& own = target->m_texture->m_texture;
    // Sample counts 0 and 1 both mean single sampling. The stencil texture takes the same count as
    // the colour texture it is drawn with, since attachments used together have to agree in it.
    const auto samples = static_cast<rhi::Multisample>(std::max(1u, sampleCount));
    const auto levels = static_cast<rhi::MipMapLevels>(std::max(1u, target->m_texture->levels()));
    std::shared_ptr<rhi::Texture2D> multisampled;
    if (sampleCount >= 2) {
        multisampled = allocate2DTexture(label, own->getGpuFormat(), glm::uvec2(width, height),
                                         SamplerSpec(target->m_texture->m_samplerState), rhi::InitialClearState::NONE,
                                         usageFlags(MultisampledUsage), levels,
                                         rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, samples, true);
    }
    std::shared_ptr<rhi::Texture2D> stencil = allocate2DTexture(
        label, m_stencilFormat, glm::uvec2(width, height), SamplerSpec(target->m_texture->m_samplerState),
        rhi::InitialClearState::NONE, usageFlags(AttachmentUsage), levels,
        rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, samples, true);
    attach(*target, multisampled, stencil);
    return Noesis::Ptr<Noesis::RenderTarget>(target.GetPtr());
}

// Makes a target with its own colour texture that shares the source's multisampled and stencil
// textures. With a multisampled source, both targets therefore draw into the same image, and the
// samples of one must be resolved before drawing to the other replaces them. Null, or a target of
// another class, gives null.
Noesis::Ptr<Noesis::RenderTarget> VistrelNoesisRenderDevice::CloneRenderTarget(const char* label,
                                                                               Noesis::RenderTarget* shared)
{
    auto* source = dynamic_cast<VistrelNoesisRenderTarget*>(shared);
    if (source == nullptr || !source->m_texture) {
        return nullptr;
    }
    Noesis::Ptr<VistrelNoesisRenderTarget> target =
        Noesis::MakePtr<VistrelNoesisRenderTarget>(source->m_width, source->m_height, source->m_sampleCount);
    const std::string name = std::string("Noesis::Colorbuffer: ") + label;
    initTexture(*target->m_texture, name.c_str(), source->m_width, source->m_height, source->m_texture->levels(),
                source->m_texture->format(), ColorTargetUsage);
    attach(*target, source->m_multisampledColorTexture, source->m_stencilTexture);
    return Noesis::Ptr<Noesis::RenderTarget>(target.GetPtr());
}

Noesis::Ptr<Noesis::Texture> VistrelNoesisRenderDevice::CreateTexture(const char* label, uint32_t width,
                                                                      uint32_t height, uint32_t numLevels,
                                                                      Noesis::TextureFormat format)
{
    Noesis::Ptr<VistrelNoesisTexture> texture = Noesis::MakePtr<VistrelNoesisTexture>(false);
    // R8 becomes a one-channel texture and any other format RGBA_8. UpdateTexture relies on there
    // being just these two when it works out the upload size.
    initTexture(*texture, label, width, height, numLevels,
                format == Noesis::TextureFormat::R8 ? rhi::TextureFormat::R_8 : rhi::TextureFormat::RGBA_8,
                KitTextureUsage);
    return Noesis::Ptr<Noesis::Texture>(texture.GetPtr());
}

void VistrelNoesisRenderDevice::UpdateTexture(Noesis::Texture* texture, uint32_t level, uint32_t x, uint32_t y,
                                              uint32_t width, uint32_t height, const void* data)
{
    auto* ours = dynamic_cast<VistrelNoesisTexture*>(texture);
    if (ours == nullptr || !ours->m_texture || data == nullptr) {
        return;
    }
    const rhi::TextureFormat format = ours->format();
    // The source rows are taken as tightly packed, with no padding between them: a 16 x 8 RGBA
    // region is read as 512 bytes. The size is computed in 64 bits, so large regions do not
    // overflow.
    const uint64_t texel = format == rhi::TextureFormat::R_8 ? 1 : 4;
    rhi::TransferOperation upload(data, std::static_pointer_cast<rhi::TextureBase>(ours->m_texture),
                                  uint64_t(width) * height * texel, format, glm::uvec3(x, y, 0),
                                  glm::uvec3(width, height, 1), level);
    m_executor.executeTransferOperation(upload);
}

void VistrelNoesisRenderDevice::BeginRender(bool)
{
    // Drops flags left by a pass that ended before a batch could use them; otherwise the first
    // draw of this pass would clear or discard for the earlier one.
    m_tileClearPending = false;
    m_newTargetPending = false;
}

void VistrelNoesisRenderDevice::SetRenderTarget(Noesis::RenderTarget* surface)
{
    // A surface of another class becomes null here, and DrawBatch then refuses the batches. The
    // flag lets the first batch discard the target's former contents instead of loading them.
    m_currentTarget = dynamic_cast<VistrelNoesisRenderTarget*>(surface);
    m_newTargetPending = true;
}

// No clear is issued here. The values are stored, and the first batch drawn in the tile clears
// colour to transparent black and stencil to 0 through its load operations. While the tile is
// active, its rectangle is also the scissor of the batches.
void VistrelNoesisRenderDevice::BeginTile(const Noesis::Tile& tile, uint32_t, uint32_t)
{
    m_tile = tile;
    m_tileActive = true;
    m_tileClearPending = true;
    m_clearColor = {0.0f, 0.0f, 0.0f, 0.0f};
    m_stencilClear = 0;
}

void VistrelNoesisRenderDevice::EndTile()
{
    m_tileActive = false;
    m_tile = Noesis::Tile{};
}

void VistrelNoesisRenderDevice::ResolveRenderTarget(Noesis::RenderTarget* surface, const Noesis::Tile* tiles,
                                                    uint32_t numTiles)
{
    auto* target = dynamic_cast<VistrelNoesisRenderTarget*>(surface);
    // Without a multisampled texture there is nothing to resolve: the batches have already drawn
    // into the target's own texture.
    if (target == nullptr || !target->m_multisampledColorTexture || numTiles == 0 || tiles == nullptr) {
        return;
    }
    for (uint32_t i = 0; i < numTiles; ++i) {
        const Noesis::Tile& tile = tiles[i];
        // The last argument is built from the tile's far corner, not its size: a 64 x 32 tile at
        // (128, 64) passes (192, 96, 1).
        m_executor.blit(target->m_colorTarget, target->m_resolveTarget, glm::uvec3(tile.x, tile.y, 0),
                        glm::ivec3(int(tile.x + tile.width), int(tile.y + tile.height), 1));
    }
}

// Hands out CPU memory for the kit to fill; nothing reaches the GPU before UnmapVertices. The
// pointer holds until the next call, whose resize may move the memory.
void* VistrelNoesisRenderDevice::MapVertices(uint32_t bytes)
{
    m_vertices.staging.resize(bytes);
    return m_vertices.staging.data();
}

void VistrelNoesisRenderDevice::UnmapVertices()
{
    // Allocates a new buffer of exactly the mapped size instead of writing into the old one, so
    // calls built earlier keep the vertices they were built with.
    m_vertices.buffer = allocateBufferPtr<rhi::VBO>(
        "Noesis VBO", static_cast<unsigned>(m_vertices.staging.size()), m_vertices.staging.data(),
        rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::VERTEX), rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
}

void* VistrelNoesisRenderDevice::MapIndices(uint32_t bytes)
{
    m_indices.staging.resize(bytes);
    return m_indices.staging.data();
}

void VistrelNoesisRenderDevice::UnmapIndices()
{
    // Same scheme as for the vertices. The contents are read as 16-bit indices, as buildDrawCall
    // sets up its draw with UINT16.
    m_indices.buffer = allocateBufferPtr<rhi::IBO>(
        "Noesis IBO", static_cast<unsigned>(m_indices.staging.size()), m_indices.staging.data(),
        rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::INDEX), rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
}

// Translates a batch into a complete draw call. It needs a current target and uploaded buffers,
// which DrawBatch checks beforehand. It also lowers the pending flags, so building a call without
// executing it would lose a clear.
rhi::DrawCall VistrelNoesisRenderDevice::buildDrawCall(const Noesis::Batch& batch)
{
    rhi::DrawCall call;
    // Attachments: load and keep; a new target forgets its contents, a new tile clears them.
    rhi::AttachmentLoadStoreFlags colour;
    colour.clearValue = glm::vec4(m_clearColor[0], m_clearColor[1], m_clearColor[2], m_clearColor[3]);
    rhi::AttachmentLoadStoreFlags depthStencil;
    depthStencil.clearValue = std::pair<float, int>(0.0f, int(m_stencilClear));
    // The order of the two blocks matters when both flags are set: the tile's clear must overwrite
    // the discard. Colour and stencil then end as CLEAR and depth as DONT_CARE. With both flags
    // lowered, the next batch loads what this one has drawn.
    if (m_newTargetPending) {
        colour.loadOp = colour.stencilLoadOp = rhi::AttachmentLoadOp::DONT_CARE;
        depthStencil.loadOp = depthStencil.stencilLoadOp = rhi::AttachmentLoadOp::DONT_CARE;
        m_newTargetPending = false;
    }
    if (m_tileClearPending) {
        colour.loadOp = rhi::AttachmentLoadOp::CLEAR;
        colour.stencilLoadOp = rhi::AttachmentLoadOp::DONT_CARE;
        depthStencil.loadOp = rhi::AttachmentLoadOp::DONT_CARE;
        depthStencil.stencilLoadOp = rhi::AttachmentLoadOp::CLEAR;
        m_tileClearPending = false;
    }
    call.addRenderTarget(m_currentTarget->m_colorTarget, colour);
    // A wrapped target can come without a depth-stencil part; the call then has the colour
    // attachment alone.
    if (m_currentTarget->m_depthStencilTarget.isValid()) {
        call.addRenderTarget(m_currentTarget->m_depthStencilTarget, depthStencil);
    }
    // A shader number beyond the table falls back to program 0, which keeps the index in range.
    const ProgramInfo& info = m_programs[batch.shader < ProgramCount ? batch.shader : 0];
    call.setShader(NoesisShaderFile, info.params);

    // Vertex input: the attributes of the program's mask, in their order within a vertex.
    rhi::DrawCall::VertexInputInfo input;
    const uint32_t vertexStride = stride(info.vertexFormatMask);
    uint32_t offset = 0;
    uint32_t binding = 0;
    // Bindings are numbered without gaps, while a location stays fixed to its attribute. The
    // running offset makes the order of the calls below the memory layout of the vertex. Mask 10
    // puts the position at 0, Tex0 at 8 and coverage at 16, within a stride of 20.
    const auto addAttribute = [&](uint32_t location, rhi::VertexFormat format, uint32_t size) {
        rhi::DrawCall::VertexInputInfo::BindingInfo& entry = input.bindings[binding++];
        entry.buffer = m_vertices.buffer;
        entry.location = location;
        entry.format = format;
        entry.stride = vertexStride;
        entry.offset = offset;
        entry.bufferOffset = batch.vertexOffset;
        offset += size;
    };
    addAttribute(0, rhi::VertexFormat::RG32_SFLOAT, 8);
    if ((info.vertexFormatMask & VF_Color) != 0) {
        addAttribute(1, rhi::VertexFormat::RGBA8_UNORM, 4);
    }
    if ((info.vertexFormatMask & VF_Tex0) != 0) {
        addAttribute(2, rhi::VertexFormat::RG32_SFLOAT, 8);
    }
    if ((info.vertexFormatMask & VF_Tex1) != 0) {
        addAttribute(3, rhi::VertexFormat::RG32_SFLOAT, 8);
    }
    if ((info.vertexFormatMask & VF_Coverage) != 0) {
        addAttribute(4, rhi::VertexFormat::R32_SFLOAT, 4);
    }
    input.numBindings = binding;
    input.indexBuffer = m_indices.buffer;
    call.setVertexInputInfo(input);

    // Textures by the shader's sampler names.
    const std::pair<const char*, std::pair<Noesis::Texture*, Noesis::SamplerState>> textures[] = {
        {"pattern", {batch.pattern, batch.patternSampler}},
        {"ramps", {batch.ramps, batch.rampsSampler}},
        {"image", {batch.image, batch.imageSampler}},
        {"glyphs", {batch.glyphs, batch.glyphsSampler}},
    };
    for (const auto& [name, texture] : textures) {
        // A batch fills just the slots that its shader uses; null textures fail the cast and are
        // passed over. The sampler comes from the batch, not from the state stored in the texture,
        // so one texture can be drawn with different filters.
        if (auto* ours = dynamic_cast<VistrelNoesisTexture*>(texture.first); ours != nullptr && ours->m_texture) {
            call.uniformSampler(name, std::static_pointer_cast<rhi::TextureBase>(ours->m_texture),
                                SamplerSpec(texture.second.v));
        }
    }

    // Render state.
    const uint32_t state = RenderState(batch.renderState.v, batch.stencilRef);
    // The viewport spans the whole target even while a tile is drawn, so the projection does not
    // depend on the tile; the scissor does the cutting.
    call.viewportOffset = glm::ivec2(0);
    call.viewportSize = glm::uvec2(m_currentTarget->m_width, m_currentTarget->m_height);
    // Inside a tile the scissor applies even to batches that do not ask for it, which keeps them
    // from drawing over neighbouring tiles.
    if ((state & (1u << 1)) != 0 || m_tileActive) {
        call.scissor.offset = glm::ivec2(int(m_tile.x), int(m_tile.y));
        call.scissor.extent = glm::uvec2(m_tile.width, m_tile.height);
    }
    // With colour writes off, a batch can still change the stencil, which is how a mask is drawn
    // without being seen.
    const rhi::ColorChannel mask = (state & (0xFu << 2)) != 0 ? rhi::ColorChannel::ALL : rhi::ColorChannel::NONE;
    // These factors expect colours already multiplied by their alpha. A source of 0.5 with alpha
    // 0.5 over 0.4 gives 0.5 + 0.4 x 0.5 = 0.7.
    if ((state & (1u << 6)) != 0) {
        call.pipelineState.blend =
            rhi::BlendState(rhi::ColorBlendAttachment(rhi::BlendOperation::ADD, rhi::BlendFactor::ONE,
                                                      rhi::BlendFactor::ONE_MINUS_SRC_ALPHA, mask),
                            glm::vec4(0.0f));
    } else {
        call.pipelineState.blend = rhi::BlendState(rhi::ColorBlendAttachment(mask), glm::vec4(0.0f));
    }
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    rhi::DepthStencilState depth(rhi::DepthState(false, rhi::CompareOperator::LESS, false), rhi::StencilState());
    const uint32_t stencilMode = (state >> 8) & 0x3;
    if (stencilMode != 0) {
        // A pixel passes where the stencil equals the reference, and the mode then keeps, raises
        // or lowers its value. Mode 2 with reference 0 marks a shape with 1, mode 1 with reference
        // 1 draws inside it, and mode 3 with reference 1 takes the mark away again. Entry 0 just
        // fills the place of mode 0, which the test above keeps out.
        static constexpr rhi::StencilOperation passOps[] = {rhi::StencilOperation::KEEP, rhi::StencilOperation::KEEP,
                                                            rhi::StencilOperation::INCREMENT_AND_WRAP,
                                                            rhi::StencilOperation::DECREMENT_AND_WRAP};
        depth.stencil =
            rhi::StencilState(true, rhi::StencilOperationState(rhi::StencilOperation::KEEP, passOps[stencilMode],
                                                               rhi::StencilOperation::KEEP, rhi::CompareOperator::EQUAL,
                                                               0xFF, 0xFFFFFFFFu, (state >> 10) & 0xFF));
    } else {
        depth.stencil = rhi::StencilState(
            false, rhi::StencilOperationState(rhi::StencilOperation::KEEP, rhi::StencilOperation::KEEP,
                                              rhi::StencilOperation::KEEP, rhi::CompareOperator::ALWAYS, 0xFFFFFFFFu,
                                              0xFFFFFFFFu, 0));
    }
    call.pipelineState.depthStencil = depth;

    // Parameters: projection, solid colour, radial gradient, opacity (zero where the batch has none).
    std::array<float, 32> parameters{};
    // Places are counted in floats and sizes in bytes: the matrix fills 0 to 15, the colour 16 to
    // 19, the gradient 20 to 27 and the opacity 28.
    if (batch.projMtx != nullptr) {
        std::memcpy(parameters.data(), batch.projMtx, 64);
    }
    if (batch.rgba != nullptr) {
        std::memcpy(parameters.data() + 16, batch.rgba, 16);
    }
    if (batch.radialGrad != nullptr) {
        std::memcpy(parameters.data() + 20, batch.radialGrad, 32);
    }
    if (batch.opacity != nullptr) {
        parameters[28] = *batch.opacity;
    }
    // 29 floats are in use, hence 116 bytes out of the block's 128. The order has to match the
    // NoesisParams block in the shader.
    call.attachResource("NoesisParams", rhi::DataBlock<128>(parameters.data(), 116));
    // The start is passed in bytes, and an index takes two: startIndex 300 becomes 600.
    call.setupDrawElements(rhi::PrimitiveType::TRIANGLES, rhi::IndexBufferType::UINT16, int(batch.numIndices),
                           int(batch.startIndex * 2));
    return call;
}

void VistrelNoesisRenderDevice::DrawBatch(const Noesis::Batch& batch)
{
    // Both checks come before buildDrawCall, which reads through the target and lowers the pending
    // flags. A batch refused here leaves a pending clear for the next one.
    if (m_currentTarget == nullptr) {
        PLOG_ERROR << "VistrelNoesisRenderDevice: a batch arrived without a render target; it is not drawn";
        return;
    }
    if (!m_vertices.buffer || !m_indices.buffer) {
        return;
    }
    m_executor.executeDrawCall(buildDrawCall(batch));
}

// Lets the kit draw an existing texture without a copy: the wrapper shares ownership of it, and
// batches then bind it like a texture from CreateTexture. Null gives null.
Noesis::Ptr<Noesis::Texture> VistrelNoesisRenderDevice::WrapTexture(const std::shared_ptr<rhi::Texture2D>& texture)
{
    if (!texture) {
        return nullptr;
    }
    return Noesis::Ptr<Noesis::Texture>(new VistrelNoesisTexture(true, texture));
}

// Takes no size from the pair, unlike WrapRenderTarget: it passes on 0 by 0 and one sample. The
// caller becomes the sole owner of the result.
std::unique_ptr<VistrelNoesisRenderTarget>
VistrelNoesisRenderDevice::WrapScreenRenderTarget(const std::pair<rhi::RenderTarget, rhi::RenderTarget>& targets)
{
    return std::make_unique<VistrelNoesisRenderTarget>(targets, 0, 0, 1);
}

Noesis::Ptr<VistrelNoesisRenderTarget>
VistrelNoesisRenderDevice::WrapRenderTarget(const std::pair<rhi::RenderTarget, rhi::RenderTarget>& targets)
{
    // Size and sample count come from the first target of the pair, the colour one. If it has no
    // texture, they are 0 by 0 and one sample.
    const std::shared_ptr<rhi::TextureBase> texture = targets.first.getTexture();
    const uint32_t width = texture ? texture->getWidth() : 0;
    const uint32_t height = texture ? texture->getHeight() : 0;
    const uint32_t samples = texture ? texture->getSamples() : 1;
    return Noesis::MakePtr<VistrelNoesisRenderTarget>(targets, width, height, samples);
}

// Makes a wrapped target current without raising the new-target flag, so the first batch loads
// what is already in the image and draws on top of it. SetRenderTarget would let those contents be
// discarded.
void VistrelNoesisRenderDevice::SetExternalRenderTarget(VistrelNoesisRenderTarget* target)
{
    m_currentTarget = target;
    m_tileClearPending = false;
    m_newTargetPending = false;
}

// Forgets pending clears and discards, so the next batch loads its attachments. The current
// target, the tile and the uploaded buffers stay as they are.
void VistrelNoesisRenderDevice::InvalidateStateCache()
{
    m_tileClearPending = false;
    m_newTargetPending = false;
}

} // namespace vistrel::renderer::rl::gui::noesis
