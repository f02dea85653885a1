#pragma once

// A cube map (six faces, one tracking layer) with the face conventions used to render into and
// sample cube maps.

#include "rhi/TextureBase.h"

#include <glm/vec3.hpp>

namespace vistrel::renderer::rhi {

// The physical layer of a face is its value; in a cube map array 6 x cube + face. NONE is the
// answer for a direction with a NaN component.
enum class CubeMapFaceId : uint32_t {
    POSITIVE_X = 0,
    NEGATIVE_X = 1,
    POSITIVE_Y = 2,
    NEGATIVE_Y = 3,
    POSITIVE_Z = 4,
    NEGATIVE_Z = 5,
    NONE = 6
};

class Cubemap : public TextureBase {
public:
    Cubemap();
    // Builds a cube map object from another texture; the texture type is taken over from it.
    explicit Cubemap(TextureBase&& other) noexcept;

    MemoryAmount getEstimatedGPUMemorySize() const override;
    // align((w x bits + 7) / 8, alignment) x w x 6: a partial byte counts as a whole one.
    uint64_t getNeededMainMemorySize(TextureFormat format, unsigned alignment) const override;
    glm::uvec3 getMaxAllocationSize() const override;

    // Sizes the main-memory data to ((w x bits + 7) / 8) x w x 6 bytes, zero-filled.
    void allocateCpu();

    static unsigned GetMaxTextureSize();
    static uint64_t CalculateDataSize(TextureFormat format, unsigned size, unsigned alignment);

    // The camera up and look directions of a face; a value above 5 leaves both untouched.
    static void GetUpLookFromFace(CubeMapFaceId face, glm::vec3& up, glm::vec3& look);
    // The face a direction points into; ties go to the face tested first (+X, -X, +Y, -Y, +Z, -Z).
    static CubeMapFaceId GetIdFromVec(glm::vec3 direction);
    // (face value, s, t) with s and t in 0..1 on that face.
    static glm::vec3 GetLookupCoordinateForVec(const glm::vec3& direction);
};

} // namespace vistrel::renderer::rhi
