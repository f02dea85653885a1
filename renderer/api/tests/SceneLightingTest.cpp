// Scenes loaded from glTF files through the exported interface and seen in screenshots, as the
// application shows a generated house: glass of a blending material without a texture lets the
// wall behind it show through, a point light added inside a house (and switched into the world
// with the next world update) lights the ground in front of its open door at night, and the land
// beyond a textured ground goes on in the texture's colour once it has loaded.

#include "ApiTestSupport.h"
#include "ScreenshotSupport.h"

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vistrel::api_testing {
namespace {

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

// A PNG of `side` x `side` texels of one sRGB colour.
void writeSolidPng(const std::filesystem::path& file, std::array<unsigned char, 3> colour, unsigned side)
{
    std::vector<unsigned char> pixels;
    for (unsigned i = 0; i < side * side; ++i) {
        pixels.insert(pixels.end(), colour.begin(), colour.end());
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = side;
    image.height = side;
    image.format = PNG_FORMAT_RGB;
    std::filesystem::create_directories(file.parent_path());
    ASSERT_NE(png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), 0, nullptr), 0) << image.message;
}

// Writes a glTF file of the quads (one primitive per quad) with its buffer beside it.
void writeScene(const std::filesystem::path& file, const std::vector<SceneQuad>& quads,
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

class SceneLighting : public ScreenshotEngine {
protected:
    void SetUp() override
    {
        ScreenshotEngine::SetUp();
        command(L"r_captureResolution 64 48");
    }

    // Loads the scene as model 1 with one instance and waits until the world has switched to it.
    void load(const std::filesystem::path& file)
    {
        ASSERT_EQ(api.Vistrel_BeginUpdateWorld(handle), OK);
        ASSERT_EQ(api.Vistrel_CreateModelFromAssetFile(handle, 1, file.wstring().c_str()), OK) << lastError();
        ModelInstanceParams placement;
        ASSERT_EQ(api.Vistrel_AddModelInstance(handle, 1, 1, &placement), OK);
        ASSERT_EQ(api.Vistrel_UpdateWorld(handle, nullptr), OK);
        ASSERT_EQ(api.Vistrel_EndUpdateWorld(handle), OK);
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
        const std::filesystem::path file = vistrel::testing::runRoot() / "lighting" / name;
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

// A red wall seen through a pane of pale blue glass (a blending material of opacity 0.3, no
// texture) over its left half: the left half still shows the wall's red, a little paler, not the
// pane's colour as if it were opaque.
TEST_F(SceneLighting, GlassOfABlendingMaterialShowsTheWallBehindIt)
{
    const std::filesystem::path file = vistrel::testing::runRoot() / "lighting" / "glass.gltf";
    writeScene(file,
               {{{{{-4, -3, -1}, {4, -3, -1}, {4, 3, -1}, {-4, 3, -1}}}, 0},
                {{{{-4, -3, 0}, {0, -3, 0}, {0, 3, 0}, {-4, 3, 0}}}, 1}},
               {{{0.6f, 0.02f, 0.02f, 1.0f}, "OPAQUE"}, {{0.6f, 0.7f, 0.8f, 0.3f}, "BLEND"}});
    command(L"g_hour 12");
    load(file);
    look({0, 0, 3}, {0, 0, 0});
    const Image image = shoot("glass.png", 1);
    ASSERT_EQ(image.width, 64u);
    const auto glazed = pixel(image, 16, 24);
    const auto open = pixel(image, 48, 24);
    EXPECT_GT(open[0], open[1] + 40) << "the wall is red";
    EXPECT_GT(glazed[0], glazed[1] + 20) << "the wall shows red through the glass, not an opaque pane";
    EXPECT_GT(glazed[0], glazed[2] + 20);
}

// A house of four walls with an open door in its front wall, a ground before it, at night: a
// point light added inside lights the ground in front of the door through the opening.
TEST_F(SceneLighting, APointLightInsideAHouseLightsTheGroundThroughItsOpenDoor)
{
    const std::filesystem::path file = vistrel::testing::runRoot() / "lighting" / "house.gltf";
    // The house spans x and z from -2 to 2 and y from 0 to 2.5; the door is the gap between x = -0.5
    // and 0.5 in the front wall (z = 2), up to y = 2. Walls face outwards and are double-sided.
    writeScene(file,
               {{{{{-10, 0, 10}, {10, 0, 10}, {10, 0, -10}, {-10, 0, -10}}}, 0},
                {{{{-2, 0, 2}, {-0.5f, 0, 2}, {-0.5f, 2.5f, 2}, {-2, 2.5f, 2}}}, 1},
                {{{{0.5f, 0, 2}, {2, 0, 2}, {2, 2.5f, 2}, {0.5f, 2.5f, 2}}}, 1},
                {{{{-0.5f, 2, 2}, {0.5f, 2, 2}, {0.5f, 2.5f, 2}, {-0.5f, 2.5f, 2}}}, 1},
                {{{{2, 0, 2}, {2, 0, -2}, {2, 2.5f, -2}, {2, 2.5f, 2}}}, 1},
                {{{{2, 0, -2}, {-2, 0, -2}, {-2, 2.5f, -2}, {2, 2.5f, -2}}}, 1},
                {{{{-2, 0, -2}, {-2, 0, 2}, {-2, 2.5f, 2}, {-2, 2.5f, -2}}}, 1},
                {{{{-2, 2.5f, 2}, {2, 2.5f, 2}, {2, 2.5f, -2}, {-2, 2.5f, -2}}}, 1}},
               {{{0.5f, 0.5f, 0.5f, 1.0f}, "OPAQUE"}, {{0.5f, 0.5f, 0.5f, 1.0f}, "OPAQUE"}});
    command(L"g_hour 0");
    load(file);
    look({0, 4, 8}, {0, 0, 2});
    const Image dark = shoot("night.png", 1);

    LightParams light;
    light.x = 0.0f;
    light.y = 1.5f;
    light.z = 0.0f;
    light.red = light.green = light.blue = light.alpha = 255.0f;
    light.intensity = 2000.0f;
    light.lightDistribution = 1;
    light.lightShape = 1;
    light.rotation = {{1, 0, 0, 0, 1, 0, 0, 0, 1}};
    ASSERT_EQ(api.Vistrel_AddLight(handle, 1, &light), OK) << lastError();
    // The world keeps the light pending until its next buffer switch.
    ASSERT_EQ(api.Vistrel_UpdateWorld(handle, nullptr), OK);
    ASSERT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 4), OK);
    const Image lit = shoot("lamp.png", 2);
    ASSERT_EQ(lit.width, 64u);
    // The ground just in front of the door, in the light that falls out of it.
    const auto before = pixel(dark, 32, 40);
    const auto after = pixel(lit, 32, 40);
    EXPECT_GT(after[1], before[1] + 30) << "the lamp's light through the door on the ground";
}

// A ground of 20 x 20 metres textured in a red clay colour, seen from five metres up towards the
// horizon by day: the land the sky shows beyond its edge goes on in the texture's colour, neither
// as a near-white band (the colour of the ground's material before its texture loads is white) nor
// as the green land of a scene without a ground.
TEST_F(SceneLighting, TheLandBeyondATexturedGroundTakesTheTexturesColour)
{
    const std::filesystem::path folder = vistrel::testing::runRoot() / "lighting";
    // Large enough that it loads after the world has switched to the scene.
    writeSolidPng(folder / "clay.png", {150, 60, 40}, 2048);
    const std::filesystem::path file = folder / "land.gltf";
    writeScene(file, {{{{{-10, 0, 10}, {10, 0, 10}, {10, 0, -10}, {-10, 0, -10}}}, 0}},
               {{{1.0f, 1.0f, 1.0f, 1.0f}, "OPAQUE", "clay.png"}});
    command(L"g_hour 12");
    load(file);
    look({0, 5, 9}, {0, 5, -20});
    // The texture loads after the switch; the land follows it within a few frames.
    ASSERT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 8), OK);
    const Image image = shoot("land.png", 1);
    ASSERT_EQ(image.width, 64u);
    // Just below the horizon (row 24), well above the ground's far edge (some 14 rows below it).
    for (const unsigned row : {27u, 30u}) {
        const auto land = pixel(image, 32, row);
        EXPECT_GT(land[0], land[1] + 8) << "the land is the clay's red at row " << row;
        EXPECT_GT(land[0], land[2] + 8) << "the land is the clay's red at row " << row;
        EXPECT_LT(land[1], 170) << "the land is no near-white band at row " << row;
    }
}

} // namespace
} // namespace vistrel::api_testing
