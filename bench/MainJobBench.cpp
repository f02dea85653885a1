// The main job's speed. From the job's start (the stand-in host started with the sample house)
// to the first frame VistrelStudio presents in its render window (needs an X display: run under
// xvfb-run); and frame times at 1280x720 through the renderer's exported interface for the
// sample house and for generated scenes of 50k, 200k and 1M triangles, beside two floors: a frame
// of an empty world, cleared and presented, and one plain forward pass of the same geometry (its
// triangles drawn once with per-vertex lighting and a depth test into a 1280x720 colour and
// depth target, on a Vulkan device of this program's own, nothing else in the frame). Each
// scene's "x_floor" counter is its frame time over the empty frame's, "x_forward" over the
// forward pass's. A loaded lavapipe run: forward pass 5.2, 17.9 and 88.1 ms for 50k, 200k and 1M
// triangles; the 50k scene's frame 234 ms (x_floor 4.7, x_forward 45).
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

#include "BenchDevice.h"
#include "control/camera/Camera.h"
#include "control/camera/CameraUbo.h"
#include "rhi/ClearInfo.h"
#include "rhi/DrawCall.h"
#include "rhi/TypedBuffers.h"

#include <map>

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

// One plain forward pass of the mesh, seconds per frame: the triangles with a colour lit per
// vertex by a fixed direction, depth-tested, into cleared 1280x720 targets, each frame submitted
// and waited for. Measured once per triangle count, before any renderer of the exported
// interface starts.
double forwardPassSeconds(Mesh const& mesh)
{
    static std::map<size_t, double> measured;
    auto const known = measured.find(mesh.indices.size());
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
    measured[mesh.indices.size()] = seconds;
    return seconds;
}

void runFrames(benchmark::State& state, Mesh const* mesh, bool generated = false)
{
    // Measured before this scene's renderer starts: never two renderers at once.
    double const floor = mesh != nullptr ? floorFrameSeconds() : 0.0;
    double const forward = generated ? forwardPassSeconds(*mesh) : 0.0;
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
        if (forward > 0) {
            state.counters["x_forward"] = total / static_cast<double>(state.iterations()) / forward;
        }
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

// The floor of the generated scenes: one plain forward pass of the same triangles.
void PlainForwardPass_Floor(benchmark::State& state)
{
    Mesh const scene = sphereOfTriangles(static_cast<size_t>(state.range(0)));
    double const seconds = forwardPassSeconds(scene);
    if (seconds <= 0) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    for (auto _ : state) {
        state.SetIterationTime(seconds);
    }
    state.counters["triangles"] = static_cast<double>(scene.indices.size() / 3);
}
BENCHMARK(PlainForwardPass_Floor)
    ->Arg(50'000)
    ->Arg(200'000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void GeneratedSceneFrame(benchmark::State& state)
{
    Mesh const scene = sphereOfTriangles(static_cast<size_t>(state.range(0)));
    runFrames(state, &scene, true);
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
