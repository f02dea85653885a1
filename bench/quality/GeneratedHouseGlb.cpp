// GeneratedHouse: a person's model read from a binary glTF file.
#include "GeneratedHouse.h"

#include <FreeImage.h>
#include <nlohmann/json.hpp>

#include <glm/geometric.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

namespace vistrel::bench::quality {

namespace {

using nlohmann::json;

// The part a material's name tells: the model's lawn, its walls' brick and plaster, its roof, its
// glass, its floors; the rest (furniture, doors, metal) is the rest of the house.
HousePart partOf(const std::string& name)
{
    // The name has to match exactly, capitals included: "glass" becomes Glass, while "Glass" or an
    // empty name falls to Door, which fromGlb makes opaque.
    static const std::map<std::string, HousePart> parts = {
        {"grass", HousePart::Ground},    {"brick", HousePart::Wall},  {"plaster", HousePart::Wall},
        {"roof_tiles", HousePart::Roof}, {"glass", HousePart::Glass}, {"floor_wood", HousePart::Floor}};
    const auto found = parts.find(name);
    return found == parts.end() ? HousePart::Door : found->second;
}

// Undoes the sRGB curve for a value from 0 to 1; 0.5 gives about 0.214.
double linearFromSrgb(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// What the helpers below share: the parsed JSON, whose indices and offsets they follow, and the
// bytes those offsets count from. Without a binary chunk `binary` stays empty, and a view of any
// length then comes back empty.
struct Glb {
    json document;
    std::vector<unsigned char> binary;
};

// The bytes of a buffer view; empty when it lies outside the binary chunk.
std::vector<unsigned char> viewBytes(const Glb& glb, std::size_t index)
{
    const json& views = glb.document.at("bufferViews");
    if (index >= views.size()) {
        return {};
    }
    const std::size_t offset = views[index].value("byteOffset", std::size_t(0));
    const std::size_t length = views[index].at("byteLength").get<std::size_t>();
    // The offset is checked before it is subtracted, since the unsigned difference would otherwise
    // wrap. With 100 bytes, offset 90 and length 20 fail, as 20 is more than the 10 left.
    if (offset > glb.binary.size() || length > glb.binary.size() - offset) {
        return {};
    }
    return {glb.binary.begin() + std::ptrdiff_t(offset), glb.binary.begin() + std::ptrdiff_t(offset + length)};
}

// An accessor's components as floats (positions) or whole numbers (indices): `width` a
// component per element; empty when its type is another or it lies outside its view.
template <typename T>
std::vector<T> accessorValues(const Glb& glb, std::size_t index, int width)
{
    // An index past the accessors or a missing field makes at() throw, which fromGlb turns into a
    // failed read; a component type not read here only gives an empty result.
    const json& accessor = glb.document.at("accessors").at(index);
    const std::size_t count = accessor.at("count").get<std::size_t>();
    const int type = accessor.at("componentType").get<int>();
    // Bytes per component: four for floats and 32-bit indices, two for 16-bit ones. Zero marks the
    // types refused below, such as 8-bit indices.
    const std::size_t size = type == 5126 || type == 5125 ? 4 : type == 5123 ? 2 : 0;
    const std::vector<unsigned char> bytes = viewBytes(glb, accessor.value("bufferView", std::size_t(0)));
    const std::size_t offset = accessor.value("byteOffset", std::size_t(0));
    if (size == 0 || offset > bytes.size() || count * width * size > bytes.size() - offset) {
        return {};
    }
    std::vector<T> values(count * std::size_t(width));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const unsigned char* at = bytes.data() + offset + i * size;
        if (type == 5126) {
            float f;
            // Copied rather than cast, as the bytes need not be aligned for the type read.
            std::memcpy(&f, at, 4);
            values[i] = T(f);
        } else if (type == 5125) {
            std::uint32_t u;
            std::memcpy(&u, at, 4);
            values[i] = T(u);
        } else {
            std::uint16_t u;
            std::memcpy(&u, at, 2);
            values[i] = T(u);
        }
    }
    return values;
}

// The linear mean colour and the mean alpha of an image of the file (an embedded PNG); white
// where it cannot be read.
glm::vec4 imageMean(const Glb& glb, std::size_t textureIndex)
{
    const json& textures = glb.document.at("textures");
    if (textureIndex >= textures.size()) {
        return glm::vec4(1.0f);
    }
    const std::size_t image = textures[textureIndex].at("source").get<std::size_t>();
    std::vector<unsigned char> png =
        viewBytes(glb, glb.document.at("images").at(image).at("bufferView").get<std::size_t>());
    // The memory stream reads from `png` itself, so the vector has to outlive
    // FreeImage_CloseMemory. When a step fails its handle is null, the later steps are skipped and
    // the size stays 0, which gives white.
    FIMEMORY* memory = FreeImage_OpenMemory(png.data(), DWORD(png.size()));
    FIBITMAP* loaded = memory ? FreeImage_LoadFromMemory(FIF_PNG, memory) : nullptr;
    FIBITMAP* rgba = loaded ? FreeImage_ConvertTo32Bits(loaded) : nullptr;
    glm::dvec4 sum(0.0);
    const unsigned width = rgba ? FreeImage_GetWidth(rgba) : 0, height = rgba ? FreeImage_GetHeight(rgba) : 0;
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            RGBQUAD c;
            FreeImage_GetPixelColor(rgba, x, y, &c);
            // Each pixel is decoded before it is added, so that the mean is one of light: half
            // black and half white gives 0.5, where decoding the encoded mean would give about
            // 0.214. Alpha is a coverage and is summed as it stands.
            sum += glm::dvec4(linearFromSrgb(c.rgbRed / 255.0), linearFromSrgb(c.rgbGreen / 255.0),
                              linearFromSrgb(c.rgbBlue / 255.0), c.rgbReserved / 255.0);
        }
    }
    if (rgba) {
        FreeImage_Unload(rgba);
    }
    if (loaded) {
        FreeImage_Unload(loaded);
    }
    if (memory) {
        FreeImage_CloseMemory(memory);
    }
    return width * height > 0 ? glm::vec4(sum / double(width * height)) : glm::vec4(1.0f);
}

} // namespace

// Checks the header, parses the JSON chunk, takes the binary chunk if there is one, turns the
// materials into plain values and then lists the triangles of all meshes. Problems found after the
// header check are thrown and become `error` in the handler at the end, so no half-read house gets
// out.
std::optional<GeneratedHouse> GeneratedHouse::fromGlb(const std::filesystem::path& file, std::string& error)
{
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Reads past the end give 0 instead of failing.
    const auto word = [&bytes](std::size_t at) {
        std::uint32_t value = 0;
        if (at + 4 <= bytes.size()) {
            std::memcpy(&value, bytes.data() + at, 4);
        }
        return value;
    };
    // The file's header takes 12 bytes and the first chunk's length and type 8 more, so the JSON
    // starts at byte 20, with its length at 12 and its type at 16.
    if (bytes.size() < 20 || word(0) != 0x46546C67u || word(16) != 0x4E4F534Au) {
        error = file.string() + ": not a binary glTF file";
        return std::nullopt;
    }
    Glb glb;
    try {
        const std::size_t length = word(12);
        if (20 + length > bytes.size()) {
            throw std::runtime_error("the JSON chunk runs past the file");
        }
        glb.document = json::parse(bytes.begin() + 20, bytes.begin() + 20 + std::ptrdiff_t(length));
        const std::size_t binaryAt = 20 + length;
        if (binaryAt + 8 <= bytes.size() && word(binaryAt + 4) == 0x004E4942u) {
            // A length that runs past the file is cut to what is there; views into the lost part
            // then come back empty. With 1000 bytes of JSON this chunk's head is at 1020 and its
            // data starts at 1028.
            const std::size_t binaryLength = std::min<std::size_t>(word(binaryAt), bytes.size() - binaryAt - 8);
            glb.binary.assign(bytes.begin() + std::ptrdiff_t(binaryAt + 8),
                              bytes.begin() + std::ptrdiff_t(binaryAt + 8 + binaryLength));
        }
        GeneratedHouse house(false);
        // The constructor is the generated house's own, so whatever triangles it made have to go
        // before the model's are added.
        house.m_triangles.clear();
        // Absolute, so that the path still holds if the working directory changes before the file
        // is used again.
        house.m_source = std::filesystem::absolute(file);
        struct Material {
            HousePart part;
            glm::vec3 albedo;
            float roughness;
            float opacity;
        };
        // Kept in the file's order, because primitives name their material by its index.
        std::vector<Material> materials;
        for (const json& m : glb.document.value("materials", json::array())) {
            const json pbr = m.value("pbrMetallicRoughness", json::object());
            const std::vector<float> factor = pbr.value("baseColorFactor", std::vector<float>{1, 1, 1, 1});
            glm::vec4 mean(1.0f);
            if (pbr.contains("baseColorTexture")) {
                mean = imageMean(glb, pbr["baseColorTexture"].at("index").get<std::size_t>());
            }
            const HousePart part = partOf(m.value("name", std::string()));
            // A missing factor counts as fully metal, the glTF default, and the albedo below then
            // becomes black.
            const float metal = pbr.value("metallicFactor", 1.0f);
            // A blended material's coverage: the factor's alpha times its image's.
            const float opacity = (factor.size() == 4 ? factor[3] : 1.0f) * mean.a;
            // The albedo is factor times mean image colour times the non-metal share: 0.8 x 0.5 x
            // (1 - 0) = 0.4. Only glass keeps its opacity; other parts get 1 whatever their alpha.
            materials.push_back(
                {part,
                 glm::vec3(factor.size() >= 3 ? glm::vec3(factor[0], factor[1], factor[2]) : glm::vec3(1))
                     * glm::vec3(mean) * (1.0f - metal),
                 pbr.value("roughnessFactor", 1.0f), part == HousePart::Glass ? opacity : 1.0f});
        }
        for (const json& mesh : glb.document.value("meshes", json::array())) {
            for (const json& primitive : mesh.at("primitives")) {
                // Only indexed triangle lists (mode 4) are read; strips, lines and meshes without
                // indices are passed over without an error.
                if (primitive.value("mode", 4) != 4 || !primitive.contains("indices")) {
                    continue;
                }
                const std::vector<float> positions =
                    accessorValues<float>(glb, primitive.at("attributes").at("POSITION").get<std::size_t>(), 3);
                const std::vector<std::uint32_t> indices =
                    accessorValues<std::uint32_t>(glb, primitive.at("indices").get<std::size_t>(), 1);
                const std::size_t materialIndex = primitive.value("material", std::size_t(0));
                if (materialIndex >= materials.size()) {
                    throw std::runtime_error("a primitive names a material the file does not hold");
                }
                const Material& material = materials[materialIndex];
                // Positions that could not be read leave 0 vertices, so the first index then
                // throws rather than reading past the array.
                const std::size_t vertices = positions.size() / 3;
                const auto vertex = [&](std::uint32_t i) {
                    return glm::vec3(positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]);
                };
                // One or two indices left over at the end make no triangle and are ignored.
                for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
                    if (indices[i] >= vertices || indices[i + 1] >= vertices || indices[i + 2] >= vertices) {
                        throw std::runtime_error("an index lies past its positions");
                    }
                    house.m_triangles.push_back({vertex(indices[i]), vertex(indices[i + 1]), vertex(indices[i + 2]),
                                                 material.part, material.albedo, material.roughness, material.opacity});
                }
            }
        }
        // A model whose primitives were all skipped counts as unreadable, so callers never get an
        // empty house.
        if (house.m_triangles.empty()) {
            throw std::runtime_error("no triangles");
        }
        return house;
    } catch (const std::exception& e) {
        error = file.string() + ": " + e.what();
        return std::nullopt;
    }
}

} // namespace vistrel::bench::quality
