/*
 * Exports the built-in keyframe camera model as a glTF 2.0 pair: JSON in camera.gltf and raw
 * vertex and index data in camera.bin. Each index group becomes one primitive with its own
 * material, four buffer views and four accessors. The JSON fragments and the binary buffer grow
 * together in one loop, because the fragments refer to byte offsets and to positions in the lists.
 * Files are opened only after the whole model has been converted.
 */
#include "capture/CameraModelFile.h"
#include "capture/KeyframeRenderable.h"

#include "rl/auxrenderables/AuxRenderableData.h"
#include "world/materials/Material.h"

#include <glm/common.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace vistrel::renderer::capture {

namespace {

// Copies the raw bytes of the values to the end of the buffer and returns the offset where they
// begin. T has to be trivially copyable because of the memcpy.
template <typename T>
size_t append(std::vector<uint8_t>& bytes, const T* values, size_t count)
{
    const size_t offset = bytes.size();
    bytes.resize(offset + count * sizeof(T));
    std::memcpy(bytes.data() + offset, values, count * sizeof(T));
    return offset;
}

// Model files hold linear colour factors; the model's colours are the ones read back.
float linearFromSrgb(float c)
{
    // Dark values use the straight segment and the rest the power curve: 0.04 gives about 0.0031
    // and 0.5 about 0.214.
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

} // namespace

void writeCameraModelFile(const std::filesystem::path& folder)
{
    const std::shared_ptr<rl::auxrenderables::AuxRenderableData> model = KeyframeRenderable::createCameraModel();
    const std::vector<glm::vec3>& positions = model->getVertices();
    std::vector<glm::vec3> normals;
    for (const PackedUnitVec3& normal : model->getNormals()) {
        normals.push_back(normal.unpack());
    }
    const std::vector<glm::vec2>& uvs = model->getUVs();
    const std::vector<uint32_t>& indices = model->getIndices();
    const size_t vertexCount = positions.size();
    // The loop below offsets all three arrays by the same vertex numbers, so a shorter one would
    // be read past its end.
    if (normals.size() != vertexCount || uvs.size() != vertexCount) {
        throw std::logic_error("the camera model has a normal and a texture coordinate for every vertex");
    }

    // Each index group its own primitive over the vertices it uses, so that the file holds every
    // vertex once.
    std::vector<uint8_t> buffer;
    std::ostringstream primitives;
    std::ostringstream materials;
    std::ostringstream views;
    std::ostringstream accessors;
    const auto& groups = model->getIndexGroups();
    for (size_t g = 0; g < groups.size(); ++g) {
        // With no indices, min_element and max_element would return the end of the range, which
        // must not be dereferenced.
        if (groups[g].indexCount == 0) {
            throw std::logic_error("every index group of the camera model has triangles");
        }
        const auto first = indices.begin() + groups[g].firstIndex;
        const auto last = first + groups[g].indexCount;
        // The group takes the whole range from its lowest to its highest vertex, and its indices
        // are rebased to it: 10, 12, 11 give a count of 3 and the indices 0, 2, 1.
        const uint32_t low = *std::min_element(first, last);
        const uint32_t high = *std::max_element(first, last);
        const size_t count = high - low + 1;
        std::vector<uint32_t> own;
        for (auto index = first; index != last; ++index) {
            own.push_back(*index - low);
        }
        // The bounds start from a real vertex, since starting from zero would stretch them to the
        // origin. glTF requires them on the position accessor.
        glm::vec3 lowest = positions[low];
        glm::vec3 highest = positions[low];
        for (size_t v = low; v <= high; ++v) {
            lowest = glm::min(lowest, positions[v]);
            highest = glm::max(highest, positions[v]);
        }
        // Braced initialisers run left to right, which fixes the order in the buffer. A first
        // group of 3 vertices and 3 indices puts positions at 0, normals at 36, texture
        // coordinates at 72 and indices at 96, and the next group begins at 108. All components
        // are 4 bytes wide, so every offset stays a multiple of 4, as glTF's alignment needs.
        const std::array<std::pair<size_t, size_t>, 4> parts = {
            std::make_pair(append(buffer, positions.data() + low, count), count * sizeof(glm::vec3)),
            std::make_pair(append(buffer, normals.data() + low, count), count * sizeof(glm::vec3)),
            std::make_pair(append(buffer, uvs.data() + low, count), count * sizeof(glm::vec2)),
            std::make_pair(append(buffer, own.data(), own.size()), own.size() * sizeof(uint32_t))};
        // Views and accessors share their numbering, four to a group: group 1 owns 4 to 7, with
        // its indices in 7. Changing the number of parts means changing this factor and the
        // references below.
        const size_t view = 4 * g;
        for (size_t part = 0; part < parts.size(); ++part) {
            // Only the very first view of the file goes without a leading comma; part 3, the
            // indices, gets a different target from the vertex data.
            views << (view + part == 0 ? "" : ",") << R"({"buffer":0,"byteOffset":)" << parts[part].first
                  << R"(,"byteLength":)" << parts[part].second << R"(,"target":)" << (part == 3 ? 34963 : 34962) << "}";
        }
        const char* comma = g == 0 ? "" : ",";
        accessors << comma << R"({"bufferView":)" << view << R"(,"componentType":5126,"count":)" << count
                  << R"(,"type":"VEC3","min":[)" << lowest.x << "," << lowest.y << "," << lowest.z << R"(],"max":[)"
                  << highest.x << "," << highest.y << "," << highest.z << "]},"
                  << R"({"bufferView":)" << view + 1 << R"(,"componentType":5126,"count":)" << count
                  << R"(,"type":"VEC3"},)"
                  << R"({"bufferView":)" << view + 2 << R"(,"componentType":5126,"count":)" << count
                  << R"(,"type":"VEC2"},)"
                  << R"({"bufferView":)" << view + 3 << R"(,"componentType":5125,"count":)" << own.size()
                  << R"(,"type":"SCALAR"})";
        primitives << comma << R"({"attributes":{"POSITION":)" << view << R"(,"NORMAL":)" << view + 1
                   << R"(,"TEXCOORD_0":)" << view + 2 << R"(},"indices":)" << view + 3 << R"(,"material":)" << g
                   << R"(,"mode":4})";
        // Materials are matched to groups by position, and at() throws if there are fewer
        // materials than groups. Alpha is written as it is, since only the colour channels are
        // converted.
        const world::MaterialParams& material = model->defaultMaterials.at(g)->getParams();
        materials << comma << R"({"name":"camera)" << g << R"(","doubleSided":true,"pbrMetallicRoughness":{)"
                  << R"("baseColorFactor":[)" << linearFromSrgb(material.albedoColor.r) << ","
                  << linearFromSrgb(material.albedoColor.g) << "," << linearFromSrgb(material.albedoColor.b) << ","
                  << material.albedoColor.a << R"(],"metallicFactor":0,"roughnessFactor":)" << material.roughness
                  << R"(},"extensions":{"VTL_material":{"specular":)" << material.specular << "}}}";
    }

    // An existing folder is accepted, and files of the same names in it are overwritten.
    std::filesystem::create_directories(folder);
    std::ofstream bin(folder / "camera.bin", std::ios::binary | std::ios::trunc);
    bin.write(reinterpret_cast<const char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
    std::ofstream gltf(folder / "camera.gltf", std::ios::trunc);
    // The byteLength written here has to equal the size of camera.bin, and the relative uri means
    // both files must stay in the same folder.
    gltf << R"({"asset":{"version":"2.0","generator":"vistrel-make-camera-model"},"extensionsUsed":["VTL_material"],)"
         << R"("scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0,"name":"KeyframeCamera"}],)"
         << R"("meshes":[{"primitives":[)" << primitives.str() << "]}],"
         << R"("materials":[)" << materials.str() << "],"
         << R"("buffers":[{"byteLength":)" << buffer.size() << R"(,"uri":"camera.bin"}],)"
         << R"("bufferViews":[)" << views.str() << "],"
         << R"("accessors":[)" << accessors.str() << "]}\n";
    // A stream that failed to open also tests false here, so no separate check is needed after
    // opening.
    if (!bin || !gltf) {
        throw std::runtime_error("the camera model could not be written into " + folder.string());
    }
}

} // namespace vistrel::renderer::capture
