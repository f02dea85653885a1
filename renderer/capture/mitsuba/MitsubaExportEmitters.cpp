// The sun, the sky and the artificial lights as Mitsuba emitters, and the sky images.

#include "capture/mitsuba/MitsubaExport.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "rhi/Cubemap.h"
#include "rhi/Texture2D.h"
#include "textures/ImageLoader.h"
#include "textures/TextureFiles.h"
#include "textures/cubemaps/CubemapManager.h"
#include "world/lights/LightDataManagerBase.h"
#include "world/lights/LightManagerBase.h"
#include "world/lights/SpotLight.h"
#include "world/time/TimeOfDay.h"

#include <tinyxml.h>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/packing.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vistrel::renderer::capture {

namespace {

// The texels of a downloaded float texture as RGBA floats; empty for any other format.
std::vector<float> toRgbaFloats(const std::vector<std::uint8_t>& texels, rhi::TextureFormat format)
{
    std::vector<float> out;
    if (format == rhi::TextureFormat::RGBA_32F) {
        // The byte count fixes the float count: a 1x1 RGBA_32F texel has 16 bytes and gives 4
        // floats. The bytes are copied rather than read through a cast pointer, since a byte
        // buffer promises no float alignment or type.
        out.resize(texels.size() / sizeof(float));
        std::memcpy(out.data(), texels.data(), out.size() * sizeof(float));
    } else if (format == rhi::TextureFormat::RGBA_16F) {
        out.resize(texels.size() / 2);
        for (std::size_t i = 0; i < out.size(); ++i) {
            std::uint16_t half;
            std::memcpy(&half, texels.data() + 2 * i, 2);
            // Each channel takes two bytes, so one texel of 8 bytes becomes 4 floats; the half
            // 0x3C00, for example, becomes 1.0.
            out[i] = glm::unpackHalf1x16(half);
        }
    }
    // An empty result is how an unhandled format reaches the callers: both compare the size with
    // what they need, and then fall back or throw.
    return out;
}

// A missing manager or a type without a data manager gives an empty list, so the loops in
// exportLights need no null checks of their own. Single entries may still be null and are tested
// there.
std::vector<std::shared_ptr<world::Light>> lightsOf(const world::LightManagerBase* manager, world::LightType type)
{
    if (manager == nullptr) {
        return {};
    }
    const world::LightDataManagerBase* lights = manager->getLightDataManagerBase(type);
    return lights != nullptr ? lights->getLightList() : std::vector<std::shared_ptr<world::Light>>();
}

} // namespace

glm::vec3 MitsubaExport::getSunOcclusion(const std::shared_ptr<rhi::Texture2D>& texture, rhi::RenderExecutor& executor)
{
    if (!texture) {
        // White is the neutral factor in the irradiance product of exportLights, so no texture
        // means no shadowing.
        return glm::vec3(1.0f);
    }
    const std::vector<float> texel =
        toRgbaFloats(TextureUtils::TextureFiles::downloadTextureToMemory(executor, texture), texture->getGpuFormat());
    if (texel.size() < 3) {
        // Without the texel the sun is exported unshadowed rather than with a made-up colour.
        PLOG_WARNING << "The sun occlusion could not be read; the sun is exported unoccluded";
        return glm::vec3(1.0f);
    }
    // The first texel's red, green and blue stand for the whole texture; alpha is dropped.
    return {texel[0], texel[1], texel[2]};
}

// Appends the sun, then at most one sky emitter, then the artificial lights to the scene. The sky
// images go into m_exportDirectory under names built from m_fileBaseName, so both must be set
// before this call.
void MitsubaExport::exportLights(TiXmlDocument& document, const world::TimeOfDay& time, const glm::vec3& sunOcclusion,
                                 const ExportConfig& config, rhi::RenderExecutor& executor)
{
    TiXmlElement* scene = sceneOf(document);
    if (config.includeSun) {
        TiXmlElement* sun = getMitsubaXMLElementOfType("emitter", "directional");
        // Mitsuba wants the direction in which the light travels, hence the sign: a sun vector of
        // (0, 1, 0) is written as (0, -1, 0).
        addMitsubaVectorXMLElement(sun, "direction", -time.getSunVec());
        // The occlusion works per channel, so it can tint the sun as well as dim it. Intensity 10,
        // occlusion (0.5, 0.5, 1) and scale 2 give (10, 10, 20).
        const glm::vec3 irradiance = glm::vec3(time.getSunIntensity()) * sunOcclusion * config.sunIntensityScale;
        addMitsubaRGBXMLElement(sun, "irradiance", Color(irradiance));
        append(scene, sun);
    }

    // The console variable wins over the config: with a sky box file in use, includeSkybox and
    // clampSkybox have no effect.
    if (m_cvars.r_skyBoxFromFile.value) {
        TiXmlElement* sky = getMitsubaXMLElementOfType("emitter", "envmap");
        const float brightness = m_cubemaps != nullptr ? m_cubemaps->getBrightnessScale() : 0.0f;
        // A brightness of 0 means "not set" here, as does a missing cube-map manager; both take
        // SKYBOX_SCALE, so the sky is not written black.
        addMitsubaFloatXMLElement(sky, "scale", brightness == 0.0f ? SKYBOX_SCALE : brightness);
        addMitsubaStringXMLElement(sky, "filename", prepareSkyboxTextureAndReturnFileName());
        // Turns degrees into radians with the opposite sense of rotation and adds a quarter turn:
        // a setting of 0 gives 90 degrees about the y axis, 30 gives 60, and 90 gives 0.
        const float angle = m_cvars.r_skyBoxRotation.value * (-glm::pi<float>() / 180.0f) + glm::half_pi<float>();
        addMitsubaTransformXMLElement(sky, "toWorld", glm::rotate(glm::mat4(1.0f), angle, glm::vec3(0.0f, 1.0f, 0.0f)));
        append(scene, sky);
    } else if (config.includeSkybox) {
        const std::string file = m_fileBaseName + "_skybox.exr";
        std::shared_ptr<rhi::Cubemap> skybox = m_cubemaps != nullptr ? m_cubemaps->getSkybox() : nullptr;
        if (skybox) {
            const glm::uvec2 faceSize(skybox->getWidth(), skybox->getHeight());
            std::array<std::vector<float>, 6> faces;
            for (std::uint32_t face = 0; face < 6; ++face) {
                faces[face] =
                    toRgbaFloats(TextureUtils::TextureFiles::downloadTextureToMemory(executor, skybox, 0, face),
                                 skybox->getGpuFormat());
                // A black sky written in place of one that could not be read would light the
                // scene wrongly without a word.
                if (faces[face].size() < std::size_t(faceSize.x) * faceSize.y * 4) {
                    throw std::runtime_error("the sky box face " + std::to_string(face) + " could not be read");
                }
            }
            const std::vector<float> pixels = unwrapSkybox(faces, faceSize, config.clampSkybox);
            TextureUtils::ImageLoader image;
            const glm::uvec2 size(4 * faceSize.x, 2 * faceSize.y);
            // Row 0 goes into the bitmap's first scan line, its bottom.
            if (!image.loadFromRawFloats(pixels, size, 3)
                || !image.saveImage(m_exportDirectory / std::filesystem::path(file))) {
                throw std::runtime_error("the sky box image " + file
                                         + " could not be written: " + image.getAndFlushErrorMessages());
            }
            // No "scale" is written here, unlike for the sky from a file, because unwrapSkybox has
            // already multiplied the pixels by SKYBOX_SCALE. Adding one would apply the brightness
            // twice. The element is made after the image is saved, so an error above leaves no
            // emitter that points to a file which was not written.
            TiXmlElement* sky = getMitsubaXMLElementOfType("emitter", "envmap");
            addMitsubaStringXMLElement(sky, "filename", file);
            append(scene, sky);
        } else {
            PLOG_WARNING << "No sky box to export; the scene has no sky emitter";
        }
    } else {
        PLOG_INFO << "Procedural sky is used but not exported";
    }

    // Concerns the artificial lights alone; the sun and sky have their own switches and are
    // already in the scene.
    if (!config.includeLights) {
        return;
    }
    for (const auto& light : lightsOf(m_lights, world::LightType::Point)) {
        if (light) {
            exportPointLight(light, config, scene);
        }
    }
    for (const auto& light : lightsOf(m_lights, world::LightType::Hemispherical)) {
        if (light) {
            exportHemisphericalLight(light, config, scene);
        }
    }
    for (const auto& light : lightsOf(m_lights, world::LightType::Spot)) {
        if (light) {
            exportSpotLight(light, config, scene);
        }
    }
}

void MitsubaExport::exportPointLight(const std::shared_ptr<world::Light>& light, const ExportConfig& config,
                                     TiXmlElement* parent)
{
    TiXmlElement* emitter = getMitsubaXMLElementOfType("emitter", "point");
    addMitsubaRGBXMLElement(emitter, "intensity",
                            light->getColor() * (light->getIntensity() * config.lightIntensityScale));
    addMitsubaPointXMLElement(emitter, "position", light->getPosition());
    append(parent, emitter);
}

void MitsubaExport::exportSpotLight(const std::shared_ptr<world::Light>& light, const ExportConfig& config,
                                    TiXmlElement* parent)
{
    const auto spot = std::dynamic_pointer_cast<world::SpotLight>(light);
    const float angle = spot ? spot->getAngle() : 0.0f;
    TiXmlElement* emitter = getMitsubaXMLElementOfType("emitter", "spot");
    addMitsubaRGBXMLElement(emitter, "intensity",
                            light->getColor() * (light->getIntensity() * config.lightIntensityScale));
    // The light's angle is the full cone in radians, while Mitsuba's cutoff is measured from the
    // axis in degrees: pi/2 becomes 45.
    addMitsubaFloatXMLElement(emitter, "cutoffAngle", angle * 57.29578f * 0.5f);
    // The cosine of the beam lies one third of the way from 1 to the cosine of the half angle,
    // which puts the start of the falloff inside the cutoff cone. For a full angle of pi/2 that is
    // 0.7071 / 3 + 0.6667 = 0.9024, a beam of about 25.5 degrees against a cutoff of 45.
    const double beam = std::acos(std::cos(static_cast<double>(angle * 0.5f)) * 0.3333333432674408 + 0.6666666865348816)
                        * 57.29577951308232;
    addMitsubaFloatXMLElement(emitter, "beamWidth", static_cast<float>(beam));
    const glm::vec3 position = light->getPosition();
    // Mitsuba's spot shines along its local z axis, so a look-at transform from the position to a
    // point along the direction both places and aims it.
    addMitsubaTransformXMLElement(emitter, "toWorld", position, position + light->getDirection(), std::nullopt,
                                  std::nullopt);
    append(parent, emitter);
}

// Maps the light's shape to a Mitsuba shape with an area emitter, or to a plain point light. An
// unsupported shape is logged and adds nothing to the scene.
void MitsubaExport::exportHemisphericalLight(const std::shared_ptr<world::Light>& light, const ExportConfig& config,
                                             TiXmlElement* parent)
{
    const glm::vec2 size = light->getDimensions();
    switch (light->getLightShape()) {
    case world::LightShape::Disc: {
        // A disc takes its diameter from the x dimension and ignores y. Mitsuba's disk has radius
        // 1, so the radius is also the scale.
        const float radius = size.x / 2.0f;
        insertShapedEmitter(parent, light, "disk", glm::vec3(radius, radius, 1.0f), glm::pi<float>() * radius * radius,
                            config);
        break;
    }
    case world::LightShape::Rect:
        // Mitsuba's rectangle reaches from -1 to 1, so it is scaled by half the dimensions while
        // the area uses the full ones: a 4 by 2 light gets the scale (2, 1, 1) and the area 8.
        insertShapedEmitter(parent, light, "rectangle", glm::vec3(size.x / 2.0f, size.y / 2.0f, 1.0f), size.x * size.y,
                            config);
        break;
    case world::LightShape::Point:
        exportPointLight(light, config, parent);
        break;
    default:
        PLOG_ERROR << "Hemisphere light with shape " << static_cast<std::uint32_t>(light->getLightShape())
                   << " not supported.";
        break;
    }
}

// The scale and the area must describe the same surface: one sizes the unit shape, the other sets
// its radiance. The area is a divisor and has to be above zero.
void MitsubaExport::insertShapedEmitter(TiXmlElement* parent, const std::shared_ptr<world::Light>& light,
                                        const char* shapeType, const glm::vec3& scale, float area,
                                        const ExportConfig& config)
{
    TiXmlElement* shape = getMitsubaXMLElementOfType("shape", shapeType);
    const glm::vec3 position = light->getPosition();
    addMitsubaTransformXMLElement(shape, "toWorld", position, position + light->getDirection(), std::nullopt, scale);
    TiXmlElement* emitter = append(shape, getMitsubaXMLElementOfType("emitter", "area"));
    // A diffuse emitter sends out pi times area times radiance, so dividing by both keeps the
    // total output independent of the light's size. Intensity 100 on area 8 gives 100 / 8 / pi,
    // about 3.98, before the colour and the export scale.
    addMitsubaRGBXMLElement(emitter, "radiance",
                            light->getColor()
                                * (light->getIntensity() / area / glm::pi<float>() * config.lightIntensityScale));
    append(parent, shape);
}

// The name is returned even when loading or saving fails; that is logged and the export goes on.
std::string MitsubaExport::prepareSkyboxTextureAndReturnFileName()
{
    const std::string file = m_fileBaseName + "_envmap.exr";
    TextureUtils::ImageLoader image;
    if (!image.loadImage(m_filesystem.getFullPath(FileType::Texture, m_cvars.r_skyBoxFile.value))
        || !image.saveImage(m_exportDirectory / std::filesystem::path(file))) {
        PLOG_WARNING << "The sky box file " << m_cvars.r_skyBoxFile.value << " could not be copied to " << file;
    }
    return file;
}

std::vector<float> MitsubaExport::unwrapSkybox(const std::array<std::vector<float>, 6>& faces, glm::uvec2 faceSize,
                                               bool clamp)
{
    const std::uint32_t width = 4 * faceSize.x;
    const std::uint32_t height = 2 * faceSize.y;
    std::vector<float> out(std::size_t(width) * height * 3, 0.0f);
    // Must come before the loops, where faceSize - 1 would wrap around for a face of size 0.
    if (width == 0 || height == 0) {
        return out;
    }
    const float pi = glm::pi<float>();
    for (std::uint32_t y = 0; y < height; ++y) {
        // Both poles are sampled exactly: for a height of 4 the rows look at 0, 60, 120 and 180
        // degrees from straight up.
        const float theta = height > 1 ? static_cast<float>(y) / static_cast<float>(height - 1) * pi : 0.0f;
        for (std::uint32_t x = 0; x < width; ++x) {
            // The first and last columns look in the same direction, 0 and 360 degrees, so the
            // image closes at its seam.
            const float phi = width > 1 ? static_cast<float>(x) / static_cast<float>(width - 1) * 2.0f * pi : 0.0f;
            // theta 0 looks along +y. At the horizon, phi 0 looks along -z and a quarter turn
            // along +x.
            const glm::vec3 direction(std::sin(phi) * std::sin(theta), std::cos(theta),
                                      -std::cos(phi) * std::sin(theta));
            const glm::vec3 lookup = rhi::Cubemap::GetLookupCoordinateForVec(direction);
            // The lookup packs the face index into x and the place on the face, as fractions of
            // its width and height, into y and z.
            const auto face = static_cast<std::uint32_t>(lookup.x);
            if (face >= 6) {
                continue;
            }
            const std::vector<float>& texels = faces[face];
            const auto column =
                std::min(static_cast<std::uint32_t>(std::max(0.0f, lookup.y * faceSize.x)), faceSize.x - 1);
            const auto row =
                std::min(static_cast<std::uint32_t>(std::max(0.0f, lookup.z * faceSize.y)), faceSize.y - 1);
            const std::size_t at = (std::size_t(row) * faceSize.x + column) * 4;
            if (at + 2 >= texels.size()) {
                continue;
            }
            // Turns the rows over: y = 0, the top of the sky, goes to the last row, so the bottom
            // row comes first. Source texels have 4 floats, pixels here have 3.
            float* pixel = &out[(std::size_t(height - 1 - y) * width + x) * 3];
            for (int c = 0; c < 3; ++c) {
                // Clamping comes before scaling, so the largest written value is 2140.6536 * 30.6,
                // about 65504, the largest finite 16-bit float. It also lifts negative values to
                // 0.
                const float value = clamp ? std::clamp(texels[at + c], 0.0f, SKYBOX_CLAMP) : texels[at + c];
                pixel[c] = value * SKYBOX_SCALE;
            }
        }
    }
    return out;
}

} // namespace vistrel::renderer::capture
