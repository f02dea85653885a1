#pragma once

// A render target names the image that a draw, dispatch, clear or copy reads or writes: a
// pooled texture of a render target manager, a texture owned by its creator, or the default
// framebuffer, with a mip level, a layer range and a depth-stencil attachment hint.
//
// Every RenderTarget that holds a pooled slot counts once in the slot's reference count; a
// WeakRenderTarget refers to the same things without holding the slot and notices reuse of the
// slot through its generation stamp. Render targets live on the render thread only, and a
// pooled reference must not outlive its manager.

#include "rhi/RenderTargetParameters.h"
#include "rhi/SamplerSpecification.h"
#include "rhi/TextureFormat.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace vistrel::renderer::rhi {

class RenderTargetManager;
class TextureBase;

// The default framebuffer (the swapchain image).
struct ScreenRenderTarget {
    bool operator==(const ScreenRenderTarget&) const noexcept = default;
};

// A reference to one slot of a render target manager.
struct ManagedTexture {
    static constexpr uint32_t InvalidIndex = 0xFFFFFFFFu;

    RenderTargetManager* owner = nullptr;
    uint32_t index = InvalidIndex;
    // The format in which the slot texture is seen through this reference.
    TextureFormat viewFormat = TextureFormat::UNDEFINED;
    // The slot's generation stamp when the reference was made.
    uint64_t generationCounter = 0;

    bool isUsable() const noexcept
    {
        return owner != nullptr && index != InvalidIndex && viewFormat != TextureFormat::UNDEFINED;
    }
    const RenderTargetParameters& getParameters() const;
    std::string toString() const;
    bool operator==(const ManagedTexture& other) const noexcept = default;
};

using StrongDataStore = std::variant<std::monostate, ManagedTexture, std::shared_ptr<TextureBase>, ScreenRenderTarget>;
using WeakDataStore = std::variant<std::monostate, ManagedTexture, std::weak_ptr<TextureBase>, ScreenRenderTarget>;

// Picks the final layout of a depth-stencil attachment; no effect for other formats.
enum class RTAttachHint : uint32_t {
    None = 0,
    // Depth written, stencil read-only.
    StencilReadOnly = 1,
    // Depth read-only, stencil written.
    DepthReadOnly = 2,
};

// First and last array layer, inclusive.
using RenderTargetLayerRange = std::pair<uint32_t, uint32_t>;

template <typename Store>
struct RenderTargetBase {
    Store texture;
    uint32_t mipLevel = 0;
    RenderTargetLayerRange layerRange{0, 0};
    RTAttachHint hint = RTAttachHint::None;
};

namespace conversion {
// Alternative by alternative; a valueless variant gives the empty alternative after an error line.
WeakDataStore strongToWeak(const StrongDataStore& store);
StrongDataStore weakToStrong(const WeakDataStore& store);
} // namespace conversion

class RenderTarget : public RenderTargetBase<StrongDataStore> {
public:
    RenderTarget() noexcept = default;
    // A pooled target seen in the slot texture's own format; counts in the slot.
    RenderTarget(RenderTargetManager* manager, uint32_t index);
    // A pooled target seen through a view in `format`; counts in the slot.
    RenderTarget(RenderTargetManager* manager, uint32_t index, TextureFormat format);
    // A target that shares ownership of a texture of its own.
    explicit RenderTarget(std::shared_ptr<TextureBase> texture) noexcept;
    explicit RenderTarget(ScreenRenderTarget) noexcept;
    // A copy of source with each engaged field replaced.
    RenderTarget(const RenderTarget& source, std::optional<uint32_t> mipLevel,
                 std::optional<RenderTargetLayerRange> layerRange = std::nullopt,
                 std::optional<RTAttachHint> attachHint = std::nullopt);
    explicit RenderTarget(StrongDataStore store, uint32_t mipLevel = 0, RenderTargetLayerRange layerRange = {0, 0},
                          RTAttachHint attachHint = RTAttachHint::None);
    RenderTarget(const RenderTarget& other);
    RenderTarget(RenderTarget&& other) noexcept;
    RenderTarget& operator=(const RenderTarget& other);
    RenderTarget& operator=(RenderTarget&& other) noexcept;
    ~RenderTarget();

    // Throw std::bad_variant_access unless the target holds a pooled slot.
    void increaseReferenceCount() const;
    void decreaseReferenceCount() const;
    const ManagedTexture& getAndValidateManagedTexture() const;

    bool isValid() const noexcept;
    // As isValid(), but false for the default framebuffer.
    bool isTexture() const noexcept;
    // The texture (a pooled slot's texture seen in the reference's view format), else null.
    std::shared_ptr<TextureBase> getTexture() const;
    TextureFormat getTextureFormat() const;
    TextureType getTextureType() const;
    SamplerSpecification getTextureSamplingParameters() const;
    glm::uvec2 getTargetTextureResolution() const;
    glm::uvec2 getTextureResolution(uint32_t mip) const;
    ResolutionType getResolutionType() const;
    bool isRelativeToScreen() const;
    std::optional<glm::vec2> getRatioToScreenResolution() const;
    RTAttachHint attachHint() const noexcept { return hint; }
    // Slot references for a pooled target, 1 for an owned texture, 0 otherwise.
    uint32_t getUseCount() const;
    uint32_t getUsagesInCurrentFrame() const;
    bool needsClear() const;
    void setNeedsClear(bool value) const;
    // Only for pooled stencil and depth-stencil formats; false / no effect otherwise.
    bool needsStencilClear() const;
    void setNeedsStencilClear(bool value) const;

    uint64_t hash() const;
    std::string toString() const;

private:
    void releaseReference() noexcept;
};

class WeakRenderTarget : public RenderTargetBase<WeakDataStore> {
public:
    WeakRenderTarget() noexcept = default;
    // Takes no slot reference.
    explicit WeakRenderTarget(const RenderTarget& target);

    // An owned texture without owners left, or a pooled slot reused or released since.
    bool hasExpired() const;
    // A strong target (counting in the slot), or an empty target when expired.
    RenderTarget lock() const;
};

// The weak texture reference that sampler and image bindings of draw calls keep.
using WeakTextureReference = std::variant<std::weak_ptr<TextureBase>, WeakRenderTarget>;

// Weak pointers are equal when both lock to the same object (two expired ones are equal); weak
// render targets when their locked stores, mip levels and layer ranges are equal.
bool operator==(const WeakTextureReference& a, const WeakTextureReference& b);

// The default framebuffer as a render target.
const RenderTarget& GetDefaultFramebuffer() noexcept;

// Parameters derived from a texture-backed source target.
RenderTargetParameters SameSizeAs(const RenderTarget& source, std::string_view name, TextureFormat format,
                                  const SamplerSpecification& sampler);
RenderTargetParameters SameSizeAs(const RenderTarget& source, std::string_view name, TextureFormat format);
RenderTargetParameters SameAs(const RenderTarget& source, std::string_view name, TextureUsageFlags usage);
RenderTargetParameters SameAs(const RenderTarget& source, std::string_view name);
RenderTargetParameters FractionalSameAs(const RenderTarget& source, std::string_view name, const glm::vec2& fraction);

} // namespace vistrel::renderer::rhi
