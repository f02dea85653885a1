#pragma once

// Scenes of quads written as glTF files for the tests of the exported interface, loaded through
// it as the application loads a generated house, looked at from a given eye and photographed.

#include "ApiTestSupport.h"
#include "ScreenshotSupport.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace vistrel::api_testing {

// The running test's own folder below `kind` of the program's run folder, for the scenes and
// pictures it writes: the program's tests run side by side, and a file one test rewrote while
// another read it was read half written.
inline std::filesystem::path ownTestFolder(const std::string& kind)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    std::replace(name.begin(), name.end(), '/', '-');
    const std::filesystem::path folder = vistrel::testing::runRoot() / kind / name;
    std::filesystem::create_directories(folder);
    return folder;
}

struct Vertex {
    float x, y, z;
};

// A quad of the scene: four corners counter-clockwise seen from the side it faces, its material.
struct SceneQuad {
    std::array<Vertex, 4> corners;
    int material;
};

struct SceneMaterial {
    std::array<float, 4> colour; // linear, as glTF takes it; alpha the opacity
    const char* alphaMode;
    // A PNG beside the glTF file as the base colour texture, which the colour then tints.
    const char* texture = nullptr;
};

// A PNG of `side` x `side` texels, `channels` (3 or 4) bytes each, row by row from the top.
inline void writePng(const std::filesystem::path& file, const std::vector<unsigned char>& pixels, unsigned side,
                     unsigned channels)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = side;
    image.height = side;
    image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::filesystem::create_directories(file.parent_path());
    ASSERT_NE(png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), 0, nullptr), 0) << image.message;
}

// A PNG of `side` x `side` texels of one sRGB colour.
inline void writeSolidPng(const std::filesystem::path& file, std::array<unsigned char, 3> colour, unsigned side)
{
    std::vector<unsigned char> pixels;
    for (unsigned i = 0; i < side * side; ++i) {
        pixels.insert(pixels.end(), colour.begin(), colour.end());
    }
    writePng(file, pixels, side, 3);
}

// Writes a glTF file of the quads (one primitive per quad) with its buffer beside it.
inline void writeScene(const std::filesystem::path& file, const std::vector<SceneQuad>& quads,
                       const std::vector<SceneMaterial>& materials)
{
    std::string buffer;
    std::ostringstream views, accessors, primitives, json;
    const auto append = [&buffer](const void* data, std::size_t bytes) {
        const std::size_t offset = buffer.size();
        buffer.append(static_cast<const char*>(data), bytes);
        return offset;
    };
    for (std::size_t i = 0; i < quads.size(); ++i) {
        const auto& c = quads[i].corners;
        const float ux = c[1].x - c[0].x, uy = c[1].y - c[0].y, uz = c[1].z - c[0].z;
        const float vx = c[3].x - c[0].x, vy = c[3].y - c[0].y, vz = c[3].z - c[0].z;
        float n[3] = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        float positions[12], normals[12], uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        float low[3] = {1e30f, 1e30f, 1e30f}, high[3] = {-1e30f, -1e30f, -1e30f};
        for (int k = 0; k < 4; ++k) {
            const float p[3] = {c[k].x, c[k].y, c[k].z};
            for (int a = 0; a < 3; ++a) {
                positions[3 * k + a] = p[a];
                normals[3 * k + a] = n[a] / length;
                low[a] = std::min(low[a], p[a]);
                high[a] = std::max(high[a], p[a]);
            }
        }
        const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
        const std::size_t p = append(positions, sizeof positions), q = append(normals, sizeof normals);
        const std::size_t u = append(uvs, sizeof uvs), x = append(indices, sizeof indices);
        const std::size_t view = 4 * i;
        views << (i ? "," : "") << "{\"buffer\":0,\"byteOffset\":" << p << ",\"byteLength\":48},"
              << "{\"buffer\":0,\"byteOffset\":" << q << ",\"byteLength\":48},"
              << "{\"buffer\":0,\"byteOffset\":" << u << ",\"byteLength\":32},"
              << "{\"buffer\":0,\"byteOffset\":" << x << ",\"byteLength\":24}";
        accessors << (i ? "," : "") << "{\"bufferView\":" << view
                  << ",\"componentType\":5126,\"count\":4,\"type\":\"VEC3\",\"min\":[" << low[0] << "," << low[1] << ","
                  << low[2] << "],\"max\":[" << high[0] << "," << high[1] << "," << high[2] << "]},"
                  << "{\"bufferView\":" << view + 1 << ",\"componentType\":5126,\"count\":4,\"type\":\"VEC3\"},"
                  << "{\"bufferView\":" << view + 2 << ",\"componentType\":5126,\"count\":4,\"type\":\"VEC2\"},"
                  << "{\"bufferView\":" << view + 3 << ",\"componentType\":5125,\"count\":6,\"type\":\"SCALAR\"}";
        primitives << (i ? "," : "") << "{\"attributes\":{\"POSITION\":" << view << ",\"NORMAL\":" << view + 1
                   << ",\"TEXCOORD_0\":" << view + 2 << "},\"indices\":" << view + 3
                   << ",\"material\":" << quads[i].material << "}";
    }
    json << "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"mesh\":0}],"
         << "\"meshes\":[{\"primitives\":[" << primitives.str() << "]}],\"materials\":[";
    std::ostringstream textures, images;
    int textureCount = 0;
    for (std::size_t i = 0; i < materials.size(); ++i) {
        const auto& m = materials[i];
        json << (i ? "," : "") << "{\"name\":\"m" << i << "\",\"alphaMode\":\"" << m.alphaMode
             << "\",\"doubleSided\":true,\"pbrMetallicRoughness\":{\"baseColorFactor\":[" << m.colour[0] << ","
             << m.colour[1] << "," << m.colour[2] << "," << m.colour[3] << "],";
        if (m.texture) {
            json << "\"baseColorTexture\":{\"index\":" << textureCount << "},";
            textures << (textureCount ? "," : "") << "{\"source\":" << textureCount << "}";
            images << (textureCount ? "," : "") << "{\"uri\":\"" << m.texture << "\"}";
            ++textureCount;
        }
        json << "\"metallicFactor\":0,\"roughnessFactor\":0.9}}";
    }
    if (textureCount > 0) {
        json << "],\"textures\":[" << textures.str() << "],\"images\":[" << images.str();
    }
    const std::filesystem::path bin = std::filesystem::path(file).replace_extension(".bin");
    json << "],\"buffers\":[{\"uri\":\"" << bin.filename().string() << "\",\"byteLength\":" << buffer.size()
         << "}],\"bufferViews\":[" << views.str() << "],\"accessors\":[" << accessors.str() << "]}";
    writeFile(bin, buffer);
    writeFile(file, json.str());
}

// An engine taking screenshots of a loaded scene, its pictures kept in the run's scenes folder.
class SceneScreenshotEngine : public ScreenshotEngine {
protected:
    // Commits the scene as model 1 with one instance, as a host script does: the world switches
    // to it in a later frame.
    void commit(const std::filesystem::path& file)
    {
        ASSERT_EQ(api.Vistrel_BeginUpdateWorld(handle), OK);
        ASSERT_EQ(api.Vistrel_CreateModelFromAssetFile(handle, 1, file.wstring().c_str()), OK) << lastError();
        ModelInstanceParams placement;
        ASSERT_EQ(api.Vistrel_AddModelInstance(handle, 1, 1, &placement), OK);
        ASSERT_EQ(api.Vistrel_UpdateWorld(handle, nullptr), OK);
        ASSERT_EQ(api.Vistrel_EndUpdateWorld(handle), OK);
    }

    // Commits the scene and waits until the world has switched to it.
    void load(const std::filesystem::path& file)
    {
        commit(file);
        ASSERT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 4), OK);
    }

    // Looks from `eye` towards `target` (y up) with a horizontal field of view of 60 degrees.
    void look(Vertex eye, Vertex target)
    {
        float f[3] = {target.x - eye.x, target.y - eye.y, target.z - eye.z};
        const float fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
        for (float& v : f) {
            v /= fl;
        }
        // Right = f x up, up' = right x f; the camera looks down its -z.
        float r[3] = {-f[2], 0.0f, f[0]};
        const float rl = std::sqrt(r[0] * r[0] + r[2] * r[2]);
        r[0] /= rl;
        r[2] /= rl;
        const float u[3] = {r[1] * f[2] - r[2] * f[1], r[2] * f[0] - r[0] * f[2], r[0] * f[1] - r[1] * f[0]};
        // The rotation's columns: right, up, -forward; as a quaternion.
        const float m00 = r[0], m11 = u[1], m22 = -f[2];
        const float w = std::sqrt(std::max(0.0f, 1.0f + m00 + m11 + m22)) * 0.5f;
        const float x = (u[2] - (-f[1])) / (4.0f * w), y = (-f[0] - r[2]) / (4.0f * w), z = (r[1] - u[0]) / (4.0f * w);
        // The record's fields set directly (its member functions are not reached through dlopen).
        CameraParams camera;
        camera.position[0] = eye.x;
        camera.position[1] = eye.y;
        camera.position[2] = eye.z;
        const float quaternion[4] = {x, y, z, w};
        std::memcpy(camera.orientation, quaternion, sizeof quaternion);
        camera.fieldOfViewType = CameraParams::HORIZONTAL;
        camera.fieldOfView = 60.0f * 3.14159265f / 180.0f;
        camera.twoPoint = false;
        camera.setFields =
            CameraParams::POSITION | CameraParams::ORIENTATION | CameraParams::FIELD_OF_VIEW | CameraParams::TWO_POINT;
        ASSERT_EQ(api.Vistrel_SetCamera(handle, &camera, CAMERA_TRANSITION_NONE, nullptr), OK);
    }

    Image shoot(const char* name, size_t count)
    {
        const std::filesystem::path file = vistrel::testing::runRoot() / "scenes" / name;
        std::filesystem::remove(file);
        EXPECT_EQ(screenshot(file), OK);
        EXPECT_EQ(waitForResults(count).size(), count);
        return readPng(file);
    }

    static std::array<int, 3> pixel(const Image& image, unsigned x, unsigned y)
    {
        const std::size_t i = 4 * (std::size_t(y) * image.width + x);
        return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
    }
};

} // namespace vistrel::api_testing
