/*
 * Writes the gizmo shapes as glTF text files, one per entry of a fixed table that pairs a file
 * name with the function building its mesh. `writeGizmoModelFiles` walks the table;
 * `writeModelFile` checks one mesh, packs its vertex streams and indices into a single byte buffer
 * and embeds that as base64, so a model needs no second file. Views, accessors, primitives and
 * materials refer to each other by index, so the order of the appends must match the numbers
 * written in the JSON.
 */
#include "editing/placeholder/GizmoModelFiles.h"

#include "editing/placeholder/GizmoMeshes.h"

#include "rl/auxrenderables/AuxRenderableData.h"

#include "foundation/math/PackedUnitVec3.h"

#include <glm/common.hpp>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace vistrel::renderer::editing::placeholder {

namespace {

// Three bytes become four digits. At the end `left` may be 1 or 2, and the missing digits become
// `=`: a single byte 255 gives the word 0xFF0000, digits 63 and 48, hence `/w==`. Empty input
// gives empty text.
std::string base64(const std::vector<std::uint8_t>& bytes)
{
    static constexpr char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t left = bytes.size() - i;
        const std::uint32_t word = std::uint32_t(bytes[i]) << 16 | (left > 1 ? std::uint32_t(bytes[i + 1]) << 8 : 0u)
                                   | (left > 2 ? std::uint32_t(bytes[i + 2]) : 0u);
        for (size_t k = 0; k < 4; ++k) {
            text += k <= left ? Digits[(word >> (18 - 6 * k)) & 63u] : '=';
        }
    }
    return text;
}

// Appends the values to the buffer; their byte offset there.
template <typename T>
size_t append(std::vector<std::uint8_t>& buffer, const std::vector<T>& values)
{
    // Taken before the buffer grows, so it is where the new values start. The raw copy below needs
    // a trivially copyable T.
    const size_t offset = buffer.size();
    buffer.resize(offset + values.size() * sizeof(T));
    if (!values.empty()) {
        std::memcpy(buffer.data() + offset, values.data(), values.size() * sizeof(T));
    }
    return offset;
}

// The arrow and the ring along and about the world axis `Axis` (0 X, 1 Y, 2 Z).
template <int Axis>
std::shared_ptr<rl::auxrenderables::AuxRenderableData> arrow()
{
    glm::vec3 axis(0.0f);
    axis[Axis] = 1.0f;
    return makeArrowData(axis);
}
template <int Axis>
std::shared_ptr<rl::auxrenderables::AuxRenderableData> ring()
{
    glm::vec3 axis(0.0f);
    axis[Axis] = 1.0f;
    return makeRingData(axis);
}

} // namespace

const std::vector<GizmoModel>& gizmoModels()
{
    // The scale handles are the arrows' shape, drawn smaller.
    static const std::vector<GizmoModel> models = {
        {gizmomodels::CentralDotAndRing, makeCircleData},
        {gizmomodels::TranslateX, arrow<0>},
        {gizmomodels::TranslateY, arrow<1>},
        {gizmomodels::TranslateZ, arrow<2>},
        {gizmomodels::RotateX, ring<0>},
        {gizmomodels::RotateY, ring<1>},
        {gizmomodels::RotateZ, ring<2>},
        {gizmomodels::ScaleX, arrow<0>},
        {gizmomodels::ScaleY, arrow<1>},
        {gizmomodels::ScaleZ, arrow<2>},
        {gizmomodels::GroupRotation, makeMarkerData},
    };
    return models;
}

void writeModelFile(const rl::auxrenderables::AuxRenderableData& data, const std::filesystem::path& file)
{
    const std::vector<glm::vec3>& positions = data.getVertices();
    const size_t count = positions.size();
    std::vector<glm::vec3> normals;
    for (const PackedUnitVec3& normal : data.getNormals()) {
        normals.push_back(normal.unpack());
    }
    // One `count` is written into all three vertex accessors, so the streams must have equal
    // lengths.
    if (count == 0 || normals.size() != count || data.getUVs().size() != count) {
        throw std::invalid_argument("a model needs vertices, each with a normal and a texture coordinate: "
                                    + file.string());
    }
    // glTF requires these bounds on the position accessor. They start from a real vertex, since
    // zero could widen the box: the X arrow begins at x = 0.15, not at 0.
    glm::vec3 lowest = positions.front();
    glm::vec3 highest = positions.front();
    for (const glm::vec3& p : positions) {
        lowest = glm::min(lowest, p);
        highest = glm::max(highest, p);
    }

    // Views 0 to 2 the vertex streams, shared by every primitive; then one view of indices per group.
    std::vector<std::uint8_t> buffer;
    std::ostringstream views;
    std::ostringstream accessors;
    // Offset 0 marks the first view, which takes no comma. This relies on the positions being
    // appended first and not being empty.
    const auto view = [&views](size_t offset, size_t bytes, int target) {
        views << (offset == 0 ? "" : ",") << R"({"buffer":0,"byteOffset":)" << offset << R"(,"byteLength":)" << bytes
              << R"(,"target":)" << target << "}";
    };
    view(append(buffer, positions), count * sizeof(glm::vec3), 34962);
    view(append(buffer, normals), count * sizeof(glm::vec3), 34962);
    view(append(buffer, data.getUVs()), count * sizeof(glm::vec2), 34962);
    accessors << R"({"bufferView":0,"componentType":5126,"count":)" << count << R"(,"type":"VEC3","min":[)" << lowest.x
              << "," << lowest.y << "," << lowest.z << R"(],"max":[)" << highest.x << "," << highest.y << ","
              << highest.z << "]},"
              << R"({"bufferView":1,"componentType":5126,"count":)" << count << R"(,"type":"VEC3"},)"
              << R"({"bufferView":2,"componentType":5126,"count":)" << count << R"(,"type":"VEC2"})";
    std::ostringstream primitives;
    std::ostringstream materials;
    const std::vector<std::uint32_t>& indices = data.getIndices();
    const auto& groups = data.getIndexGroups();
    for (size_t g = 0; g < groups.size(); ++g) {
        // Checked before the iterators below are formed, which must stay within `indices`; the sum
        // is made in `size_t` so that narrower fields do not wrap.
        if (groups[g].indexCount == 0 || groups[g].firstIndex + size_t(groups[g].indexCount) > indices.size()) {
            throw std::invalid_argument("every index group of a model has triangles: " + file.string());
        }
        const auto first = indices.begin() + groups[g].firstIndex;
        const std::vector<std::uint32_t> own(first, first + groups[g].indexCount);
        // Group g gets view and accessor 3 + g. For the circle, 196 vertices fill 2352, 2352 and
        // 1568 bytes, so group 0 starts at byte 6272 and, with 288 indices of 4 bytes, group 1 at
        // 7424.
        view(append(buffer, own), own.size() * sizeof(std::uint32_t), 34963);
        const char* comma = g == 0 ? "" : ",";
        accessors << R"(,{"bufferView":)" << 3 + g << R"(,"componentType":5125,"count":)" << own.size()
                  << R"(,"type":"SCALAR"})";
        primitives << comma << R"({"attributes":{"POSITION":0,"NORMAL":1,"TEXCOORD_0":2},"indices":)" << 3 + g
                   << R"(,"material":)" << g << "}";
        // The handles put on their own looks; the file's colour is plain white.
        materials << comma << R"({"name":"group)" << g
                  << R"(","doubleSided":true,"pbrMetallicRoughness":{"baseColorFactor":[1,1,1,1],)"
                  << R"("metallicFactor":0,"roughnessFactor":1}})";
    }

    // The mesh checks are all done by now, so a rejected mesh leaves an existing file untouched.
    // The stream would not create missing folders itself.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::trunc);
    out << R"({"asset":{"version":"2.0","generator":"vistrel-make-gizmo-models"},)"
        << R"("scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0,"name":")" << file.stem().string() << R"("}],)"
        << R"("meshes":[{"primitives":[)" << primitives.str() << "]}],"
        << R"("materials":[)" << materials.str() << "],"
        << R"("buffers":[{"byteLength":)" << buffer.size() << R"(,"uri":"data:application/octet-stream;base64,)"
        << base64(buffer) << R"("}],)"
        << R"("bufferViews":[)" << views.str() << "],"
        << R"("accessors":[)" << accessors.str() << "]}\n";
    // Closing flushes the last bytes, so the test after it catches a late write error as well as a
    // failed open.
    out.close();
    if (!out) {
        throw std::runtime_error("the model could not be written: " + file.string());
    }
}

// An exception from one model ends the loop; the files written before it stay.
void writeGizmoModelFiles(const std::filesystem::path& modelFolder)
{
    for (const GizmoModel& model : gizmoModels()) {
        writeModelFile(*model.make(), modelFolder / model.file);
    }
}

} // namespace vistrel::renderer::editing::placeholder
