/*
 * Reads a sky box picture into six square faces of float RGB, and derives the average brightness
 * and the direction of the brightest spot. loadFromFile first checks the size in the file header,
 * then decodes, converts to float RGB, shrinks to the permitted face side and offers the picture
 * to the three layout loaders in turn. The loader that accepts it fills m_data, where texel (x, y)
 * of a face lies at (face * side + y) * side + x, and then updates the statistics. The look and up
 * tables define the orientation for both the long-lat sampling and the brightest spot.
 */
#include "textures/cubemaps/CubemapLoader.h"

#include "foundation/Log.h"
#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/TextureBase.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace vistrel::renderer {

using TextureUtils::ImageLoader;

namespace {

// Direction in which a face's rows run: row 0 lies on the side opposite to this vector, so on face
// 0 the first row looks towards +Y.
constexpr std::array<glm::vec3, 6> FaceUp{glm::vec3(0, -1, 0), glm::vec3(0, -1, 0), glm::vec3(0, 0, 1),
                                          glm::vec3(0, 0, -1), glm::vec3(0, -1, 0), glm::vec3(0, -1, 0)};
constexpr std::array<glm::vec3, 6> FaceLook{glm::vec3(1, 0, 0),  glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0),
                                            glm::vec3(0, -1, 0), glm::vec3(0, 0, 1),  glm::vec3(0, 0, -1)};

// Rec. 709 luminance weights; they add up to 1, so a grey of value c has luma c.
float lumaOf(const glm::vec3& c)
{
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

std::string quoted(const std::filesystem::path& path)
{
    return "\"" + path.string() + "\"";
}

// The face side, downscaled to the limit and until the memory budget takes the cube map.
bool determineFaceResolutionAndResizeImage(CubemapType type, ImageLoader& image, unsigned maxFaceSize,
                                           const rhi::GPUResourceAllocatorUser* allocatorUser)
{
    const glm::uvec2 size = image.getResolution();
    const unsigned d = CubemapLoader::GetVerticalFaceResolution(type, size);
    unsigned g = std::min(maxFaceSize, d);
    const rhi::TextureFormat format = TextureUtils::getMatchingTextureFormat(image.getPixelFormat());
    // Each refused reservation halves the side, and the loop ends below 129 without asking again:
    // 1024 refused at 1024, 512 and 256 ends at 128, which is used whatever the budget says.
    // Without an allocator user only maxFaceSize limits the side.
    while (allocatorUser && g >= 129
           && !allocatorUser->reserve(MemoryAmount(rhi::TextureBase::GetEstimatedGpuMemUsage(
               glm::uvec3(g, g, 1), format, true, 6, rhi::Multisample::SAMPLES_1)))) {
        g /= 2;
    }
    if (g == d) {
        return true;
    }
    LOGI << "Skybox face side downscale from: " << d << " to " << g << " will take place";
    const float factor = static_cast<float>(g) / static_cast<float>(d);
    // Crosses are sized as exact multiples of the face side, because the cross loaders compare the
    // sides from width and height for equality; rounding a scaled size could make them differ. A
    // long-lat picture is scaled as a whole: 4096 x 2048 with g = 1024 becomes 2048 x 1024.
    const glm::uvec2 target = type == CubemapType::VerticalCross     ? glm::uvec2(3 * g, 4 * g)
                              : type == CubemapType::HorizontalCross ? glm::uvec2(4 * g, 3 * g)
                                                                     : glm::uvec2(glm::vec2(size) * factor);
    return image.resizeImage(target, TextureUtils::Filter::Lanczos3);
}

} // namespace

// The cross tests allow the two face sides to differ by less than 5 pixels, the long-lat test a
// ratio between 1.8 and 2.2. So 768 x 1024 is a vertical cross (256 and 256), 1024 x 768 a
// horizontal one and 2048 x 1024 long-lat. Zero sides leave early, before the division by h.
CubemapType CubemapLoader::GetCubemapType(const glm::uvec2& size)
{
    const float w = static_cast<float>(size.x), h = static_cast<float>(size.y);
    if (size.x == 0 || size.y == 0) {
        return CubemapType::Invalid;
    }
    if (std::abs(h / 4 - w / 3) < 5) {
        return CubemapType::VerticalCross;
    }
    if (std::abs(h / 3 - w / 4) < 5) {
        return CubemapType::HorizontalCross;
    }
    if (std::abs(w / h - 2) < 0.2f) {
        return CubemapType::LongLat;
    }
    return CubemapType::Invalid;
}

// For a height of 1536 this gives 1536 (long-lat), 384 (vertical cross) or 512 (horizontal cross).
unsigned CubemapLoader::GetVerticalFaceResolution(CubemapType type, const glm::uvec2& size)
{
    switch (type) {
    case CubemapType::LongLat:
        return size.y;
    case CubemapType::VerticalCross:
        return size.y / 4;
    case CubemapType::HorizontalCross:
        return size.y / 3;
    default:
        return 0;
    }
}

// Takes x and y from 0 to side onto offsets from -1 to 1 along the face's two axes: on face 0 with
// side 4, x = 2 and y = 0 give (1, 1, 0). The result is not of unit length, so callers normalize
// it. The face must be below 6 and the side above 0.
glm::vec3 CubemapLoader::texelDirection(unsigned face, unsigned x, unsigned y, size_t side)
{
    const float s = static_cast<float>(side);
    return FaceLook[face] + 2.0f * (static_cast<float>(x) / s - 0.5f) * glm::cross(FaceLook[face], FaceUp[face])
           + 2.0f * (static_cast<float>(y) / s - 0.5f) * FaceUp[face];
}

// Judges by the file header alone, so a file that passes can still fail to decode in loadFromFile.
bool CubemapLoader::IsValidFile(const std::filesystem::path& path)
{
    const std::string refusal = checkDeclaredPicture(path);
    if (!refusal.empty()) {
        LOGW << refusal;
    }
    return refusal.empty();
}

// The size the file declares is checked before anything is decoded: a small file may declare a
// picture that takes many seconds and gigabytes to decode, convert and resample.
std::string CubemapLoader::checkDeclaredPicture(const std::filesystem::path& path)
{
    ImageLoader header;
    if (!header.loadImage(path, ImageLoader::LoadOptions::HeaderOnly)) {
        return "Cubemapfile: " + quoted(path) + " could not be loaded. " + header.getAndFlushErrorMessages();
    }
    const glm::uvec2 declared = header.getResolution();
    if (GetCubemapType(declared) == CubemapType::Invalid) {
        return "Cubemapfile: " + quoted(path)
               + " is neither a horizontal or vertical cross HDR nor LDR/HDR longlat cubemap.";
    }
    // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits and slip under the
    // limit.
    if (uint64_t(declared.x) * declared.y > MaxPicturePixels) {
        return "Cubemapfile: " + quoted(path) + " declares " + std::to_string(declared.x) + " x "
               + std::to_string(declared.y) + " pixels, more than the " + std::to_string(MaxPicturePixels)
               + " a sky box may have.";
    }
    return "";
}

void CubemapLoader::allocate(size_t side)
{
    m_resolution = side;
    m_data.resize(6 * side * side, glm::vec3(0.0f));
}

// `pick` returns (row, column) with row 0 at the top of the cross, whereas getPixel takes the
// column first and is addressed with rows from the bottom, hence the flip: in a picture 1024 high,
// row 0 reads 1023. The image must cover every position `pick` can return; the callers' size
// checks see to that.
template <typename Pick>
void CubemapLoader::copyFaces(const ImageLoader& image, size_t side, Pick pick)
{
    allocate(side);
    const unsigned height = image.getResolution().y;
    for (unsigned face = 0; face < 6; ++face) {
        for (unsigned y = 0; y < side; ++y) {
            for (unsigned x = 0; x < side; ++x) {
                const glm::uvec2 rowColumn = pick(face, x, y, static_cast<unsigned>(side));
                m_data[(face * side + y) * side + x] =
                    glm::vec3(image.getPixel({rowColumn.y, height - 1 - rowColumn.x}));
            }
        }
    }
    updateAverageBrightnessAndBrightestSpot();
}

bool CubemapLoader::loadVerticalCross(const ImageLoader& image)
{
    const glm::uvec2 size = image.getResolution();
    // Integer division lets a few spare pixels pass: 770 x 1024 gives 256 both ways, and the
    // columns from 768 on are ignored. Equal sides guarantee that the tiles, 3 wide and 4 high,
    // lie inside the picture.
    if (size.x / 3 != size.y / 4 || image.getPixelFormat() != TextureUtils::PixelFormat::PF_RGBF) {
        return false;
    }
    copyFaces(image, size.y / 4, [](unsigned face, unsigned x, unsigned y, unsigned s) {
        switch (face) {
        case 0:
            return glm::uvec2(s + y, s - 1 - x);
        case 1:
            return glm::uvec2(s + y, 3 * s - 1 - x);
        case 2:
            return glm::uvec2(y, 2 * s - 1 - x);
        case 3:
            return glm::uvec2(2 * s + y, 2 * s - 1 - x);
        case 4:
            return glm::uvec2(s + y, 2 * s - 1 - x);
        default:
            // The -Z tile hangs at the foot of the cross, turned by 180 degrees against the
            // others, so its rows run upwards and its columns forwards: with s = 256, texel (0, 0)
            // comes from row 1023, column 256.
            return glm::uvec2(4 * s - 1 - y, s + x);
        }
    });
    return true;
}

bool CubemapLoader::loadHorizontalCross(const ImageLoader& image)
{
    const glm::uvec2 size = image.getResolution();
    if (size.y / 3 != size.x / 4 || image.getPixelFormat() != TextureUtils::PixelFormat::PF_RGBF) {
        return false;
    }
    copyFaces(image, size.x / 4, [](unsigned face, unsigned x, unsigned y, unsigned s) {
        switch (face) {
        case 0:
            return glm::uvec2(s + y, 2 * s - 1 - x);
        case 1:
            return glm::uvec2(s + y, 4 * s - 1 - x);
        case 2:
            // The +Y and -Y tiles adjoin the +X tile in this layout, so they lie a quarter turn
            // round: x runs along the rows and y along the columns. With s = 256, texel (255, 0)
            // of +Y comes from row 255, column 256.
            return glm::uvec2(x, s + y);
        case 3:
            return glm::uvec2(3 * s - 1 - x, 2 * s - 1 - y);
        case 4:
            return glm::uvec2(s + y, 3 * s - 1 - x);
        default:
            return glm::uvec2(s + y, s - 1 - x);
        }
    });
    return true;
}

bool CubemapLoader::loadLongLat(const ImageLoader& image)
{
    const glm::uvec2 size = image.getResolution();
    if (std::abs(static_cast<float>(size.x) / static_cast<float>(size.y) - 2.0f) >= 0.2f) {
        return false;
    }
    const size_t side = size.y;
    allocate(side);
    constexpr float Pi = 3.1415927f;
    for (unsigned face = 0; face < 6; ++face) {
        for (unsigned x = 0; x < side; ++x) {
            for (unsigned y = 0; y < side; ++y) {
                // Unit length is required, since asin below takes d.y as the sine of the
                // elevation.
                const glm::vec3 d = glm::normalize(texelDirection(face, x, y, side));
                // The azimuth becomes the column: +X lands in the middle (u = 0.5), -Z at a
                // quarter (0.25). Elevation becomes the row, with straight up at v = 1, clamped to
                // just below it.
                const float u = std::clamp((std::atan2(d.z, d.x) / Pi + 1.0f) * 0.5f, 0.0f, 0.99999f);
                const float v = std::clamp(std::asin(d.y) / Pi + 0.5f, 0.0f, 0.99999f);
                // Pixel centres; rows clamped, so the poles never blend with the opposite pole.
                const float row = std::clamp(v * float(size.y) - 0.5f, 0.0f, float(size.y - 1));
                m_data[(face * side + y) * side + x] =
                    glm::vec3(image.getPixelBilinear(glm::vec2(u * float(size.x) - 0.5f, row)));
            }
        }
    }
    updateAverageBrightnessAndBrightestSpot();
    return true;
}

void CubemapLoader::updateAverageBrightnessAndBrightestSpot()
{
    std::array<StatsPerFace, 6> stats{};
    const size_t side = m_resolution;
    for (unsigned face = 0; face < 6; ++face) {
        for (unsigned x = 0; x < side; ++x) {
            for (unsigned y = 0; y < side; ++y) {
                const float luma = lumaOf(m_data[(face * side + y) * side + x]);
                stats[face].sumLuma += luma;
                // Strictly greater, so among equal texels the first one scanned keeps its
                // direction, and a wholly black face never sets one.
                if (luma > stats[face].maxLuma) {
                    stats[face].maxLuma = luma;
                    stats[face].maxLumaDirection = texelDirection(face, x, y, side);
                }
            }
        }
    }
    resolveStatsPerFace(stats);
}

void CubemapLoader::resolveStatsPerFace(const std::array<StatsPerFace, 6>& stats)
{
    float total = 0.0f, best = 0.0f;
    const double texels = static_cast<double>(m_resolution) * static_cast<double>(m_resolution);
    for (size_t face = 0; face < 6; ++face) {
        total += static_cast<float>(stats[face].sumLuma / texels);
        // Face 3 looks straight down; it counts towards the average but may not hold the brightest
        // spot. When the other five faces are black, m_brightestSpot keeps its former value and no
        // unset direction is normalized.
        if (face != 3 && stats[face].maxLuma > best) {
            best = stats[face].maxLuma;
            m_brightestSpot = glm::normalize(stats[face].maxLumaDirection);
        }
    }
    // Faces have equal texel counts, so the mean of their means is the mean over all texels: 1, 1,
    // 4, 0, 1 and 1 give 8 / 6, about 1.33.
    m_avgBrightness = total / 6.0f;
}

bool CubemapLoader::loadFromFile(const std::filesystem::path& path, unsigned maxFaceSize,
                                 const rhi::GPUResourceAllocatorUser* allocatorUser)
{
    LOGI << "Loading cube map file " << quoted(path) << ".";
    if (const std::string refusal = checkDeclaredPicture(path); !refusal.empty()) {
        LOGE << refusal;
        return false;
    }
    ImageLoader image;
    if (!image.loadImage(path)) {
        LOGE << "Cubemapfile: " << quoted(path) << " could not be loaded.";
        return false;
    }
    // Both cross loaders refuse anything but PF_RGBF, so conversion has to precede them.
    if (image.getPixelFormat() != TextureUtils::PixelFormat::PF_RGBF) {
        m_isHdr = false;
        image.convertLoadedImageToHDR();
    }
    const CubemapType type = GetCubemapType(image.getResolution());
    if (type == CubemapType::Invalid) {
        LOGE << "Cubemapfile: " << quoted(path)
             << " is neither a horizontal or vertical cross HDR nor LDR/HDR longlat cubemap.";
        return false;
    }
    // Each loader checks the shape before it touches m_data, so a refusal leaves nothing half
    // written and the next can try. A failed resize skips all three.
    if (determineFaceResolutionAndResizeImage(type, image, maxFaceSize, allocatorUser)
        && (loadVerticalCross(image) || loadHorizontalCross(image) || loadLongLat(image))) {
        return true;
    }
    // Side and texels are reset together so that they keep matching. The earlier returns do not
    // come through here and leave previously loaded faces in place.
    m_resolution = 0;
    m_data.clear();
    LOGE << "Cubemapfile: " << quoted(path) << " could not be loaded.";
    return false;
}

} // namespace vistrel::renderer
