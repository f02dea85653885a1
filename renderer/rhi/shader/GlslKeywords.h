#pragma once

// The words of GLSL that protected shaders never rename: preprocessor words, built-in
// variables, keywords, layout and image-format qualifiers, reserved words, built-in functions
// (GLSL 4.60 core and compatibility), Vulkan and ray-tracing words. Built once before main;
// read-only afterwards.

#include <set>
#include <string>

namespace vistrel::renderer::rhi::shader {

extern const std::set<std::string> glslKeywords;

} // namespace vistrel::renderer::rhi::shader
