#pragma once

// A reader of Mitsuba's serialized mesh file, as its published layout gives it (blocks of id
// 0x041C, version 4, a zlib stream each, the offset table and the block count at the end), for the
// tests of the scene export: what does not read back is reported as a test failure.

#include <gtest/gtest.h>
#include <zlib.h>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vistrel::renderer::capture::testing {

struct SerializedMesh {
    std::uint16_t id = 0;
    std::uint16_t version = 0;
    std::uint32_t flags = 0;
    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::uint64_t triangles = 0;
    std::vector<std::uint32_t> indices;
};

inline std::vector<std::uint8_t> inflateAll(const std::uint8_t* data, std::size_t size)
{
    z_stream stream{};
    EXPECT_EQ(inflateInit(&stream), Z_OK);
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    std::vector<std::uint8_t> out;
    int result = Z_OK;
    while (result == Z_OK) {
        std::uint8_t chunk[16384];
        stream.next_out = chunk;
        stream.avail_out = sizeof(chunk);
        result = inflate(&stream, Z_NO_FLUSH);
        out.insert(out.end(), chunk, chunk + (sizeof(chunk) - stream.avail_out));
    }
    EXPECT_EQ(result, Z_STREAM_END) << "each block is one whole zlib stream";
    inflateEnd(&stream);
    return out;
}

template <typename T>
T take(const std::vector<std::uint8_t>& bytes, std::size_t& at)
{
    T value{};
    if (at + sizeof(T) > bytes.size()) {
        ADD_FAILURE() << "the block ends early";
        at = bytes.size();
        return value;
    }
    std::memcpy(&value, bytes.data() + at, sizeof(T));
    at += sizeof(T);
    return value;
}

// Every mesh of the file; the vertex count is taken from the block, the index count from what
// is left after the vertices (the writer keeps a range's indices whole).
inline std::vector<SerializedMesh> readSerialized(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<SerializedMesh> meshes;
    if (bytes.size() < 4) {
        ADD_FAILURE() << "no block count";
        return meshes;
    }
    std::uint32_t count;
    std::memcpy(&count, bytes.data() + bytes.size() - 4, 4);
    if (std::size_t(count) * 8 > bytes.size() - 4) {
        ADD_FAILURE() << "an offset table of " << count << " blocks does not fit the file";
        return meshes;
    }
    const std::size_t table = bytes.size() - 4 - std::size_t(count) * 8;
    std::vector<std::uint64_t> offsets(count);
    std::memcpy(offsets.data(), bytes.data() + table, std::size_t(count) * 8);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t begin = offsets[i];
        const std::size_t end = i + 1 < count ? offsets[i + 1] : table;
        if (begin + 4 > end || end > table) {
            ADD_FAILURE() << "block " << i << " lies outside the blocks";
            return meshes;
        }
        SerializedMesh mesh;
        std::memcpy(&mesh.id, bytes.data() + begin, 2);
        std::memcpy(&mesh.version, bytes.data() + begin + 2, 2);
        const std::vector<std::uint8_t> block = inflateAll(bytes.data() + begin + 4, end - begin - 4);
        std::size_t at = 0;
        mesh.flags = take<std::uint32_t>(block, at);
        while (at < block.size() && block[at] != 0) {
            mesh.name += static_cast<char>(block[at++]);
        }
        ++at;
        const auto vertices = take<std::uint64_t>(block, at);
        mesh.triangles = take<std::uint64_t>(block, at);
        for (std::uint64_t v = 0; v < vertices; ++v) {
            mesh.positions.push_back(take<glm::vec3>(block, at));
        }
        for (std::uint64_t v = 0; v < vertices; ++v) {
            mesh.normals.push_back(take<glm::vec3>(block, at));
        }
        for (std::uint64_t v = 0; v < vertices; ++v) {
            mesh.uvs.push_back(take<glm::vec2>(block, at));
        }
        while (at + 4 <= block.size()) {
            mesh.indices.push_back(take<std::uint32_t>(block, at));
        }
        EXPECT_EQ(at, block.size());
        meshes.push_back(mesh);
    }
    return meshes;
}

} // namespace vistrel::renderer::capture::testing
