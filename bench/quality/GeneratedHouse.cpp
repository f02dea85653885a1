/*
 * Builds a gabled house on a wide ground as a list of triangles, then traces rays against that
 * list or writes it out as glTF. Sizes are given in the host's inches, and host() turns them into
 * metres before they reach m_triangles. The constructor lays out the surfaces, wall() cuts window
 * openings into the walls, and quad() splits rectangles into triangles with their material. The
 * ray queries and the glTF export read the same list, so both see the same geometry.
 */
#include "GeneratedHouse.h"

#include <nlohmann/json.hpp>

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>

namespace vistrel::bench::quality {

namespace {

// The host's inches (x east, y north, z up) in the renderer's metres (y up, north towards -z).
glm::vec3 host(double x, double y, double z)
{
    // Negating y keeps the axes right-handed, so a face wound anticlockwise in the host's axes
    // stays so in the renderer's.
    return {float(x * 0.0254), float(z * 0.0254), float(-y * 0.0254)};
}

// The sample house's sizes in inches; the roof rests on the walls' tops and reaches Overhang
// beyond them all round, its edge along the side walls at Eaves.
constexpr double Width = 400, Depth = 300, Height = 250, Ridge = 380, Overhang = 20;
// The roof's slope carried on past the wall: it rises 130 inches over 200, so 20 inches of
// overhang drop it by 13, to 237.
constexpr double Eaves = Height - Overhang * (Ridge - Height) / (Width / 2);

// The one source of colour and roughness for both the triangles made by quad() and the glTF
// materials. Its rows must follow the order of HousePart, because the enum's value is used as the
// index.
struct PartMaterial {
    const char* name;
    // The colour as the host gives it (sRGB bytes) and the surface's roughness.
    std::array<int, 3> srgb;
    float roughness;
};

// Indexed by HousePart.
const PartMaterial Materials[] = {
    {"Ground", {96, 140, 70}, 0.9f}, {"Brick", {178, 84, 58}, 0.8f}, {"Roof", {90, 90, 96}, 0.6f},
    {"Wood", {133, 94, 56}, 0.6f},   {"Floor", {133, 94, 56}, 0.6f}, {"Glass", {170, 200, 220}, 0.05f},
};

// The standard sRGB curve: linear near black, a power above it. Byte 10 is 0.039 and takes the
// linear part, giving about 0.003; byte 96 is 0.376 and gives about 0.117.
double srgbToLinear(int byte)
{
    const double c = byte / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

// The order of the corners matters throughout, since normals are computed from it. Corners run
// anticlockwise as seen from the side the surface faces.
GeneratedHouse::GeneratedHouse(bool openWindows)
    : m_openWindows(openWindows)
{
    const double w = Width, d = Depth, h = Height, r = Ridge, o = Overhang, e = Eaves;
    // The ground: four kilometres square around the house, so that it reaches the horizon.
    const double g = 2e3 / 0.0254;
    // From the first corner the second lies east (+x) and the fourth north (-z), and their cross
    // product points up (+y).
    quad(host(-g, -g, 0), host(g, -g, 0), host(g, g, 0), host(-g, g, 0), HousePart::Ground);
    // The floor lies one inch above the ground, so the two are not in the same plane and a ray
    // from above meets the floor first.
    quad(host(0, 0, 1), host(w, 0, 1), host(w, d, 1), host(0, d, 1), HousePart::Floor);
    // The walls, walked round anticlockwise from the south-west corner; with open windows each
    // has an opening behind each of its panes (below).
    const auto openings = [&](std::vector<double> starts) {
        std::vector<Opening> result;
        // With closed windows the list is empty and the walls stay whole behind the panes. An
        // opening is 70 inches wide and runs from 90 to 170 inches up, exactly the size of a pane,
        // so the two sets of numbers must change together.
        for (const double u : openWindows ? starts : std::vector<double>{}) {
            result.push_back({u, u + 70, 90, 170});
        }
        return result;
    };
    wall({0, 0, 0}, {1, 0, 0}, w, h, openings({40, 290}));
    wall({w, 0, 0}, {0, 1, 0}, d, h, openings({80, 200}));
    // The back wall has no panes, so it gets no openings either.
    wall({w, d, 0}, {-1, 0, 0}, w, h, {});
    // This wall is walked from north to south, so its distances count down from the depth. A start
    // of 300 - 270 = 30 covers y from 270 to 200, and 300 - 150 = 150 covers y from 150 to 80,
    // matching the panes at 200 and 80.
    wall({0, d, 0}, {0, -1, 0}, d, h, openings({d - 270, d - 150}));
    // The gables close the triangles between the wall tops and the ridge, which runs north to
    // south above the middle of the width.
    m_triangles.push_back({host(0, 0, h), host(w, 0, h), host(w / 2, 0, r), HousePart::Wall});
    m_triangles.push_back({host(w, d, h), host(0, d, h), host(w / 2, d, r), HousePart::Wall});
    quad(host(-o, -o, e), host(w / 2, -o, r), host(w / 2, d + o, r), host(-o, d + o, e), HousePart::Roof);
    quad(host(w / 2, -o, r), host(w + o, -o, e), host(w + o, d + o, e), host(w / 2, d + o, r), HousePart::Roof);
    // The doors just outside the front and the back wall, facing away from the house.
    quad(host(150, -0.5, 0), host(240, -0.5, 0), host(240, -0.5, 210), host(150, -0.5, 210), HousePart::Door);
    // The larger x comes first here, which turns the door's normal north, away from the house.
    quad(host(240, d + 0.5, 0), host(150, d + 0.5, 0), host(150, d + 0.5, 210), host(240, d + 0.5, 210),
         HousePart::Door);
    // The windows: panes of 70 x 80 inches, two beside the front door and two on each side wall.
    for (const double x : {40.0, 290.0}) {
        // The half inch (1.27 cm) in front of the wall keeps pane and brick apart. In one plane
        // they would be at equal distances for a ray when the windows are closed.
        quad(host(x, -0.5, 90), host(x + 70, -0.5, 90), host(x + 70, -0.5, 170), host(x, -0.5, 170), HousePart::Glass);
    }
    for (const double y : {80.0, 200.0}) {
        quad(host(w + 0.5, y, 90), host(w + 0.5, y + 70, 90), host(w + 0.5, y + 70, 170), host(w + 0.5, y, 170),
             HousePart::Glass);
        // The west panes start at their northern edge, the reverse of the east ones, so that they
        // face west.
        quad(host(-0.5, y + 70, 90), host(-0.5, y, 90), host(-0.5, y, 170), host(-0.5, y + 70, 170), HousePart::Glass);
    }
}

// Lays a wall of the given length and height from a corner in a horizontal direction, in inches.
// The direction must have length 1 for the openings' distances to be inches, and openings must lie
// within the wall.
void GeneratedHouse::wall(glm::dvec3 corner, glm::dvec3 along, double length, double height,
                          const std::vector<Opening>& openings)
{
    const auto at = [&](double u, double v) {
        // Only x and y come from the corner and the direction; v is the height above the ground
        // itself.
        const glm::dvec3 p = corner + along * u;
        return host(p.x, p.y, v);
    };
    // Upright strips between the openings' sides, each less the openings that span it.
    std::vector<double> cuts = {0.0, length};
    for (const Opening& opening : openings) {
        cuts.insert(cuts.end(), {opening.u0, opening.u1});
    }
    // The front wall's openings at 40 and 290 give the cuts 0, 40, 110, 290, 360 and 400, so five
    // strips.
    std::sort(cuts.begin(), cuts.end());
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const double u0 = cuts[i], u1 = cuts[i + 1];
        // Equal cuts, as when an opening starts at the wall's end or two openings share a side,
        // leave a strip without width.
        if (u1 <= u0) {
            continue;
        }
        double bottom = 0.0;
        for (const Opening& opening : openings) {
            // The cuts include every opening's sides, so an opening either spans a strip
            // completely or misses it. In the strip from 40 to 110 this lays wall from 0 to 90 and
            // moves the bottom to 170. Several openings above one another must be listed from the
            // lowest up, because the bottom follows the list's order.
            if (opening.u0 <= u0 && opening.u1 >= u1) {
                quad(at(u0, bottom), at(u1, bottom), at(u1, opening.v0), at(u0, opening.v0), HousePart::Wall);
                bottom = opening.v1;
            }
        }
        // What remains above the last opening, here 170 to 250, or the full height of a strip
        // without any.
        quad(at(u0, bottom), at(u1, bottom), at(u1, height), at(u0, height), HousePart::Wall);
    }
}

// Adds a flat four-sided surface as two triangles that share the diagonal from a to c. The corners
// must go round the edge in order and lie in one plane.
void GeneratedHouse::quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, HousePart part)
{
    // Roof planes are given as the host draws them; every surface faces up or out of the house.
    const glm::vec3 normal = glm::cross(b - a, d - a);
    if (part == HousePart::Roof && normal.y < 0.0f) {
        // Exchanging b and d walks the same four corners the other way round, which reverses the
        // normal and keeps the diagonal.
        std::swap(b, d);
    }
    const float opacity = part == HousePart::Glass ? GlassOpacity : 1.0f;
    m_triangles.push_back({a, b, c, part, linearAlbedo(part), roughness(part), opacity});
    m_triangles.push_back({a, c, d, part, linearAlbedo(part), roughness(part), opacity});
}

// Tests all triangles in turn and keeps the nearest hit, or returns nothing on a miss. Distances
// are in lengths of the direction, so they are metres only for a unit vector. The hit points into
// m_triangles and is valid only while that list is unchanged. With throughGlass set, panes do not
// stop the ray.
std::optional<HouseHit> GeneratedHouse::nearestHit(const glm::vec3& origin, const glm::vec3& direction,
                                                   bool throughGlass) const
{
    std::optional<HouseHit> best;
    for (const HouseTriangle& t : m_triangles) {
        if (throughGlass && t.part == HousePart::Glass) {
            continue;
        }
        // Möller-Trumbore.
        const glm::vec3 e1 = t.b - t.a, e2 = t.c - t.a;
        const glm::vec3 p = glm::cross(direction, e2);
        const float determinant = glm::dot(e1, p);
        // The determinant is near zero when the ray runs along the triangle's plane, and dividing
        // by it would blow up. Taking its absolute value accepts hits on both faces.
        if (std::abs(determinant) < 1e-12f) {
            continue;
        }
        const float inverse = 1.0f / determinant;
        const glm::vec3 s = origin - t.a;
        const float u = glm::dot(s, p) * inverse;
        if (u < 0.0f || u > 1.0f) {
            continue;
        }
        const glm::vec3 q = glm::cross(s, e1);
        const float v = glm::dot(direction, q) * inverse;
        if (v < 0.0f || u + v > 1.0f) {
            continue;
        }
        const float distance = glm::dot(e2, q) * inverse;
        // The lower limit, 0.1 mm for a unit direction, stops a ray that starts on a surface from
        // hitting that surface again. At equal distances the triangle listed first wins.
        if (distance > 1e-4f && (!best || distance < best->distance)) {
            best = HouseHit{distance, &t};
        }
    }
    return best;
}

// The mean colour of the ground weighted by area, so a small patch of another colour counts only
// for its share. Without any ground triangle the table's ground colour is returned.
glm::vec3 GeneratedHouse::groundAlbedo() const
{
    glm::dvec3 sum(0.0);
    double area = 0.0;
    for (const HouseTriangle& t : m_triangles) {
        if (t.part == HousePart::Ground) {
            // Half the length of the cross product of two edges is the triangle's area.
            const double a = 0.5 * glm::length(glm::cross(t.b - t.a, t.c - t.a));
            sum += glm::dvec3(t.albedo) * a;
            area += a;
        }
    }
    return area > 0.0 ? glm::vec3(sum / area) : linearAlbedo(HousePart::Ground);
}

glm::vec3 GeneratedHouse::linearAlbedo(HousePart part)
{
    const PartMaterial& m = Materials[int(part)];
    return {float(srgbToLinear(m.srgb[0])), float(srgbToLinear(m.srgb[1])), float(srgbToLinear(m.srgb[2]))};
}

float GeneratedHouse::roughness(HousePart part)
{
    return Materials[int(part)].roughness;
}

glm::vec3 GeneratedHouse::eye()
{
    return host(-500, -900, 420);
}

// The mirror image of eye() about the middle of the house: x = -500 and x = 900 are both 700
// inches from x = 200.
glm::vec3 GeneratedHouse::southEastEye()
{
    return host(Width + 500, -900, 420);
}

glm::vec3 GeneratedHouse::target()
{
    return host(Width / 2, Depth / 2, 120);
}

// Over the middle of the floor, 2.54 m above the ground and 20 inches below target().
glm::vec3 GeneratedHouse::lampPosition()
{
    return host(Width / 2, Depth / 2, 100);
}

// Writes a .gltf text file and a .bin buffer beside it, or, when the house has a source file,
// copies that file over the destination instead. On failure it returns false with the reason in
// error.
bool GeneratedHouse::writeGltf(const std::filesystem::path& file, std::string& error) const
{
    if (!m_source.empty()) {
        std::error_code failed;
        std::filesystem::copy_file(m_source, file, std::filesystem::copy_options::overwrite_existing, failed);
        if (failed) {
            error = "cannot copy " + m_source.string() + " to " + file.string() + ": " + failed.message();
            return false;
        }
        return true;
    }
    using nlohmann::json;
    // One primitive per part: positions, flat normals, texture coordinates and indices.
    std::vector<unsigned char> buffer;
    // Returns the offset at which the data starts, which a buffer view needs.
    const auto append = [&buffer](const void* data, std::size_t bytes) {
        const std::size_t offset = buffer.size();
        buffer.resize(offset + bytes);
        std::memcpy(buffer.data() + offset, data, bytes);
        return offset;
    };
    json views = json::array();
    json accessors = json::array();
    json primitives = json::array();
    json materials = json::array();
    std::map<HousePart, std::vector<HouseTriangle>> byPart;
    for (const HouseTriangle& t : m_triangles) {
        byPart[t.part].push_back(t);
    }
    for (const auto& [part, triangles] : byPart) {
        std::vector<float> positions, normals, uvs;
        std::vector<uint32_t> indices;
        // Starting beyond any coordinate of the house makes the first corner set both bounds. glTF
        // requires these bounds on position accessors.
        glm::vec3 low(1e30f), high(-1e30f);
        for (const HouseTriangle& t : triangles) {
            const glm::vec3 n = glm::normalize(glm::cross(t.b - t.a, t.c - t.a));
            for (const glm::vec3& p : {t.a, t.b, t.c}) {
                positions.insert(positions.end(), {p.x, p.y, p.z});
                normals.insert(normals.end(), {n.x, n.y, n.z});
                uvs.insert(uvs.end(), {p.x + p.z, p.y});
                low = glm::min(low, p);
                high = glm::max(high, p);
                // Corners are not shared between triangles, since each triangle brings its own
                // flat normal. The indices therefore simply count 0, 1, 2 and so on.
                indices.push_back(uint32_t(indices.size()));
            }
        }
        const auto view = [&](const void* data, std::size_t bytes) {
            // glTF wants accessors aligned to their component size. The four arrays written here
            // consist of 4-byte values, so padding would only be added after data of another size.
            while (buffer.size() % 4 != 0) {
                buffer.push_back(0);
            }
            const std::size_t offset = append(data, bytes);
            views.push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}});
            return int(views.size() - 1);
        };
        const std::size_t count = indices.size();
        const int position = view(positions.data(), positions.size() * 4);
        const int normal = view(normals.data(), normals.size() * 4);
        const int uv = view(uvs.data(), uvs.size() * 4);
        const int index = view(indices.data(), indices.size() * 4);
        // 5126 is glTF's code for 32-bit floats and 5125 the one for unsigned 32-bit integers, so
        // these must agree with the types of the vectors above.
        accessors.push_back({{"bufferView", position},
                             {"componentType", 5126},
                             {"count", count},
                             {"type", "VEC3"},
                             {"min", {low.x, low.y, low.z}},
                             {"max", {high.x, high.y, high.z}}});
        accessors.push_back({{"bufferView", normal}, {"componentType", 5126}, {"count", count}, {"type", "VEC3"}});
        accessors.push_back({{"bufferView", uv}, {"componentType", 5126}, {"count", count}, {"type", "VEC2"}});
        accessors.push_back({{"bufferView", index}, {"componentType", 5125}, {"count", count}, {"type", "SCALAR"}});
        // The four accessors just added are position, normal, texture coordinate and index, in
        // that order; the primitive below relies on it.
        const int first = int(accessors.size()) - 4;
        const PartMaterial& m = Materials[int(part)];
        // glTF colour factors are linear.
        // The roof is one sheet, seen from below where it overhangs the gables: both its sides are
        // drawn, as the reference's paths meet both.
        // The glass blends, both its sides drawn; so are the walls' where the room shows.
        const bool glass = part == HousePart::Glass;
        const bool twoSided = part == HousePart::Roof || glass || (part == HousePart::Wall && m_openWindows);
        materials.push_back({{"name", m.name},
                             {"doubleSided", twoSided},
                             {"alphaMode", glass ? "BLEND" : "OPAQUE"},
                             {"pbrMetallicRoughness",
                              {{"baseColorFactor",
                                {srgbToLinear(m.srgb[0]), srgbToLinear(m.srgb[1]), srgbToLinear(m.srgb[2]),
                                 glass ? GlassOpacity : 1.0}},
                               {"metallicFactor", 0.0},
                               {"roughnessFactor", m.roughness}}}});
        primitives.push_back({{"attributes", {{"POSITION", first}, {"NORMAL", first + 1}, {"TEXCOORD_0", first + 2}}},
                              {"indices", first + 3},
                              {"material", int(materials.size() - 1)}});
    }
    // The document names the buffer by its file name alone, so the two files must stay in the same
    // folder.
    const std::filesystem::path bin = std::filesystem::path(file).replace_extension(".bin");
    json document = {{"asset", {{"version", "2.0"}, {"generator", "Vistrel picture quality report"}}},
                     {"scene", 0},
                     {"scenes", {{{"nodes", {0}}}}},
                     {"nodes", {{{"mesh", 0}, {"name", "House"}}}},
                     {"meshes", {{{"primitives", primitives}}}},
                     {"materials", materials},
                     {"buffers", {{{"uri", bin.filename().string()}, {"byteLength", buffer.size()}}}},
                     {"bufferViews", views},
                     {"accessors", accessors}};
    std::ofstream binary(bin, std::ios::binary);
    binary.write(reinterpret_cast<const char*>(buffer.data()), std::streamsize(buffer.size()));
    std::ofstream text(file);
    text << document.dump(1);
    if (!binary || !text) {
        error = "cannot write " + file.string() + " and its buffer";
        return false;
    }
    return true;
}

} // namespace vistrel::bench::quality
