/*
 * Turns texture enums and usage flags into text and answers yes/no questions about formats. Enum
 * names come from arrays indexed by the enumerator's value, format names from the shared format
 * table, and values without an entry become an empty string instead of an error. Most format
 * questions test the format's number against a 64-bit set written as literal numbers, so
 * renumbering TextureFormat silently changes the answers unless the sets here are updated too. The
 * functions share only constant tables, so they need no call order.
 */
#include "rhi/TextureFormat.h"

#include "rhi/TextureFormatTable.h"

#include <array>
#include <initializer_list>
#include <ostream>
#include <string_view>

namespace vistrel::renderer::rhi {

namespace detail {

// Builds a set in which bit n stands for the enumerator with value n: {1, 2} gives 0b110, which is
// 6. Values must stay below 64, because a wider shift is undefined and stops a constexpr table
// from compiling.
constexpr uint64_t textureFormatMask(std::initializer_list<uint32_t> values)
{
    uint64_t mask = 0;
    for (uint32_t value : values) {
        mask |= uint64_t{1} << value;
    }
    return mask;
}

// The array order must follow the enumerator values, since the value is the index. With the nine
// filter names, 8 still yields the last entry and 9 yields an empty string.
template <size_t N>
std::string enumName(const std::array<std::string_view, N>& names, uint32_t value)
{
    return value < N ? std::string(names[value]) : std::string();
}

// The view classes, one mask of member values per texel size.
constexpr std::array<uint64_t, 8> TextureViewClasses = {
    textureFormatMask({1, 2}),   textureFormatMask({3, 4, 5, 9, 10}),
    textureFormatMask({18}),     textureFormatMask({6, 7, 11, 12, 13, 25, 26, 28}),
    textureFormatMask({19, 20}), textureFormatMask({14, 15, 30, 31, 32}),
    textureFormatMask({21, 22}), textureFormatMask({33, 34}),
};

} // namespace detail

std::string toString(TextureFormat format)
{
    // The lookup returns null for a format without a table entry, hence the check before the name
    // is read.
    const detail::TextureFormatInfo* info = detail::textureFormatInfo(format);
    return info != nullptr ? std::string(info->name) : std::string();
}

std::string toString(TextureType type)
{
    static constexpr std::array<std::string_view, 7> names = {
        "2D", "2D (Multisample)", "2D-Array", "2D-Array (Multisample)", "3D", "Cubemap", "CubemapArray"};
    return detail::enumName(names, static_cast<uint32_t>(type));
}

std::string toString(TextureFilter filter)
{
    static constexpr std::array<std::string_view, 9> names = {"LINEAR",
                                                              "NEAREST",
                                                              "NEAREST_MIPMAP_NEAREST",
                                                              "LINEAR_MIPMAP_NEAREST",
                                                              "NEAREST_MIPMAP_LINEAR",
                                                              "LINEAR_MIPMAP_LINEAR",
                                                              "DEPTHSTENCIL",
                                                              "UNDEFINED",
                                                              "MAX_ENUM (invalid)"};
    return detail::enumName(names, static_cast<uint32_t>(filter));
}

std::string toString(TextureWrapMode mode)
{
    static constexpr std::array<std::string_view, 7> names = {
        "CLAMP", "CLAMP_TO_BORDER", "CLAMP_TO_EDGE", "REPEAT", "MIRRORED_REPEAT", "UNDEFINED", "MAX_ENUM (invalid)"};
    return detail::enumName(names, static_cast<uint32_t>(mode));
}

std::string toString(TextureCompareMode mode)
{
    static constexpr std::array<std::string_view, 3> names = {"REFERENCE", "NONE", "MAX_ENUM (invalid)"};
    return detail::enumName(names, static_cast<uint32_t>(mode));
}

std::string toString(TextureCompareFunction function)
{
    static constexpr std::array<std::string_view, 9> names = {
        "LEQUAL", "GEQUAL", "LESS", "GREATER", "EQUAL", "NOT_EQUAL", "ALWAYS", "NEVER", "MAX_ENUM (invalid)"};
    return detail::enumName(names, static_cast<uint32_t>(function));
}

std::string toString(TextureUsageFlags usage)
{
    if (usage.isEmpty()) {
        return "NONE";
    }
    struct NamedBit {
        TextureUsageFlagBits bit;
        std::string_view name;
    };
    // These names carry their own trailing space, so SAMPLED with TRANSFER_DEST reads "SAMPLED
    // TRANSFER_DEST ", with the space kept at the end. Text order follows this array, not the bit
    // values.
    static constexpr NamedBit spacedBits[] = {
        {TextureUsageFlagBits::STORAGE, "STORAGE "},
        {TextureUsageFlagBits::SAMPLED, "SAMPLED "},
        {TextureUsageFlagBits::ATTACHMENT, "ATTACHMENT "},
        {TextureUsageFlagBits::TRANSFER_SOURCE, "TRANSFER_SOURCE "},
        {TextureUsageFlagBits::TRANSFER_DEST, "TRANSFER_DEST "},
        {TextureUsageFlagBits::BLIT_SOURCE, "BLIT_SOURCE "},
        {TextureUsageFlagBits::BLIT_DEST, "BLIT_DEST "},
    };
    std::string text;
    for (const NamedBit& named : spacedBits) {
        if (usage.isSet(named.bit)) {
            text += named.name;
        }
    }
    const bool mutableFormat = usage.isSet(TextureUsageFlagBits::MUTABLE_FORMAT);
    const bool storageAtomics = usage.isSet(TextureUsageFlagBits::STORAGE_ATOMICS);
    if (mutableFormat) {
        text += "MUTABLE FORMAT";
    }
    // The last two names have no trailing space, so a separator is added only when both appear.
    if (mutableFormat && storageAtomics) {
        text += ' ';
    }
    if (storageAtomics) {
        text += "STORAGE ATOMICS";
    }
    return text;
}

// A format without a name writes empty text and leaves no marker in the output.
std::ostream& operator<<(std::ostream& stream, TextureFormat format)
{
    return stream << toString(format);
}

bool isDepthFormat(TextureFormat format) noexcept
{
    return detail::formatInSet(format, detail::textureFormatMask({39, 40, 41, 42}));
}

bool isStencilFormat(TextureFormat format) noexcept
{
    return format == TextureFormat::STENCIL_8;
}

bool isDepthStencilFormat(TextureFormat format) noexcept
{
    // Needs both aspects in one format, so STENCIL_8 gives false here.
    return format == TextureFormat::DEPTH_24_STENCIL_8 || format == TextureFormat::DEPTH_32_STENCIL_8;
}

bool isDepthOrStencilOrDepthStencilFormat(TextureFormat format) noexcept
{
    // Covers the four values of isDepthFormat plus 43, 44 and 45; keep the two sets in step.
    return detail::formatInSet(format, detail::textureFormatMask({39, 40, 41, 42, 43, 44, 45}));
}

bool isUnsignedInteger(TextureFormat format) noexcept
{
    return detail::formatInSet(format, detail::textureFormatMask({2, 4, 7, 10, 13, 15, 22, 32, 34}));
}

bool isHDRColorFormat(TextureFormat format) noexcept
{
    return detail::formatInSet(format, detail::textureFormatMask({5, 6, 12, 14, 20, 21, 31, 33}));
}

bool formatsMatchForView(TextureFormat a, TextureFormat b) noexcept
{
    // Equal formats match even when they belong to no view class, as with 39 and 39.
    if (a == b) {
        return true;
    }
    // Both formats must sit in the same class: 3 and 9 match, while 2 and 3 do not. No value
    // appears in two classes, so the order of the classes does not affect the result.
    for (uint64_t viewClass : detail::TextureViewClasses) {
        if (detail::formatInSet(a, viewClass) && detail::formatInSet(b, viewClass)) {
            return true;
        }
    }
    return false;
}

} // namespace vistrel::renderer::rhi
