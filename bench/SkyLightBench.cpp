// The sky's light on open ground beside the sun's, through the renderer's exported interface, at
// the Low, default and High detail levels, beside a published clear sky. The scene of the
// rendering test (renderer/rl/tests/SkyLightMeasure.h): a plate 2.5 m over a grey floor of albedo
// 0.2 (40 m wide, the land the sky takes below its horizon) shades a spot of it from the sun; a
// camera looks straight down on the spot. Each still is written in linear light (OpenEXR, the
// scene's light before exposure and tone mapping) and measured there: sky/sun is the spot's light
// over the sunlit floor's less the spot's, the sky's irradiance on level ground over the sun's
// ("DHI / (DNI sin h)"). Beside it, Bird and Hulstrom's clear sky (1981, quality/ClearSky) for the
// same sun and ground.
// Prints one row per sun height (20, 45, 57.75 and 65 degrees) and each level's spread.
//
//   build/bench/bench_sky_light [--size N] [--albedo A] [--out DIR]
//
// --albedo gives the floor (and so the sky's land, and Bird and Hulstrom's ground) another albedo.
// No display is needed (the renderer draws into a headless surface). The build tree is found
// beside the program.

#include "HeadlessRendering.h"
#include "SkyLightMeasure.h"
#include "quality/ClearSky.h"
#include "quality/FloatImage.h"

#include "CameraParams.h"
#include "TimeData.h"
#include "Vistrel.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace vistrel::skylight;

constexpr double Elevations[] = {20.0, 45.0, 57.75, 65.0};

struct Level {
    const char* name;
    int sysSpec;
};
constexpr Level Levels[] = {{"Low", 0}, {"default", 2}, {"High", 3}};

fs::path buildFolder()
{
    return fs::canonical("/proc/self/exe").parent_path().parent_path();
}

std::atomic<bool> g_switched{false};
std::atomic<int> g_screenshot{-1};

// A box from `low` to `high`, its faces turned out.
void addBox(const glm::vec3& low, const glm::vec3& high, std::vector<VertexBufferApi>& positions,
            std::vector<NormalBufferApi>& normals, std::vector<UvBufferApi>& uvs, std::vector<uint32_t>& indices)
{
    for (int axis = 0; axis < 3; ++axis) {
        for (const float side : {-1.0f, 1.0f}) {
            const glm::vec3 normal = side * glm::vec3(axis == 0, axis == 1, axis == 2);
            const glm::vec3 u(axis == 1, axis == 2, axis == 0);
            const glm::vec3 v = glm::cross(normal, u);
            const glm::vec3 centre = (low + high) * 0.5f + normal * (high - low) * 0.5f;
            const glm::vec3 half = (high - low) * 0.5f;
            const auto first = uint32_t(positions.size());
            for (const glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
                const glm::vec3 p = centre + u * half * corner.x + v * half * corner.y;
                positions.push_back({p.x, p.y, p.z});
                normals.push_back({normal.x, normal.y, normal.z});
                uvs.push_back({corner.x * 0.5f + 0.5f, corner.y * 0.5f + 0.5f});
            }
            indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        }
    }
}

bool addModel(IVistrel* handle, uint32_t model, const glm::vec3& low, const glm::vec3& high)
{
    std::vector<VertexBufferApi> positions;
    std::vector<NormalBufferApi> normals;
    std::vector<UvBufferApi> uvs;
    std::vector<uint32_t> indices;
    addBox(low, high, positions, normals, uvs, indices);
    const MaterialIndexGroupApi group{0, uint32_t(indices.size()), 1, 0xFFFFFFFF, 0, 0xFFFFFFFF};
    ModelGeometryParams geometry;
    geometry.vertexBuffer = positions.data();
    geometry.vertexBufferSize = positions.size();
    geometry.normalBuffer = normals.data();
    geometry.normalBufferSize = normals.size();
    geometry.uvBuffer = uvs.data();
    geometry.uvBufferSize = uvs.size();
    geometry.indexBuffer = indices.data();
    geometry.indexBufferSize = indices.size();
    geometry.materialIndexBuffer = &group;
    geometry.materialIndexBufferSize = 1;
    const ModelInstanceParams placement;
    return Vistrel_CreateModelFromGeometry(handle, model, &geometry) == OK
           && Vistrel_AddModelInstance(handle, model, 1, &placement) == OK;
}

bool command(IVistrel* handle, const std::string& line)
{
    return Vistrel_ExecuteConsoleCommand(handle, std::wstring(line.begin(), line.end()).c_str(), true) == OK;
}

// One level's renderer over the open ground: the still under each sun height into `out`, measured;
// empty with a message on failure.
std::vector<SpotLight> measureLevel(const Level& level, int size, float albedo, const fs::path& out, std::string& error)
{
    const std::wstring root = (buildFolder() / "VistrelStudio.app" / "Contents").wstring() + L"/";
    IVistrel* handle = nullptr;
    g_switched = false;
    if (Vistrel_Initialize_WithRawInitParams(&handle, 0, root.c_str(), nullptr, 0) != OK) {
        error = "the renderer did not start";
        return {};
    }
    const auto fail = [&](const std::string& why) {
        error = why;
        Vistrel_Uninitialize(&handle);
        return std::vector<SpotLight>{};
    };
    if (startHeadlessRendering(handle, size, size) != OK) {
        return fail("the renderer did not start rendering");
    }
    if (!command(handle, "sys_spec " + std::to_string(level.sysSpec))) {
        return fail("the renderer refused the detail level");
    }
    // The clear sky of the measure, without the height fog and the bloom.
    for (const char* line :
         {"r_cloudDensity 0", "r_cloudCirrusAmount 0", "r_cloudContrails 0", "r_fog 0", "r_bloomIntensity 0"}) {
        if (!command(handle, line)) {
            return fail(std::string("the renderer refused \"") + line + "\"");
        }
    }
    if (!command(handle, "r_captureResolution " + std::to_string(size) + " " + std::to_string(size))) {
        return fail("the renderer refused the capture's resolution");
    }
    ApiMaterialParams ground;
    const float colour = srgbColour(albedo);
    ground.diffuseColor = {{colour, colour, colour, 1.0f}};
    ground.roughness = 1.0f;
    const ApiTextureParams noTextures;
    const float w = FloorHalfWidth, side = 0.5f * PlateSide;
    if (Vistrel_BeginUpdateWorld(handle) != OK || Vistrel_AddMaterial(handle, 1, &ground, &noTextures) != OK
        || !addModel(handle, 1, glm::vec3(-w, -0.1f, -w), glm::vec3(w, 0.0f, w))
        || !addModel(handle, 2, glm::vec3(-side, PlateHeight - 0.5f * PlateThickness, -side),
                     glm::vec3(side, PlateHeight + 0.5f * PlateThickness, side))
        || Vistrel_UpdateWorld(handle, [](int) { g_switched = true; }) != OK || Vistrel_EndUpdateWorld(handle) != OK) {
        return fail("the renderer refused the open ground");
    }
    const auto started = std::chrono::steady_clock::now();
    while (!g_switched && std::chrono::steady_clock::now() - started < std::chrono::minutes(2)) {
        Vistrel_WaitForNumFramesRendered(handle, 1);
    }
    if (!g_switched) {
        return fail("the open ground did not reach the renderer within two minutes");
    }
    std::vector<SpotLight> spots;
    for (const double elevation : Elevations) {
        const glm::vec3 sun = towardsSun(elevation);
        TimeData date;
        date.sunMode = SUN_FROM_VECTOR;
        date.sunDirection[0] = sun.x;
        date.sunDirection[1] = sun.y;
        date.sunDirection[2] = sun.z;
        if (Vistrel_SetFullDate(handle, &date) != OK) {
            return fail("the renderer refused the sun");
        }
        // Straight down on the spot, +x to the right and -z up in the picture.
        const glm::vec3 eye = spotCentre(elevation) + glm::vec3(0.0f, CameraHeight, 0.0f);
        const glm::quat orientation = glm::quat_cast(
            glm::mat3(glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
        CameraParams camera;
        camera.setPosition(eye.x, eye.y, eye.z);
        camera.setOrientationQuat(orientation.w, orientation.x, orientation.y, orientation.z);
        camera.setFieldOfView(CameraParams::HORIZONTAL, fieldOfView());
        camera.setTwoPoint(false);
        camera.setAutoexposure(false);
        if (Vistrel_SetCamera(handle, &camera, CAMERA_TRANSITION_NONE, nullptr) != OK) {
            return fail("the renderer refused the camera");
        }
        // The sky box and the shadows follow the new sun.
        Vistrel_WaitForNumFramesRendered(handle, 30);
        char name[64];
        std::snprintf(name, sizeof name, "%s-%05.2f.exr", level.name, elevation);
        const fs::path exr = fs::absolute(out / name);
        fs::remove(exr);
        g_screenshot = -1;
        if (Vistrel_StartScreenshotCapturing(
                handle, exr.wstring().c_str(), [](int result) { g_screenshot = result; }, nullptr)
            != OK) {
            return fail("the renderer refused the screenshot");
        }
        const auto asked = std::chrono::steady_clock::now();
        while (g_screenshot < 0 && std::chrono::steady_clock::now() - asked < std::chrono::minutes(10)) {
            Vistrel_WaitForNumFramesRendered(handle, 1);
        }
        if (g_screenshot != OK) {
            return fail("the screenshot was not written");
        }
        const vistrel::bench::quality::FloatImage picture = vistrel::bench::quality::FloatImage::read(exr, error);
        if (picture.empty()) {
            return fail("the screenshot is unreadable: " + error);
        }
        spots.push_back(measureSpot([&](uint32_t column, uint32_t row) { return picture.at(int(column), int(row)); },
                                    glm::uvec2(uint32_t(picture.width()), uint32_t(picture.height()))));
    }
    Vistrel_Uninitialize(&handle);
    return spots;
}

} // namespace

int main(int argc, char** argv)
{
    int size = 64;
    float albedo = GroundAlbedo;
    fs::path out = fs::temp_directory_path() / "vistrel-sky-light";
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--size" && i + 1 < argc) {
            size = std::clamp(std::atoi(argv[++i]), 16, 1024);
        } else if (argument == "--albedo" && i + 1 < argc) {
            albedo = std::clamp(float(std::atof(argv[++i])), 0.0f, 1.0f);
        } else if (argument == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else {
            std::printf("usage: %s [--size N] [--albedo A] [--out DIR]\n", argv[0]);
            return argument == "--help" ? 0 : 2;
        }
    }
    std::error_code made;
    fs::create_directories(out, made);
    std::vector<std::vector<SpotLight>> levels;
    for (const Level& level : Levels) {
        std::string error;
        const auto started = std::chrono::steady_clock::now();
        levels.push_back(measureLevel(level, size, albedo, out, error));
        if (levels.back().empty()) {
            std::fprintf(stderr, "%s: %s\n", level.name, error.c_str());
            return 1;
        }
        std::fprintf(stderr, "%s measured in %.0f s\n", level.name,
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    std::printf("Sky/sun on open ground of albedo %.2f (linear light, %dx%d stills, pictures in %s)\n\n", albedo, size,
                size, out.string().c_str());
    std::printf("| sun height | Low | default | High | spread | Bird and Hulstrom |\n|---|---|---|---|---|---|\n");
    for (std::size_t e = 0; e < std::size(Elevations); ++e) {
        double least = 1e30, most = 0.0;
        std::printf("| %.2f deg |", Elevations[e]);
        for (const std::vector<SpotLight>& spots : levels) {
            const double ratio = spots[e].skyOverSun();
            least = std::min(least, ratio);
            most = std::max(most, ratio);
            std::printf(" %.3f |", ratio);
        }
        std::printf(" %.1f %% | %.3f |\n", least > 0.0 ? (most / least - 1.0) * 100.0 : 0.0,
                    vistrel::bench::quality::birdSkyOverSun(Elevations[e], albedo));
    }
    return 0;
}
