#pragma once

#include <cstdint>

namespace vistrel::renderer::rhi::shader {

// The reflected value type of a shader interface variable or uniform. The values from 31 on
// are those the Vulkan reflection derives from descriptor types and counts.
enum class UniformType : uint32_t {
    UNKNOWN = 0,
    BOOL = 1,
    INT = 2,
    UINT = 3,
    FLOAT = 4,
    DOUBLE = 5,
    BVEC2 = 6,
    BVEC3 = 7,
    BVEC4 = 8,
    IVEC2 = 9,
    IVEC3 = 10,
    IVEC4 = 11,
    UVEC2 = 12,
    UVEC3 = 13,
    UVEC4 = 14,
    VEC2 = 15,
    VEC3 = 16,
    VEC4 = 17,
    DVEC2 = 18,
    DVEC3 = 19,
    DVEC4 = 20,
    MAT2 = 21,
    MAT2X3 = 22,
    MAT2X4 = 23,
    MAT3X2 = 24,
    MAT3 = 25,
    MAT3X4 = 26,
    MAT4X2 = 27,
    MAT4X3 = 28,
    MAT4 = 29,
    STRUCT = 30,
    // A sampler, combined image sampler or sampled image; 32 for an array of them.
    SAMPLER = 31,
    SAMPLER_ARRAY = 32,
    // A storage image; 34 for an array of them.
    IMAGE = 33,
    IMAGE_ARRAY = 34,
    UNIFORM_BUFFER = 35,
    STORAGE_BUFFER = 36,
    STORAGE_TEXEL_BUFFER = 37,
    ACCELERATION_STRUCTURE = 38,
};

} // namespace vistrel::renderer::rhi::shader
