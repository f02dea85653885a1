#pragma once

// Reads a sky box image (long-lat 2:1, vertical cross 3 x 4 or horizontal cross 4 x 3, low or
// high dynamic range) into six square faces of RGB floats in the cube-map face order (+X, -X,
// +Y, -Y, +Z, -Z), and measures the sky's average luma and the direction of its brightest texel
// (the bottom face excluded). Faces are downscaled until the GPU memory budget takes the cube
// map (never below 129 texels by that rule) and to the caller's face limit. A picture that
// declares more than MaxPicturePixels is refused before it is decoded.

#include "textures/ImageLoader.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vistrel::renderer::rhi {
class GPUResourceAllocatorUser;
}

namespace vistrel::renderer {

enum class CubemapType : int { LongLat = 0, VerticalCross = 1, HorizontalCross = 2, Invalid = 3 };

class CubemapLoader {
public:
    // The most pixels a sky box picture may declare: more is refused before decoding.
    static constexpr uint64_t MaxPicturePixels = uint64_t(8192) * 4096;

    bool loadFromFile(const std::filesystem::path& path, unsigned maxFaceSize,
                      const rhi::GPUResourceAllocatorUser* allocatorUser);

    // Whether the file would be taken as the sky by its header: the same checks as loadFromFile
    // makes before decoding (a picture it would refuse is no valid file).
    static bool IsValidFile(const std::filesystem::path& path);
    static CubemapType GetCubemapType(const glm::uvec2& size);
    static unsigned GetVerticalFaceResolution(CubemapType type, const glm::uvec2& size);
    // The direction of texel (x, y) of a face of side `side` (not normalised).
    static glm::vec3 texelDirection(unsigned face, unsigned x, unsigned y, size_t side);

    size_t getResolution() const noexcept { return m_resolution; }
    bool getIsHdr() const noexcept { return m_isHdr; }
    const std::vector<glm::vec3>& getData() const noexcept { return m_data; }
    const float* getDataPtr() const noexcept { return m_data.empty() ? nullptr : &m_data[0].x; }
    size_t getDataSize() const noexcept { return m_data.size() * sizeof(glm::vec3); }
    float getAvgBrightness() const noexcept { return m_avgBrightness; }
    glm::vec3 getBrightestSpot() const noexcept { return m_brightestSpot; }

    bool loadVerticalCross(const TextureUtils::ImageLoader& image);
    bool loadHorizontalCross(const TextureUtils::ImageLoader& image);
    bool loadLongLat(const TextureUtils::ImageLoader& image);
    void allocate(size_t side);
    void updateAverageBrightnessAndBrightestSpot();

private:
    // Why the header refuses the file as a sky box; empty when it does not.
    static std::string checkDeclaredPicture(const std::filesystem::path& path);

    struct StatsPerFace {
        double sumLuma = 0.0;
        float maxLuma = 0.0f;
        glm::vec3 maxLumaDirection{1.0f};
    };
    // Texel (x, y) of `face` takes the picture pixel at (row from the top, column) given by `pick`.
    template <typename Pick>
    void copyFaces(const TextureUtils::ImageLoader& image, size_t side, Pick pick);
    void resolveStatsPerFace(const std::array<StatsPerFace, 6>& stats);

    size_t m_resolution = 0;
    bool m_isHdr = true;
    std::vector<glm::vec3> m_data;
    float m_avgBrightness = 0.0f;
    glm::vec3 m_brightestSpot{0.0f};
};

} // namespace vistrel::renderer
