#pragma once

#include <cstdint>

namespace vistrel::renderer::rhi::shader {

// The reflected value type of a shader interface variable or uniform. The values are fixed:
// scalars, vectors and square matrices take the odd numbers 1 to 29, the values from 31 on are
// those the Vulkan reflection derives from descriptor types and counts. Every other GLSL type
// (bool, double, non-square matrices, structures) stays UNKNOWN.
enum class UniformType : uint32_t {
    UNKNOWN = 0,
    FLOAT = 1,
    INT = 3,
    UINT = 5,
    VEC2 = 7,
    IVEC2 = 9,
    UVEC2 = 11,
    VEC3 = 13,
    IVEC3 = 15,
    UVEC3 = 17,
    VEC4 = 19,
    IVEC4 = 21,
    UVEC4 = 23,
    MAT2 = 25,
    MAT3 = 27,
    MAT4 = 29,
    // A sampler, combined image sampler or sampled image; 32 for an array of them.
    SAMPLER = 31,
    SAMPLER_ARRAY = 32,
    // A storage image; 34 for an array of them.
    IMAGE = 33,
    IMAGE_ARRAY = 34,
    UNIFORM_BUFFER = 35,
    STORAGE_BUFFER = 36,
    ACCELERATION_STRUCTURE = 38,
};

} // namespace vistrel::renderer::rhi::shader
