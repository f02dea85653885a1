// The main job's speed. From the job's start (the stand-in host started with the sample house)
// to the first frame VistrelStudio presents in its render window (needs an X display: run under
// xvfb-run); and, through the renderer's exported interface at 1280x720: the frame of the sample
// house and of generated scenes of 50k, 200k and 1M triangles with the camera turning every
// frame; a frame of an empty world with the camera turning; the floor, a frame cleared and
// presented by the executor alone (no frame pipeline around it); a loop turn on a converged,
// unchanged view (CPU time of the whole process, the software GPU's threads included); a model
// load to its first frame; a converged screenshot, beside Cycles' and EEVEE's 64-sample stills of
// the same scene (Blender headless), a fresh process's first and a later one; the pictures a
// second a person sees while dragging to orbit the 200k scene with the automatic subsampling. Two floors for the generated scenes: one plain
// forward pass of the same geometry (its triangles drawn once with per-vertex lighting and a depth
// test into a 1280x720 colour and depth target, on a Vulkan device of this program's own), and
// f3d (Debian's glTF viewer, a black-box peer installed by scripts/setup-bench-peers.sh) showing
// the same triangles at the same size while its camera orbits (its frame: the run with mouse drags
// less the run without, per drag). Each scene's "x_floor" is its frame over the cleared and
// presented one, "x_empty" over the empty world's, "x_forward" over the forward pass, "x_f3d" over
// f3d's frame, "x_eevee" and "x_eevee_norefl" over EEVEE's (Blender's real-time engine, the same
// triangles on the same turning camera, with and without its reflections; bench/eevee_orbit.py).
// Beside those turning frames, shaded at the automatic subsampling's factor, the same scene with
// every pixel shaded ("full_ms", `r_subsampleAutomatic 0`, the camera set once a frame through
// Vistrel_SetCamera by EEVEE's step) over f3d's and EEVEE's frames ("full_x_f3d", "full_x_eevee",
// "full_x_eevee_norefl"), as those peers shade every pixel.
//
// Run from anywhere: xvfb-run -a build/bench/bench_main_job (the build tree is found beside it).
// VISTREL_BENCH_COMMANDS="r_fog 0;r_bloom 0" runs console lines in each renderer before it measures.
// VISTREL_BENCH_PASSES=1 prints, after each frame case, the GPU time of each pass of a further run
// of turning frames (the renderer's own timed zones, summed by shader file); for the still,
// VISTREL_BENCH_PASSES=frames lists each of its frames on its own with its twelve largest passes,
// =still the same for one still taken alone (without the timed stills before it).
// VISTREL_BENCH_THREADS=1 prints, for each run of turning frames, the processor time of the
// process's threads by name (the software GPU's, the render thread, the rest) and the cores they kept busy.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <sched.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

#include "BenchMeshes.h"
#include "CaptureFinish.h"
#include "HeadlessRendering.h"
#include "ChildProcess.h"
#include "HostRun.h"

#include "BenchDevice.h"
#include "PassTimes.h"
#include "ShownFrames.h"
#include "rl/frame/FramePassTimes.h"
#include "ThreadTimes.h"
#include "foundation/log/Logging.h"
#include "control/camera/Camera.h"
#include "control/camera/CameraUbo.h"
#include "rhi/ClearInfo.h"
#include "rhi/DrawCall.h"
#include "rhi/TypedBuffers.h"
#include "rl/frame/RenderingMode.h"
#include "rl/renderer/Renderer.h"
#include "rhi/IRenderExecutorListener.h"
#include "system/IVistrel.h"
#include "system/RenderWindow.h"
#include "capture/CaptureController.h"

#include <map>
#include <mutex>

namespace {

using namespace std::chrono_literals;

constexpr int Width = 1280, Height = 720;
constexpr size_t FramesPerIteration = 8;

std::filesystem::path buildFolder()
{
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
}

// A sphere of radius 50 m around the camera, seen from inside whatever way the camera looks:
// every triangle of the scene is in front of it or beside it. Open, its lower half only, with as
// many triangles: a bowl under the open sky, where light that leaves a surface upwards escapes (as
// on a house's ground), while no path leaves the closed sphere.
Mesh sphereOfTriangles(size_t triangles, bool open = false)
{
    size_t const halves = open ? 2 : 1;
    auto const rings = static_cast<size_t>(std::sqrt(triangles * double(halves) / 4.0));
    size_t const segments = triangles * halves / (2 * rings);
    Mesh mesh;
    auto const at = [](double theta, double phi) {
        return VertexBufferApi{float(50 * std::sin(theta) * std::cos(phi)), float(50 * std::cos(theta)),
                               float(50 * std::sin(theta) * std::sin(phi))};
    };
    for (size_t i = 0; i <= rings; ++i) {
        for (size_t j = 0; j <= segments; ++j) {
            double const theta = std::numbers::pi * i / rings, phi = 2 * std::numbers::pi * j / segments;
            VertexBufferApi const v = at(theta, phi);
            mesh.positions.push_back(v);
            mesh.normals.push_back({-v.x / 50, -v.y / 50, -v.z / 50});
            mesh.uvs.push_back({float(j) / segments, float(i) / rings});
        }
    }
    for (size_t i = open ? rings / 2 : 0; i < rings; ++i) {
        for (size_t j = 0; j < segments; ++j) {
            auto const a = static_cast<IndexBufferApi>(i * (segments + 1) + j);
            IndexBufferApi const b = a + 1, c = a + static_cast<IndexBufferApi>(segments + 1), e = c + 1;
            mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, e});
        }
    }
    return mesh;
}

// What tells the generated scenes apart, for the peers' figures measured once a scene: their
// triangles and, as a closed sphere and the open bowl of as many triangles differ there, their
// first index.
using SceneKey = std::pair<size_t, IndexBufferApi>;
SceneKey sceneKey(Mesh const& mesh)
{
    return {mesh.indices.size(), mesh.indices.empty() ? 0 : mesh.indices.front()};
}

// A renderer drawing into a headless 1280x720 surface, its world holding one mesh (or nothing).
class Scene {
public:
    // `commands`: console lines run after VISTREL_BENCH_COMMANDS's, before the scene is added.
    explicit Scene(Mesh const* mesh, std::vector<std::wstring> const& commands = {})
    {
        std::wstring const root = (buildFolder() / "VistrelStudio.app" / "Contents").wstring() + L"/";
        if (Vistrel_Initialize_WithRawInitParams(&m_handle, 0, root.c_str(), nullptr, 0) != OK) {
            m_error = "the renderer did not start";
            return;
        }
        if (startHeadlessRendering(m_handle, Width, Height) != OK) {
            m_error = "the renderer did not start rendering";
            return;
        }
        // As the application's render window does after its first frame when no model is loading:
        // the loading screen goes, which would otherwise cover every frame and keep a converged
        // view from resting.
        Vistrel_WaitForNumFramesRendered(m_handle, 1);
        Vistrel_ExecuteConsoleCommand(m_handle, L"g_displayLoadingScreen 0", true);
        // Console lines to try a setting (separated by ';'), run before the scene is added.
        if (char const* commands = std::getenv("VISTREL_BENCH_COMMANDS")) {
            std::string const all = commands;
            for (size_t start = 0; start < all.size();) {
                size_t const end = std::min(all.find(';', start), all.size());
                std::string const line = all.substr(start, end - start);
                Vistrel_ExecuteConsoleCommand(m_handle, std::wstring(line.begin(), line.end()).c_str(), true);
                start = end + 1;
            }
        }
        for (std::wstring const& line : commands) {
            Vistrel_ExecuteConsoleCommand(m_handle, line.c_str(), true);
        }
        if (mesh != nullptr && !add(*mesh)) {
            m_error = "the renderer refused the scene";
            return;
        }
        // The first frames compile the shaders: not timed.
        Vistrel_WaitForNumFramesRendered(m_handle, 3);
    }
    ~Scene()
    {
        if (m_handle != nullptr) {
            Vistrel_Uninitialize(&m_handle);
        }
    }

    std::string const& error() const noexcept { return m_error; }
    IVistrel* handle() const noexcept { return m_handle; }

    // Seconds per frame over a run of frames while the camera turns on the spot (a new direction
    // in every frame); none when the renderer stopped rendering (its watchdog found it frozen, or
    // it failed) before the frames came.
    std::optional<double> movingFrameSeconds()
    {
        std::atomic<bool> stop = false;
        std::thread turning([this, &stop] {
            CameraParams camera;
            Vistrel_GetCamera(m_handle, &camera);
            while (!stop.load()) {
                m_yaw += 0.004f;
                CameraParams turned;
                turned.setPosition(camera.getPosition()[0], camera.getPosition()[1], camera.getPosition()[2]);
                turned.setPitchYawRoll(0.0f, m_yaw, 0.0f);
                Vistrel_SetCamera(m_handle, &turned, CAMERA_TRANSITION_NONE, nullptr);
                std::this_thread::sleep_for(1ms);
            }
        });
        bool rendered = Vistrel_WaitForNumFramesRendered(m_handle, 1) == OK;
        std::optional<vistrel::bench::ThreadTimes> threads;
        if (std::getenv("VISTREL_BENCH_THREADS") != nullptr) {
            threads.emplace();
        }
        double const cpu = processCpuSeconds();
        auto const started = std::chrono::steady_clock::now();
        rendered = rendered && Vistrel_WaitForNumFramesRendered(m_handle, FramesPerIteration) == OK;
        double const seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() / FramesPerIteration;
        m_cpuSecondsPerFrame = (processCpuSeconds() - cpu) / FramesPerIteration;
        if (threads) {
            threads->print("turning frames", FramesPerIteration);
        }
        stop = true;
        turning.join();
        if (!rendered) {
            return std::nullopt;
        }
        return seconds;
    }
    // Seconds per frame over a run of frames in each of which the camera is set once, turned on the
    // spot by EEVEE's animation's step, as the plug-in's camera sync sets it. The window takes a
    // camera set during a frame at that frame's end, for the next: each step waits for the end of
    // the frame under way, so that every frame shows a new camera (a step that waited for the frame
    // showing it, Vistrel_WaitForNumFramesRendered(1), would leave a frame at rest between steps).
    // None when the renderer stopped rendering before the frames came.
    // `firstStepped`, when given, is called once the first step's frame has ended.
    std::optional<double> steppedFrameSeconds(std::function<void()> const& firstStepped = {})
    {
        constexpr float RadiansPerFrame = 0.25f;
        std::shared_ptr<vistrel::renderer::system::RenderWindow> const window = m_handle->getRenderWindow();
        if (!window) {
            return std::nullopt;
        }
        CameraParams camera;
        Vistrel_GetCamera(m_handle, &camera);
        auto const step = [&] {
            m_yaw += RadiansPerFrame;
            CameraParams turned;
            turned.setPosition(camera.getPosition()[0], camera.getPosition()[1], camera.getPosition()[2]);
            turned.setPitchYawRoll(0.0f, m_yaw, 0.0f);
            Vistrel_SetCamera(m_handle, &turned, CAMERA_TRANSITION_NONE, nullptr);
            return window->waitForNumFramesRendered(0);
        };
        // From the end of a frame that took a camera: the next frames each show a new one.
        bool rendered = step();
        if (firstStepped) {
            firstStepped();
        }
        double const cpu = processCpuSeconds();
        auto const started = std::chrono::steady_clock::now();
        for (size_t frame = 0; frame < FramesPerIteration && rendered; ++frame) {
            rendered = step();
        }
        double const seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() / FramesPerIteration;
        m_cpuSecondsPerFrame = (processCpuSeconds() - cpu) / FramesPerIteration;
        if (!rendered) {
            return std::nullopt;
        }
        return seconds;
    }
    // What a person sees while dragging to orbit the view: the pictures presented a second and
    // the shading resolution's factor (the automatic subsampling's, 1 at full resolution) over
    // `counted` frames, after `settling` frames in which the factor finds its level. The camera
    // turns about the vertical axis at a drag's speed, a new direction a millisecond, so every
    // frame shows a changed camera. None when the renderer stopped rendering before the frames came.
    struct Drag {
        double picturesPerSecond = 0;
        double subsample = 0;
    };
    std::optional<Drag> drag(size_t settling, size_t counted)
    {
        constexpr float RadiansPerSecond = 1.5f;
        std::shared_ptr<vistrel::renderer::system::RenderWindow> const window = m_handle->getRenderWindow();
        if (!window) {
            return std::nullopt;
        }
        std::atomic<bool> stop = false;
        std::thread dragging([this, &stop] {
            CameraParams camera;
            Vistrel_GetCamera(m_handle, &camera);
            float const yaw = m_yaw;
            auto const started = std::chrono::steady_clock::now();
            while (!stop.load()) {
                m_yaw = yaw
                        + RadiansPerSecond
                              * std::chrono::duration<float>(std::chrono::steady_clock::now() - started).count();
                CameraParams turned;
                turned.setPosition(camera.getPosition()[0], camera.getPosition()[1], camera.getPosition()[2]);
                turned.setPitchYawRoll(0.0f, m_yaw, 0.0f);
                Vistrel_SetCamera(m_handle, &turned, CAMERA_TRANSITION_NONE, nullptr);
                std::this_thread::sleep_for(1ms);
            }
        });
        bool rendered = Vistrel_WaitForNumFramesRendered(m_handle, settling) == OK;
        std::uint64_t const presented = window->getPresentedFrameCount();
        auto const started = std::chrono::steady_clock::now();
        double factors = 0;
        for (size_t frame = 0; frame < counted && rendered; ++frame) {
            rendered = Vistrel_WaitForNumFramesRendered(m_handle, 1) == OK;
            factors += 1.0 / std::max(1.0f, window->getInterruptionScale());
        }
        double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        Drag const drag{double(window->getPresentedFrameCount() - presented) / seconds, factors / double(counted)};
        stop = true;
        dragging.join();
        if (!rendered) {
            return std::nullopt;
        }
        return drag;
    }
    // The GPU time of each pass of the frames `run` waits for, printed under `title` (for each
    // frame on its own: its `largest` passes). The timing listener is added and removed on the
    // render thread, between frames.
    void printPassTimes(char const* title, std::function<void()> const& run, std::size_t largest = 0)
    {
        printPassTimesFrom(
            title,
            [&run](std::function<void()> const& record) {
                record();
                run();
            },
            largest);
    }
    // The same for the frames after `run` calls the function it is given.
    void printPassTimesFrom(char const* title, std::function<void(std::function<void()> const&)> const& run,
                            std::size_t largest = 0)
    {
        std::shared_ptr<vistrel::renderer::system::RenderWindow> const window = m_handle->getRenderWindow();
        if (!window) {
            return;
        }
        auto const onRenderThread = [&window](std::function<void()> const& function) {
            auto const done = std::make_shared<vistrel::Event>();
            window->enqueueLambdaCommand(function, done);
            done->waitOne();
        };
        std::shared_ptr<vistrel::bench::PassTimes> times;
        // And each named pass's time as the product measures it (r_profiler's table).
        std::shared_ptr<vistrel::renderer::rl::FramePassTimes> passes;
        onRenderThread([&] {
            vistrel::renderer::rhi::RenderExecutor& executor = window->getRenderer().getRenderExecutor();
            times = std::make_shared<vistrel::bench::PassTimes>(executor);
            passes = std::make_shared<vistrel::renderer::rl::FramePassTimes>(executor);
            executor.addListener(times);
            executor.addListener(passes);
            passes->setRecording(true);
        });
        run([&times] { times->setRecording(true); });
        times->setRecording(false);
        onRenderThread([&] { passes->setRecording(false); });
        // The passes' times come back with the frames that follow (each command waits for one).
        bool waiting = true;
        for (int turn = 0; turn < 20 && waiting; ++turn) {
            onRenderThread([&] {
                passes->collect();
                waiting = passes->isWaiting();
            });
        }
        onRenderThread([&] {
            window->getRenderer().getRenderExecutor().removeListener(times);
            window->getRenderer().getRenderExecutor().removeListener(passes);
        });
        if (largest > 0) {
            times->printEachFrame(title, largest);
        } else {
            times->print(title);
        }
        for (const std::string& line : vistrel::renderer::rl::FramePassTimes::Table(
                 passes->times(), std::string("GPU time of each named pass, ") + title + " ("
                                      + std::to_string(passes->framesTimed()) + " frames timed)")) {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    }
    // The CPU time of the whole process per frame of the last run of moving frames (the software
    // GPU's threads included): steadier than the wall time on a busy machine.
    double cpuSecondsPerFrame() const noexcept { return m_cpuSecondsPerFrame; }

    // CPU seconds (of the whole process: the software GPU's threads too) and seconds per loop turn
    // once the view has converged and nothing changes.
    // None when the renderer stopped rendering before the turns came.
    std::optional<std::pair<double, double>> restingLoopTurn()
    {
        Vistrel_WaitForLoopModeIdle(m_handle);
        // The exposure settles over the first seconds of a converged view (at the default
        // adaptation speed of 1.2 halvings a second, eight halvings).
        std::this_thread::sleep_for(8s);
        size_t const turns = 50;
        double const cpu = processCpuSeconds();
        auto const started = std::chrono::steady_clock::now();
        if (Vistrel_WaitForNumFramesRendered(m_handle, turns) != OK) {
            return std::nullopt;
        }
        double const wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return std::pair{(processCpuSeconds() - cpu) / turns, wall / turns};
    }

    bool add(Mesh const& mesh) { return addMesh(m_handle, mesh); }

private:
    static double processCpuSeconds()
    {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    }

    IVistrel* m_handle = nullptr;
    std::string m_error;
    float m_yaw = 0.0f;
    double m_cpuSecondsPerFrame = 0.0;
};

// The mesh as a glTF file (positions, normals, indices) in `folder`: "scene.gltf" and its "scene.bin".
std::filesystem::path writeGltf(Mesh const& mesh, std::filesystem::path const& folder)
{
    std::filesystem::create_directories(folder);
    {
        std::ofstream bin(folder / "scene.bin", std::ios::binary);
        auto const write = [&bin](auto const& values) {
            bin.write(reinterpret_cast<char const*>(values.data()), std::streamsize(values.size() * sizeof(values[0])));
        };
        write(mesh.positions);
        write(mesh.normals);
        write(mesh.indices);
        size_t const p = mesh.positions.size() * sizeof(VertexBufferApi);
        size_t const n = mesh.normals.size() * sizeof(NormalBufferApi);
        size_t const i = mesh.indices.size() * sizeof(IndexBufferApi);
        std::ofstream gltf(folder / "scene.gltf");
        gltf << R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
             << R"("meshes":[{"primitives":[{"attributes":{"POSITION":0,"NORMAL":1},"indices":2}]}],)"
             << R"("buffers":[{"uri":"scene.bin","byteLength":)" << p + n + i << "}],"
             << R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":)" << p << "},"
             << R"({"buffer":0,"byteOffset":)" << p << R"(,"byteLength":)" << n << "},"
             << R"({"buffer":0,"byteOffset":)" << p + n << R"(,"byteLength":)" << i << "}],"
             << R"("accessors":[{"bufferView":0,"componentType":5126,"count":)" << mesh.positions.size()
             << R"(,"type":"VEC3","min":[-50,-50,-50],"max":[50,50,50]},)"
             << R"({"bufferView":1,"componentType":5126,"count":)" << mesh.normals.size() << R"(,"type":"VEC3"},)"
             << R"({"bufferView":2,"componentType":5125,"count":)" << mesh.indices.size() << R"(,"type":"SCALAR"}]})";
    }
    return folder / "scene.gltf";
}

// f3d's frame with the mesh at 1280x720, seconds: the scene as a glTF file, shown from 1 m
// before the sphere's centre looking at it, its camera orbiting the centre by mouse drags played
// back (each drag renders a frame). The run with the drags less the run without, per drag; 0
// when f3d is not installed or there is no display. Measured once per triangle count.
double f3dFrameSeconds(Mesh const& mesh)
{
    static std::map<SceneKey, double> measured;
    auto const known = measured.find(sceneKey(mesh));
    if (known != measured.end()) {
        return known->second;
    }
    std::filesystem::path const f3d = "/usr/bin/f3d";
    if (std::getenv("DISPLAY") == nullptr || !std::filesystem::exists(f3d)) {
        return 0;
    }
    std::filesystem::path const folder = std::filesystem::temp_directory_path() / "vistrel-bench-f3d";
    std::filesystem::path const scene = writeGltf(mesh, folder);
    // VTK's recorded interactions: a left-button drag of `drags` mouse moves, 5 pixels each. Enough
    // of them that their frames outweigh the swing of the viewer's start and load (at 50k triangles
    // 24 frames of 8 ms were less than it, and the difference came out negative).
    constexpr int Drags = 120;
    auto const playback = [&folder](int drags) {
        std::filesystem::path const file = folder / ("orbit" + std::to_string(drags) + ".log");
        std::ofstream log(file);
        log << "# StreamVersion 1.1\nEnterEvent 640 360 0 0 0 0\n";
        if (drags > 0) {
            log << "LeftButtonPressEvent 640 360 0 0 0 0\n";
            for (int i = 1; i <= drags; ++i) {
                log << "MouseMoveEvent " << 640 + 5 * i << " 360 0 0 0 0\n";
            }
            log << "LeftButtonReleaseEvent " << 640 + 5 * drags << " 360 0 0 0 0\n";
        }
        return file;
    };
    // The shorter of two runs that end well (of at most four: a busy X server fails one now and then).
    auto const run = [&](int drags) {
        std::filesystem::path const log = playback(drags);
        double best = -1.0;
        for (int attempt = 0, good = 0; attempt < 4 && good < 2; ++attempt) {
            auto const started = std::chrono::steady_clock::now();
            Vistrel::testing::ChildProcess viewer(f3d.string(),
                                                  {"--quiet", "--resolution=1280,720", "--camera-position=0,0,1",
                                                   "--camera-focal-point=0,0,0", "--camera-view-angle=59",
                                                   "--interaction-test-play=" + log.string(),
                                                   "--output=" + (folder / "frame.png").string(), scene.string()});
            if (viewer.waitForExit(240s) != 0) {
                continue;
            }
            double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            best = good++ == 0 ? seconds : std::min(best, seconds);
        }
        return best;
    };
    double const still = run(0);
    double const orbiting = run(Drags);
    std::filesystem::remove_all(folder);
    double const seconds = still < 0 || orbiting < 0 ? 0.0 : std::max(0.0, (orbiting - still) / Drags);
    measured[sceneKey(mesh)] = seconds;
    return seconds;
}

// The cores this program may run on (taskset's), for a peer's thread count; 0 (the peer's own
// choice) when unknown.
int pinnedCores()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    return sched_getaffinity(0, sizeof(cores), &cores) == 0 ? CPU_COUNT(&cores) : 0;
}

// The number after "name=" in a line of Blender's output; 0 when the line has none.
double fieldOf(std::string const& line, std::string const& name)
{
    std::size_t const at = line.find(" " + name + "=");
    return at == std::string::npos ? 0.0 : std::strtod(line.c_str() + at + name.size() + 2, nullptr);
}

// Blender headless (a black-box peer installed by scripts/setup-bench-peers.sh) running
// bench/eevee_orbit.py on the mesh with the arguments after its scene and output folder, on the
// cores this program runs on: its `count` lines starting with `prefix`; none when Blender is not
// installed, there is no display or the run failed.
std::optional<std::vector<std::string>> blenderLines(Mesh const& mesh, std::vector<std::string> const& arguments,
                                                     std::string const& prefix, int count, std::chrono::seconds timeout)
{
    std::filesystem::path const blender = "/usr/bin/blender";
    if (std::getenv("DISPLAY") == nullptr || !std::filesystem::exists(blender)) {
        return std::nullopt;
    }
    std::filesystem::path const folder = std::filesystem::temp_directory_path() / "vistrel-bench-blender";
    std::filesystem::path const scene = writeGltf(mesh, folder);
    std::filesystem::path const script = std::filesystem::path(VISTREL_DEFAULT_SOURCE_DIR) / "bench" / "eevee_orbit.py";
    std::vector<std::string> all{"-b", "-t",           std::to_string(pinnedCores()), "--python", script.string(),
                                 "--", scene.string(), (folder / "output").string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    Vistrel::testing::ChildProcess peer(blender.string(), all);
    std::vector<std::string> lines;
    while (int(lines.size()) < count) {
        std::optional<std::string> const line = peer.readLineStartingWith(prefix, timeout);
        if (!line) {
            break;
        }
        lines.push_back(*line);
    }
    bool const ended = peer.waitForExit(60s) == 0;
    std::filesystem::remove_all(folder);
    if (!ended || int(lines.size()) != count) {
        return std::nullopt;
    }
    return lines;
}

// EEVEE's frame of the mesh on the camera path of ours: from the sphere's centre, turning on the
// spot every frame, 1280x720, one sample a frame, sun shadows, ambient occlusion and bloom on
// (bench/eevee_orbit.py). Seconds per frame with its screen-space reflections and without them,
// each from two animation lengths (the longer one's time less the shorter one's, per extra
// frame: each frame's file written, as the animation writes it), and Blender's own time of a
// frame (its render alone, the mean of the longer animation's frames after its first). Measured
// once per triangle count.
struct EeveeFrame {
    double withReflections = 0;
    double withoutReflections = 0;
    double ownWithReflections = 0;
    double ownWithoutReflections = 0;
};

std::optional<EeveeFrame> eeveeFrameSeconds(Mesh const& mesh)
{
    static std::map<SceneKey, std::optional<EeveeFrame>> measured;
    auto const known = measured.find(sceneKey(mesh));
    if (known != measured.end()) {
        return known->second;
    }
    std::optional<std::vector<std::string>> const lines =
        blenderLines(mesh, {"2", "6"}, "vistrel-eevee-frame ", 2, 600s);
    std::optional<EeveeFrame> result;
    if (lines) {
        EeveeFrame frame;
        for (std::string const& line : *lines) {
            bool const reflections = line.find("reflections=1") != std::string::npos;
            (reflections ? frame.withReflections : frame.withoutReflections) = fieldOf(line, "seconds");
            (reflections ? frame.ownWithReflections : frame.ownWithoutReflections) = fieldOf(line, "own");
        }
        if (frame.withReflections > 0 && frame.withoutReflections > 0) {
            result = frame;
        }
    }
    measured[sceneKey(mesh)] = result;
    return result;
}

// One engine's converged still of the mesh (bench/eevee_orbit.py's "still-cycles" or
// "still-eevee", in a Blender process of its own): 1920x1080, `samples` a pixel, from the camera
// of EEVEE's first turning frame, seconds. `process`: from the process's start (Blender's start
// and the scene's import) to the end of its first render call; `first`: that call, to its file
// written (Cycles loads its kernels and builds its hierarchy, EEVEE compiles its shaders);
// `own`: Blender's own time of that render (as it prints "Time:", without the file); `later`: a
// second call after it (EEVEE; Cycles keeps nothing between calls, its first is given).
struct PeerStill {
    double process = 0;
    double first = 0;
    double own = 0;
    double later = 0;
};

std::optional<PeerStill> blenderStill(Mesh const& mesh, std::string const& engine, int samples)
{
    std::optional<std::vector<std::string>> const lines =
        blenderLines(mesh, {"still-" + engine, std::to_string(samples)}, "vistrel-still ", 1, 1800s);
    if (!lines) {
        return std::nullopt;
    }
    std::string const& line = lines->front();
    PeerStill const still{fieldOf(line, "process"), fieldOf(line, "first"), fieldOf(line, "own"),
                          fieldOf(line, "seconds")};
    if (still.process <= 0 || still.first <= 0 || still.later <= 0) {
        return std::nullopt;
    }
    return still;
}

// The floor, seconds per frame: a 1280x720 frame cleared and presented by an executor on a
// device of this program's own, as the render loop records it before the frame pipeline draws a
// view. Measured once, before any renderer of the exported interface starts.
double floorFrameSeconds()
{
    static double const seconds = [] {
        vistrel::bench::BenchDevice device("vistrel-bench-clear-present", glm::uvec2(Width, Height));
        if (!device.ready()) {
            return 0.0;
        }
        device.clearAndPresent(); // the pipeline is made outside the measurement
        size_t const frames = 4 * FramesPerIteration;
        auto const started = std::chrono::steady_clock::now();
        for (size_t i = 0; i < frames; ++i) {
            device.clearAndPresent();
        }
        device.initializer.getDevice()->waitIdle();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() / double(frames);
    }();
    return seconds;
}

// The empty world's frame time while the camera turns, measured once for every scene's ratio.
double emptyWorldFrameSeconds()
{
    static double const seconds = [] {
        Scene empty(nullptr);
        // One turn left out, as for every scene's own frames (it makes the turning frame's pipelines).
        if (!empty.error().empty() || !empty.movingFrameSeconds()) {
            return 0.0;
        }
        double total = 0;
        int const runs = 5;
        for (int i = 0; i < runs && empty.error().empty(); ++i) {
            std::optional<double> const seconds = empty.movingFrameSeconds();
            if (!seconds) {
                // No floor: the ratios to it are left out.
                return 0.0;
            }
            total += *seconds;
        }
        return total / runs;
    }();
    return seconds;
}

// One plain forward pass of the mesh, seconds per frame: the triangles with a colour lit per
// vertex by a fixed direction, depth-tested, into cleared 1280x720 targets, each frame submitted
// and waited for. Measured once per triangle count, before any renderer of the exported
// interface starts.
double forwardPassSeconds(Mesh const& mesh)
{
    static std::map<SceneKey, double> measured;
    auto const known = measured.find(sceneKey(mesh));
    if (known != measured.end()) {
        return known->second;
    }
    using namespace vistrel::renderer;
    double seconds = 0;
    {
        vistrel::bench::BenchDevice device("vistrel-bench-forward-pass", glm::uvec2(Width, Height));
        if (!device.ready()) {
            return 0;
        }
        vulkan::VulkanExecutor& executor = *device.executor;
        // Position and colour interleaved, as the indicator geometry shader reads them.
        struct Vertex {
            float position[3];
            float colour[4];
        };
        std::vector<Vertex> vertices(mesh.positions.size());
        for (size_t i = 0; i < vertices.size(); ++i) {
            NormalBufferApi const& n = mesh.normals[i];
            float const lit = 0.2f + 0.8f * std::max(0.0f, 0.3f * n.x + 0.8f * n.y + 0.52f * n.z);
            vertices[i] = {{mesh.positions[i].x, mesh.positions[i].y, mesh.positions[i].z}, {lit, lit, lit, 1.0f}};
        }
        auto const bytes = [](auto const& values) { return unsigned(values.size() * sizeof(values[0])); };
        auto const usage = [](rhi::BufferUsageFlagBits kind) {
            return rhi::BufferUsageFlags(kind) | rhi::BufferUsageFlagBits::TRANSFER_DST;
        };
        auto const vbo = device.allocator->allocateBufferPtr<rhi::VBO>(
            "Bench", "ForwardPassVertices", bytes(vertices), nullptr, usage(rhi::BufferUsageFlagBits::VERTEX),
            rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
        auto const ibo = device.allocator->allocateBufferPtr<rhi::IBO>(
            "Bench", "ForwardPassIndices", bytes(mesh.indices), nullptr, usage(rhi::BufferUsageFlagBits::INDEX),
            rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
        executor.updateBufferData(*vbo, vertices.data(), vistrel::MemoryAmount(bytes(vertices)),
                                  vistrel::MemoryOffset(0));
        executor.updateBufferData(*ibo, mesh.indices.data(), vistrel::MemoryAmount(bytes(mesh.indices)),
                                  vistrel::MemoryOffset(0));

        rhi::TextureDefinitionParameters colourTexture;
        colourTexture.texFormat = rhi::TextureFormat::RGBA_8;
        rhi::RenderTarget colour = device.targets->getTextureForRenderTarget(rhi::RenderTargetParameters(
            "ForwardPassColour", colourTexture, rhi::ResolutionType::RelativeToShading, glm::vec2(1.0f)));
        rhi::TextureDefinitionParameters depthTexture;
        depthTexture.texFormat = rhi::TextureFormat::DEPTH_32F;
        rhi::RenderTarget depth = device.targets->getTextureForRenderTarget(rhi::RenderTargetParameters(
            "ForwardPassDepth", depthTexture, rhi::ResolutionType::RelativeToShading, glm::vec2(1.0f)));
        world::Camera camera{1.5707964f, CameraParams::HORIZONTAL, glm::uvec2(Width, Height), {0.1f, 200.0f}};
        camera.setupViewMatrix(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        world::CameraUbo::CameraBuffer cameraBuffer =
            world::CameraUbo::makeCameraBuffer(camera, device.allocator, "ForwardPass");

        rhi::DrawCall call;
        call.setShader("Vistrel/Frame/IndicatorGeometry.glsl", {});
        rhi::AttachmentLoadStoreFlags clear;
        clear.loadOp = rhi::AttachmentLoadOp::CLEAR;
        clear.stencilLoadOp = rhi::AttachmentLoadOp::DONT_CARE;
        clear.clearValue = std::pair<float, int>(0.0f, 0);
        call.setRenderTargets(rhi::RenderTargetWithFlags{depth, clear}, rhi::RenderTargetWithFlags{colour, clear});
        call.pipelineState.depthStencil =
            rhi::DepthStencilState(rhi::GetGeometryWriteDepthState(true), rhi::StencilState());
        call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
        call.uniformBuffer("CameraDataUbo", cameraBuffer.buffer);
        rhi::DrawCall::VertexInputInfo input;
        input.bindings[0] = {vbo, 0, rhi::VertexFormat::RGB32_SFLOAT, sizeof(Vertex), 0, 0, 0};
        input.bindings[1] = {vbo, 1, rhi::VertexFormat::RGBA32_SFLOAT, sizeof(Vertex), 12, 0, 0};
        input.numBindings = 2;
        input.indexBuffer = ibo;
        call.setVertexInputInfo(input);
        call.setupDrawElements(rhi::PrimitiveType::TRIANGLES, rhi::IndexBufferType::UINT32, int(mesh.indices.size()),
                               0);
        auto const frame = [&] {
            executor.startFrame(glm::uvec2(0));
            executor.executeDrawCall(call);
            executor.endFrame();
            device.initializer.getDevice()->waitIdle();
        };
        frame(); // the pipeline is made outside the measurement
        auto const started = std::chrono::steady_clock::now();
        for (size_t i = 0; i < FramesPerIteration; ++i) {
            frame();
        }
        seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() / FramesPerIteration;
        executor.executePendingDrawCommands();
    }
    measured[sceneKey(mesh)] = seconds;
    return seconds;
}

// Seconds per frame with every pixel shaded (`r_subsampleAutomatic 0`), the camera stepped once a
// frame (Scene::steppedFrameSeconds), the mean of `runs` runs after one left out; none when the
// renderer did not start or stopped rendering. VISTREL_BENCH_PASSES lists a further run's passes.
std::optional<double> everyPixelFrameSeconds(Mesh const* mesh, size_t runs)
{
    Scene scene(mesh, {L"r_subsampleAutomatic 0"});
    if (!scene.error().empty() || !scene.steppedFrameSeconds()) {
        return std::nullopt;
    }
    double total = 0;
    for (size_t run = 0; run < runs; ++run) {
        std::optional<double> const seconds = scene.steppedFrameSeconds();
        if (!seconds) {
            return std::nullopt;
        }
        total += *seconds;
    }
    if (std::getenv("VISTREL_BENCH_PASSES") != nullptr) {
        std::string const title =
            (mesh != nullptr ? std::to_string(mesh->indices.size() / 3) + " triangles" : std::string("empty world"))
            + ", every pixel, the camera stepped once a frame";
        scene.printPassTimesFrom(title.c_str(),
                                 [&scene](std::function<void()> const& record) { scene.steppedFrameSeconds(record); });
    }
    return total / static_cast<double>(runs);
}

void runFrames(benchmark::State& state, Mesh const* mesh, bool generated = false)
{
    // Measured before this scene's renderer starts: never two renderers at once.
    double const floor = floorFrameSeconds();
    double const empty = mesh != nullptr ? emptyWorldFrameSeconds() : 0.0;
    double const forward = generated ? forwardPassSeconds(*mesh) : 0.0;
    double const f3d = generated ? f3dFrameSeconds(*mesh) : 0.0;
    std::optional<EeveeFrame> const eevee = generated ? eeveeFrameSeconds(*mesh) : std::nullopt;
    std::optional<double> const full = everyPixelFrameSeconds(mesh, 3);
    Scene scene(mesh);
    if (!scene.error().empty()) {
        state.SkipWithError(scene.error().c_str());
        return;
    }
    // A turn before the measured ones, as the floor's pipeline is made outside its measurement
    // and EEVEE's frame is the difference of two animation lengths: the first turn after the
    // scene arrives makes the turning frame's pipelines and leaves the resting view's state
    // (its frames took twice the later ones' time).
    if (!scene.movingFrameSeconds()) {
        state.SkipWithError("the renderer stopped rendering (frozen or failed) before its frames came");
        return;
    }
    double total = 0;
    double cpu = 0;
    bool stopped = false;
    for (auto _ : state) {
        std::optional<double> const seconds = scene.movingFrameSeconds();
        if (!seconds) {
            state.SkipWithError("the renderer stopped rendering (frozen or failed) before its frames came");
            stopped = true;
            break;
        }
        total += *seconds;
        cpu += scene.cpuSecondsPerFrame();
        state.SetIterationTime(*seconds);
    }
    if (stopped) {
        return;
    }
    if (std::getenv("VISTREL_BENCH_PASSES") != nullptr) {
        std::string const title =
            mesh != nullptr ? std::to_string(mesh->indices.size() / 3) + " triangles, turning" : "empty world, turning";
        scene.printPassTimes(title.c_str(), [&scene] { scene.movingFrameSeconds(); });
    }
    double const mean = total / static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations()) * 1000.0;
    if (mesh != nullptr) {
        state.counters["triangles"] = static_cast<double>(mesh->indices.size() / 3);
        if (empty > 0) {
            state.counters["x_empty"] = mean / empty;
        }
    }
    if (floor > 0) {
        state.counters["x_floor"] = mean / floor;
    }
    if (forward > 0) {
        state.counters["x_forward"] = mean / forward;
    }
    if (f3d > 0) {
        state.counters["f3d_ms"] = f3d * 1000.0;
        state.counters["x_f3d"] = mean / f3d;
    }
    if (full) {
        state.counters["full_ms"] = *full * 1000.0;
        if (f3d > 0) {
            state.counters["full_x_f3d"] = *full / f3d;
        }
        if (eevee) {
            state.counters["full_x_eevee"] = *full / eevee->withReflections;
            state.counters["full_x_eevee_norefl"] = *full / eevee->withoutReflections;
        }
    }
    if (eevee) {
        state.counters["x_eevee"] = mean / eevee->withReflections;
        state.counters["x_eevee_norefl"] = mean / eevee->withoutReflections;
        state.counters["x_eevee_own"] = mean / eevee->ownWithReflections;
        state.counters["x_eevee_norefl_own"] = mean / eevee->ownWithoutReflections;
    }
}

// The floor: a frame cleared and presented, without the frame pipeline.
void ClearAndPresentFrame_Floor(benchmark::State& state)
{
    double const seconds = floorFrameSeconds();
    if (seconds <= 0) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    for (auto _ : state) {
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(ClearAndPresentFrame_Floor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// A frame of an empty world while the camera turns: the sky, the frame's fixed passes and the
// presentation.
void EmptyWorldTurningFrame(benchmark::State& state)
{
    runFrames(state, nullptr);
}
BENCHMARK(EmptyWorldTurningFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void SampleHouseFrame(benchmark::State& state)
{
    Mesh const house = sampleHouse();
    runFrames(state, &house);
}
BENCHMARK(SampleHouseFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The triangle counts of the generated scenes.
void triangleCounts(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(50'000)->Arg(200'000)->Arg(1'000'000);
}

// A floor measured once per triangle count, reported as one iteration of its time; `missing`
// when it could not be measured.
void reportOnce(benchmark::State& state, Mesh const& scene, double seconds, char const* missing)
{
    if (seconds <= 0) {
        state.SkipWithError(missing);
        return;
    }
    for (auto _ : state) {
        state.SetIterationTime(seconds);
    }
    state.counters["triangles"] = static_cast<double>(scene.indices.size() / 3);
}

// The floor of the generated scenes: one plain forward pass of the same triangles.
void PlainForwardPass_Floor(benchmark::State& state)
{
    Mesh const scene = sphereOfTriangles(static_cast<size_t>(state.range(0)));
    reportOnce(state, scene, forwardPassSeconds(scene), "no Vulkan device");
}
BENCHMARK(PlainForwardPass_Floor)->Apply(triangleCounts)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The peer floor of the generated scenes: f3d's frame of the same triangles while it orbits.
void F3dFrame_Peer(benchmark::State& state)
{
    Mesh const scene = sphereOfTriangles(static_cast<size_t>(state.range(0)));
    reportOnce(state, scene, f3dFrameSeconds(scene),
               "needs f3d (scripts/setup-bench-peers.sh) and an X display (xvfb-run)");
}
BENCHMARK(F3dFrame_Peer)->Apply(triangleCounts)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The peer of the default level: EEVEE's frame of the same triangles on the same turning camera,
// with its reflections ("eevee_ms") and without them ("eevee_norefl_ms").
void EeveeFrame_Peer(benchmark::State& state)
{
    Mesh const scene = sphereOfTriangles(static_cast<size_t>(state.range(0)));
    std::optional<EeveeFrame> const eevee = eeveeFrameSeconds(scene);
    reportOnce(state, scene, eevee ? eevee->withReflections : 0.0,
               "needs Blender (scripts/setup-bench-peers.sh) and an X display (xvfb-run)");
    if (eevee) {
        state.counters["eevee_ms"] = eevee->withReflections * 1000.0;
        state.counters["eevee_norefl_ms"] = eevee->withoutReflections * 1000.0;
        state.counters["eevee_own_ms"] = eevee->ownWithReflections * 1000.0;
        state.counters["eevee_norefl_own_ms"] = eevee->ownWithoutReflections * 1000.0;
    }
}
BENCHMARK(EeveeFrame_Peer)->Apply(triangleCounts)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void GeneratedSceneFrame(benchmark::State& state)
{
    Mesh const scene = sphereOfTriangles(static_cast<size_t>(state.range(0)));
    runFrames(state, &scene, true);
}
BENCHMARK(GeneratedSceneFrame)->Apply(triangleCounts)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The same turning frames and peers with the sky in view: the bowl under the open sky of as many
// triangles as the sphere's.
void OpenBowlFrame(benchmark::State& state)
{
    Mesh const scene = sphereOfTriangles(static_cast<size_t>(state.range(0)), true);
    runFrames(state, &scene, true);
}
BENCHMARK(OpenBowlFrame)->Arg(200'000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Dragging to orbit the 200k scene in the 1280x720 view, with the automatic subsampling aiming at
// 22 frames a second: the new pictures a second a person sees ("pictures_per_s", frames presented
// with a changed camera) at the default level (argument 1) and at Low (0), the shading
// resolution's mean factor over them ("subsample"), and f3d's full-resolution frames a second
// orbiting the same triangles on the same cores ("f3d_per_s"). Each iteration's time is the
// interval between pictures. VISTREL_BENCH_PASSES=1 lists the GPU time of each pass of a further
// drag's frames (=frames: each of those frames on its own).
void OrbitDragPictures(benchmark::State& state)
{
    constexpr size_t Settling = 16, Counted = 24;
    Mesh const mesh = sphereOfTriangles(200'000);
    double const f3d = f3dFrameSeconds(mesh);
    bool const low = state.range(0) == 0;
    std::vector<std::wstring> commands{L"r_subsampleAutomatic 1", L"r_subsampleTargetFps 22"};
    if (low) {
        commands.emplace_back(L"sys_spec 0");
    }
    Scene scene(&mesh, commands);
    if (!scene.error().empty()) {
        state.SkipWithError(scene.error().c_str());
        return;
    }
    double pictures = 0, subsample = 0;
    for (auto _ : state) {
        std::optional<Scene::Drag> const drag = scene.drag(Settling, Counted);
        if (!drag) {
            state.SkipWithError("the renderer stopped rendering (frozen or failed) before its frames came");
            return;
        }
        if (drag->picturesPerSecond <= 0) {
            state.SkipWithError("no picture was presented while dragging");
            return;
        }
        pictures += drag->picturesPerSecond;
        subsample += drag->subsample;
        state.SetIterationTime(1.0 / drag->picturesPerSecond);
    }
    auto const iterations = static_cast<double>(state.iterations());
    state.counters["pictures_per_s"] = pictures / iterations;
    state.counters["subsample"] = subsample / iterations;
    if (f3d > 0) {
        state.counters["f3d_per_s"] = 1.0 / f3d;
    }
    if (std::getenv("VISTREL_BENCH_PASSES") != nullptr) {
        std::string const title = std::string("dragging 200000 triangles at ") + (low ? "Low" : "the default level");
        // "frames": each frame's passes on its own, so that a pass can be set beside the others of
        // its own frame on a machine whose load changes from frame to frame.
        std::size_t const largest = std::string_view(std::getenv("VISTREL_BENCH_PASSES")) == "frames" ? 80 : 0;
        scene.printPassTimes(
            title.c_str(), [&scene] { scene.drag(Settling, 8); }, largest);
    }
}
BENCHMARK(OrbitDragPictures)->Arg(1)->Arg(0)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// The accumulation state of each frame the renderer ends, with the time it ended; added to the
// render executor on the render thread, read once it is removed again.
class AccumulationRecorder : public vistrel::renderer::rhi::IRenderExecutorListener {
public:
    using State = vistrel::renderer::rl::RenderingMode::FrameAccumulationState;
    struct Frame {
        std::chrono::steady_clock::time_point ended;
        State state;
    };
    explicit AccumulationRecorder(vistrel::renderer::rl::RenderingMode const& mode)
        : m_mode(mode)
    {
    }
    void beforeDrawCall(vistrel::renderer::rhi::DrawCall const&, vistrel::renderer::rhi::GraphicsApiMode) override {}
    void afterDrawCall(vistrel::renderer::rhi::DrawCall const&, vistrel::renderer::rhi::GraphicsApiMode) override {}
    void onStartFrame(unsigned int) override {}
    void onEndFrame() override
    {
        std::lock_guard lock(m_framesMutex);
        m_frames.push_back({std::chrono::steady_clock::now(), m_mode.getFrameAccumulationState()});
    }
    std::vector<Frame> frames() const
    {
        std::lock_guard lock(m_framesMutex);
        return m_frames;
    }

private:
    vistrel::renderer::rl::RenderingMode const& m_mode;
    mutable std::mutex m_framesMutex;
    std::vector<Frame> m_frames;
};

// How near each picture shown after a change is to the converged one (the last shown): each
// frame's time from the change and its RMSE against it.
struct PictureConvergence {
    std::vector<std::pair<double, double>> rmse;
    // The RMSE of the picture shown `seconds` after the change: the last frame that ended by
    // then (1 while none had: the window still showed the picture before the change).
    double rmseAt(double seconds) const
    {
        double at = 1.0;
        for (auto const& [ended, value] : rmse) {
            if (ended <= seconds) {
                at = value;
            }
        }
        return at;
    }
    // From the change to the first frame within `limit` that every later one stays within.
    double cleanSeconds(double limit) const
    {
        double clean = rmse.empty() ? 0.0 : rmse.back().first;
        for (size_t i = rmse.size(); i-- > 0 && rmse[i].second <= limit;) {
            clean = rmse[i].first;
        }
        return clean;
    }
};
std::optional<PictureConvergence> pictureConvergence(std::vector<vistrel::bench::ShownFrame> const& frames,
                                                     std::chrono::steady_clock::time_point started)
{
    if (frames.empty() || frames.back().texels.empty()) {
        return std::nullopt;
    }
    PictureConvergence convergence;
    for (vistrel::bench::ShownFrame const& frame : frames) {
        convergence.rmse.emplace_back(std::chrono::duration<double>(frame.ended - started).count(),
                                      vistrel::bench::pictureRmse(frame, frames.back()));
    }
    return convergence;
}

// The 1 m box 3 m before the house's front, model 2 (the house is model 1): added on even calls
// (the first adds its model), taken away on odd ones.
bool toggleBoxBeforeTheHouse(IVistrel* handle, uint32_t& boxes)
{
    if (Vistrel_BeginUpdateWorld(handle) != OK) {
        return false;
    }
    bool done = true;
    if (boxes % 2 == 0) {
        Mesh box;
        auto const v = [](float x, float y, float z) { return VertexBufferApi{4.5f + x, y, 3.0f - z}; };
        box.quad(v(0, 0, 0), v(1, 0, 0), v(1, 1, 0), v(0, 1, 0));
        box.quad(v(1, 0, 0), v(1, 0, 1), v(1, 1, 1), v(1, 1, 0));
        box.quad(v(0, 1, 0), v(1, 1, 0), v(1, 1, 1), v(0, 1, 1));
        box.quad(v(0, 0, 1), v(0, 0, 0), v(0, 1, 0), v(0, 1, 1));
        ModelInstanceParams const placement;
        done = boxes == 0 ? addModelWithInstance(handle, 2, box)
                          : Vistrel_AddModelInstance(handle, 2, 1, &placement) == OK;
    } else {
        done = Vistrel_RemoveModelInstance(handle, 2, 1) == OK;
    }
    ++boxes;
    return done && Vistrel_UpdateWorld(handle, nullptr) == OK && Vistrel_EndUpdateWorld(handle) == OK;
}

// The frames from a change on, split at the last restart or interruption: the index of the first
// of the converging frames after it, and the end of the frame before that one.
struct ConvergenceStart {
    size_t firstConverging = 0;
    std::chrono::steady_clock::time_point at;
};
ConvergenceStart convergenceStart(std::vector<AccumulationRecorder::Frame> const& frames,
                                  std::chrono::steady_clock::time_point started)
{
    using State = AccumulationRecorder::State;
    ConvergenceStart start{frames.size(), started};
    for (size_t i = frames.size(); i-- > 0;) {
        if (frames[i].state != State::CONVERGING && frames[i].state != State::CONVERGED) {
            break;
        }
        start.firstConverging = i;
    }
    if (start.firstConverging > 0 && start.firstConverging <= frames.size()) {
        start.at = frames[start.firstConverging - 1].ended;
    }
    return start;
}

// VISTREL_BENCH_STATES=1: each frame's accumulation state and end, and each picture's RMSE.
void printAccumulationStates(std::vector<AccumulationRecorder::Frame> const& frames, PictureConvergence const& pictures,
                             std::chrono::steady_clock::time_point started)
{
    std::string line;
    for (AccumulationRecorder::Frame const& frame : frames) {
        line += "RICD"[int(frame.state)];
        line += std::to_string(int(std::chrono::duration<double, std::milli>(frame.ended - started).count())) + " ";
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    line.clear();
    for (auto const& [seconds, rmse] : pictures.rmse) {
        char text[48];
        std::snprintf(text, sizeof(text), "%.0f:%.4f ", seconds * 1000.0, rmse);
        line += text;
    }
    std::fprintf(stderr, "RMSE against the converged picture, ms:rmse: %s\n", line.c_str());
}

// The sums over the iterations of what each change took, reported as their means.
struct CleanTimes {
    double clean = 0, interruptedFrames = 0, interrupted = 0, convergingFrames = 0, converging = 0;
    double rmseAt4s = 0, cleanRmse = 0;

    void add(std::vector<AccumulationRecorder::Frame> const& frames, PictureConvergence const& pictures,
             std::chrono::steady_clock::time_point started, std::chrono::steady_clock::time_point rested)
    {
        using Seconds = std::chrono::duration<double>;
        ConvergenceStart const start = convergenceStart(frames, started);
        clean += Seconds(rested - started).count();
        interruptedFrames += double(start.firstConverging);
        interrupted += Seconds(start.at - started).count();
        convergingFrames += double(std::count_if(frames.begin() + std::ptrdiff_t(start.firstConverging), frames.end(),
                                                 [](AccumulationRecorder::Frame const& frame) {
                                                     return frame.state == AccumulationRecorder::State::CONVERGING;
                                                 }));
        converging += Seconds(rested - start.at).count();
        rmseAt4s += pictures.rmseAt(4.0);
        cleanRmse += pictures.cleanSeconds(0.01);
    }
    void report(benchmark::State& state) const
    {
        auto const iterations = static_cast<double>(state.iterations());
        state.counters["rmse_4s"] = rmseAt4s / iterations;
        state.counters["clean_rmse_s"] = cleanRmse / iterations;
        state.counters["clean_s"] = clean / iterations;
        state.counters["interrupted_frames"] = interruptedFrames / iterations;
        state.counters["interrupted_s"] = interrupted / iterations;
        state.counters["converging_frames"] = convergingFrames / iterations;
        state.counters["converging_s"] = converging / iterations;
    }
};

// How long the view of the sample house at night takes to come clean after a small move of the
// camera (argument 0: 10 cm sideways) or an edit (1: a box placed before the house), at the
// default level and the view's own settings (the automatic subsampling on): from the change to
// the view at rest, its convergence complete ("clean_s", the iteration's time), split into the
// frames before the accumulation starts afresh and converges ("interrupted_frames",
// "interrupted_s": moving frames, or frames that a pass keeps interrupted) and the converging
// frames ("converging_frames", "converging_s"). VISTREL_BENCH_PICTURES=FOLDER writes each
// change's converged picture there ("ViewComesClean-ARGUMENT-ITERATION.ppm") and its last interactive one
// ("...-interactive.ppm"). Each frame's picture is read back as the window
// shows it: "rmse_4s" is the RMSE (display values 0..1) of the picture shown 4 s after the change
// against the converged one (the last), "clean_rmse_s" the time to the first frame within 0.01
// that every later one stays within. VISTREL_BENCH_PASSES=frames lists each frame's passes of a
// further change; VISTREL_BENCH_STATES=1 prints each frame's accumulation state (R restarted, I
// interrupted, C converging, D converged) and its end, in ms from the change, and each frame's RMSE.
void ViewComesClean(benchmark::State& state)
{
    Mesh const house = sampleHouse();
    Scene scene(&house);
    if (!scene.error().empty()) {
        state.SkipWithError(scene.error().c_str());
        return;
    }
    IVistrel* const handle = scene.handle();
    std::shared_ptr<vistrel::renderer::system::RenderWindow> const window = handle->getRenderWindow();
    if (!window || Vistrel_SetDate(handle, 21, 6, 2026, 23.0f) != OK) {
        state.SkipWithError("the renderer took no date");
        return;
    }
    bool const edit = state.range(0) == 1;
    float sideways = 0.0f;
    auto const place = [&] {
        CameraParams camera;
        camera.setPosition(5.08f + sideways, 1.6f, 10.0f);
        camera.setPitchYawRoll(0.0f, 0.0f, 0.0f);
        Vistrel_SetCamera(handle, &camera, CAMERA_TRANSITION_NONE, nullptr);
    };
    uint32_t boxes = 0;
    auto const change = [&] {
        if (edit) {
            return toggleBoxBeforeTheHouse(handle, boxes);
        }
        sideways = sideways > 0.0f ? 0.0f : 0.1f;
        place();
        return true;
    };
    auto const onRenderThread = [&window](std::function<void()> const& function) {
        auto const done = std::make_shared<vistrel::Event>();
        window->enqueueLambdaCommand(function, done);
        done->waitOne();
    };
    place();
    Vistrel_WaitForLoopModeIdle(handle);
    CleanTimes times;
    int iteration = 0;
    for (auto _ : state) {
        std::shared_ptr<AccumulationRecorder> recorder;
        auto const reader = std::make_unique<vistrel::bench::ShownFrameReader>(window->getCaptureController(),
                                                                               window->getRenderingMode());
        onRenderThread([&] {
            recorder = std::make_shared<AccumulationRecorder>(window->getRenderingMode());
            window->getRenderer().getRenderExecutor().addListener(recorder);
            window->getRenderer().setCaptureFrameSink(reader.get());
        });
        auto const started = std::chrono::steady_clock::now();
        // The change reaches the frame after the one under way, which is no longer at rest.
        if (!change() || Vistrel_WaitForNumFramesRendered(handle, 1) != OK
            || Vistrel_WaitForLoopModeIdle(handle) != OK) {
            state.SkipWithError("the renderer refused the change or stopped rendering");
            return;
        }
        auto const rested = std::chrono::steady_clock::now();
        onRenderThread([&] {
            window->getRenderer().getRenderExecutor().removeListener(recorder);
            window->getRenderer().setCaptureFrameSink(&window->getCaptureController());
        });
        std::vector<vistrel::bench::ShownFrame> const shown = reader->frames();
        std::optional<PictureConvergence> const pictures = pictureConvergence(shown, started);
        if (!pictures) {
            state.SkipWithError("no picture of the view was read back");
            return;
        }
        if (char const* folder = std::getenv("VISTREL_BENCH_PICTURES")) {
            std::string const name =
                "ViewComesClean-" + std::to_string(state.range(0)) + "-" + std::to_string(iteration);
            vistrel::bench::writePpm(shown.back(), std::filesystem::path(folder) / (name + ".ppm"));
            // The last interactive picture, which the converging frames fade out.
            auto const interactive =
                std::find_if(shown.rbegin(), shown.rend(), [](vistrel::bench::ShownFrame const& f) {
                    using State = vistrel::renderer::rl::RenderingMode::FrameAccumulationState;
                    return f.state == State::RESTARTED || f.state == State::INTERRUPTED;
                });
            if (interactive != shown.rend()) {
                vistrel::bench::writePpm(*interactive, std::filesystem::path(folder) / (name + "-interactive.ppm"));
            }
        }
        ++iteration;
        std::vector<AccumulationRecorder::Frame> const frames = recorder->frames();
        if (std::getenv("VISTREL_BENCH_STATES") != nullptr) {
            printAccumulationStates(frames, *pictures, started);
        }
        times.add(frames, *pictures, started, rested);
        state.SetIterationTime(std::chrono::duration<double>(rested - started).count());
    }
    times.report(state);
    if (std::getenv("VISTREL_BENCH_PASSES") != nullptr) {
        std::string const title = edit ? "an edit of the house at night" : "a small move before the house at night";
        scene.printPassTimes(
            title.c_str(),
            [&] {
                change();
                Vistrel_WaitForNumFramesRendered(handle, 1);
                Vistrel_WaitForLoopModeIdle(handle);
            },
            std::string_view(std::getenv("VISTREL_BENCH_PASSES")) == "frames" ? 12 : 0);
    }
}
BENCHMARK(ViewComesClean)->Arg(0)->Arg(1)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// A loop turn once the 200k scene's view has converged and nothing changes: its wall time, and
// in "cpu_ms" the CPU time the whole process spent per turn (the software GPU's threads
// included, so any GPU work shows there).
void ConvergedViewLoopTurn(benchmark::State& state)
{
    Mesh const mesh = sphereOfTriangles(200'000);
    Scene scene(&mesh);
    if (!scene.error().empty()) {
        state.SkipWithError(scene.error().c_str());
        return;
    }
    double cpu = 0;
    bool stopped = false;
    for (auto _ : state) {
        std::optional<std::pair<double, double>> const turn = scene.restingLoopTurn();
        if (!turn) {
            state.SkipWithError("the renderer stopped rendering (frozen or failed) before its loop turns came");
            stopped = true;
            break;
        }
        cpu += turn->first;
        state.SetIterationTime(turn->second);
    }
    if (stopped) {
        return;
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations()) * 1000.0;
    if (std::getenv("VISTREL_BENCH_PASSES") != nullptr) {
        scene.printPassTimes("50 loop turns of a converged view", [&scene] { scene.restingLoopTurn(); });
    }
}
BENCHMARK(ConvergedViewLoopTurn)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void printTimeline(std::filesystem::path const& applicationLog, std::filesystem::path const& rendererLog,
                   std::uintmax_t offset, std::set<std::string> const& threads, double started);
std::uintmax_t fileSize(std::filesystem::path const& file);
std::set<std::string> threadsOf(pid_t pid);

double wallClockSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// From the start of a model load (the 200k scene into a running renderer's empty world) to the
// end of the first frame that shows it. VISTREL_BENCH_TIMELINE=1 prints each load's renderer log
// lines, seconds from the load's start; VISTREL_BENCH_PASSES=1 the GPU time of each pass of a
// further load's frames, each on its own.
void ModelLoadToFirstFrame(benchmark::State& state)
{
    Mesh const mesh = sphereOfTriangles(200'000);
    for (auto _ : state) {
        Scene scene(nullptr);
        if (!scene.error().empty()) {
            state.SkipWithError(scene.error().c_str());
            break;
        }
        std::uintmax_t const logStart = fileSize(Log::GetLogFilePath());
        double const wallStarted = wallClockSeconds();
        auto const started = std::chrono::steady_clock::now();
        if (!scene.add(mesh)) {
            state.SkipWithError("the renderer refused the scene");
            break;
        }
        // The frame that switches to the loaded world ends second after the call.
        Vistrel_WaitForNumFramesRendered(scene.handle(), 1);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        if (std::getenv("VISTREL_BENCH_TIMELINE") != nullptr) {
            printTimeline({}, Log::GetLogFilePath(), logStart, threadsOf(getpid()), wallStarted);
        }
    }
    if (std::getenv("VISTREL_BENCH_PASSES") != nullptr && !state.error_occurred()) {
        Scene scene(nullptr);
        if (scene.error().empty()) {
            scene.printPassTimes(
                "a model load",
                [&] {
                    if (!scene.add(mesh)) {
                        std::fprintf(stderr, "the renderer refused the scene: no pass times of a model load\n");
                        return;
                    }
                    Vistrel_WaitForNumFramesRendered(scene.handle(), 3);
                },
                12);
        }
    }
}
BENCHMARK(ModelLoadToFirstFrame)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// A screenshot of the 200k scene at the default capture size (1920x1080), beside Cycles' and
// EEVEE's 64-sample stills of the same scene, each peer in a Blender process of its own before
// ours, timed both ways a person meets them, and printed as one table:
// - the wait in a fresh process: ours from the renderer's start (the scene added, its first
//   frames, the view at rest) to the file ("start_s") and the first still's request to its file
//   ("first_s", in this program's first renderer when run alone); a peer's from its process's
//   start (Blender's start and the glTF import) and its first render call to its file, the
//   engine's set-up in it ("cycles_first_s", "eevee_first_s");
// - Blender's own time of that first render as it prints it ("Time:", without the file:
//   "cycles_own_s", "eevee_own_s");
// - a later still: ours a later still's request to its file (the iterations' time), EEVEE's
//   second render call ("eevee_s"), Cycles' first ("cycles_s": it keeps nothing between calls).
// "x_cycles" and "x_eevee" are our later still over the peers' later call, "x_cycles_first" and
// "x_eevee_first" our first still over their first call. Each of ours is asked for as a person
// asks for one: of a view at rest (a request in the frames that follow the last still's end waits
// for the window's own frame that restores its view). Argument 0: the closed sphere (no light
// leaves it: a path tracer's every path runs to its bounce limit); 1: the bowl under the open sky.
void ConvergedScreenshot(benchmark::State& state)
{
    bool const open = state.range(0) == 1;
    Mesh const mesh = sphereOfTriangles(200'000, open);
    constexpr int PeerSamples = 64;
    std::optional<PeerStill> const cycles = blenderStill(mesh, "cycles", PeerSamples);
    std::optional<PeerStill> const eevee = blenderStill(mesh, "eevee", PeerSamples);
    auto const starting = std::chrono::steady_clock::now();
    Scene scene(&mesh);
    if (!scene.error().empty()) {
        state.SkipWithError(scene.error().c_str());
        return;
    }
    std::filesystem::path const file = std::filesystem::temp_directory_path() / "vistrel-bench-screenshot.png";
    auto const shoot = [&scene, &file]() -> std::optional<double> {
        std::promise<int> done;
        vistrel::bench::CaptureFinish::await(&done);
        std::future<int> result = done.get_future();
        if (Vistrel_WaitForLoopModeIdle(scene.handle()) != OK) {
            vistrel::bench::CaptureFinish::await(nullptr);
            return std::nullopt;
        }
        auto const started = std::chrono::steady_clock::now();
        if (Vistrel_StartScreenshotCapturing(scene.handle(), file.wstring().c_str(),
                                             vistrel::bench::CaptureFinish::finished, nullptr)
                != OK
            || result.wait_for(300s) != std::future_status::ready || result.get() != OK) {
            vistrel::bench::CaptureFinish::await(nullptr);
            return std::nullopt;
        }
        vistrel::bench::CaptureFinish::await(nullptr);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    std::string_view const passes = std::getenv("VISTREL_BENCH_PASSES") ? std::getenv("VISTREL_BENCH_PASSES") : "";
    auto const listPasses = [&scene, &shoot, passes] {
        scene.printPassTimes(
            "a screenshot of 200000 triangles", [&shoot] { shoot(); },
            passes == "frames" || passes == "still" ? 12 : 0);
    };
    if (passes == "still") {
        for (auto _ : state) {
            state.SetIterationTime(0.0);
        }
        listPasses();
        return;
    }
    std::optional<double> const first = shoot();
    if (!first) {
        state.SkipWithError("the first screenshot did not finish");
        return;
    }
    double const start = std::chrono::duration<double>(std::chrono::steady_clock::now() - starting).count();
    double total = 0;
    for (auto _ : state) {
        std::optional<double> const seconds = shoot();
        if (!seconds) {
            state.SkipWithError("the screenshot did not finish");
            return;
        }
        total += *seconds;
        state.SetIterationTime(*seconds);
    }
    double const later = total / static_cast<double>(state.iterations());
    state.counters["start_s"] = start;
    state.counters["first_s"] = *first;
    std::printf("The 200k still at 1920x1080 (%s), seconds: | from the start to the file | the first still, request "
                "to file | Blender's own time of it | a later still\n",
                open ? "the bowl under the open sky" : "the closed sphere");
    std::printf("ours | %.2f | %.2f | | %.2f\n", start, *first, later);
    for (auto const& [name, peer] : {std::pair{"cycles", cycles}, std::pair{"eevee", eevee}}) {
        if (!peer) {
            std::printf("%s | not measured (needs Blender and an X display)\n", name);
            continue;
        }
        std::printf("%s, %d samples | %.2f | %.2f | %.2f | %.2f\n", name, PeerSamples, peer->process, peer->first,
                    peer->own, peer->later);
        std::string const prefix = name;
        state.counters[prefix + "_s"] = peer->later;
        state.counters[prefix + "_own_s"] = peer->own;
        state.counters[prefix + "_first_s"] = peer->first;
        state.counters["x_" + prefix] = later / peer->later;
        state.counters["x_" + prefix + "_first"] = *first / peer->first;
    }
    if (!passes.empty()) {
        listPasses();
    }
    std::filesystem::remove(file);
}
BENCHMARK(ConvergedScreenshot)->Arg(0)->Arg(1)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// The time of day (seconds since the epoch, UTC) of an application log line, which begins with
// its time ("2026-12-19T19:49:32.545Z[Information] ..."); nothing for another line.
std::optional<double> logLineTime(std::string const& line)
{
    std::tm parts{};
    char const* rest = strptime(line.c_str(), "%Y-%m-%dT%H:%M:%S", &parts);
    if (rest == nullptr) {
        return std::nullopt;
    }
    double seconds = double(timegm(&parts));
    if (*rest == '.') {
        char* end = nullptr;
        double const fraction = std::strtod(rest, &end);
        seconds += end != rest ? fraction : 0.0;
    }
    return seconds;
}

// The time of the application log's first line holding `part` ("] Render window " and
// " presents" for the render window's first frame); nothing while it has none.
std::optional<double> applicationLogLineAt(std::filesystem::path const& log, std::string const& part,
                                           std::string const& alsoPart = {})
{
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find(part) != std::string::npos && line.find(alsoPart) != std::string::npos) {
            return logLineTime(line);
        }
    }
    return std::nullopt;
}

std::uintmax_t fileSize(std::filesystem::path const& file)
{
    std::error_code error;
    std::uintmax_t const size = std::filesystem::file_size(file, error);
    return error ? 0 : size;
}

// The threads of a process (their identifiers, as the renderer's log lines carry them).
std::set<std::string> threadsOf(pid_t pid)
{
    std::set<std::string> threads;
    std::error_code error;
    for (auto const& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        threads.insert(entry.path().filename().string());
    }
    return threads;
}

// Whether a renderer log line ("12-20 23:27:49.788 [6257] [INFO] ...") was written by one of
// `threads`: the log is shared by every renderer the user runs, other programs' lines between ours.
bool fromThreads(std::string const& line, std::set<std::string> const& threads)
{
    std::size_t const open = line.find(" [");
    std::size_t const close = open == std::string::npos ? open : line.find(']', open);
    return close != std::string::npos && threads.contains(line.substr(open + 2, close - open - 2));
}

// Seconds from the switch to the end of the first frame that shows the switched world (frames
// under the loading screen while its textures arrive before it), as the application's renderer
// (`threads`) logged it after `offset` bytes of its log ("First frame of the switched world: N ms
// (...)").
std::optional<double> switchedWorldFirstFrameSeconds(std::filesystem::path const& log, std::uintmax_t offset,
                                                     std::set<std::string> const& threads)
{
    std::ifstream in(log, std::ios::binary);
    if (fileSize(log) >= offset) {
        in.seekg(std::streamoff(offset));
    }
    std::string const prefix = "First frame of the switched world: ";
    std::string line;
    while (std::getline(in, line)) {
        if (std::size_t const at = line.find(prefix); at != std::string::npos && fromThreads(line, threads)) {
            return std::strtod(line.c_str() + at + prefix.size(), nullptr) / 1000.0;
        }
    }
    return std::nullopt;
}

// The time of a renderer log line ("12-20 23:27:49.788 [thread] [INFO] ..."), of this year, UTC;
// nothing for another line.
std::optional<double> rendererLogLineTime(std::string const& line, int year)
{
    std::tm parts{};
    std::string const dated = std::to_string(year) + "-" + line;
    char const* rest = strptime(dated.c_str(), "%Y-%m-%d %H:%M:%S", &parts);
    if (rest == nullptr || *rest != '.') {
        return std::nullopt;
    }
    return double(timegm(&parts)) + std::strtod(rest, nullptr);
}

// The start's timeline (VISTREL_BENCH_TIMELINE=1): the application's log lines and the
// renderer's (those after `offset` bytes of its log, without the memory reports), in the order
// of their times, each as seconds from `started`.
void printTimeline(std::filesystem::path const& applicationLog, std::filesystem::path const& rendererLog,
                   std::uintmax_t offset, std::set<std::string> const& threads, double started)
{
    std::multimap<double, std::string> lines;
    {
        std::ifstream in(applicationLog);
        std::string line;
        while (std::getline(in, line)) {
            if (std::optional<double> const at = logLineTime(line)) {
                lines.emplace(*at, "app  " + line.substr(std::min(line.size(), std::size_t{24})));
            }
        }
    }
    {
        std::ifstream in(rendererLog, std::ios::binary);
        in.seekg(std::streamoff(offset));
        std::time_t const now = std::time(nullptr);
        std::tm today{};
        gmtime_r(&now, &today);
        std::string line;
        while (std::getline(in, line)) {
            std::optional<double> const at = rendererLogLineTime(line, today.tm_year + 1900);
            if (!at || line.find("[GPUMEM]") != std::string::npos || !fromThreads(line, threads)) {
                continue;
            }
            // Without the function's signature: "[INFO] [void a::b()@12] text" gives "text".
            std::size_t const text = line.find("] ", line.find("@"));
            lines.emplace(*at, "rend " + (text == std::string::npos ? line : line.substr(text + 2)));
        }
    }
    for (auto const& [at, line] : lines) {
        std::printf("%7.3f %s\n", at - started, line.substr(0, 200).c_str());
    }
}

// The job as a user starts it: the host with the sample house until VistrelStudio's render
// window presents its first frame (the application's log line "Render window ... presents", whose
// time it carries: the application logs into its file, not into the host's output); then the job
// runs to its end (pictures into a scratch folder). The counter "house_s" is the time from the
// start to the end of the house's first frame: the application's "World update switched in" and
// the renderer's own measure of that frame from the switch.
void JobStartToFirstPresentedFrame(benchmark::State& state)
{
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("needs an X display: run under xvfb-run");
        return;
    }
    std::filesystem::path const build = buildFolder();
    std::filesystem::path const source = VISTREL_DEFAULT_SOURCE_DIR;
    setenv("VISTREL_BINARY_DIR", build.c_str(), 0);
    setenv("VISTREL_TEST_SOURCE_DIR", (source / "mainjob" / "tests").c_str(), 0);
    std::filesystem::path const scratch = std::filesystem::temp_directory_path() / "vistrel-bench-main-job";
    std::filesystem::path const log = scratch / "logs" / "application.log";
    double houseSeconds = 0.0;
    for (auto _ : state) {
        std::filesystem::remove_all(scratch);
        std::uintmax_t const rendererLogStart = fileSize(Log::GetLogFilePath());
        auto const deadline = std::chrono::steady_clock::now() + 240s;
        double const started = wallClockSeconds();
        vistrel::mainjob::testing::HostRun run(source / "plugin" / "host" / "samples" / "RunSampleHouse.rb",
                                               {"--pictures", (scratch / "pictures").string()}, scratch / "logs");
        std::optional<double> presented;
        // The host's output is read meanwhile (it would stop the host once its pipe is full).
        while (!(presented = applicationLogLineAt(log, "] Render window ", " presents"))
               && std::chrono::steady_clock::now() < deadline) {
            run.waitForLine("render window shown", 1s);
        }
        // The application's threads, its renderer's among them, while it runs.
        std::set<std::string> const threads = presented ? threadsOf(run.applicationPid()) : std::set<std::string>{};
        std::optional<int> const exit = run.waitForExit(120s);
        bool const ended = exit == 0;
        if (!presented || !ended) {
            // What the host, the plug-in and the application said, for the reason.
            std::string const logs = run.logs();
            std::fprintf(stderr, "the host's exit: %s\n%s\n", exit ? std::to_string(*exit).c_str() : "none (timed out)",
                         logs.substr(logs.size() > 4000 ? logs.size() - 4000 : 0).c_str());
            state.SkipWithError(presented ? "the job did not end cleanly" : "the render window never presented");
            break;
        }
        state.SetIterationTime(*presented - started);
        std::optional<double> const switched = applicationLogLineAt(log, "World update switched in");
        std::optional<double> const houseFrame =
            switchedWorldFirstFrameSeconds(Log::GetLogFilePath(), rendererLogStart, threads);
        if (switched && houseFrame) {
            houseSeconds += *switched + *houseFrame - started;
        }
        if (std::getenv("VISTREL_BENCH_TIMELINE") != nullptr) {
            printTimeline(log, Log::GetLogFilePath(), rendererLogStart, threads, started);
        }
    }
    state.counters["house_s"] = benchmark::Counter(houseSeconds, benchmark::Counter::kAvgIterations);
    std::filesystem::remove_all(scratch);
}
BENCHMARK(JobStartToFirstPresentedFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
