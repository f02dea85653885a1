// The picture quality report: the generated house (bench/quality/GeneratedHouse) rendered by our
// renderer through its exported interface, and by Blender as measuring peers run as black boxes
// (Cycles, path-traced, as the reference; EEVEE as the real-time peer), from the same glTF file,
// camera and sun, each under a physical sky. Three scenes: the main job's Vienna on 20 June 2020
// at 10:30 from the south-west (one wall in the sun, one turned away from it), at 15:00 from the
// south-east, and an evening sun 20 degrees high. Prints, per scene, the SSIM and PSNR of our
// picture and of EEVEE's against the reference, over the house and the ground, after matching
// exposure, and per region (sky, sunlit and shaded wall, sunlit and shaded ground) the ratio of
// the brightness to the reference's, for our picture as the default level draws it and once more
// without the height fog and the bloom (which the reference has not; --no-bare leaves that out);
// writes the pictures and their differences as PNG into a
// folder per scene, and closes with the table of all scenes. With --sky it prints instead the
// sky-to-sun balance of our sky, Blender's physical sky and a published clear-sky model at sun
// heights of 20, 45 and 65 degrees (quality/SkyFigures).
//
//   build/bench/bench_picture_quality [--out DIR] [--size WxH] [--samples N] [--eevee-samples N]
//                                     [--cycles-beside N] [--scene morning|afternoon|low-sun]...
//                                     [--hour H]... [--fresh] [--no-eevee] [--no-bare]
//                                     [--own-reference] [--sky]
//
// Run by hand; Blender comes from scripts/setup-bench-peers.sh and, for EEVEE, needs a display
// (under xvfb-run when there is none). The references are kept in DIR and rendered again only
// with --fresh or when missing (or without the sun's irradiance beside them, older ones).
// Without Blender, or with --own-reference, the reference is our own path tracer's
// (PathTracedReference: our sky and sun, the house's light transport), which measures the light
// on the surfaces but not the sky model. EEVEE renders one sample unless told otherwise.
// --cycles-beside N scores Cycles at N samples too, beside ours and EEVEE (a still of that many
// samples against the reference of --samples). The build tree is found beside the program.

#include "BenchProgram.h"
#include "HeadlessRendering.h"
#include "quality/FloatImage.h"
#include "quality/GeneratedHouse.h"
#include "quality/PathTracedReference.h"
#include "quality/PictureComparison.h"
#include "quality/RegionMap.h"
#include "quality/SkyFigures.h"

#include "CameraParams.h"
#include "TimeData.h"
#include "Vistrel.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace vistrel::bench::quality;
namespace fs = std::filesystem;

// A scene of the report: the house seen from `eye` under the sun of an hour of the main job's day
// (Vienna, 20 June 2020), or of a direction given by its elevation and azimuth (degrees, from
// north towards east) when `elevation` is set.
struct Scene {
    std::string name;
    std::string description;
    glm::vec3 eye;
    float hour = 10.5f;
    std::optional<float> elevation;
    float azimuth = 0.0f;
};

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
    bool sky = false;
    // Our picture once more without the fog and the bloom, which the reference has not.
    bool bare = true;
    std::vector<Scene> scenes;
};

// The report's scenes: the morning view of the main job, the afternoon seen from the south-east
// (the other side's walls in the sun), and an evening sun 20 degrees high in the west-north-west.
std::vector<Scene> defaultScenes()
{
    return {{"morning", "10:30, from the south-west", GeneratedHouse::eye(), 10.5f, std::nullopt, 0.0f},
            {"afternoon", "15:00, from the south-east", GeneratedHouse::southEastEye(), 15.0f, std::nullopt, 0.0f},
            {"low-sun", "sun 20 degrees high in the west-north-west, from the south-west", GeneratedHouse::eye(), 0.0f,
             20.0f, 285.0f}};
}

constexpr float HorizontalFovDegrees = 55.0f;
// Our picture without what the reference has not: the height fog and the bloom.
constexpr const char* BareCommands = "r_fog 0;r_bloomIntensity 0";

fs::path buildFolder()
{
    return fs::canonical("/proc/self/exe").parent_path().parent_path();
}

std::atomic<int> g_screenshot{-1};
std::atomic<bool> g_switched{false};

// Renders our picture into `png`; answers the direction towards the sun the renderer took.
bool renderOurs(const Options& options, const Scene& scene, const std::string& extraCommands, const fs::path& gltf,
                const fs::path& png, glm::vec3& sun, std::string& error)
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
    if (Vistrel_BeginUpdateWorld(handle) != OK
        || Vistrel_CreateModelFromAssetFile(handle, 1, gltf.wstring().c_str()) != OK
        || Vistrel_AddModelInstance(handle, 1, 1, &placement) != OK
        || Vistrel_UpdateWorld(handle, [](int) { g_switched = true; }) != OK || Vistrel_EndUpdateWorld(handle) != OK) {
        return fail("the renderer refused the house");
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
    const glm::vec3 forward = glm::normalize(GeneratedHouse::target() - eye);
    const glm::vec3 right = glm::normalize(glm::cross(forward, glm::vec3(0.0f, 1.0f, 0.0f)));
    const glm::quat orientation = glm::quat_cast(glm::mat3(right, glm::cross(right, forward), -forward));
    CameraParams camera;
    camera.setPosition(eye.x, eye.y, eye.z);
    camera.setOrientationQuat(orientation.w, orientation.x, orientation.y, orientation.z);
    camera.setFieldOfView(CameraParams::HORIZONTAL, HorizontalFovDegrees * 3.14159265f / 180.0f);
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
    // Console commands of the comparison's own (VISTREL_QUALITY_COMMANDS, separated by ';'), then
    // those of the picture.
    const char* given = std::getenv("VISTREL_QUALITY_COMMANDS");
    if (const std::string all = std::string(given ? given : "") + ";" + extraCommands; !all.empty()) {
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
    if (Vistrel_StartScreenshotCapturing(
            handle, png.wstring().c_str(), [](int result) { g_screenshot = result; }, nullptr)
        != OK) {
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
    return true;
}

bool renderPeer(const Options& options, const Scene& scene, const std::string& engine, int samples,
                const fs::path& gltf, const fs::path& exr, const glm::vec3& sun)
{
    // A picture without the sun's irradiance beside it is older than the reference's Lambertian
    // materials: rendered again.
    if (fs::exists(exr) && fs::exists(exr.string() + ".sun.json") && !options.fresh) {
        return true;
    }
    const char* blender = std::getenv("VISTREL_BLENDER");
    const fs::path script = fs::path(VISTREL_DEFAULT_SOURCE_DIR) / "bench" / "quality" / "render_reference.py";
    const glm::vec3 eye = scene.eye, target = GeneratedHouse::target();
    std::vector<std::string> command;
    // EEVEE draws with OpenGL: without a display it gets one of its own.
    if (engine != "CYCLES" && std::getenv("DISPLAY") == nullptr) {
        command = {"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"};
    }
    const auto number = [](float value) { return std::to_string(value); };
    const std::vector<std::string> arguments = {blender ? blender : "blender",
                                                "-b",
                                                "--python",
                                                script.string(),
                                                "--",
                                                gltf.string(),
                                                exr.string(),
                                                engine,
                                                std::to_string(samples),
                                                std::to_string(options.width),
                                                std::to_string(options.height),
                                                number(eye.x),
                                                number(eye.y),
                                                number(eye.z),
                                                number(target.x),
                                                number(target.y),
                                                number(target.z),
                                                number(HorizontalFovDegrees),
                                                number(sun.x),
                                                number(sun.y),
                                                number(sun.z)};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::printf("rendering the %s picture with Blender ...\n", engine.c_str());
    std::fflush(stdout);
    return vistrel::bench::runProgram(command) == 0 && fs::exists(exr);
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
}

bool parse(int argc, char** argv, Options& options)
{
    options.out = buildFolder() / "quality";
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--out" && i + 1 < argc) {
            options.out = argv[++i];
        } else if (argument == "--size" && i + 1 < argc
                   && std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) == 2 && options.width > 0
                   && options.height > 0) {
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
                std::fprintf(stderr, "no scene %s (morning, afternoon, low-sun)\n", name.c_str());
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
        } else if (argument == "--own-reference") {
            options.ownReference = true;
        } else {
            std::fprintf(stderr,
                         "usage: bench_picture_quality [--out DIR] [--size WxH] [--samples N] [--eevee-samples N] "
                         "[--cycles-beside N] "
                         "[--scene NAME]... "
                         "[--hour H]... [--fresh] [--no-eevee] [--no-bare] [--own-reference] [--sky]\n");
            return false;
        }
    }
    if (options.scenes.empty()) {
        options.scenes = defaultScenes();
    }
    return true;
}

// One row of the closing table: a renderer's figures on one scene.
struct Row {
    std::string scene;
    std::string renderer;
    Comparison result;
};

// One row of the sky's table: the sky region of one scene along its rays.
struct SkyRow {
    std::string scene;
    SkyAlongRays sky;
};

void printSkyTable(const std::vector<SkyRow>& rows)
{
    if (rows.empty()) {
        return;
    }
    std::printf("\nthe sky region along its rays, luminance per unit of each sky's sun at the ground (Cycles: "
                "Blender's physical sky, scattering sunlight once)\n\n");
    std::printf("| scene | Cycles | our sky model | its single scattering | our picture | our model over Cycles | our "
                "single scattering over Cycles | our picture over our model |\n|---|---|---|---|---|---|---|---|\n");
    for (const SkyRow& row : rows) {
        const SkyAlongRays& s = row.sky;
        std::printf("| %s | %.4f | %.4f | %.4f | %.4f | %.2f | %.2f | %.2f |\n", row.scene.c_str(), s.reference,
                    s.model, s.singleScattering, s.picture, s.model / s.reference, s.singleScattering / s.reference,
                    s.picture / s.model);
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

void printTable(const char* reference, const std::vector<Row>& rows)
{
    std::printf("\nagainst %s; brightness: the region's mean over the reference's; wall contrast: sunlit over "
                "shaded wall over the reference's\n\n",
                reference);
    std::printf("| scene | | SSIM | PSNR | sky | sunlit wall | shaded wall | sunlit ground | shaded ground | wall "
                "contrast |\n|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Row& row : rows) {
        std::printf("| %s | %s | %.3f | %.1f dB |", row.scene.c_str(), row.renderer.c_str(), row.result.ssim,
                    row.result.psnr);
        for (const Region region :
             {Region::Sky, Region::SunlitWall, Region::ShadedWall, Region::SunlitGround, Region::ShadedGround}) {
            if (row.result.pixels[int(region)] == 0) {
                std::printf(" - |");
            } else {
                std::printf(" %.2f |", row.result.brightnessRatio[int(region)]);
            }
        }
        std::printf(" %.2f |\n", wallContrast(row.result));
    }
}

// Renders and compares one scene into `out`; false when our renderer failed.
bool reportScene(const Options& options, const Scene& scene, const fs::path& out, std::vector<Row>& rows,
                 std::vector<SkyRow>& skies, bool& usedOwnReference)
{
    fs::create_directories(out);
    const fs::path gltf = fs::absolute(out / "house.gltf");
    const GeneratedHouse house;
    std::string error;
    if (!house.writeGltf(gltf, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    std::printf("\n== %s: %s\n", scene.name.c_str(), scene.description.c_str());
    glm::vec3 sun(0.0f);
    const fs::path ourPicture = fs::absolute(out / "ours.png");
    if (!renderOurs(options, scene, "", gltf, ourPicture, sun, error)) {
        std::fprintf(stderr, "our renderer: %s\n", error.c_str());
        return false;
    }
    sun = glm::normalize(sun);
    std::printf("sun: elevation %.1f degrees, direction (%.3f, %.3f, %.3f)\n",
                std::asin(double(sun.y)) * 180.0 / 3.14159265358979, sun.x, sun.y, sun.z);
    const std::string suffix = "-" + std::to_string(options.width) + "x" + std::to_string(options.height) + "-"
                               + std::to_string(options.samples);
    const fs::path cycles = fs::absolute(out / ("cycles" + suffix + ".exr"));
    const fs::path eevee =
        fs::absolute(out
                     / ("eevee-" + std::to_string(options.width) + "x" + std::to_string(options.height) + "-"
                        + std::to_string(options.eeveeSamples) + ".exr"));
    bool ownReference = options.ownReference;
    if (!ownReference && !renderPeer(options, scene, "CYCLES", options.samples, gltf, cycles, sun)) {
        std::fprintf(stderr, "Blender's Cycles wrote no picture (is Blender installed? scripts/setup-bench-peers.sh); "
                             "the reference is our own path tracer's\n");
        ownReference = true;
    }
    usedOwnReference = usedOwnReference || ownReference;
    const bool withEevee = options.eevee && !ownReference
                           && renderPeer(options, scene, "BLENDER_EEVEE", options.eeveeSamples, gltf, eevee, sun);
    if (options.eevee && !ownReference && !withEevee) {
        std::fprintf(stderr, "Blender's EEVEE wrote no picture; compared without it\n");
    }

    const PinholeView view{scene.eye, GeneratedHouse::target(), HorizontalFovDegrees * 3.14159265f / 180.0f,
                           options.width, options.height};
    FloatImage reference;
    if (ownReference) {
        std::printf("path tracing the reference (%d samples a pixel) ...\n", options.samples);
        std::fflush(stdout);
        reference = pathTraceReference(house, view, SkyModel(sun, GeneratedHouse::linearAlbedo(HousePart::Ground)),
                                       PathTracing{options.samples, 4});
    } else {
        reference = FloatImage::read(cycles, error);
    }
    const FloatImage ours = FloatImage::read(ourPicture, error);
    if (reference.empty() || ours.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    const RegionMap regions(house, view, sun);
    const PictureComparison comparison(reference, regions);
    const FloatImage ourLinear = PictureComparison::linearFromOurPicture(ours);
    const Comparison ourResult = comparison.compare(ourLinear);
    std::printf("against %s (%d samples), %dx%d, scored over the house and the ground:\n",
                ownReference ? "our path tracer" : "Cycles", options.samples, options.width, options.height);
    printComparison("Vistrel", ourResult);
    rows.push_back({scene.name, "Vistrel", ourResult});
    if (!ownReference) {
        // What the sky region's ratio is made of: the two sky models along the same rays, and our
        // picture beside our model.
        const double blenderSun = blenderSunLuminance(cycles.string() + ".sun.json", error);
        if (blenderSun > 0.0) {
            const SkyAlongRays s = skyAlongRays(view, regions, sun, GeneratedHouse::linearAlbedo(HousePart::Ground),
                                                reference, blenderSun, ourLinear, ourResult.exposureScale);
            std::printf("    sky along its rays, per the sun at the ground: Cycles %.4f, our sky model %.4f (single "
                        "scattering %.4f), our picture %.4f\n",
                        s.reference, s.model, s.singleScattering, s.picture);
            skies.push_back({scene.name, s});
        } else {
            std::fprintf(stderr, "%s (render the reference again with --fresh)\n", error.c_str());
        }
    }
    if (options.bare) {
        const fs::path barePicture = fs::absolute(out / "ours-without-fog-and-bloom.png");
        glm::vec3 bareSun(0.0f);
        const FloatImage bare = renderOurs(options, scene, BareCommands, gltf, barePicture, bareSun, error)
                                    ? FloatImage::read(barePicture, error)
                                    : FloatImage();
        if (bare.empty()) {
            std::fprintf(stderr, "our renderer without fog and bloom: %s\n", error.c_str());
        } else {
            const Comparison bareResult = comparison.compare(PictureComparison::linearFromOurPicture(bare));
            printComparison("Vistrel, no fog, bloom", bareResult);
            rows.push_back({scene.name, "Vistrel, `" + std::string(BareCommands) + "`", bareResult});
        }
    }
    comparison.shownReference().writePng(out / "reference.png");
    ourResult.shown.writePng(out / "ours-matched.png");
    ourResult.difference.writePng(out / "difference.png");
    // A peer's picture scored as ours is, its matched picture and difference written as `name`.png
    // and `name`-difference.png.
    const auto scorePeer = [&](const fs::path& picture, const char* title, const std::string& rowName,
                               const std::string& name) {
        const FloatImage peer = FloatImage::read(picture, error);
        if (peer.empty()) {
            return;
        }
        const Comparison peerResult = comparison.compare(peer);
        printComparison(title, peerResult);
        rows.push_back({scene.name, rowName, peerResult});
        peerResult.shown.writePng(out / (name + ".png"));
        peerResult.difference.writePng(out / (name + "-difference.png"));
    };
    if (withEevee) {
        scorePeer(eevee, "Blender EEVEE",
                  "EEVEE, " + std::to_string(options.eeveeSamples) + " sample" + (options.eeveeSamples == 1 ? "" : "s"),
                  "eevee");
    }
    // Cycles with fewer samples beside ours: the noise a still of that many samples keeps.
    const int fewer = options.cyclesBeside;
    if (fewer > 0 && !ownReference) {
        const fs::path few = fs::absolute(out
                                          / ("cycles-" + std::to_string(options.width) + "x"
                                             + std::to_string(options.height) + "-" + std::to_string(fewer) + ".exr"));
        if (renderPeer(options, scene, "CYCLES", fewer, gltf, few, sun)) {
            scorePeer(few, "Blender Cycles, fewer samples", "Cycles, " + std::to_string(fewer) + " samples",
                      "cycles-" + std::to_string(fewer));
        } else {
            std::fprintf(stderr, "Blender's Cycles wrote no picture of %d samples\n", fewer);
        }
    }
    std::printf("pictures in %s: ours.png, reference.png, difference.png (ours-matched.png: ours through the "
                "report's display transform%s)\n",
                out.c_str(), withEevee ? "; eevee.png, eevee-difference.png" : "");
    if (fewer > 0 && !ownReference) {
        std::printf("and cycles-%d.png, cycles-%d-difference.png\n", fewer, fewer);
    }
    return true;
}

// The sky-to-sun balance at the sun heights of 20, 45 and 65 degrees: ours, Blender's physical
// sky (measured by sky_figures.py) and the published clear-sky model.
int reportSky(const Options& options)
{
    const std::vector<double> elevations = {20.0, 45.0, 65.0};
    fs::create_directories(options.out);
    const fs::path json = fs::absolute(options.out / "blender-sky.json");
    if (!fs::exists(json) || options.fresh) {
        const char* blender = std::getenv("VISTREL_BLENDER");
        std::vector<std::string> command = {
            blender ? blender : "blender",
            "-b",
            "--python",
            (fs::path(VISTREL_DEFAULT_SOURCE_DIR) / "bench" / "quality" / "sky_figures.py").string(),
            "--",
            json.string()};
        for (const double e : elevations) {
            command.push_back(std::to_string(e));
        }
        std::printf("measuring Blender's physical sky ...\n");
        std::fflush(stdout);
        vistrel::bench::runProgram(command);
    }
    std::string error;
    const std::vector<SkyFigures> blender = blenderSkyFigures(json.string(), error);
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
    std::vector<Row> rows;
    std::vector<SkyRow> skies;
    bool ownReference = false;
    for (const Scene& scene : options.scenes) {
        if (!reportScene(options, scene, options.out / scene.name, rows, skies, ownReference)) {
            return 1;
        }
    }
    printTable(ownReference ? "our path tracer (or Cycles where it rendered)" : "Cycles", rows);
    printSkyTable(skies);
    return 0;
}
