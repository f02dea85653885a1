/*
 * Implements copyable handles to something that can be rendered to: nothing, a slot in a manager's
 * cache, an owned texture or the screen. Handles to a slot count themselves in that slot's
 * refCount through their constructors, assignments and destructor, and tell the manager when the
 * count reaches zero. Queries go through getTexture and fall back to neutral values when there is
 * no texture. Weak handles keep the same data without counting and use the slot's generation to
 * notice that it has moved on; lock turns them back into counted ones. The functions at the end
 * derive the parameters of a new target from an existing one.
 */
#include "rhi/RenderTarget.h"

#include "foundation/Log.h"
#include "rhi/HashCombine.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/TextureBase.h"

#include <cmath>
#include <sstream>

namespace vistrel::renderer::rhi {

namespace detail {

// Stands in for a texture id in RenderTarget::hash, since the screen has no texture to take one
// from.
constexpr uint64_t ScreenTargetHash = 0xD15D15D1ull;

// Dereferences the owner unchecked, so callers must hold a reference with a non-null owner. The
// result is the manager's own entry, and writes through it are seen by all handles to that slot.
RenderTargetManager::RenderTargetCacheEntry& slotOf(const ManagedTexture& managed)
{
    return managed.owner->getCacheEntryForReference(managed.index);
}

// Widens with the sign kept: 5 stays 5, and -1 becomes a value with all 64 bits set.
uint64_t signExtended(int32_t value) noexcept
{
    return static_cast<uint64_t>(static_cast<int64_t>(value));
}

} // namespace detail

// The reference points into the slot, so later changes to the slot's parameters show through it.
const RenderTargetParameters& ManagedTexture::getParameters() const
{
    return detail::slotOf(*this).parameters;
}

// Checks the owner and the index before it touches the slot, so a default or out-of-range
// reference can be printed too. The generation is printed but not compared: the parameters and
// texture shown are those the slot holds now, even if the reference is older.
std::string ManagedTexture::toString() const
{
    std::ostringstream text;
    text << "ManagedTexture: ["
         << "owner: " << static_cast<const void*>(owner) << ", index: " << index
         << ", viewFormat: " << rhi::toString(viewFormat) << ", generationCounter: " << generationCounter;
    if (owner != nullptr) {
        if (index < owner->getNumberOfSlots()) {
            const RenderTargetManager::RenderTargetCacheEntry& slot = owner->getCacheEntry(index);
            text << ", RT params: " << rhi::toString(slot.parameters);
            if (slot.texture) {
                text << ", texture: " << slot.texture->getDebugInfo();
            }
        }
        text << " Owner has " << owner->getNumberOfSlots() << " texture requests.";
    }
    text << "]";
    return text.str();
}

namespace conversion {

// The cases follow the order of the variant's alternatives, which both store types must share. A
// managed reference is copied as plain data and the slot's refCount is left alone. The default
// case is reached by a variant left valueless by an exception.
WeakDataStore strongToWeak(const StrongDataStore& store)
{
    switch (store.index()) {
    case 0:
        return std::monostate{};
    case 1:
        return std::get<1>(store);
    case 2:
        return std::weak_ptr<TextureBase>(std::get<2>(store));
    case 3:
        return ScreenRenderTarget{};
    default:
        PLOG_ERROR << "Unknown index when converting strong to weak render target reference";
        return std::monostate{};
    }
}

// A managed reference comes back uncounted; the RenderTarget constructor that takes the store adds
// the count. If the texture is gone, lock() yields a null pointer and the result still holds the
// texture alternative, which isValid reports as invalid.
StrongDataStore weakToStrong(const WeakDataStore& store)
{
    switch (store.index()) {
    case 0:
        return std::monostate{};
    case 1:
        return std::get<1>(store);
    case 2:
        return std::get<2>(store).lock();
    case 3:
        return ScreenRenderTarget{};
    default:
        PLOG_ERROR << "Unknown index when converting weak to strong render target reference";
        return std::monostate{};
    }
}

} // namespace conversion

RenderTarget::RenderTarget(RenderTargetManager* manager, uint32_t index)
{
    const RenderTargetManager::RenderTargetCacheEntry& slot = manager->getCacheEntry(index);
    // A slot without a texture gives UNDEFINED, and this handle keeps that view format even if the
    // slot gets a texture later.
    const TextureFormat format = slot.texture ? slot.texture->getGpuFormat() : TextureFormat::UNDEFINED;
    texture = ManagedTexture{manager, index, format, slot.generation};
    // Must follow the assignment, because the count is raised on the slot that `texture` names.
    increaseReferenceCount();
}

// The given format becomes the view format, so getTexture asks the slot's texture for a view in it
// instead of using the texture's own format.
RenderTarget::RenderTarget(RenderTargetManager* manager, uint32_t index, TextureFormat format)
{
    const RenderTargetManager::RenderTargetCacheEntry& slot = manager->getCacheEntry(index);
    texture = ManagedTexture{manager, index, format, slot.generation};
    increaseReferenceCount();
}

RenderTarget::RenderTarget(std::shared_ptr<TextureBase> ownedTexture) noexcept
{
    texture = std::move(ownedTexture);
}

RenderTarget::RenderTarget(ScreenRenderTarget) noexcept
{
    texture = ScreenRenderTarget{};
}

RenderTarget::RenderTarget(StrongDataStore store, uint32_t mip, RenderTargetLayerRange layers, RTAttachHint attachHint)
{
    texture = std::move(store);
    mipLevel = mip;
    layerRange = layers;
    hint = attachHint;
    // The store arrives uncounted, for example from weakToStrong, so a managed one is counted here
    // to balance the destructor.
    if (std::holds_alternative<ManagedTexture>(texture)) {
        increaseReferenceCount();
    }
}

// Delegating to the copy constructor raises the count once; after that only the mip level, layers
// or hint that were given are replaced.
RenderTarget::RenderTarget(const RenderTarget& source, std::optional<uint32_t> mip,
                           std::optional<RenderTargetLayerRange> layers, std::optional<RTAttachHint> attachHint)
    : RenderTarget(source)
{
    if (mip) {
        mipLevel = *mip;
    }
    if (layers) {
        layerRange = *layers;
    }
    if (attachHint) {
        hint = *attachHint;
    }
}

RenderTarget::RenderTarget(const RenderTarget& other)
    : RenderTargetBase<StrongDataStore>(other)
{
    // The base copy duplicates the slot reference but not its count; without this step the two
    // destructors would lower the count twice for one raise.
    if (std::holds_alternative<ManagedTexture>(texture)) {
        increaseReferenceCount();
    }
}

RenderTarget::RenderTarget(RenderTarget&& other) noexcept
    : RenderTargetBase<StrongDataStore>(std::move(other))
{
    // Moving the variant leaves the source still naming the slot. Emptying it hands the count
    // over: a slot with refCount 1 stays at 1, and the source's destructor lowers nothing.
    other.texture = std::monostate{};
}

RenderTarget& RenderTarget::operator=(const RenderTarget& other)
{
    // Raise the source's count first, so that self-assignment never lets the slot reach zero.
    if (std::holds_alternative<ManagedTexture>(other.texture)) {
        other.increaseReferenceCount();
    }
    // Reads the old reference, so it has to run before `texture` is overwritten.
    releaseReference();
    texture = other.texture;
    mipLevel = other.mipLevel;
    layerRange = other.layerRange;
    hint = other.hint;
    return *this;
}

RenderTarget& RenderTarget::operator=(RenderTarget&& other) noexcept
{
    // Without this check a self-move would give up the handle's count and then empty the handle.
    if (this == &other) {
        return *this;
    }
    releaseReference();
    texture = std::move(other.texture);
    other.texture = std::monostate{};
    mipLevel = other.mipLevel;
    layerRange = other.layerRange;
    hint = other.hint;
    return *this;
}

RenderTarget::~RenderTarget()
{
    releaseReference();
}

// Lowers the count but leaves `texture` as it is. Callers must overwrite it or be ending the
// object's life, since a second call would lower the count again.
void RenderTarget::releaseReference() noexcept
{
    if (std::holds_alternative<ManagedTexture>(texture)) {
        decreaseReferenceCount();
    }
}

// Const because the count lives in the slot and not in the handle, which lets copy assignment
// raise it through a const source. Callers first check that the target is managed, as std::get
// throws otherwise.
void RenderTarget::increaseReferenceCount() const
{
    detail::slotOf(std::get<ManagedTexture>(texture)).refCount += 1;
}

void RenderTarget::decreaseReferenceCount() const
{
    const ManagedTexture& managed = std::get<ManagedTexture>(texture);
    RenderTargetManager::RenderTargetCacheEntry& slot = detail::slotOf(managed);
    slot.refCount -= 1;
    // The last handle reports the release to the manager; the slot's texture is not reset here.
    if (slot.refCount == 0) {
        managed.owner->stampReleasedSlot(slot);
    }
}

// Checks only the kind of target: std::get throws std::bad_variant_access for an empty, owned or
// screen target. Whether the slot is still usable is not looked at.
const ManagedTexture& RenderTarget::getAndValidateManagedTexture() const
{
    return std::get<ManagedTexture>(texture);
}

// An empty target and a valueless variant fall to the default case. The screen is valid although
// getTexture returns null for it, so validity alone does not promise a texture; isTexture rules
// the screen out.
bool RenderTarget::isValid() const noexcept
{
    switch (texture.index()) {
    case 1:
        return std::get<1>(texture).isUsable();
    case 2:
        return std::get<2>(texture) != nullptr;
    case 3:
        return true;
    default:
        return false;
    }
}

bool RenderTarget::isTexture() const noexcept
{
    return isValid() && !std::holds_alternative<ScreenRenderTarget>(texture);
}

std::shared_ptr<TextureBase> RenderTarget::getTexture() const
{
    if (const auto* managed = std::get_if<ManagedTexture>(&texture)) {
        // Tested before the slot is reached, so an unusable reference yields null instead of
        // whatever the slot holds.
        if (!managed->isUsable()) {
            return nullptr;
        }
        const std::shared_ptr<TextureBase>& slotTexture = detail::slotOf(*managed).texture;
        // Handles to one slot can return different views, as each asks for its own view format.
        return slotTexture ? slotTexture->getTextureView(managed->viewFormat) : nullptr;
    }
    if (const auto* owned = std::get_if<std::shared_ptr<TextureBase>>(&texture)) {
        return *owned;
    }
    return nullptr;
}

TextureFormat RenderTarget::getTextureFormat() const
{
    std::shared_ptr<TextureBase> target = getTexture();
    return target ? target->getGpuFormat() : TextureFormat::UNDEFINED;
}

TextureType RenderTarget::getTextureType() const
{
    std::shared_ptr<TextureBase> target = getTexture();
    // Without a texture the answer is Texture2D, which cannot be told from a real 2D texture;
    // callers that care must check the target first.
    return target ? target->getTextureType() : TextureType::Texture2D;
}

SamplerSpecification RenderTarget::getTextureSamplingParameters() const
{
    std::shared_ptr<TextureBase> target = getTexture();
    return target ? target->getSamplingParameters() : SamplerSpecification();
}

// Uses the target's own mip level, unlike SameSizeAs, which asks for level 0.
glm::uvec2 RenderTarget::getTargetTextureResolution() const
{
    return getTextureResolution(mipLevel);
}

glm::uvec2 RenderTarget::getTextureResolution(uint32_t mip) const
{
    std::shared_ptr<TextureBase> target = getTexture();
    return target ? target->getResolution(mip) : glm::uvec2(0, 0);
}

// Only managed slots carry a resolution type; owned textures, the screen and empty targets count
// as absolute.
ResolutionType RenderTarget::getResolutionType() const
{
    if (const auto* managed = std::get_if<ManagedTexture>(&texture)) {
        return managed->getParameters().resolutionType;
    }
    return ResolutionType::Absolute;
}

bool RenderTarget::isRelativeToScreen() const
{
    return std::holds_alternative<ManagedTexture>(texture) && getResolutionType() != ResolutionType::Absolute;
}

std::optional<glm::vec2> RenderTarget::getRatioToScreenResolution() const
{
    if (const auto* managed = std::get_if<ManagedTexture>(&texture)) {
        return managed->getParameters().ratioToResolutionType;
    }
    return std::nullopt;
}

// For a slot this is the number of counted handles to it. An owned texture reports a constant 1,
// however many shared pointers exist and even if the pointer is null; the screen and an empty
// target report 0.
uint32_t RenderTarget::getUseCount() const
{
    if (const auto* managed = std::get_if<ManagedTexture>(&texture)) {
        return detail::slotOf(*managed).refCount;
    }
    return std::holds_alternative<std::shared_ptr<TextureBase>>(texture) ? 1 : 0;
}

uint32_t RenderTarget::getUsagesInCurrentFrame() const
{
    if (const auto* managed = std::get_if<ManagedTexture>(&texture)) {
        return static_cast<uint32_t>(detail::slotOf(*managed).usagesInCurrentFrame);
    }
    return std::holds_alternative<std::shared_ptr<TextureBase>>(texture) ? 1 : 0;
}

bool RenderTarget::needsClear() const
{
    if (const auto* managed = std::get_if<ManagedTexture>(&texture)) {
        return detail::slotOf(*managed).needsClear;
    }
    return false;
}

// The flag belongs to the slot, so setting it through one handle changes it for the others, and
// the method can be const. For other kinds of target the call has no effect and needsClear stays
// false.
void RenderTarget::setNeedsClear(bool value) const
{
    if (const auto* managed = std::get_if<ManagedTexture>(&texture)) {
        detail::slotOf(*managed).needsClear = value;
    }
}

bool RenderTarget::needsStencilClear() const
{
    const auto* managed = std::get_if<ManagedTexture>(&texture);
    // Decided by the handle's view format and not by the slot's texture: through a view without
    // stencil the answer is false even while the slot's flag is set. The setter ignores such views
    // in the same way.
    if (managed == nullptr || !(isStencilFormat(managed->viewFormat) || isDepthStencilFormat(managed->viewFormat))) {
        return false;
    }
    return detail::slotOf(*managed).needsStencilClear;
}

void RenderTarget::setNeedsStencilClear(bool value) const
{
    const auto* managed = std::get_if<ManagedTexture>(&texture);
    if (managed != nullptr && (isStencilFormat(managed->viewFormat) || isDepthStencilFormat(managed->viewFormat))) {
        detail::slotOf(*managed).needsStencilClear = value;
    }
}

// An empty or invalid target starts from 0 and the screen from its constant; the mip level and
// layers are mixed in for each of them. The hint, size, format, usage and resolution type count
// only when there is a texture, so two screen targets that differ just in their hint hash alike.
uint64_t RenderTarget::hash() const
{
    uint64_t textureHash = 0;
    if (std::holds_alternative<ScreenRenderTarget>(texture)) {
        textureHash = detail::ScreenTargetHash;
    } else if (std::shared_ptr<TextureBase> target = isValid() ? getTexture() : nullptr) {
        textureHash = target->getUniqueId();
        textureHash = hashCombine(textureHash, target->getWidth());
        textureHash = hashCombine(textureHash, target->getHeight());
        textureHash = hashCombine(textureHash, static_cast<uint64_t>(target->getGpuFormat()));
        textureHash = hashCombine(textureHash, static_cast<uint64_t>(hint));
        textureHash = hashCombine(textureHash, detail::signExtended(target->getUsageFlags().getValue()));
        textureHash = hashCombine(textureHash, static_cast<uint64_t>(getResolutionType()));
    }
    return hashCombine(textureHash, hashCombine(mipLevel, hashCombine(layerRange.first, layerRange.second)));
}

std::string RenderTarget::toString() const
{
    std::ostringstream text;
    text << "RenderTarget: ["
         << "Texture: ";
    if (const auto* managed = std::get_if<ManagedTexture>(&texture)) {
        text << managed->toString();
    } else if (const auto* owned = std::get_if<std::shared_ptr<TextureBase>>(&texture); owned != nullptr && *owned) {
        text << (*owned)->getDebugInfo();
    } else {
        // The screen, an empty target and a null owned pointer all print as "none".
        text << "none";
    }
    text << ", mipLevel: " << mipLevel << ", layerRange: (" << layerRange.first << "," << layerRange.second << ")"
         << "]";
    return text.str();
}

// Takes no count, so a weak handle does not keep a slot in use or an owned texture alive.
WeakRenderTarget::WeakRenderTarget(const RenderTarget& target)
{
    texture = conversion::strongToWeak(target.texture);
    mipLevel = target.mipLevel;
    layerRange = target.layerRange;
    hint = target.hint;
}

// A slot reference expires when the generations differ: one taken at generation 3 is expired once
// the slot is at 4. The refCount plays no part, so a slot with no handles left can still be locked
// while its generation stands. Empty and screen targets do not expire, whereas a weak pointer made
// from a null texture counts as expired.
bool WeakRenderTarget::hasExpired() const
{
    if (const auto* weak = std::get_if<std::weak_ptr<TextureBase>>(&texture)) {
        return weak->expired();
    }
    if (const auto* managed = std::get_if<ManagedTexture>(&texture)) {
        if (managed->owner == nullptr) {
            return false;
        }
        // Must come before slotOf, so that an index beyond the manager's present slots is not
        // looked up.
        if (managed->index >= managed->owner->getNumberOfSlots()) {
            return true;
        }
        return detail::slotOf(*managed).generation != managed->generationCounter;
    }
    return false;
}

RenderTarget WeakRenderTarget::lock() const
{
    if (hasExpired()) {
        return RenderTarget();
    }
    // The constructor raises the slot's count, so the result holds the slot in its own right. An
    // owned texture can still vanish between the check and this line if another thread drops it;
    // the result is then an invalid target, not a dangling one.
    return RenderTarget(conversion::weakToStrong(texture), mipLevel, layerRange, hint);
}

namespace detail {

// Different kinds are unequal, even if an owned texture is the very one a slot holds. Two screens,
// or two empty stores, are equal because they carry no further data.
bool strongStoresEqual(const StrongDataStore& a, const StrongDataStore& b)
{
    if (a.index() != b.index()) {
        return false;
    }
    switch (a.index()) {
    case 1:
        return std::get<1>(a) == std::get<1>(b);
    case 2:
        return std::get<2>(a) == std::get<2>(b);
    default:
        return true;
    }
}

} // namespace detail

bool operator==(const WeakTextureReference& a, const WeakTextureReference& b)
{
    if (a.index() != b.index()) {
        return false;
    }
    if (a.index() == 0) {
        // Two expired references both lock to null and so compare equal.
        return std::get<0>(a).lock() == std::get<0>(b).lock();
    }
    const WeakRenderTarget& left = std::get<1>(a);
    const WeakRenderTarget& right = std::get<1>(b);
    const RenderTarget lockedLeft = left.lock();
    const RenderTarget lockedRight = right.lock();
    // Mip level and layers are read from the weak sides because an expired one locks to a default
    // target that has lost them. The hint is not compared.
    return detail::strongStoresEqual(lockedLeft.texture, lockedRight.texture) && left.mipLevel == right.mipLevel
           && left.layerRange == right.layerRange;
}

// Built on the first call and shared from then on. It names no slot, so its destruction at program
// exit needs no manager.
const RenderTarget& GetDefaultFramebuffer() noexcept
{
    static const RenderTarget defaultFramebuffer{ScreenRenderTarget{}};
    return defaultFramebuffer;
}

// The source must have a texture, since its pointer is dereferenced for the mip count. The size is
// that of level 0 whatever mip the source points at, and a highest level of 10 gives 11 mip
// levels. A source without a ratio gets (1, 1). Usage is not copied here; SameAs and
// FractionalSameAs set it.
RenderTargetParameters SameSizeAs(const RenderTarget& source, std::string_view name, TextureFormat format,
                                  const SamplerSpecification& sampler)
{
    const std::shared_ptr<TextureBase> sourceTexture = source.getTexture();
    const glm::uvec2 size = source.getTextureResolution(0);
    TextureDefinitionParameters definition;
    definition.texType = source.getTextureType();
    definition.texFormat = format;
    definition.resolution = glm::uvec3(size.x, size.y, 0);
    definition.mipmapLevels = static_cast<uint32_t>(sourceTexture->getMaxLevel() + 1);
    definition.samplerSpec = sampler;
    RenderTargetParameters parameters(name, definition, source.getResolutionType(),
                                      source.getRatioToScreenResolution().value_or(glm::vec2(1.0f, 1.0f)));
    return parameters;
}

RenderTargetParameters SameSizeAs(const RenderTarget& source, std::string_view name, TextureFormat format)
{
    return SameSizeAs(source, name, format, source.getTextureSamplingParameters());
}

RenderTargetParameters SameAs(const RenderTarget& source, std::string_view name, TextureUsageFlags usage)
{
    RenderTargetParameters parameters =
        SameSizeAs(source, name, source.getTextureFormat(), source.getTextureSamplingParameters());
    parameters.usage = usage;
    return parameters;
}

RenderTargetParameters SameAs(const RenderTarget& source, std::string_view name)
{
    return SameAs(source, name, source.getTexture()->getUsageFlags());
}

RenderTargetParameters FractionalSameAs(const RenderTarget& source, std::string_view name, const glm::vec2& fraction)
{
    RenderTargetParameters parameters =
        SameSizeAs(source, name, source.getTextureFormat(), source.getTextureSamplingParameters());
    // The fraction multiplies the source's own ratio: a half-size source, (0.5, 0.5), with
    // fraction (0.5, 0.5) gives (0.25, 0.25). The resolution copied from the source is left
    // unscaled.
    parameters.ratioToResolutionType = source.getRatioToScreenResolution().value_or(glm::vec2(1.0f, 1.0f)) * fraction;
    parameters.usage = source.getTexture()->getUsageFlags();
    return parameters;
}

} // namespace vistrel::renderer::rhi
