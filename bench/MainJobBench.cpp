// The main job's speed. From the job's start (the stand-in host started with the sample house)
// to the first frame VistrelStudio presents in its render window (needs an X display: run under
// xvfb-run); and frame times at 1280x720 through the renderer's exported interface for the
// sample house and for generated scenes of 50k, 200k and 1M triangles, beside the floor: a frame
// of an empty world, cleared and presented. Each scene's "x_floor" counter is its frame time
// over the floor's.
//
// Run from anywhere: build/bench/bench_main_job (the build tree is found beside it).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "HeadlessRendering.h"
#include "HostRun.h"

namespace {

using namespace std::chrono_literals;

constexpr int Width = 1280, Height = 720;
constexpr size_t FramesPerIteration = 8;

std::filesystem::path buildFolder()
{
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
}

// Triangles with positions, normals and texture coordinates, as one model of the renderer.
struct Mesh {
    std::vector<VertexBufferApi> positions;
    std::vector<NormalBufferApi> normals;
    std::vector<UvBufferApi> uvs;
    std::vector<IndexBufferApi> indices;

    // A quad a, b, c, d (counter-clockwise seen from the front), in metres, y up.
    void quad(VertexBufferApi a, VertexBufferApi b, VertexBufferApi c, VertexBufferApi d)
    {
        float const ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
        float const vx = d.x - a.x, vy = d.y - a.y, vz = d.z - a.z;
        NormalBufferApi n{uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
        float const length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        n = {n.x / length, n.y / length, n.z / length};
        auto const first = static_cast<IndexBufferApi>(positions.size());
        for (VertexBufferApi const& p : {a, b, c, d}) {
            positions.push_back(p);
            normals.push_back(n);
        }
        uvs.insert(uvs.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
};

// The sample house of the main job (plugin/host/samples/SampleHouse.rb) in the renderer's frame:
// metres, y up, the host's north (+y) towards -z; walls, floor, roof, the two doors, the ground.
Mesh sampleHouse()
{
    auto const p = [](double x, double y, double z) {
        return VertexBufferApi{float(x * 0.0254), float(z * 0.0254), float(-y * 0.0254)};
    };
    double const w = 400, d = 300, h = 250, r = 380;
    Mesh mesh;
    mesh.quad(p(-1000, -1000, 0), p(1400, -1000, 0), p(1400, 1300, 0), p(-1000, 1300, 0));
    mesh.quad(p(0, 0, 1), p(w, 0, 1), p(w, d, 1), p(0, d, 1));
    mesh.quad(p(0, 0, 0), p(w, 0, 0), p(w, 0, h), p(0, 0, h));
    mesh.quad(p(w, 0, 0), p(w, d, 0), p(w, d, h), p(w, 0, h));
    mesh.quad(p(w, d, 0), p(0, d, 0), p(0, d, h), p(w, d, h));
    mesh.quad(p(0, d, 0), p(0, 0, 0), p(0, 0, h), p(0, d, h));
    mesh.quad(p(0, -20, h - 10), p(w / 2, -20, r), p(w / 2, d + 20, r), p(0, d + 20, h - 10));
    mesh.quad(p(w / 2, -20, r), p(w, -20, h - 10), p(w, d + 20, h - 10), p(w / 2, d + 20, r));
    for (double y : {-0.5, d + 0.5}) {
        mesh.quad(p(150, y, 0), p(240, y, 0), p(240, y, 210), p(150, y, 210));
    }
    return mesh;
}

// A sphere of radius 50 m around the camera, seen from inside whatever way the camera looks:
// every triangle of the scene is in front of it or beside it.
Mesh sphereOfTriangles(size_t triangles)
{
    auto const rings = static_cast<size_t>(std::sqrt(triangles / 4.0));
    size_t const segments = triangles / (2 * rings);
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
    for (size_t i = 0; i < rings; ++i) {
        for (size_t j = 0; j < segments; ++j) {
            auto const a = static_cast<IndexBufferApi>(i * (segments + 1) + j);
            IndexBufferApi const b = a + 1, c = a + static_cast<IndexBufferApi>(segments + 1), e = c + 1;
            mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, e});
        }
    }
    return mesh;
}

// A renderer drawing into a headless 1280x720 surface, its world holding one mesh (or nothing).
class Scene {
public:
    explicit Scene(Mesh const* mesh)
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

    // Seconds per frame over a run of frames.
    double frameSeconds()
    {
        auto const started = std::chrono::steady_clock::now();
        Vistrel_WaitForNumFramesRendered(m_handle, FramesPerIteration);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() / FramesPerIteration;
    }

private:
    bool add(Mesh const& mesh)
    {
        MaterialIndexGroupApi const group{0, static_cast<uint32_t>(mesh.indices.size()), 1, 1, 0, 0xFFFFFFFF};
        ModelGeometryParams record;
        record.vertexBuffer = mesh.positions.data();
        record.vertexBufferSize = mesh.positions.size();
        record.normalBuffer = mesh.normals.data();
        record.normalBufferSize = mesh.normals.size();
        record.uvBuffer = mesh.uvs.data();
        record.uvBufferSize = mesh.uvs.size();
        record.indexBuffer = mesh.indices.data();
        record.indexBufferSize = mesh.indices.size();
        record.materialIndexBuffer = &group;
        record.materialIndexBufferSize = 1;
        ModelInstanceParams placement;
        return Vistrel_BeginUpdateWorld(m_handle) == OK && Vistrel_CreateModelFromGeometry(m_handle, 1, &record) == OK
               && Vistrel_AddModelInstance(m_handle, 1, 1, &placement) == OK
               && Vistrel_UpdateWorld(m_handle, nullptr) == OK && Vistrel_EndUpdateWorld(m_handle) == OK;
    }

    IVistrel* m_handle = nullptr;
    std::string m_error;
};

// The floor's frame time, measured once for every scene's ratio.
double floorFrameSeconds()
{
    static double const seconds = [] {
        Scene empty(nullptr);
        double total = 0;
        int const runs = 5;
        for (int i = 0; i < runs && empty.error().empty(); ++i) {
            total += empty.frameSeconds();
        }
        return total / runs;
    }();
    return seconds;
}

void runFrames(benchmark::State& state, Mesh const* mesh)
{
    // Measured before this scene's renderer starts: never two renderers at once.
    double const floor = mesh != nullptr ? floorFrameSeconds() : 0.0;
    Scene scene(mesh);
    if (!scene.error().empty()) {
        state.SkipWithError(scene.error().c_str());
        return;
    }
    double total = 0;
    for (auto _ : state) {
        double const seconds = scene.frameSeconds();
        total += seconds;
        state.SetIterationTime(seconds);
    }
    if (mesh != nullptr) {
        state.counters["triangles"] = static_cast<double>(mesh->indices.size() / 3);
        state.counters["x_floor"] = total / static_cast<double>(state.iterations()) / floor;
    }
}

void ClearAndPresentFrame_Floor(benchmark::State& state)
{
    runFrames(state, nullptr);
}
BENCHMARK(ClearAndPresentFrame_Floor)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void SampleHouseFrame(benchmark::State& state)
{
    Mesh const house = sampleHouse();
    runFrames(state, &house);
}
BENCHMARK(SampleHouseFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void GeneratedSceneFrame(benchmark::State& state)
{
    Mesh const scene = sphereOfTriangles(static_cast<size_t>(state.range(0)));
    runFrames(state, &scene);
}
BENCHMARK(GeneratedSceneFrame)
    ->Arg(50'000)
    ->Arg(200'000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The job as a user starts it: the host with the sample house until VistrelStudio's render
// window presents its first frame; then the job runs to its end (pictures into a scratch folder).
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
    for (auto _ : state) {
        auto const started = std::chrono::steady_clock::now();
        vistrel::mainjob::testing::HostRun run(source / "plugin" / "host" / "samples" / "RunSampleHouse.rb",
                                               {"--pictures", (scratch / "pictures").string()}, scratch / "logs");
        bool presented = false;
        while (!presented) {
            std::optional<std::string> const line = run.waitForLine("Render window", 240s);
            if (!line) {
                break;
            }
            presented = line->find(" presents") != std::string::npos;
        }
        double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        bool const ended = run.waitForExit(120s) == 0;
        if (!presented || !ended) {
            state.SkipWithError(presented ? "the job did not end cleanly" : "the render window never presented");
            break;
        }
        state.SetIterationTime(seconds);
    }
    std::filesystem::remove_all(scratch);
}
BENCHMARK(JobStartToFirstPresentedFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
