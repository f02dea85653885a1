#pragma once

// A shader program entry of a draw call, and its form resolved against the shader folder.

#include "rhi/shader/ShaderType.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace vistrel::renderer::rhi::shader {

inline constexpr uint32_t NoShaderGroup = 0xFFFFFFFFu;

// The views point at text that outlives the request (string literals in practice).
struct ShaderProgramIdentifier {
    // AUTO: the stages present are found in the file's text.
    Type type = Type::AUTO;
    // Relative to the shader folder, or absolute.
    std::string_view file;
    std::string_view entryPoint = "main";
    // The ray-tracing shader group; all ones for other programs.
    uint32_t group = NoShaderGroup;
};

struct ShaderProgramFileIdentifier {
    Type type = Type::AUTO;
    std::filesystem::path path;
    std::string_view entryPoint;
    uint32_t group = NoShaderGroup;

    // Equal types, entry points and groups, and paths equal after case folding (the shader
    // folder is treated as case-insensitive).
    bool operator==(const ShaderProgramFileIdentifier& other) const;
};

// The files of one shader unit; the first is its main file. Never empty.
using ShaderFileList = std::vector<ShaderProgramFileIdentifier>;

} // namespace vistrel::renderer::rhi::shader
