#pragma once

// Shader stages with their names and file extensions. A set of stages is a 32-bit mask in
// which bit j stands for stage j (0 to 13).

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vistrel::renderer::rhi::shader {

enum class Type : uint32_t {
    COMPUTE = 0,
    VERTEX = 1,
    FRAGMENT = 2,
    GEOMETRY = 3,
    TESSELATION_CONTROL = 4,
    TESSELATION_EVALUATION = 5,
    RAY_GENERATION = 6,
    ANY_HIT = 7,
    CLOSEST_HIT = 8,
    MISS = 9,
    INTERSECTION = 10,
    CALLABLE = 11,
    TASK = 12,
    MESH = 13,
    // The file holds several stages, found in its text.
    AUTO = 15,
};

inline constexpr uint32_t NumStageTypes = 14;

// Stage names as shader texts test for them: the tessellation names keep their single L.
inline constexpr std::array<std::string_view, NumStageTypes> TYPE_NAME_MAPPING = {
    "COMPUTE",        "VERTEX",  "FRAGMENT",    "GEOMETRY", "TESSELATION_CONTROL", "TESSELATION_EVALUATION",
    "RAY_GENERATION", "ANY_HIT", "CLOSEST_HIT", "MISS",     "INTERSECTION",        "CALLABLE",
    "TASK",           "MESH"};

// File extensions by stage; the geometry entry is ".geo" (recognition by extension takes ".geom").
inline constexpr std::array<std::string_view, NumStageTypes> TYPE_FILETYPE = {
    ".comp",  ".vert",  ".frag",  ".geo",  ".tesc",  ".tese", ".rgen",
    ".rahit", ".rchit", ".rmiss", ".rint", ".rcall", ".task", ".mesh"};

constexpr uint32_t stageBit(Type type) noexcept
{
    return 1u << static_cast<uint32_t>(type);
}

namespace detail {

// The Vulkan shader stage bit (VkShaderStageFlagBits value) of a shader file judged by its
// extension, after dropping one ".spv" or ".spirv"; none for an unknown extension. The Vulkan
// back end casts it to its own stage type.
std::optional<uint32_t> determineShaderStageBitsFromExtension(const std::filesystem::path& path);

// The path's UTF-8 text up to its first "." anywhere (a dot in a folder name cuts there).
std::string baseName(const std::filesystem::path& path);

} // namespace detail

} // namespace vistrel::renderer::rhi::shader
