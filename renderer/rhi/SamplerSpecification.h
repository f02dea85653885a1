#pragma once

// A sampler as one packed 64-bit value, compared and hashed as a whole: the device keeps one
// sampler object per distinct value. Bits from 0: minFilter (3), magFilter (3), wrapS, wrapT,
// wrapR (3 each), compareMode (1), compareFunction (3), specified (1), maxLevel (4; 15 means
// all levels), reserved (8), textureParameter (half float, 16), maxAnisotropy (half float, 16).
// The value 0 (the default) is unspecified: the executor samples with the texture's own state.

#include "rhi/TextureFormat.h"

#include <cstdint>
#include <functional>
#include <string>

namespace vistrel::renderer::rhi {

struct SamplerSpecification {
    uint64_t value = 0;

    constexpr SamplerSpecification() noexcept = default;
    explicit constexpr SamplerSpecification(uint64_t packed) noexcept
        : value(packed)
    {
    }
    // A specified sampler (bit 19 set).
    SamplerSpecification(TextureFilter minFilter, TextureFilter magFilter, TextureWrapMode wrapS, TextureWrapMode wrapT,
                         TextureWrapMode wrapR, TextureCompareMode compareMode = TextureCompareMode::NONE,
                         TextureCompareFunction compareFunction = TextureCompareFunction::LEQUAL,
                         uint32_t maxLevel = AllLevels, float textureParameter = 0.0f,
                         float maxAnisotropy = 1.0f) noexcept;

    static constexpr uint32_t AllLevels = 15;

    TextureFilter minFilter() const noexcept { return static_cast<TextureFilter>(field(0, 3)); }
    TextureFilter magFilter() const noexcept { return static_cast<TextureFilter>(field(3, 3)); }
    TextureWrapMode wrapS() const noexcept { return static_cast<TextureWrapMode>(field(6, 3)); }
    TextureWrapMode wrapT() const noexcept { return static_cast<TextureWrapMode>(field(9, 3)); }
    TextureWrapMode wrapR() const noexcept { return static_cast<TextureWrapMode>(field(12, 3)); }
    TextureCompareMode compareMode() const noexcept { return static_cast<TextureCompareMode>(field(15, 1)); }
    TextureCompareFunction compareFunction() const noexcept
    {
        return static_cast<TextureCompareFunction>(field(16, 3));
    }
    bool isSpecified() const noexcept { return field(19, 1) != 0; }
    uint32_t maxLevel() const noexcept { return field(20, 4); }
    uint16_t textureParameterBits() const noexcept { return static_cast<uint16_t>(field(32, 16)); }
    uint16_t maxAnisotropyBits() const noexcept { return static_cast<uint16_t>(field(48, 16)); }
    float textureParameter() const noexcept;
    float maxAnisotropy() const noexcept;

    constexpr bool operator==(const SamplerSpecification& other) const noexcept = default;

    // The four named descriptions that getDescriptiveString recognises.
    static const SamplerSpecification LinearClampToEdge;
    static const SamplerSpecification NearestClampToEdge;
    static const SamplerSpecification LinearRepeat;
    static const SamplerSpecification NearestRepeat;

private:
    constexpr uint32_t field(unsigned shift, unsigned width) const noexcept
    {
        return static_cast<uint32_t>((value >> shift) & ((uint64_t{1} << width) - 1));
    }
};

inline constexpr SamplerSpecification SamplerSpecification::LinearClampToEdge{0x3C00000000F8A480ull};
inline constexpr SamplerSpecification SamplerSpecification::NearestClampToEdge{0x3C00000000F8A489ull};
inline constexpr SamplerSpecification SamplerSpecification::LinearRepeat{0x3C00000000F8B6C0ull};
inline constexpr SamplerSpecification SamplerSpecification::NearestRepeat{0x3C00000000F8B6C9ull};

// Half-precision conversions of the two float fields.
uint16_t toHalfFloatBits(float value) noexcept;
float fromHalfFloatBits(uint16_t bits) noexcept;

// "Sampler LinearClampToEdge" and the like for the named values, else "Sampler Min:<filter>
// Mag:<filter> Wrap S:<mode> Wrap T:<mode> Wrap R:<mode> Comp. Mode:<mode> Comp. Func:<func>".
std::string getDescriptiveString(const SamplerSpecification& sampler);

} // namespace vistrel::renderer::rhi

template <>
struct std::hash<vistrel::renderer::rhi::SamplerSpecification> {
    size_t operator()(const vistrel::renderer::rhi::SamplerSpecification& sampler) const noexcept
    {
        return std::hash<uint64_t>()(sampler.value);
    }
};
