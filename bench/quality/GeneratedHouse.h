#pragma once

// The generated house of the picture quality report: the main job's sample house (four walls
// with their gables, a floor, the two roof planes and a door on the front and the back) standing
// on a ground four kilometres wide, so that the ground reaches the horizon in every renderer. In
// metres with y up, the host's north (+y) towards -z, as the main job's benchmark places it; glass
// panes (a blending material of opacity GlassOpacity, no texture) just outside the front and the
// side walls, the report's own layout, which its references were rendered from (the main job's
// sample house has its own windows, in openings of its walls). With open windows the walls have openings
// behind the panes and are drawn from both sides, so that the room inside (its floor, the walls'
// and the roof's inner sides) shows through the glass. Each triangle knows the part of the scene
// it belongs to; the house is written as a glTF file (its JSON and its binary buffer beside it)
// that our renderer and the reference renderers all load.

#include <glm/vec3.hpp>
#include <glm/ext/vector_double3.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vistrel::bench::quality {

enum class HousePart : uint8_t { Ground, Wall, Roof, Door, Floor, Glass };

struct HouseTriangle {
    glm::vec3 a, b, c; // counter-clockwise seen from the side the surface faces
    HousePart part;
    // Its material: linear albedo (no metal), roughness and, for glass, how much of the light it
    // covers (the rest passes).
    glm::vec3 albedo{0.0f};
    float roughness = 1.0f;
    float opacity = 1.0f;
};

struct HouseHit {
    float distance;
    const HouseTriangle* triangle;
};

class GeneratedHouse {
public:
    explicit GeneratedHouse(bool openWindows = false);
    // A person's model of a house in a binary glTF file (as the scene script of the report writes
    // it: meshes without transforms, materials named for what they are, base colour images), its
    // parts told by its materials' names; none, with `error` set, when it cannot be read.
    // writeGltf copies the file itself.
    static std::optional<GeneratedHouse> fromGlb(const std::filesystem::path& file, std::string& error);

    const std::vector<HouseTriangle>& triangles() const noexcept { return m_triangles; }
    // The nearest triangle a ray meets (either side), beyond a tenth of a millimetre; with
    // `throughGlass`, the glass panes are passed.
    std::optional<HouseHit> nearestHit(const glm::vec3& origin, const glm::vec3& direction,
                                       bool throughGlass = false) const;

    // The linear albedo of its ground, over the ground's area: the land the skies show beyond it
    // goes on in it, as our renderer's sky takes the model's ground.
    glm::vec3 groundAlbedo() const;
    // A part's material as the glTF file gives it: linear base colour (no metal) and roughness.
    static glm::vec3 linearAlbedo(HousePart part);
    static float roughness(HousePart part);
    static constexpr float GlassOpacity = 0.3f;

    // Writes `file` (".gltf") and its buffer beside it (same name, ".bin"), or a model read from a
    // file as that file (name it ".glb"); false with a message.
    bool writeGltf(const std::filesystem::path& file, std::string& error) const;

    // The main job's view of the house: from the south-west, a little above the roof.
    static glm::vec3 eye();
    // The other side's view: from the south-east, as high.
    static glm::vec3 southEastEye();
    static glm::vec3 target();
    // Where a lamp hangs in the room: over the middle of the floor, 2.5 metres up.
    static glm::vec3 lampPosition();

private:
    struct Opening {
        double u0, u1, v0, v1;
    };
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, HousePart part);
    // A wall from `corner` (host inches) `length` along `along` and `height` up, less `openings`
    // (in inches along it and up), as quads facing out of a house walked round anticlockwise.
    void wall(glm::dvec3 corner, glm::dvec3 along, double length, double height, const std::vector<Opening>& openings);

    bool m_openWindows;
    std::vector<HouseTriangle> m_triangles;
    // The file a person's model was read from (fromGlb); empty for the generated house.
    std::filesystem::path m_source;
};

} // namespace vistrel::bench::quality
