#pragma once

// Checks of a glTF file's bytes made before the parser sees them, for what the parser would take
// silently or read past: the binary container's chunk bounds, JSON nested deeper than the
// parser's recursion allows, and offsets and strides that are not non-negative integers (the
// parser would read a negative or fractional one as 0). Each check answers the fault, or nothing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vistrel::renderer::models {

class GltfInputCheck {
public:
    // The deepest nesting of arrays and objects a document may have.
    static constexpr size_t MaxJsonDepth = 256;

    // Whether the bytes start as a binary glTF container ("glTF" magic).
    static bool isBinaryContainer(std::span<const uint8_t> bytes) noexcept;
    // The container's header and chunks: version 2, the JSON chunk first, every chunk (with its
    // 8-byte header) within the declared length, the declared length within the bytes. Answers
    // the fault, or nothing.
    static std::optional<std::string> checkBinaryContainer(std::span<const uint8_t> bytes);
    // The JSON chunk of a container that passed `checkBinaryContainer`.
    static std::string_view jsonChunk(std::span<const uint8_t> bytes) noexcept;
    // The document's nesting depth and every "byteOffset" and "byteStride" member (an integer
    // from 0 to 2^31 - 1). Malformed JSON passes: the parser reports it.
    static std::optional<std::string> checkJson(std::string_view json);
};

} // namespace vistrel::renderer::models
