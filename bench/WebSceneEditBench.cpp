// An edit of a large world on the web path (sys_gpu 6), through the renderer's exported interface
// into a headless 320x240 surface on this machine's Vulkan device: 2,000 models of 98 triangles
// each (196k triangles), one instance each, on a grid in front of the camera. The time from an
// edit's commit to the end of the first frame drawn after its switch: one instance moved, or
// removed and put back (the web scene side takes them in place), and one instance added (which
// takes the whole world again, as every edit did before). Beside them the desktop path's same move
// and the floor, a frame without an edit. The renderer's log line "First frame of the switched
// world" gives each switch's own share ("switch N ms").
//
//     xvfb-run -a build/bench/bench_web_scene_edit
// The installation folder (shaders) is VistrelStudio.app/Contents beside this program's folder.

#include "BenchMeshes.h"
#include "HeadlessRendering.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>

namespace {

constexpr int Width = 320;
constexpr int Height = 240;
constexpr uint32_t Models = 2000;
constexpr int Side = 7;
constexpr uint32_t FirstAddedInstance = 2;

std::atomic<int> g_switches{0};

void countSwitch(int)
{
    g_switches.fetch_add(1);
}

std::filesystem::path buildFolder()
{
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
}

// A patch of Side x Side quads (98 triangles), 0.9 m wide, facing the camera (+z), at `x`, `y`.
Mesh patchAt(float x, float y)
{
    Mesh mesh;
    float const step = 0.9f / Side;
    for (int i = 0; i < Side; ++i) {
        for (int j = 0; j < Side; ++j) {
            float const u = x + float(i) * step;
            float const v = y + float(j) * step;
            mesh.quad({u, v, 0.0f}, {u + step, v, 0.0f}, {u + step, v + step, 0.0f}, {u, v + step, 0.0f});
        }
    }
    return mesh;
}

// A renderer of the path with the grid in its world, the camera 40 m in front of it.
class Scene {
public:
    explicit Scene(bool web)
    {
        std::wstring const root = (buildFolder() / "VistrelStudio.app" / "Contents").wstring() + L"/";
        wchar_t const* commands[] = {L"sys_gpu 6"};
        if (Vistrel_Initialize_WithRawInitParams(&m_handle, 0, root.c_str(), commands, web ? 1 : 0) != OK
            || startHeadlessRendering(m_handle, Width, Height) != OK) {
            m_error = "the renderer did not start";
            return;
        }
        Vistrel_WaitForNumFramesRendered(m_handle, 1);
        Vistrel_ExecuteConsoleCommand(m_handle, L"g_displayLoadingScreen 0", true);
        bool added = Vistrel_BeginUpdateWorld(m_handle) == OK;
        for (uint32_t model = 0; added && model < Models; ++model) {
            added = addModelWithInstance(m_handle, model + 1, patchAt(float(model % 50) - 25.0f, float(model / 50)));
        }
        if (!added || !commit([] { return true; })) {
            m_error = "the renderer refused the world";
            return;
        }
        CameraParams camera;
        camera.setPosition(0.0f, 20.0f, 40.0f);
        camera.setPitchYawRoll(0.0f, 0.0f, 0.0f);
        Vistrel_SetCamera(m_handle, &camera, CAMERA_TRANSITION_NONE, nullptr);
        // The first frames compile the shaders: not timed.
        Vistrel_WaitForNumFramesRendered(m_handle, 5);
    }
    ~Scene()
    {
        if (m_handle != nullptr) {
            Vistrel_Uninitialize(&m_handle);
        }
    }
    std::string const& error() const noexcept { return m_error; }
    IVistrel* handle() const noexcept { return m_handle; }

    // The edit's records in one world update, committed; false when one was refused or the
    // switch and its frame did not come.
    template <typename Edit>
    bool commit(Edit const& edit)
    {
        if ((!m_updating && Vistrel_BeginUpdateWorld(m_handle) != OK) || !edit()) {
            return false;
        }
        m_updating = false;
        int const switches = g_switches.load();
        if (Vistrel_UpdateWorld(m_handle, countSwitch) != OK || Vistrel_EndUpdateWorld(m_handle) != OK) {
            return false;
        }
        while (g_switches.load() == switches) {
            if (Vistrel_WaitForNumFramesRendered(m_handle, 1) != OK) {
                return false;
            }
        }
        return Vistrel_WaitForNumFramesRendered(m_handle, 1) == OK;
    }

private:
    IVistrel* m_handle = nullptr;
    std::string m_error;
    bool m_updating = true;
};

// Seconds of each iteration's edit, from its records to the end of the first frame after its
// switch.
template <typename Edit>
void timeEdits(benchmark::State& state, bool web, Edit const& edit)
{
    Scene scene(web);
    if (!scene.error().empty()) {
        state.SkipWithError(scene.error().c_str());
        return;
    }
    int iteration = 0;
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        if (!scene.commit([&] { return edit(scene.handle(), iteration); })) {
            state.SkipWithError("the edit was refused or its frame did not come");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        ++iteration;
    }
}

// The first model's instance moved up and back down, a metre each time.
bool moveOne(IVistrel* handle, int iteration)
{
    ModelInstanceParams placement;
    placement.translation = {0.0f, iteration % 2 == 0 ? 1.0f : 0.0f, 0.0f};
    return Vistrel_RemoveModelInstance(handle, 1, 1) == OK && Vistrel_AddModelInstance(handle, 1, 1, &placement) == OK;
}

void WebMoveOneInstance(benchmark::State& state)
{
    timeEdits(state, true, moveOne);
}

void DesktopMoveOneInstance(benchmark::State& state)
{
    timeEdits(state, false, moveOne);
}

// Another instance of the first model added.
void WebAddOneInstance_WholeWorld(benchmark::State& state)
{
    timeEdits(state, true, [](IVistrel* handle, int iteration) {
        ModelInstanceParams placement;
        placement.translation = {0.0f, 2.0f + float(iteration), 0.0f};
        return Vistrel_AddModelInstance(handle, 1, FirstAddedInstance + uint32_t(iteration), &placement) == OK;
    });
}

// The first model's instance removed and put back.
void WebRemoveOrPutBackOneInstance(benchmark::State& state)
{
    timeEdits(state, true, [](IVistrel* handle, int iteration) {
        ModelInstanceParams placement;
        return iteration % 2 == 0 ? Vistrel_RemoveModelInstance(handle, 1, 1) == OK
                                  : Vistrel_AddModelInstance(handle, 1, 1, &placement) == OK;
    });
}

// A frame without an edit on the web path.
void WebFrame_Floor(benchmark::State& state)
{
    Scene scene(true);
    if (!scene.error().empty()) {
        state.SkipWithError(scene.error().c_str());
        return;
    }
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        if (Vistrel_WaitForNumFramesRendered(scene.handle(), 1) != OK) {
            state.SkipWithError("the frame did not come");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

BENCHMARK(WebMoveOneInstance)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(WebRemoveOrPutBackOneInstance)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(WebAddOneInstance_WholeWorld)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(DesktopMoveOneInstance)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(WebFrame_Floor)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
