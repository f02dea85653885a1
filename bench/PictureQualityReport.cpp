// The picture quality report: the generated house (bench/quality/GeneratedHouse) rendered by our
// renderer through its exported interface, and by Blender as measuring peers run as black boxes
// (Cycles, path-traced, as the reference; EEVEE as the real-time peer), from the same glTF file,
// camera and sun, each under a clear sky (ours with its low clouds off). Three scenes: the main
// job's Vienna on 20 June 2020 at 10:30 from the south-west (one wall in the sun, one turned away
// from it), at 15:00 from the south-east with the windows open on a room that a lamp lights, and an
// evening sun 20 degrees high. The reference's sky is our air's, scattering the sunlight any number
// of times, scaled so that its light on level ground over the sun's is Bird and Hulstrom's clear
// sky's at the scene's sun (quality/ClearSky), behind the sun lamp of Blender's physical sky;
// --uniformly-scaled-sky takes Blender's physical sky, which scatters the sunlight once, scaled
// evenly to that light (Blender's own measured by sky_figures.py), and --once-scattered-sky keeps
// it unscaled. The reference's air between the camera and the house is our renderer's height fog at
// its default settings (quality/HeightFog: the same extinction over the ground and falloff with
// height, scattering as the sky's air), lit by the reference's sun and sky (its light on the far
// lawn printed beside our fog's); --fog-free-reference leaves it out (no air at all). Prints, per
// scene, the SSIM and PSNR of our picture and of EEVEE's against the reference, over the house and
// the ground, after matching exposure, the SSIM over the windows' panes, and per region (sky,
// sunlit and shaded wall, sunlit and shaded ground) the ratio of the brightness to the reference's,
// for our picture as the default level draws it and once more without what the reference has not
// (the bloom; against the fog-free reference the height fog too; --no-bare leaves that out); writes
// the pictures and their differences as PNG into a folder per scene, and closes with the table of
// all scenes and which goals hold. With --sky it prints instead the sky-to-sun balance of our sky,
// Blender's physical sky and a published clear-sky model at sun heights of 20, 45 and 65 degrees
// (quality/SkyFigures). With --fog-transmittance it prints instead the fog's transmittance along
// level and rising paths at known heights, ours from the fog's formula beside Cycles' rendered
// through the reference's medium (fog_transmittance.py). With --quality-per-second it prints
// instead, per scene, the picture's quality per second beside Cycles': our first still (1920x1080
// unless --size says otherwise) timed from its request to its file, and Low's (`sys_spec 0`),
// beside a Cycles still given the same time (its sample count found by timing Blender's render
// call), each scored against the reference as the report scores ours.
//
//   build/bench/bench_picture_quality [--out DIR] [--size WxH] [--samples N] [--eevee-samples N]
//                                     [--cycles-beside N] [--scene morning|afternoon|low-sun]...
//                                     [--hour H]... [--fresh] [--no-eevee] [--no-bare]
//                                     [--uniformly-scaled-sky] [--once-scattered-sky]
//                                     [--fog-free-reference] [--own-reference] [--sky]
//                                     [--shade-parts] [--fog-transmittance] [--our-hdr]
//                                     [--quality-per-second]
//
// Run by hand; Blender comes from scripts/setup-bench-peers.sh and, for EEVEE, needs a display
// (under xvfb-run when there is none). The references are kept in DIR and rendered again only
// with --fresh or when what they were rendered from changed (the house's file, the camera, the
// sun, the sky's scale, the lamp, the fog: the arguments, kept beside each picture).
// Without Blender, or with --own-reference, the reference is our own path tracer's
// (PathTracedReference: our sky and sun, the house's light transport), which measures the light
// on the surfaces but not the sky model. EEVEE renders one sample unless told otherwise.
// --cycles-beside N scores Cycles at N samples too, beside ours and EEVEE (a still of that many
// samples, of another sampling pattern, against the reference of --samples). --shade-parts prints
// after each scene what its shaded ground's light is made of (quality/ShadeParts: our path tracer
// with and without the GGX reflection at one exposure, the lobe's and the hemisphere's open share
// of the sky). --our-hdr
// scores our linear still (OpenEXR, before the tone curve, the bloom and the 8-bit steps) in place
// of the picture as shown. Blender runs on as many threads as this program has cores. The build
// tree is found beside the program.

#include "BenchProgram.h"
#include "HeadlessRendering.h"
#include "quality/ClearSky.h"
#include "quality/FloatImage.h"
#include "quality/GeneratedHouse.h"
#include "quality/HeightFog.h"
#include "quality/PathTracedReference.h"
#include "quality/PictureComparison.h"
#include "quality/RegionMap.h"
#include "quality/ShadeParts.h"
#include "quality/SkyFigures.h"
#include "quality/SkyModel.h"

#include "CameraParams.h"
#include "TimeData.h"
#include "Vistrel.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using namespace vistrel::bench::quality;
namespace fs = std::filesystem;

// A scene of the report: the house seen from `eye` under the sun of an hour of the main job's day
// (Vienna, 20 June 2020), or of a direction given by its elevation and azimuth (degrees, from
// north towards east) when `elevation` is set. With `room`, the house's windows are open on its
// room, where a lamp hangs.
struct Scene {
    std::string name;
    std::string description;
    glm::vec3 eye;
    float hour = 10.5f;
    std::optional<float> elevation;
    float azimuth = 0.0f;
    bool room = false;
    // A person's house (quality/house_scene.py's model, its own lawn ending short of the horizon)
    // in place of the generated house: seen from `eye` towards `target` through its own camera's
    // field of view, its lamp where its file hangs it, of its file's flux.
    bool personsHouse = false;
    glm::vec3 target = GeneratedHouse::target();
    float horizontalFovDegrees = 55.0f;
    glm::vec3 lamp = GeneratedHouse::lampPosition();
    float lampFlux = 200000.0f;
};

// The reference's sky: our air's, scattering the sunlight any number of times, scaled to Bird and
// Hulstrom's light on level ground (an image of it behind Blender's sun lamp); Blender's physical
// sky scaled evenly to that light; or the physical sky as Blender gives it, scattering the
// sunlight once.
enum class ReferenceSky { OurAir, UniformlyScaled, OnceScattered };

struct Options {
    fs::path out;
    int width = 480;
    int height = 360;
    int samples = 64;
    int eeveeSamples = 1;
    // Cycles at this many samples scored beside ours (0: not rendered).
    int cyclesBeside = 0;
    bool fresh = false;
    bool eevee = true;
    bool ownReference = false;
    ReferenceSky referenceSky = ReferenceSky::OurAir;
    bool sky = false;
    // The reference's air: our height fog, or none.
    bool fog = true;
    bool fogTransmittance = false;
    // Our picture once more without what the reference has not: the bloom (and the fog, against
    // the fog-free reference).
    bool bare = true;
    // What the shaded ground's light is made of, by our path tracer at one exposure (ShadeParts).
    bool shadeParts = false;
    // Our picture as the renderer's linear still (OpenEXR, before the tone curve, the bloom and the
    // 8-bit steps) in place of the picture as shown.
    bool ourHdr = false;
    // Our first still and Low's timed beside a Cycles still given the same time.
    bool qualityPerSecond = false;
    std::vector<Scene> scenes;
};

// A person's house of the scene script: its camera (node 0: at (21, 5.5, 23) towards (5.5, 3.2,
// 3.5), 40 degrees high at 16:9) and its ceiling lamp (a point light of 40 candela, 503 lumens).
Scene personsHouse(std::string name, std::string description, float elevation, float azimuth)
{
    Scene scene{std::move(name), std::move(description), glm::vec3(21.0f, 5.5f, 23.0f), 0.0f, elevation, azimuth, true};
    scene.personsHouse = true;
    scene.target = glm::vec3(5.5f, 3.2f, 3.5f);
    scene.horizontalFovDegrees =
        float(2.0 * std::atan(std::tan(20.0 * std::numbers::pi / 180.0) * 16.0 / 9.0) * 180.0 / std::numbers::pi);
    scene.lamp = glm::vec3(3.5f, 2.35f, 4.0f);
    scene.lampFlux = float(40.0 * 4.0 * std::numbers::pi);
    return scene;
}

// The report's scenes: the morning view of the main job, the afternoon seen from the south-east
// (the other side's walls in the sun, the windows open on the lit room), and an evening sun 20
// degrees high in the west-north-west; and a person's house under the afternoon sun of its
// scene's notes (57.75 degrees, from the south-west) and an evening sun 20 degrees high in the
// west.
std::vector<Scene> defaultScenes()
{
    return {{"morning", "10:30, from the south-west", GeneratedHouse::eye(), 10.5f, std::nullopt, 0.0f, false},
            {"afternoon", "15:00, from the south-east, the windows open on a room with a lamp",
             GeneratedHouse::southEastEye(), 15.0f, std::nullopt, 0.0f, true},
            {"low-sun", "sun 20 degrees high in the west-north-west, from the south-west", GeneratedHouse::eye(), 0.0f,
             20.0f, 285.0f, false},
            personsHouse("house", "a person's house on its lawn, 57.75 degrees from the south-west", 57.75f, 229.3f),
            personsHouse("house-evening", "a person's house on its lawn, the sun 20 degrees high in the west", 20.0f,
                         270.0f)};
}

// Our sky as the reference's: clear, without the low cloud layer (its shadows on the land, its
// clouds in the sky), on every picture of ours before the picture's own commands.
constexpr const char* ClearSkyCommands = "r_cloudDensity 0";
// Our picture without what the reference has not: the height fog and the bloom; or the bloom alone
// where the reference's air is our fog.
constexpr const char* BareCommands = "r_fog 0;r_bloomIntensity 0";
constexpr const char* NoBloomCommands = "r_bloomIntensity 0";
// Bird and Hulstrom's ground, for the diffuse light the reference's sky is scaled to.
constexpr double BirdGroundAlbedo = 0.2;
// The room's lamp: a white point light of its scene's luminous flux (lumens), through our exported
// interface; Blender's gets the same intensity over the sun's illuminance.
// The sun's strength ("g_sunPower", the renderer's default, set again where the lamp shines) and
// its illuminance above the air at strength 1 (lux, the red channel; SunColourAboveTheAir the
// colour): the sun's illuminance the lamp is weighed against.
constexpr double OurSunPower = 0.8;
constexpr double OurSunAboveTheAir = 144809.875;
// Cycles' stills of fewer samples scored against the reference take another sampling pattern than
// the reference's: with the same one their samples are the reference's first ones, and they score
// the better for it.
constexpr int FewerSamplesSeed = 1;

// The lamp's intensity (candela) over our sun's illuminance at normal incidence at the ground:
// square metres.
double lampOverSun(const glm::vec3& towardsSun, float flux)
{
    const double sun = OurSunPower * OurSunAboveTheAir * luminance(SkyModel::sunIrradianceFor(towardsSun));
    return sun > 0.0 ? flux / (4.0 * std::numbers::pi) / sun : 0.0;
}

fs::path buildFolder()
{
    return fs::canonical("/proc/self/exe").parent_path().parent_path();
}

std::atomic<int> g_screenshot{-1};
std::atomic<bool> g_switched{false};
// When the screenshot's file was written (the steady clock's ticks), for the still's time.
std::atomic<std::chrono::steady_clock::rep> g_screenshotWritten{0};

// Renders our picture into `png`; answers the direction towards the sun the renderer took. With
// `stillSeconds`, the still is asked for once the view rests, as a person asks for one, and timed
// from its request to its file.
bool renderOurs(const Options& options, const Scene& scene, bool lamp, const std::string& extraCommands,
                const fs::path& gltf, const fs::path& png, glm::vec3& sun, std::string& error,
                double* stillSeconds = nullptr)
{
    const std::wstring root = (buildFolder() / "VistrelStudio.app" / "Contents").wstring() + L"/";
    // Each scene starts a renderer of its own.
    g_screenshot = -1;
    g_switched = false;
    IVistrel* handle = nullptr;
    if (Vistrel_Initialize_WithRawInitParams(&handle, 0, root.c_str(), nullptr, 0) != OK) {
        error = "the renderer did not start";
        return false;
    }
    const auto fail = [&](const std::string& why) {
        error = why;
        Vistrel_Uninitialize(&handle);
        return false;
    };
    if (startHeadlessRendering(handle, options.width, options.height) != OK) {
        return fail("the renderer did not start rendering");
    }
    ModelInstanceParams placement;
    LightParams light;
    const glm::vec3 at = scene.lamp;
    light.x = at.x;
    light.y = at.y;
    light.z = at.z;
    light.red = light.green = light.blue = light.alpha = 255.0f;
    light.intensity = scene.lampFlux;
    light.lightDistribution = 1;
    light.lightShape = 1;
    light.rotation = {{1, 0, 0, 0, 1, 0, 0, 0, 1}};
    if (Vistrel_BeginUpdateWorld(handle) != OK
        || Vistrel_CreateModelFromAssetFile(handle, 1, gltf.wstring().c_str()) != OK
        || Vistrel_AddModelInstance(handle, 1, 1, &placement) != OK
        || (lamp && Vistrel_AddLight(handle, 1, &light) != OK)
        || Vistrel_UpdateWorld(handle, [](int) { g_switched = true; }) != OK || Vistrel_EndUpdateWorld(handle) != OK) {
        return fail("the renderer refused the house or its lamp");
    }
    TimeData date;
    date.sunMode = SUN_FROM_DATE;
    date.day = 19;
    date.month = 6;
    date.year = 2020;
    date.hour = scene.hour;
    date.timeZone = 2.0f;
    date.latitude = 48.2f;
    date.longitude = 16.37f;
    if (scene.elevation) {
        // Renderer frame: y up, north towards -z, east towards +x.
        const float e = glm::radians(*scene.elevation), a = glm::radians(scene.azimuth);
        date.sunMode = SUN_FROM_VECTOR;
        date.sunDirection[0] = std::sin(a) * std::cos(e);
        date.sunDirection[1] = std::sin(e);
        date.sunDirection[2] = -std::cos(a) * std::cos(e);
    }
    if (Vistrel_SetFullDate(handle, &date) != OK) {
        return fail("the renderer refused the date");
    }
    const glm::vec3 eye = scene.eye;
    const glm::vec3 forward = glm::normalize(scene.target - eye);
    const glm::vec3 right = glm::normalize(glm::cross(forward, glm::vec3(0.0f, 1.0f, 0.0f)));
    const glm::quat orientation = glm::quat_cast(glm::mat3(right, glm::cross(right, forward), -forward));
    CameraParams camera;
    camera.setPosition(eye.x, eye.y, eye.z);
    camera.setOrientationQuat(orientation.w, orientation.x, orientation.y, orientation.z);
    camera.setFieldOfView(CameraParams::HORIZONTAL, scene.horizontalFovDegrees * 3.14159265f / 180.0f);
    camera.setTwoPoint(false);
    camera.setAutoexposure(true);
    if (Vistrel_SetCamera(handle, &camera, CAMERA_TRANSITION_NONE, nullptr) != OK) {
        return fail("the renderer refused the camera");
    }
    const auto started = std::chrono::steady_clock::now();
    while (!g_switched && std::chrono::steady_clock::now() - started < std::chrono::minutes(2)) {
        Vistrel_WaitForNumFramesRendered(handle, 1);
    }
    if (!g_switched) {
        return fail("the house did not reach the renderer within two minutes");
    }
    const std::wstring resolution =
        L"r_captureResolution " + std::to_wstring(options.width) + L" " + std::to_wstring(options.height);
    if (Vistrel_ExecuteConsoleCommand(handle, resolution.c_str(), true) != OK) {
        return fail("the renderer refused the capture's resolution");
    }
    // The clear sky, console commands of the comparison's own (VISTREL_QUALITY_COMMANDS, separated
    // by ';'), then those of the picture.
    const char* given = std::getenv("VISTREL_QUALITY_COMMANDS");
    const std::string sunPower = lamp ? ";g_sunPower " + std::to_string(OurSunPower) : "";
    if (const std::string all =
            std::string(ClearSkyCommands) + ";" + (given ? given : "") + sunPower + ";" + extraCommands;
        !all.empty()) {
        for (std::size_t start = 0; start <= all.size();) {
            const std::size_t end = std::min(all.find(';', start), all.size());
            const std::string command = all.substr(start, end - start);
            if (!command.empty()) {
                Vistrel_ExecuteConsoleCommand(handle, std::wstring(command.begin(), command.end()).c_str(), true);
            }
            start = end + 1;
        }
    }
    // The model loads and the exposure settles before the screenshot.
    Vistrel_WaitForNumFramesRendered(handle, 30);
    fs::remove(png);
    if (stillSeconds && Vistrel_WaitForLoopModeIdle(handle) != OK) {
        return fail("the view did not come to rest");
    }
    const auto requested = std::chrono::steady_clock::now();
    const auto written = [](int result) {
        g_screenshotWritten = std::chrono::steady_clock::now().time_since_epoch().count();
        g_screenshot = result;
    };
    if (Vistrel_StartScreenshotCapturing(handle, png.wstring().c_str(), written, nullptr) != OK) {
        return fail("the renderer refused the screenshot");
    }
    while (g_screenshot < 0 && std::chrono::steady_clock::now() - started < std::chrono::minutes(20)) {
        Vistrel_WaitForNumFramesRendered(handle, 1);
    }
    TimeData used;
    Vistrel_GetDate(handle, &used);
    sun = glm::vec3(used.sunDirection[0], used.sunDirection[1], used.sunDirection[2]);
    Vistrel_Uninitialize(&handle);
    if (g_screenshot != OK || !fs::exists(png)) {
        error = "the screenshot was not written";
        return false;
    }
    if (stillSeconds) {
        const std::chrono::steady_clock::time_point end{std::chrono::steady_clock::duration(g_screenshotWritten)};
        *stillSeconds = std::chrono::duration<double>(end - requested).count();
    }
    return true;
}

// What a peer's picture is rendered under beside the scene: the sky's strength over Blender's
// own or, in its place, our air's sky as a table (ourSkyTable); the lamp's intensity over the
// sun's illuminance (square metres; 0: no lamp); and the air between, render_reference.py's fog
// (HeightFog; empty: none).
struct PeerLight {
    double skyStrength = 1.0;
    fs::path skyTable;
    double lampOverSun = 0.0;
    std::string fog;
};

// A number as the Blender scripts take it.
std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// The cores this program may run on, which Blender's threads get too.
int pinnedCores()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    return sched_getaffinity(0, sizeof(cores), &cores) == 0 ? std::max(CPU_COUNT(&cores), 1) : 1;
}

// Blender run on one of the report's scripts (bench/quality), before the script's arguments.
std::vector<std::string> blenderCommand(const char* script)
{
    const char* blender = std::getenv("VISTREL_BLENDER");
    return {blender ? blender : "blender",
            "-b",
            "-t",
            std::to_string(pinnedCores()),
            "--python",
            (fs::path(VISTREL_DEFAULT_SOURCE_DIR) / "bench" / "quality" / script).string(),
            "--"};
}

std::string fileText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Renders a peer's picture into `exr` unless it is kept there from the same arguments (or `again`).
// `seed`: Cycles' sampling pattern (0, the reference's, is left out of the arguments).
bool renderPeer(const Options& options, const Scene& scene, const std::string& engine, int samples,
                const fs::path& gltf, const fs::path& exr, const glm::vec3& sun, const PeerLight& light, int seed = 0,
                bool again = false)
{
    const glm::vec3 eye = scene.eye, target = scene.target;
    std::vector<std::string> command;
    // EEVEE draws with OpenGL: without a display it gets one of its own.
    if (engine != "CYCLES" && std::getenv("DISPLAY") == nullptr) {
        command = {"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"};
    }
    std::vector<std::string> arguments = blenderCommand("render_reference.py");
    // What the picture is rendered from starts at the engine, after the house's file and the picture's.
    const std::size_t engineWord = arguments.size() + 2;
    arguments.insert(arguments.end(),
                     {gltf.string(), exr.string(), engine, std::to_string(samples), std::to_string(options.width),
                      std::to_string(options.height), number(eye.x), number(eye.y), number(eye.z), number(target.x),
                      number(target.y), number(target.z), number(scene.horizontalFovDegrees), number(sun.x),
                      number(sun.y), number(sun.z), "sky_strength=" + number(light.skyStrength)});
    if (!light.skyTable.empty()) {
        arguments.push_back("sky_table=" + light.skyTable.string());
    }
    if (light.lampOverSun > 0.0) {
        const glm::vec3 lamp = scene.lamp;
        arguments.push_back("lamp=" + number(lamp.x) + "," + number(lamp.y) + "," + number(lamp.z) + ","
                            + number(light.lampOverSun));
    }
    if (!light.fog.empty()) {
        arguments.push_back("fog=" + light.fog);
    }
    if (seed != 0) {
        arguments.push_back("seed=" + std::to_string(seed));
    }
    command.insert(command.end(), arguments.begin(), arguments.end());
    // The picture is kept while what it was rendered from is the same: the arguments from the
    // engine on and the house's file with its buffer, written beside it.
    std::string stamp;
    for (std::size_t word = engineWord; word < arguments.size(); ++word) {
        stamp += arguments[word] + "\n";
    }
    stamp += std::to_string(std::hash<std::string>{}(fileText(gltf) + fileText(fs::path(gltf).replace_extension(".bin"))
                                                     + (light.skyTable.empty() ? "" : fileText(light.skyTable))));
    const fs::path stampFile = exr.string() + ".from";
    if (!options.fresh && !again && fs::exists(exr) && fs::exists(exr.string() + ".sun.json")
        && fileText(stampFile) == stamp) {
        return true;
    }
    std::printf("rendering the %s picture with Blender ...\n", engine.c_str());
    std::fflush(stdout);
    fs::remove(stampFile);
    if (vistrel::bench::runProgram(command) != 0 || !fs::exists(exr)) {
        return false;
    }
    std::ofstream(stampFile, std::ios::binary) << stamp;
    return true;
}

void printComparison(const char* name, const Comparison& c)
{
    std::printf("%-22s SSIM %.4f  PSNR %5.1f dB  exposure x%.3g\n", name, c.ssim, c.psnr, c.exposureScale);
    for (int region = 0; region < RegionCount; ++region) {
        const Region r = Region(region);
        if (c.pixels[region] == 0) {
            continue;
        }
        if (r == Region::Edge || r == Region::OtherHouse) {
            std::printf("    %-14s                                   SSIM %.3f (%zu pixels)\n", regionName(r),
                        c.regionSsim[region], c.pixels[region]);
            continue;
        }
        std::printf("    %-14s brightness %.2f of the reference's, SSIM %.3f (%zu pixels)\n", regionName(r),
                    c.brightnessRatio[region], c.regionSsim[region], c.pixels[region]);
    }
    std::printf("    by kind:");
    for (int kind = 0; kind < PixelKindCount; ++kind) {
        if (c.kindPixels[kind] > 0) {
            std::printf("%s %s SSIM %.3f (%zu pixels, %.0f %% of the loss)", kind == 0 ? "" : ";",
                        pixelKindName(PixelKind(kind)), c.kindSsim[kind], c.kindPixels[kind],
                        100.0 * c.kindLossShare[kind]);
        }
    }
    std::printf("\n    blurred by sigma (px): ");
    for (const BlurredSsim& b : c.blurred) {
        std::printf("%.2f: SSIM %.4f with it blurred, %.4f with the reference blurred; ", b.sigma, b.candidateBlurred,
                    b.referenceBlurred);
    }
    std::printf("\n");
    // Land seen through the air lies between the reference's land and its sky over it.
    const double land = c.referenceLuminance[int(Region::Land)], sky = c.referenceLuminance[int(Region::Sky)];
    if (c.pixels[int(Region::Land)] > 0 && land > 0.0) {
        std::printf("    the land: %.3f of the reference's, which its sky stands %.2f times above\n",
                    c.brightnessRatio[int(Region::Land)], sky / land);
    }
}

bool parse(int argc, char** argv, Options& options)
{
    options.out = buildFolder() / "quality";
    bool sized = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--out" && i + 1 < argc) {
            options.out = argv[++i];
        } else if (argument == "--size" && i + 1 < argc
                   && std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) == 2 && options.width > 0
                   && options.height > 0) {
            sized = true;
        } else if (argument == "--samples" && i + 1 < argc && (options.samples = std::atoi(argv[++i])) > 0) {
        } else if (argument == "--eevee-samples" && i + 1 < argc && (options.eeveeSamples = std::atoi(argv[++i])) > 0) {
        } else if (argument == "--cycles-beside" && i + 1 < argc && (options.cyclesBeside = std::atoi(argv[++i])) > 0) {
        } else if (argument == "--scene" && i + 1 < argc) {
            const std::string name = argv[++i];
            for (const Scene& scene : defaultScenes()) {
                if (scene.name == name) {
                    options.scenes.push_back(scene);
                }
            }
            if (options.scenes.empty() || options.scenes.back().name != name) {
                std::fprintf(stderr, "no scene %s (morning, afternoon, low-sun, house, house-evening)\n", name.c_str());
                return false;
            }
        } else if (argument == "--hour" && i + 1 < argc) {
            Scene scene = defaultScenes().front();
            scene.hour = float(std::atof(argv[++i]));
            scene.name = "hour-" + std::string(argv[i]);
            scene.description = std::string(argv[i]) + " h, from the south-west";
            options.scenes.push_back(scene);
        } else if (argument == "--fresh") {
            options.fresh = true;
        } else if (argument == "--no-eevee") {
            options.eevee = false;
        } else if (argument == "--no-bare") {
            options.bare = false;
        } else if (argument == "--sky") {
            options.sky = true;
        } else if (argument == "--shade-parts") {
            options.shadeParts = true;
        } else if (argument == "--our-hdr") {
            options.ourHdr = true;
        } else if (argument == "--own-reference") {
            options.ownReference = true;
        } else if (argument == "--once-scattered-sky") {
            options.referenceSky = ReferenceSky::OnceScattered;
        } else if (argument == "--uniformly-scaled-sky") {
            options.referenceSky = ReferenceSky::UniformlyScaled;
        } else if (argument == "--fog-free-reference") {
            options.fog = false;
        } else if (argument == "--fog-transmittance") {
            options.fogTransmittance = true;
        } else if (argument == "--quality-per-second") {
            options.qualityPerSecond = true;
        } else {
            std::fprintf(stderr,
                         "usage: bench_picture_quality [--out DIR] [--size WxH] [--samples N] [--eevee-samples N] "
                         "[--cycles-beside N] "
                         "[--scene NAME]... "
                         "[--hour H]... [--fresh] [--no-eevee] [--no-bare] [--once-scattered-sky] "
                         "[--uniformly-scaled-sky] [--fog-free-reference] [--own-reference] [--sky] "
                         "[--shade-parts] [--fog-transmittance] [--our-hdr] [--quality-per-second]\n");
            return false;
        }
    }
    if (options.scenes.empty()) {
        options.scenes = defaultScenes();
    }
    // The goal's still is the studio's default size.
    if (options.qualityPerSecond && !sized) {
        options.width = 1920;
        options.height = 1080;
    }
    return true;
}

// Which picture a row of the closing table scores.
enum class Picture { Ours, OursBare, Eevee, FewerCyclesSamples };

// One row of the closing table: a renderer's figures on one scene.
struct Row {
    std::string scene;
    std::string renderer;
    Picture picture;
    Comparison result;
};

// One row of the sky's table: the sky region of one scene along its rays, and where the
// reference's sky is Blender's physical sky, what it was scaled by.
struct SkyRow {
    std::string scene;
    SkyAlongRays sky;
    std::optional<double> physicalSkyScale;
};

void printSkyTable(const std::vector<SkyRow>& rows)
{
    if (rows.empty()) {
        return;
    }
    std::printf("\nthe sky region along its rays, luminance per unit of each sky's sun at the ground (Cycles: the "
                "reference's sky; the CIE clear skies at Bird and Hulstrom's light on level ground)\n\n");
    std::printf(
        "| scene | Cycles | its physical sky's scale | our sky model | its single scattering | our picture | CIE "
        "clear sky 12 | CIE clear sky 13 | our model over Cycles | our single scattering over Cycles unscaled | "
        "our picture over our model | our picture over CIE 12 | Cycles over CIE 12 "
        "|\n|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const SkyRow& row : rows) {
        const SkyAlongRays& s = row.sky;
        char scale[16] = "-", single[16] = "-";
        if (row.physicalSkyScale) {
            std::snprintf(scale, sizeof scale, "%.3f", *row.physicalSkyScale);
            std::snprintf(single, sizeof single, "%.2f", s.singleScattering * *row.physicalSkyScale / s.reference);
        }
        std::printf("| %s | %.4f | %s | %.4f | %.4f | %.4f | %.4f | %.4f | %.2f | %s | %.2f | %.2f | %.2f |\n",
                    row.scene.c_str(), s.reference, scale, s.model, s.singleScattering, s.picture, s.cieClear,
                    s.ciePolluted, s.model / s.reference, single, s.picture / s.model, s.picture / s.cieClear,
                    s.reference / s.cieClear);
    }
}

// The sunlit wall's brightness over the shaded wall's, relative to the reference's.
double wallContrast(const Comparison& c)
{
    const int lit = int(Region::SunlitWall), shaded = int(Region::ShadedWall);
    return c.pixels[lit] && c.pixels[shaded] && c.brightnessRatio[shaded] > 0.0
               ? c.brightnessRatio[lit] / c.brightnessRatio[shaded]
               : 0.0;
}

// The reference's own sunlit-to-shaded wall ratio.
double referenceWallRatio(const Comparison& c)
{
    const double shaded = c.referenceLuminance[int(Region::ShadedWall)];
    return shaded > 0.0 ? c.referenceLuminance[int(Region::SunlitWall)] / shaded : 0.0;
}

constexpr Region BrightnessRegions[] = {Region::Sky, Region::SunlitWall, Region::ShadedWall, Region::SunlitGround,
                                        Region::ShadedGround};

void printTable(const char* reference, const std::vector<Row>& rows)
{
    std::printf("\nagainst %s; brightness: the region's mean over the reference's; sunlit/shaded wall: our ratio "
                "over the reference's; windows' SSIM: over the panes\n\n",
                reference);
    std::printf(
        "| scene | | SSIM | PSNR | sky | sunlit wall | shaded wall | sunlit ground | shaded ground | sunlit/shaded "
        "wall | windows' SSIM |\n|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Row& row : rows) {
        const Comparison& c = row.result;
        std::printf("| %s | %s | %.3f | %.1f dB |", row.scene.c_str(), row.renderer.c_str(), c.ssim, c.psnr);
        for (const Region region : BrightnessRegions) {
            if (c.pixels[int(region)] == 0) {
                std::printf(" - |");
            } else {
                std::printf(" %.2f |", c.brightnessRatio[int(region)]);
            }
        }
        const double contrast = wallContrast(c);
        if (contrast > 0.0) {
            std::printf(" %+.0f %% |", (contrast - 1.0) * 100.0);
        } else {
            std::printf(" - |");
        }
        if (c.pixels[int(Region::Pane)] > 0) {
            std::printf(" %.3f |\n", c.regionSsim[int(Region::Pane)]);
        } else {
            std::printf(" - |\n");
        }
    }
    std::printf("\nthe reference's sunlit-to-shaded wall ratio:");
    std::string last;
    for (const Row& row : rows) {
        if (row.scene != last && referenceWallRatio(row.result) > 0.0) {
            std::printf("%s %s %.2f", last.empty() ? "" : ",", row.scene.c_str(), referenceWallRatio(row.result));
            last = row.scene;
        }
    }
    std::printf("\n");
}

// Per scene, which goals our picture holds against the reference, beside EEVEE's in the same run.
// The goals at the default level: SSIM at least EEVEE's and a hundredth more; every region within
// 0.85 to 1.2 of the reference's (at Low, `sys_spec 0`, within 1.25 either way); the land below the
// horizon between the reference's land and its sky; the sunlit-to-shaded wall ratio within 15 %;
// the windows' SSIM at least EEVEE's.
void printGoals(const std::vector<Row>& rows)
{
    const char* given = std::getenv("VISTREL_QUALITY_COMMANDS");
    const bool low = given && std::string(given).find("sys_spec 0") != std::string::npos;
    const double least = low ? 0.8 : 0.85, most = low ? 1.25 : 1.2;
    std::printf("\ngoals (ours at %s; EEVEE at the same run's samples):\n", low ? "Low" : "the default level");
    for (const Row& ours : rows) {
        if (ours.picture != Picture::Ours) {
            continue;
        }
        const Row* eevee = nullptr;
        for (const Row& row : rows) {
            if (row.scene == ours.scene && row.picture == Picture::Eevee) {
                eevee = &row;
            }
        }
        const Comparison& c = ours.result;
        const auto verdict = [](bool holds) { return holds ? "holds" : "FAILS"; };
        std::printf("- %s:", ours.scene.c_str());
        if (eevee) {
            std::printf(" SSIM %.3f, EEVEE %.3f: %s;", c.ssim, eevee->result.ssim,
                        verdict(c.ssim >= eevee->result.ssim + 0.01));
        }
        std::string outside;
        for (const Region region : BrightnessRegions) {
            const double ratio = c.brightnessRatio[int(region)];
            if (c.pixels[int(region)] > 0 && ratio > 0.0 && (ratio < least || ratio > most)) {
                char text[80];
                std::snprintf(text, sizeof text, "%s%s %.2f", outside.empty() ? "" : ", ", regionName(region), ratio);
                outside += text;
            }
        }
        std::printf(" regions within %.2f to %.2f: %s%s%s;", least, most, verdict(outside.empty()),
                    outside.empty() ? "" : ", ", outside.c_str());
        const double land = c.referenceLuminance[int(Region::Land)];
        if (c.pixels[int(Region::Land)] > 0 && land > 0.0) {
            const double ratio = c.brightnessRatio[int(Region::Land)];
            const double skyOverLand = c.referenceLuminance[int(Region::Sky)] / land;
            std::printf(" land %.2f, between 1 and %.2f: %s;", ratio, skyOverLand,
                        verdict(ratio >= 1.0 && ratio <= skyOverLand));
        }
        const double contrast = wallContrast(c);
        if (contrast > 0.0) {
            std::printf(" wall ratio %+.0f %%: %s;", (contrast - 1.0) * 100.0,
                        verdict(std::abs(contrast - 1.0) <= 0.15));
        }
        if (eevee && c.pixels[int(Region::Pane)] > 0) {
            const double ourPanes = c.regionSsim[int(Region::Pane)];
            const double theirs = eevee->result.regionSsim[int(Region::Pane)];
            std::printf(" windows' SSIM %.3f, EEVEE %.3f: %s", ourPanes, theirs, verdict(ourPanes >= theirs));
        }
        std::printf("\n");
    }
}

// Blender's physical sky measured by sky_figures.py at `elevations` into `json`, kept there for
// the same elevations unless `fresh`; empty with a message when it could not be measured.
std::vector<SkyFigures> measureBlenderSky(const fs::path& json, const std::vector<double>& elevations, bool fresh,
                                          std::string& error)
{
    std::vector<SkyFigures> kept =
        fresh || !fs::exists(json) ? std::vector<SkyFigures>{} : blenderSkyFigures(json.string(), error);
    bool same = kept.size() == elevations.size();
    for (std::size_t i = 0; same && i < kept.size(); ++i) {
        same = std::abs(kept[i].elevation - elevations[i]) < 1e-3;
    }
    if (same) {
        return kept;
    }
    std::vector<std::string> command = blenderCommand("sky_figures.py");
    command.push_back(json.string());
    for (const double e : elevations) {
        command.push_back(number(e));
    }
    std::printf("measuring Blender's physical sky ...\n");
    std::fflush(stdout);
    fs::remove(json);
    vistrel::bench::runProgram(command);
    return blenderSkyFigures(json.string(), error);
}

// One scene's run: what the steps of reportScene share.
struct SceneRun {
    SceneRun(const Options& options, const Scene& scene, const fs::path& out, std::vector<Row>& rows)
        : options(options)
        , scene(scene)
        , out(out)
        , gltf(fs::absolute(out / "house.gltf"))
        , rows(rows)
    {
    }

    const Options& options;
    const Scene& scene;
    fs::path out;
    fs::path gltf;
    // Our own path tracer has no lamps: where it is the reference, the room stays dark in both.
    bool lamp = false;
    // The house's ground, which the skies' land below the horizon takes.
    glm::vec3 groundAlbedo = GeneratedHouse::linearAlbedo(HousePart::Ground);
    glm::vec3 sun{0.0f};
    double elevation = 0.0;
    bool ownReference = false;
    PeerLight light;
    // The parts of the peers' file names: the sky's kind and the picture's size.
    std::string sky;
    std::string size;
    std::vector<Row>& rows;
    std::string error;

    // The reference is Cycles' with our height fog for its air.
    bool foggedReference() const { return !ownReference && !light.fog.empty(); }

    fs::path peerPicture(const char* engine, int samples) const
    {
        return fs::absolute(out / (std::string(engine) + "-" + sky + size + std::to_string(samples) + ".exr"));
    }
};

// The reference's sky: Blender's physical sky scaled so that its light on level ground over the
// sun's is Bird and Hulstrom's clear sky's or, unless told otherwise, our air's sky at that light;
// without a measure the reference is our own.
void scaleTheReferenceSky(SceneRun& run)
{
    if (run.ownReference || run.options.referenceSky == ReferenceSky::OnceScattered) {
        return;
    }
    const std::vector<SkyFigures> blender =
        measureBlenderSky(fs::absolute(run.out / "blender-sky.json"), {run.elevation}, run.options.fresh, run.error);
    const double sine = std::sin(run.elevation * std::numbers::pi / 180.0);
    const double blenderSkyOverSun = blender.empty() ? 0.0 : blender.front().skyOnLevelGround / sine;
    const double bird = birdSkyOverSun(run.elevation, BirdGroundAlbedo);
    if (blenderSkyOverSun > 0.0) {
        run.light.skyStrength = bird / blenderSkyOverSun;
        std::printf("sky/sun on level ground: Blender's physical sky %.3f, Bird and Hulstrom %.3f: the reference's "
                    "sky times %.3f\n",
                    blenderSkyOverSun, bird, run.light.skyStrength);
        if (run.options.referenceSky == ReferenceSky::OurAir) {
            run.light.skyTable = fs::absolute(run.out / "our-sky.exr");
            if (!ourSkyTable(run.elevation, run.groundAlbedo, bird * sine, 180, 720).writeExr(run.light.skyTable)) {
                std::fprintf(stderr, "cannot write %s; the reference is our own path tracer's\n",
                             run.light.skyTable.c_str());
                run.ownReference = true;
                return;
            }
            std::printf("the reference's sky: our air's, scattering sunlight any number of times, at that light\n");
        }
    } else {
        std::fprintf(stderr, "Blender's sky could not be measured (%s); the reference is our own path tracer's\n",
                     run.error.c_str());
        run.ownReference = true;
    }
}

// Cycles' reference and EEVEE's picture; whether EEVEE's was written.
bool renderThePeers(SceneRun& run)
{
    const Options& options = run.options;
    if (!run.ownReference
        && !renderPeer(options, run.scene, "CYCLES", options.samples, run.gltf,
                       run.peerPicture("cycles", options.samples), run.sun, run.light)) {
        std::fprintf(stderr, "Blender's Cycles wrote no picture (is Blender installed? scripts/setup-bench-peers.sh); "
                             "the reference is our own path tracer's\n");
        run.ownReference = true;
    }
    const bool withEevee = options.eevee && !run.ownReference
                           && renderPeer(options, run.scene, "BLENDER_EEVEE", options.eeveeSamples, run.gltf,
                                         run.peerPicture("eevee", options.eeveeSamples), run.sun, run.light);
    if (options.eevee && !run.ownReference && !withEevee) {
        std::fprintf(stderr, "Blender's EEVEE wrote no picture; compared without it\n");
    }
    return withEevee;
}

// The reference picture: Cycles', or our own path tracer's.
FloatImage referencePicture(SceneRun& run, const GeneratedHouse& house, const PinholeView& view)
{
    if (!run.ownReference) {
        return FloatImage::read(run.peerPicture("cycles", run.options.samples), run.error);
    }
    std::printf("path tracing the reference (%d samples a pixel) ...\n", run.options.samples);
    std::fflush(stdout);
    return pathTraceReference(house, view, SkyModel(run.sun, run.groundAlbedo), PathTracing{run.options.samples, 4});
}

// What the sky region's ratio is made of: the two sky models along the same rays, and our
// picture beside our model.
void reportSkyAlongRays(SceneRun& run, const PinholeView& view, const RegionMap& regions, const FloatImage& reference,
                        const FloatImage& ourLinear, const Comparison& ourResult, std::vector<SkyRow>& skies)
{
    const double blenderSun =
        blenderSunLuminance(run.peerPicture("cycles", run.options.samples).string() + ".sun.json", run.error);
    if (blenderSun <= 0.0) {
        std::fprintf(stderr, "%s (render the reference again with --fresh)\n", run.error.c_str());
        return;
    }
    const double diffuseOverSun =
        birdSkyOverSun(run.elevation, BirdGroundAlbedo) * std::sin(run.elevation * std::numbers::pi / 180.0);
    const SkyAlongRays s = skyAlongRays(view, regions, run.sun, run.groundAlbedo, diffuseOverSun, reference, blenderSun,
                                        ourLinear, ourResult.exposureScale);
    std::printf("    sky along its rays, per the sun at the ground: Cycles %.4f, our sky model %.4f (single "
                "scattering %.4f), our picture %.4f; the CIE clear sky at Bird's light on level ground %.4f "
                "(type 12), %.4f (type 13)\n",
                s.reference, s.model, s.singleScattering, s.picture, s.cieClear, s.ciePolluted);
    const bool physical = run.options.referenceSky != ReferenceSky::OurAir;
    skies.push_back({run.scene.name, s, physical ? std::optional(run.light.skyStrength) : std::nullopt});
}

// The fog's own light in the reference beside ours: on the far lawn, where the reference through
// the fog is F, the same without it N and the fog's transmittance T (from its formula), the fog's
// light is (F - T N) / (1 - T); per unit of the reference's sun, in bands of distance, beside our
// fog's (HeightFog::sourceOverSun) along the same rays. Needs the fog-free reference in the folder.
void reportFogLight(const SceneRun& run, const PinholeView& view, const RegionMap& regions, const FloatImage& fogged)
{
    const std::string prefix = "cycles-" + run.sky.substr(0, run.sky.size() - 4) + run.size;
    fs::path free;
    int most = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(run.out)) {
        const std::string name = entry.path().filename().string();
        const std::string samples = name.substr(std::min(prefix.size(), name.size()));
        if (name.starts_with(prefix) && name.ends_with(".exr") && std::atoi(samples.c_str()) > most
            && samples == std::to_string(std::atoi(samples.c_str())) + ".exr") {
            most = std::atoi(samples.c_str());
            free = entry.path();
        }
    }
    std::string error;
    const FloatImage bare = free.empty() ? FloatImage() : FloatImage::read(free, error);
    const double sun =
        blenderSunLuminance(run.peerPicture("cycles", run.options.samples).string() + ".sun.json", error);
    if (bare.empty() || sun <= 0.0 || bare.width() != fogged.width() || bare.height() != fogged.height()) {
        std::printf("    the fog's light: no fog-free reference (%s*.exr) to set it against\n", prefix.c_str());
        return;
    }
    const HeightFog fog = HeightFog::defaults();
    const glm::dvec3 albedo(run.groundAlbedo);
    const double bands[] = {100.0, 200.0, 500.0, 1000.0, 1950.0};
    std::printf("    the fog's light per unit of the sun at the ground, on the far sunlit lawn (fog-free: %s):\n",
                free.filename().c_str());
    for (std::size_t band = 0; band + 1 < std::size(bands); ++band) {
        double reference = 0.0, ours = 0.0, transmittance = 0.0;
        std::size_t count = 0;
        for (int y = 0; y < fogged.height(); ++y) {
            for (int x = 0; x < fogged.width(); ++x) {
                const glm::dvec3 ray(view.direction(float(x) + 0.5f, float(y) + 0.5f));
                const double distance = ray.y < 0.0 ? -double(view.eye.y) / ray.y : 0.0;
                const glm::dvec3 end = glm::dvec3(view.eye) + ray * distance;
                if (regions.at(x, y) != Region::SunlitGround || distance < bands[band] || distance >= bands[band + 1]
                    || std::max(std::abs(end.x), std::abs(end.z)) > 1990.0) {
                    continue;
                }
                const double t = std::exp(-fog.opticalDepth(glm::dvec3(view.eye), end));
                reference += (luminance(fogged.at(x, y)) - t * luminance(bare.at(x, y))) / (1.0 - t) / sun;
                ours += HeightFog::sourceOverSun(glm::dvec3(run.sun), ray, albedo);
                transmittance += t;
                ++count;
            }
        }
        if (count > 0) {
            std::printf("      %4.0f to %4.0f m (%zu pixels, transmittance %.3f): Cycles %.4f, ours %.4f, Cycles over "
                        "ours %.2f\n",
                        bands[band], bands[band + 1], count, transmittance / double(count), reference / double(count),
                        ours / double(count), reference / ours);
        }
    }
    // Beyond the model's ground: the land below the horizon, whose rays end on the ground inside the
    // reference's medium (ours on the horizon plate).
    double reference = 0.0, ours = 0.0, transmittance = 0.0, withFog = 0.0, without = 0.0, noise = 0.0;
    std::size_t count = 0, noiseCount = 0;
    for (int y = 0; y < fogged.height(); ++y) {
        for (int x = 0; x < fogged.width(); ++x) {
            const glm::dvec3 ray(view.direction(float(x) + 0.5f, float(y) + 0.5f));
            if (regions.at(x, y) != Region::Land || ray.y >= 0.0) {
                continue;
            }
            const glm::dvec3 end = glm::dvec3(view.eye) + ray * (-double(view.eye.y) / ray.y);
            if (std::max(std::abs(end.x), std::abs(end.z)) > 1990.0) {
                continue;
            }
            const double t = std::exp(-fog.opticalDepth(glm::dvec3(view.eye), end));
            const double f = luminance(fogged.at(x, y)) / sun, n = luminance(bare.at(x, y)) / sun;
            reference += (f - t * n) / (1.0 - t);
            ours += HeightFog::sourceOverSun(glm::dvec3(run.sun), ray, albedo);
            transmittance += t;
            withFog += f;
            without += n;
            ++count;
            // The reference's own noise: each pixel against the mean of its neighbours on the row
            // (a smooth land leaves the samples' noise alone, 1.5 times its variance).
            if (x > 0 && x + 1 < fogged.width() && regions.at(x - 1, y) == Region::Land
                && regions.at(x + 1, y) == Region::Land) {
                const double highPass =
                    f - 0.5 * (luminance(fogged.at(x - 1, y)) + luminance(fogged.at(x + 1, y))) / sun;
                noise += highPass * highPass / 1.5;
                ++noiseCount;
            }
        }
    }
    if (count > 0 && noiseCount > 0) {
        const double n = double(count);
        std::printf("      the land beyond the ground (%zu pixels, transmittance %.3f; the reference %.4f through the "
                    "fog, %.4f without, its mean's noise %.2f %%): Cycles %.4f, ours %.4f, Cycles over ours %.2f\n",
                    count, transmittance / n, withFog / n, without / n,
                    100.0 * std::sqrt(noise / double(noiseCount) / n) / (withFog / n), reference / n, ours / n,
                    reference / ours);
    }
}

// Our picture without what the reference has not: the bloom, and the height fog unless the
// reference's air is our fog.
void scoreOursBare(SceneRun& run, const PictureComparison& comparison)
{
    const bool fogged = run.foggedReference();
    const std::string commands = fogged ? NoBloomCommands : BareCommands;
    const fs::path barePicture =
        fs::absolute(run.out / (fogged ? "ours-without-bloom.png" : "ours-without-fog-and-bloom.png"));
    glm::vec3 bareSun(0.0f);
    const FloatImage bare =
        renderOurs(run.options, run.scene, run.lamp, commands, run.gltf, barePicture, bareSun, run.error)
            ? FloatImage::read(barePicture, run.error)
            : FloatImage();
    if (bare.empty()) {
        std::fprintf(stderr, "our renderer with `%s`: %s\n", commands.c_str(), run.error.c_str());
        return;
    }
    const Comparison bareResult = comparison.compare(PictureComparison::linearFromOurPicture(bare));
    printComparison(fogged ? "Vistrel, no bloom" : "Vistrel, no fog, bloom", bareResult);
    run.rows.push_back({run.scene.name, "Vistrel, `" + commands + "`", Picture::OursBare, bareResult});
}

// A peer's picture scored as ours is, its matched picture and difference written as `name`.png
// and `name`-difference.png.
void scorePeer(SceneRun& run, const PictureComparison& comparison, const fs::path& picture, const char* title,
               const std::string& rowName, Picture kind, const std::string& name)
{
    const FloatImage peer = FloatImage::read(picture, run.error);
    if (peer.empty()) {
        return;
    }
    const Comparison peerResult = comparison.compare(peer);
    printComparison(title, peerResult);
    run.rows.push_back({run.scene.name, rowName, kind, peerResult});
    peerResult.shown.writePng(run.out / (name + ".png"));
    peerResult.difference.writePng(run.out / (name + "-difference.png"));
    peerResult.ssimMap.writePng(run.out / (name + "-ssim.png"));
}

// Cycles with fewer samples beside ours: the noise a still of that many samples keeps.
void scoreFewerCyclesSamples(SceneRun& run, const PictureComparison& comparison)
{
    const int fewer = run.options.cyclesBeside;
    const fs::path few = run.peerPicture("cycles", fewer);
    if (!renderPeer(run.options, run.scene, "CYCLES", fewer, run.gltf, few, run.sun, run.light, FewerSamplesSeed)) {
        std::fprintf(stderr, "Blender's Cycles wrote no picture of %d samples\n", fewer);
        return;
    }
    scorePeer(run, comparison, few, "Blender Cycles, fewer samples", "Cycles, " + std::to_string(fewer) + " samples",
              Picture::FewerCyclesSamples, "cycles-" + std::to_string(fewer));
}

// The windows side by side: the box around the panes' pixels cut from the reference, ours and
// EEVEE's shown pictures (top to bottom) into panes.png, and each window's (a connected group of
// pane pixels) mean display luma in each, to tell where over the glass they part.
void writePaneCrops(const fs::path& out, const RegionMap& regions, const std::vector<fs::path>& shownPictures)
{
    const int width = regions.width();
    const int height = regions.height();
    std::vector<int> window(std::size_t(width) * std::size_t(height), -1);
    std::vector<glm::ivec4> boxes; // x0, y0, x1, y1 per window
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (regions.at(x, y) != Region::Pane || window[std::size_t(y) * std::size_t(width) + std::size_t(x)] >= 0) {
                continue;
            }
            const int id = int(boxes.size());
            boxes.emplace_back(x, y, x, y);
            std::vector<glm::ivec2> open = {{x, y}};
            window[std::size_t(y) * std::size_t(width) + std::size_t(x)] = id;
            while (!open.empty()) {
                const glm::ivec2 p = open.back();
                open.pop_back();
                boxes[id] =
                    glm::ivec4(glm::min(glm::ivec2(boxes[id]), p), glm::max(glm::ivec2(boxes[id].z, boxes[id].w), p));
                for (const glm::ivec2 step :
                     {glm::ivec2(1, 0), glm::ivec2(-1, 0), glm::ivec2(0, 1), glm::ivec2(0, -1)}) {
                    const glm::ivec2 q = p + step;
                    if (q.x < 0 || q.y < 0 || q.x >= width || q.y >= height || regions.at(q.x, q.y) != Region::Pane) {
                        continue;
                    }
                    int& seen = window[std::size_t(q.y) * std::size_t(width) + std::size_t(q.x)];
                    if (seen < 0) {
                        seen = id;
                        open.push_back(q);
                    }
                }
            }
        }
    }
    if (boxes.empty()) {
        return;
    }
    glm::ivec4 all = boxes.front();
    for (const glm::ivec4& b : boxes) {
        all = glm::ivec4(glm::min(glm::ivec2(all), glm::ivec2(b)),
                         glm::max(glm::ivec2(all.z, all.w), glm::ivec2(b.z, b.w)));
    }
    const int margin = 8;
    const glm::ivec2 from = glm::max(glm::ivec2(all) - margin, glm::ivec2(0));
    const glm::ivec2 to = glm::min(glm::ivec2(all.z, all.w) + margin, glm::ivec2(width - 1, height - 1));
    const glm::ivec2 size = to - from + 1;
    FloatImage crops(size.x, size.y * int(shownPictures.size()));
    std::printf("the windows' mean display luma (%s):", "reference, ours, EEVEE");
    std::vector<std::vector<double>> sums(boxes.size(), std::vector<double>(shownPictures.size(), 0.0));
    std::vector<std::size_t> counts(boxes.size(), 0);
    for (std::size_t k = 0; k < shownPictures.size(); ++k) {
        std::string error;
        const FloatImage shown = FloatImage::read(shownPictures[k], error);
        if (shown.width() != width || shown.height() != height) {
            continue;
        }
        for (int y = 0; y < size.y; ++y) {
            for (int x = 0; x < size.x; ++x) {
                crops.at(x, y + int(k) * size.y) = shown.at(from.x + x, from.y + y);
            }
        }
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int id = window[std::size_t(y) * std::size_t(width) + std::size_t(x)];
                if (id >= 0) {
                    sums[id][k] += luminance(shown.at(x, y));
                    counts[id] += k == 0 ? 1 : 0;
                }
            }
        }
    }
    for (std::size_t id = 0; id < boxes.size(); ++id) {
        std::printf("\n  window %zu at (%d, %d) to (%d, %d), %zu pixels:", id, boxes[id].x, boxes[id].y, boxes[id].z,
                    boxes[id].w, counts[id]);
        for (const double sum : sums[id]) {
            std::printf(" %.3f", sum / double(std::max<std::size_t>(counts[id], 1)));
        }
    }
    std::printf("\n");
    crops.writePng(out / "panes.png");
}

void printShadeParts(const ShadeParts& parts)
{
    const auto share = [](double with, double without) { return without > 0.0 ? 100.0 * (with / without - 1.0) : 0.0; };
    std::printf("the shade's parts (our path tracer at one exposure, luminance per unit of the sun above the air):\n"
                "  shaded ground %.5f, without the GGX reflection %.5f (the reflection +%.1f %%)\n"
                "  sunlit ground %.5f, without the GGX reflection %.5f (the reflection +%.1f %%)\n"
                "  shaded over sunlit ground %.4f, without the reflection %.4f\n"
                "  over %d shaded points: the sky seen over %.3f of the GGX lobe's weight, %.3f of the cosine-weighted "
                "hemisphere; the first bounce's reflection of the sky over its diffuse light %.3f\n",
                parts.shadedGround, parts.shadedGroundDiffuse, share(parts.shadedGround, parts.shadedGroundDiffuse),
                parts.sunlitGround, parts.sunlitGroundDiffuse, share(parts.sunlitGround, parts.sunlitGroundDiffuse),
                parts.sunlitGround > 0.0 ? parts.shadedGround / parts.sunlitGround : 0.0,
                parts.sunlitGroundDiffuse > 0.0 ? parts.shadedGroundDiffuse / parts.sunlitGroundDiffuse : 0.0,
                parts.points, parts.lobeSkyShare, parts.hemisphereSkyShare, parts.reflectionOverDiffuse);
}

// The scene's house: the generated one, or a person's house that the scene script writes (its
// file then goes to our renderer and the peers as it is, a binary glTF file).
std::optional<GeneratedHouse> sceneHouse(const Scene& scene, const fs::path& out, SceneRun& run)
{
    if (!scene.personsHouse) {
        return GeneratedHouse(scene.room);
    }
    const fs::path written = fs::absolute(out / "persons-house.glb");
    const fs::path script = fs::path(VISTREL_DEFAULT_SOURCE_DIR) / "bench" / "quality" / "house_scene.py";
    // The fewest triangles the script makes (no finer cells): our renderer and the peers take the
    // same surfaces, and the region map casts its rays against every one of them.
    if (!fs::exists(written)
        && vistrel::bench::runProgram({"python3", script.string(), "--triangles", "1000", "-o", written.string()})
               != 0) {
        run.error = "the scene script " + script.string() + " wrote no house";
        return std::nullopt;
    }
    run.gltf = fs::absolute(out / "house.glb");
    return GeneratedHouse::fromGlb(written, run.error);
}

// A scene's house written for the renderers, our picture rendered into `ourPicture` (timed as
// renderOurs times it with `stillSeconds`) and what the peers' pictures are rendered under, from
// the sun our renderer took; none, with the message printed, when the house or our picture failed.
std::optional<GeneratedHouse> beginScene(SceneRun& run, const fs::path& ourPicture, double* stillSeconds = nullptr)
{
    const Options& options = run.options;
    const Scene& scene = run.scene;
    fs::create_directories(run.out);
    std::optional<GeneratedHouse> house = sceneHouse(scene, run.out, run);
    if (!house || !house->writeGltf(run.gltf, run.error)) {
        std::fprintf(stderr, "%s\n", run.error.c_str());
        return std::nullopt;
    }
    run.groundAlbedo = house->groundAlbedo();
    std::printf("\n== %s: %s (ours under a clear sky, as the reference's: `%s`)\n", scene.name.c_str(),
                scene.description.c_str(), ClearSkyCommands);
    run.lamp = scene.room && !options.ownReference;
    if (!renderOurs(options, scene, run.lamp, "", run.gltf, ourPicture, run.sun, run.error, stillSeconds)) {
        std::fprintf(stderr, "our renderer: %s\n", run.error.c_str());
        return std::nullopt;
    }
    run.sun = glm::normalize(run.sun);
    run.elevation = std::asin(double(run.sun.y)) * 180.0 / std::numbers::pi;
    std::printf("sun: elevation %.1f degrees, direction (%.3f, %.3f, %.3f)\n", run.elevation, run.sun.x, run.sun.y,
                run.sun.z);
    run.ownReference = options.ownReference;
    run.light.lampOverSun = run.lamp ? lampOverSun(run.sun, scene.lampFlux) : 0.0;
    run.sky = options.referenceSky == ReferenceSky::OnceScattered     ? "once-scattered-"
              : options.referenceSky == ReferenceSky::UniformlyScaled ? ""
                                                                      : "our-air-";
    if (options.fog) {
        run.sky += "fog-";
        run.light.fog = HeightFog::defaults().blenderArgument();
    }
    run.size = std::to_string(options.width) + "x" + std::to_string(options.height) + "-";
    scaleTheReferenceSky(run);
    return house;
}

PinholeView sceneView(const Options& options, const Scene& scene)
{
    return {scene.eye, scene.target, scene.horizontalFovDegrees * 3.14159265f / 180.0f, options.width, options.height};
}

// Renders and compares one scene into `out`; false when our renderer failed.
bool reportScene(const Options& options, const Scene& scene, const fs::path& out, std::vector<Row>& rows,
                 std::vector<SkyRow>& skies, bool& usedOwnReference)
{
    SceneRun run(options, scene, out, rows);
    const fs::path ourPicture = fs::absolute(out / (options.ourHdr ? "ours.exr" : "ours.png"));
    const std::optional<GeneratedHouse> house = beginScene(run, ourPicture);
    if (!house) {
        return false;
    }
    const bool withEevee = renderThePeers(run);
    usedOwnReference = usedOwnReference || run.ownReference;

    const PinholeView view = sceneView(options, scene);
    const FloatImage reference = referencePicture(run, *house, view);
    const FloatImage ours = FloatImage::read(ourPicture, run.error);
    if (reference.empty() || ours.empty()) {
        std::fprintf(stderr, "%s\n", run.error.c_str());
        return false;
    }
    const RegionMap regions(*house, view, run.sun);
    if (options.shadeParts) {
        printShadeParts(shadeParts(*house, view, run.sun, options.samples));
    }
    const PictureComparison comparison(reference, regions);
    const FloatImage ourLinear = options.ourHdr ? ours : PictureComparison::linearFromOurPicture(ours);
    const Comparison ourResult = comparison.compare(ourLinear);
    std::printf("against %s (%d samples), %dx%d, scored over the house and the ground:\n",
                run.ownReference ? "our path tracer" : "Cycles", options.samples, options.width, options.height);
    printComparison("Vistrel", ourResult);
    rows.push_back({scene.name, "Vistrel", Picture::Ours, ourResult});
    if (!run.ownReference) {
        reportSkyAlongRays(run, view, regions, reference, ourLinear, ourResult, skies);
    }
    if (run.foggedReference()) {
        reportFogLight(run, view, regions, reference);
    }
    if (options.bare) {
        scoreOursBare(run, comparison);
    }
    comparison.shownReference().writePng(out / "reference.png");
    ourResult.shown.writePng(out / "ours-matched.png");
    ourResult.difference.writePng(out / "difference.png");
    ourResult.ssimMap.writePng(out / "ssim.png");
    if (withEevee) {
        scorePeer(run, comparison, run.peerPicture("eevee", options.eeveeSamples), "Blender EEVEE",
                  "EEVEE, " + std::to_string(options.eeveeSamples) + " sample" + (options.eeveeSamples == 1 ? "" : "s"),
                  Picture::Eevee, "eevee");
    }
    writePaneCrops(out, regions, {out / "reference.png", out / "ours-matched.png", out / "eevee.png"});
    const bool fewer = options.cyclesBeside > 0 && !run.ownReference;
    if (fewer) {
        scoreFewerCyclesSamples(run, comparison);
    }
    std::printf("pictures in %s: ours.png, reference.png, difference.png, ssim.png (ours-matched.png: ours through the "
                "report's display transform%s)\n",
                out.c_str(), withEevee ? "; eevee.png, eevee-difference.png" : "");
    if (fewer) {
        std::printf("and cycles-%d.png, cycles-%d-difference.png\n", options.cyclesBeside, options.cyclesBeside);
    }
    return true;
}

// Low, as its still is timed.
constexpr const char* LowCommands = "sys_spec 0";
// Low's still, seconds (the goal).
constexpr double LowStillGoal = 5.0;

// Blender's own time of a picture's render call (render_reference.py's "renderSeconds"), seconds;
// 0 when it was not written.
double blenderRenderSeconds(const fs::path& exr)
{
    std::ifstream in(exr.string() + ".sun.json");
    const nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    return !document.is_discarded() && document.contains("renderSeconds") && document["renderSeconds"].is_number()
               ? document["renderSeconds"].get<double>()
               : 0.0;
}

// A Cycles still and its render call's time.
struct TimedStill {
    int samples = 0;
    double seconds = 0.0;
    fs::path picture;
};

// The Cycles still whose render call takes `seconds`: a small count timed first, then counts scaled
// by the calls' cost (the first by its time per sample, later ones on the line through the last
// two calls: a fixed part and a part per sample) until a call is within 5 % of `seconds` or a count
// repeats. Answers the call closest to `seconds`; none when Blender wrote no picture or no time.
std::optional<TimedStill> cyclesGivenTheTime(const SceneRun& run, double seconds)
{
    std::vector<TimedStill> tried;
    int samples = 4;
    for (int attempt = 0; attempt < 6; ++attempt) {
        const fs::path picture = run.peerPicture("cycles-timed", samples);
        if (!renderPeer(run.options, run.scene, "CYCLES", samples, run.gltf, picture, run.sun, run.light,
                        FewerSamplesSeed, true)) {
            std::fprintf(stderr, "Blender's Cycles wrote no picture of %d samples\n", samples);
            return std::nullopt;
        }
        const double took = blenderRenderSeconds(picture);
        if (took <= 0.0) {
            std::fprintf(stderr, "Blender's render call was not timed (%s.sun.json)\n", picture.c_str());
            return std::nullopt;
        }
        tried.push_back({samples, took, picture});
        std::printf("Cycles at %d samples: its render call %.2f s (ours %.2f s)\n", samples, took, seconds);
        std::fflush(stdout);
        if (std::abs(took - seconds) <= 0.05 * seconds) {
            break;
        }
        double perSample = took / samples, fixed = 0.0;
        if (tried.size() >= 2) {
            const TimedStill& a = tried[tried.size() - 2];
            const double slope = (took - a.seconds) / double(samples - a.samples);
            if (slope > 0.0) {
                perSample = slope;
                fixed = took - slope * samples;
            }
        }
        const int next = std::max(1, int(std::lround((seconds - fixed) / perSample)));
        if (std::any_of(tried.begin(), tried.end(), [next](const TimedStill& t) { return t.samples == next; })) {
            break;
        }
        samples = next;
    }
    return *std::min_element(tried.begin(), tried.end(), [seconds](const TimedStill& a, const TimedStill& b) {
        return std::abs(a.seconds - seconds) < std::abs(b.seconds - seconds);
    });
}

// One row of the quality-per-second table.
struct QualityPerSecondRow {
    std::string scene;
    double ourSeconds = 0.0;
    double ourSsim = 0.0;
    TimedStill cycles;
    double cyclesSsim = 0.0;
    double lowSeconds = 0.0;
    double lowSsim = 0.0;
};

// One scene of the quality per second into `out`: our first still timed, Low's, the reference,
// the Cycles still given our time, each scored against the reference; none when one failed.
std::optional<QualityPerSecondRow> qualityPerSecondScene(const Options& options, const Scene& scene,
                                                         const fs::path& out, std::vector<Row>& rows)
{
    SceneRun run(options, scene, out, rows);
    QualityPerSecondRow row;
    row.scene = scene.name;
    const fs::path ourPicture = fs::absolute(out / "ours.png");
    const std::optional<GeneratedHouse> house = beginScene(run, ourPicture, &row.ourSeconds);
    if (!house) {
        return std::nullopt;
    }
    std::printf("our first still, request to file: %.2f s\n", row.ourSeconds);
    const fs::path lowPicture = fs::absolute(out / "low.png");
    glm::vec3 lowSun(0.0f);
    if (!renderOurs(options, scene, run.lamp, LowCommands, run.gltf, lowPicture, lowSun, run.error, &row.lowSeconds)) {
        std::fprintf(stderr, "our renderer at Low: %s\n", run.error.c_str());
        return std::nullopt;
    }
    std::printf("Low's first still, request to file: %.2f s\n", row.lowSeconds);
    std::fflush(stdout);
    if (run.ownReference
        || !renderPeer(options, scene, "CYCLES", options.samples, run.gltf, run.peerPicture("cycles", options.samples),
                       run.sun, run.light)) {
        std::fprintf(stderr, "no Cycles reference (is Blender installed? scripts/setup-bench-peers.sh)\n");
        return std::nullopt;
    }
    const std::optional<TimedStill> cycles = cyclesGivenTheTime(run, row.ourSeconds);
    if (!cycles) {
        return std::nullopt;
    }
    row.cycles = *cycles;
    const PinholeView view = sceneView(options, scene);
    const FloatImage reference = FloatImage::read(run.peerPicture("cycles", options.samples), run.error);
    const FloatImage ours = FloatImage::read(ourPicture, run.error);
    const FloatImage low = FloatImage::read(lowPicture, run.error);
    if (reference.empty() || ours.empty() || low.empty()) {
        std::fprintf(stderr, "%s\n", run.error.c_str());
        return std::nullopt;
    }
    const RegionMap regions(*house, view, run.sun);
    const PictureComparison comparison(reference, regions);
    std::printf("against Cycles (%d samples), %dx%d, scored over the house and the ground:\n", options.samples,
                options.width, options.height);
    for (const auto& [picture, title, ssim] :
         {std::tuple{&ours, "Vistrel", &row.ourSsim}, std::tuple{&low, "Vistrel, Low", &row.lowSsim}}) {
        const Comparison result = comparison.compare(PictureComparison::linearFromOurPicture(*picture));
        printComparison(title, result);
        rows.push_back({scene.name, title, Picture::Ours, result});
        *ssim = result.ssim;
    }
    comparison.shownReference().writePng(out / "reference.png");
    const std::string cyclesName = "Cycles, " + std::to_string(row.cycles.samples) + " samples";
    scorePeer(run, comparison, row.cycles.picture, "Cycles, our time", cyclesName, Picture::FewerCyclesSamples,
              "cycles-timed");
    row.cyclesSsim = rows.back().result.ssim;
    return row;
}

// Per scene, our first still's and Low's time and SSIM beside a Cycles still given our time.
int reportQualityPerSecond(const Options& options)
{
    std::vector<Row> rows;
    std::vector<QualityPerSecondRow> table;
    for (const Scene& scene : options.scenes) {
        if (std::optional<QualityPerSecondRow> row =
                qualityPerSecondScene(options, scene, options.out / scene.name, rows)) {
            table.push_back(*row);
        }
    }
    std::printf("\nthe picture's quality per second, %dx%d, on %d cores: SSIM against Cycles at %d samples %s; ours "
                "a first still's request to its file, Cycles' its render call (Blender's own time, seed %d)\n\n",
                options.width, options.height, pinnedCores(), options.samples,
                options.fog ? "through our height fog" : "without air", FewerSamplesSeed);
    std::printf(
        "| scene | ours s | SSIM | Cycles samples | Cycles s | SSIM | Low s | Low SSIM | SSIM at least Cycles' | "
        "Low under %.0f s |\n|---|---|---|---|---|---|---|---|---|---|\n",
        LowStillGoal);
    for (const QualityPerSecondRow& r : table) {
        std::printf("| %s | %.2f | %.4f | %d | %.2f | %.4f | %.2f | %.4f | %s | %s |\n", r.scene.c_str(), r.ourSeconds,
                    r.ourSsim, r.cycles.samples, r.cycles.seconds, r.cyclesSsim, r.lowSeconds, r.lowSsim,
                    r.ourSsim >= r.cyclesSsim ? "holds" : "FAILS", r.lowSeconds < LowStillGoal ? "holds" : "FAILS");
    }
    return table.size() == options.scenes.size() ? 0 : 1;
}

// The sky-to-sun balance at the sun heights of 20, 45 and 65 degrees: ours, Blender's physical
// sky (measured by sky_figures.py), the published clear-sky model, and Bird and Hulstrom's sky on
// level ground.
int reportSky(const Options& options)
{
    const std::vector<double> elevations = {20.0, 45.0, 65.0};
    fs::create_directories(options.out);
    std::string error;
    const std::vector<SkyFigures> blender =
        measureBlenderSky(fs::absolute(options.out / "blender-sky.json"), elevations, options.fresh, error);
    if (blender.empty()) {
        std::fprintf(stderr, "Blender's sky: %s\n", error.c_str());
    }
    std::printf("\nluminance over the sun's illuminance at normal incidence at the ground (radiances per "
                "steradian); the sun's transmittance through the air\n\n");
    std::printf("| sun | sky | sky on level ground | over the sun's on it | zenith | horizon | 1 to 15 degrees up "
                "| 30 degrees up, away from the sun | sun's transmittance |\n|---|---|---|---|---|---|---|---|---|\n");
    for (std::size_t i = 0; i < elevations.size(); ++i) {
        const double e = elevations[i];
        const double sine = std::sin(e * 3.14159265358979 / 180.0);
        std::vector<std::pair<const char*, SkyFigures>> skies = {
            {"ours", ourSkyFigures(e)}, {"ASHRAE clear day, CIE clear sky", publishedClearSkyFigures(e)}};
        if (i < blender.size()) {
            skies.insert(skies.begin() + 1, {"Blender's physical sky", blender[i]});
        }
        for (const auto& [name, f] : skies) {
            std::printf("| %.0f | %s | %.4f | %.3f | %.4f | %.4f | %.4f | %.4f | ", e, name, f.skyOnLevelGround,
                        f.skyOnLevelGround / sine, f.zenith, f.horizon, f.lowSky, f.awayFromSun30);
            if (f.sunTransmittance > 0.0) {
                std::printf("%.3f |\n", f.sunTransmittance);
            } else {
                std::printf("- |\n");
            }
        }
        const double bird = birdSkyOverSun(e, BirdGroundAlbedo);
        std::printf("| %.0f | Bird and Hulstrom, ground %.1f | %.4f | %.3f | - | - | - | - | - |\n", e,
                    BirdGroundAlbedo, bird * sine, bird);
    }
    // A vertical face's light from the sky and from the land below the horizon, beside the even
    // sky's half, the CIE clear sky's and an endless ground's bounce: over a lawn and a grey land.
    std::printf("\na vertical face's light over the sun's illuminance at normal incidence at the ground, away from "
                "the sun's azimuth (towards it in brackets)\n\n");
    std::printf("| sun | land's albedo | sky on level ground | sun on it | our sky on the face | half the level "
                "ground's | CIE clear sky on the face | our land on the face | albedo x light on level ground / 2 "
                "|\n|---|---|---|---|---|---|---|---|---|\n");
    // The generated house's ground; the suns of a person's house.
    const glm::vec3 lawn = GeneratedHouse::linearAlbedo(HousePart::Ground);
    for (const double e : {20.0, 57.75}) {
        for (const glm::vec3& albedo : {lawn, glm::vec3(0.2f)}) {
            const VerticalFaceLight f = verticalFaceLight(e, albedo);
            std::printf("| %.0f | %.3f | %.4f | %.4f | %.4f (%.4f) | %.4f | %.4f (%.4f) | %.4f (%.4f) | %.4f |\n", e,
                        0.2126 * albedo.x + 0.7152 * albedo.y + 0.0722 * albedo.z, f.skyOnLevelGround,
                        f.sunOnLevelGround, f.skyAway, f.skyTowards, f.evenSky, f.cieSkyAway, f.cieSkyTowards,
                        f.landAway, f.landTowards, f.groundBounce);
        }
    }
    return 0;
}

// The reference's fog measured: along level paths at two heights, a rising one and one from the
// camera's height down to the ground, our fog's transmittance from its formula beside Cycles'
// through the reference's medium (fog_transmittance.py: a small emitter seen through it).
int reportFogTransmittance(const Options& options)
{
    const HeightFog fog = HeightFog::defaults();
    const glm::dvec3 eye = GeneratedHouse::eye();
    const std::vector<std::pair<glm::dvec3, glm::dvec3>> paths = {{{0.0, 2.0, 0.0}, {1000.0, 2.0, 0.0}},
                                                                  {{0.0, 20.0, 0.0}, {1000.0, 20.0, 0.0}},
                                                                  {{0.0, 2.0, 0.0}, {300.0, 30.0, 0.0}},
                                                                  {eye, {eye.x + 30.0, 0.0, eye.z - 30.0}}};
    fs::create_directories(options.out);
    const fs::path json = fs::absolute(options.out / "fog-transmittance.json");
    std::vector<std::string> command = blenderCommand("fog_transmittance.py");
    command.insert(command.end(), {json.string(), std::to_string(options.samples), fog.blenderArgument()});
    for (const auto& [from, to] : paths) {
        command.push_back(number(from.x) + "," + number(from.y) + "," + number(from.z) + "," + number(to.x) + ","
                          + number(to.y) + "," + number(to.z));
    }
    std::printf("measuring the reference's fog with Blender ...\n");
    std::fflush(stdout);
    fs::remove(json);
    vistrel::bench::runProgram(command);
    std::ifstream in(json);
    const nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    if (document.is_discarded() || !document.contains("transmittance")
        || document["transmittance"].size() != paths.size()) {
        std::fprintf(stderr, "Blender wrote no transmittance into %s\n", json.c_str());
        return 1;
    }
    std::printf("\nour height fog at its defaults (extinction %.4g per metre at the ground, falloff %.4g per metre), "
                "transmittance along each path: ours from the fog's formula, Cycles' through the reference's "
                "medium (%d samples)\n\n",
                fog.density, fog.falloff, options.samples);
    std::printf("| from | to | length | optical depth | ours | Cycles red | green | blue | Cycles over ours "
                "|\n|---|---|---|---|---|---|---|---|---|\n");
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const auto& [from, to] = paths[i];
        const double depth = fog.opticalDepth(from, to);
        const double ours = std::exp(-depth);
        const nlohmann::json& rgb = document["transmittance"][i];
        const double green = rgb[1].get<double>();
        std::printf("| %.1f m up | %.1f m up, %.0f m on | %.1f m | %.4f | %.4f | %.4f | %.4f | %.4f | %.4f |\n", from.y,
                    to.y, glm::length(glm::dvec2(to.x - from.x, to.z - from.z)), glm::length(to - from), depth, ours,
                    rgb[0].get<double>(), green, rgb[2].get<double>(), green / ours);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        return 2;
    }
    if (options.sky) {
        return reportSky(options);
    }
    if (options.fogTransmittance) {
        return reportFogTransmittance(options);
    }
    if (options.qualityPerSecond) {
        return reportQualityPerSecond(options);
    }
    std::vector<Row> rows;
    std::vector<SkyRow> skies;
    bool ownReference = false;
    for (const Scene& scene : options.scenes) {
        if (!reportScene(options, scene, options.out / scene.name, rows, skies, ownReference)) {
            return 1;
        }
    }
    printTable(ownReference  ? "our path tracer (or Cycles where it rendered)"
               : options.fog ? "Cycles, its air our height fog"
                             : "Cycles, without air",
               rows);
    printGoals(rows);
    printSkyTable(skies);
    return 0;
}
