/*
 * Packs sampler settings into one 64-bit value, unpacks the two half floats and names a sampler
 * for display. The constructor writes the bit positions that the header's accessors read back
 * through field(), so a moved or widened field has to change in both places and in the named
 * constants. The float fields lose precision on the way through 16 bits.
 */
#include "rhi/SamplerSpecification.h"

#include <glm/gtc/packing.hpp>

namespace vistrel::renderer::rhi {

uint16_t toHalfFloatBits(float value) noexcept
{
    return glm::packHalf1x16(value);
}

float fromHalfFloatBits(uint16_t bits) noexcept
{
    return glm::unpackHalf1x16(bits);
}

SamplerSpecification::SamplerSpecification(TextureFilter minFilter, TextureFilter magFilter, TextureWrapMode wrapS,
                                           TextureWrapMode wrapT, TextureWrapMode wrapR, TextureCompareMode compareMode,
                                           TextureCompareFunction compareFunction, uint32_t maxLevel,
                                           float textureParameter, float maxAnisotropy) noexcept
{
    // Masks each value to its field width so that a large one cannot spill into its neighbours: a
    // maxLevel of 16 in 4 bits becomes 0. Plain OR is enough because `value` starts at 0.
    auto put = [this](uint64_t fieldValue, unsigned shift, unsigned width) {
        value |= (fieldValue & ((uint64_t{1} << width) - 1)) << shift;
    };
    put(static_cast<uint64_t>(minFilter), 0, 3);
    put(static_cast<uint64_t>(magFilter), 3, 3);
    put(static_cast<uint64_t>(wrapS), 6, 3);
    put(static_cast<uint64_t>(wrapT), 9, 3);
    put(static_cast<uint64_t>(wrapR), 12, 3);
    put(static_cast<uint64_t>(compareMode), 15, 1);
    put(static_cast<uint64_t>(compareFunction), 16, 3);
    // The specified bit; without it TextureBase::setSamplingParameters would reset the texture's
    // sampling state instead of copying these fields.
    put(1, 19, 1);
    put(maxLevel, 20, 4);
    put(toHalfFloatBits(textureParameter), 32, 16);
    put(toHalfFloatBits(maxAnisotropy), 48, 16);
}

float SamplerSpecification::textureParameter() const noexcept
{
    return fromHalfFloatBits(textureParameterBits());
}

float SamplerSpecification::maxAnisotropy() const noexcept
{
    return fromHalfFloatBits(maxAnisotropyBits());
}

std::string getDescriptiveString(const SamplerSpecification& sampler)
{
    // Equality covers all 64 bits, so LinearRepeat with another maxLevel gets the long text, which
    // leaves out level, parameter and anisotropy.
    if (sampler == SamplerSpecification::LinearClampToEdge) {
        return "Sampler LinearClampToEdge";
    }
    if (sampler == SamplerSpecification::NearestClampToEdge) {
        return "Sampler NearestClampToEdge";
    }
    if (sampler == SamplerSpecification::LinearRepeat) {
        return "Sampler LinearRepeat";
    }
    if (sampler == SamplerSpecification::NearestRepeat) {
        return "Sampler NearestRepeat";
    }
    return "Sampler Min:" + toString(sampler.minFilter()) + " Mag:" + toString(sampler.magFilter()) + " Wrap S:"
           + toString(sampler.wrapS()) + " Wrap T:" + toString(sampler.wrapT()) + " Wrap R:" + toString(sampler.wrapR())
           + " Comp. Mode:" + toString(sampler.compareMode()) + " Comp. Func:" + toString(sampler.compareFunction());
}

} // namespace vistrel::renderer::rhi
