#pragma once

// A renderer in the test process, headless, with the validation layer on, behind the application's
// renderer bridge (initialised); each test has a fresh output folder named after it, which is also
// the working folder while the renderer runs, since the renderer writes some files (the variable
// dump) into the working folder and tests of one binary run side by side in separate processes.
#include <gtest/gtest.h>

#include <QApplication>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "QtTestLoop.h"
#include "TestEnvironment.h"
#include "Vistrel.h"
#include "api/Api.h"
#include "tasks/Dispatch.h"
#include "world/VistrelWorldApiCore.h"

namespace Vistrel::testing {

// Model `modelId` of the world interface: a triangle in the plane z = 0 between (0, 0), (1, 0) and
// (0, 1).
inline RendererApi::IVistrelWorldApi::CreateModelFromGeometryData triangleModel(std::string const& modelId)
{
    RendererApi::IVistrelWorldApi::CreateModelFromGeometryData data;
    data.modelId = modelId;
    data.modelDataParams.vertexBuffer = {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}};
    data.modelDataParams.normalBuffer = {{{0, 0, 1}}, {{0, 0, 1}}, {{0, 0, 1}}};
    data.modelDataParams.uvBuffer = {{{0, 0}}, {{1, 0}}, {{0, 1}}};
    data.modelDataParams.indexBuffer = {{0}, {1}, {2}};
    data.modelDataParams.materialIndexBuffer = {{0, 3, 0, 0}};
    return data;
}

class HeadlessRenderer : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string const test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = ::vistrel::testing::runRoot() / "renderer-tasks" / test;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        previousWorkingFolder = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        installation = ::vistrel::testing::runRoot() / "installations" / test;
        std::filesystem::remove_all(installation);
        std::filesystem::create_directories(installation);
        std::filesystem::path const lib = ::vistrel::testing::binaryDir() / "lib";
        std::filesystem::create_directory_symlink(lib / "Shaders", installation / "Shaders");
        std::filesystem::copy_file(lib / "version.txt", installation / "version.txt");
        // The renderer has the window's size from the first frame on, as after the application's
        // first resize (the rendering height is raised to its least, 64), and the sun's shadow
        // maps are sized for so small a view (no test here looks at shadows); without them the
        // views are rendered at 1280 x 720 and scaled down to the window. The sky box is drawn at
        // its smallest, 64 texels a face, not 512: each redraw (at the start, at every change of
        // the hour or the sun's strength) cost lavapipe over half a second.
        wchar_t const* commands[] = {L"r_vkEnableValidationLayers 1", L"r_windowResolution 64 48",
                                     L"r_renderingResolution 64 48", L"r_sunShadowResolution 128", L"cu_genRes 64"};
        ASSERT_EQ(Vistrel_Initialize_WithRawInitParams(&handle, 0, installation.wstring().c_str(), commands, 5), OK);
        int const width = 64;
        int const height = 48;
        float const ratio = 1.0f;
        void (*const setMouseLocked)(void*, bool) = nullptr;
        bool (*const getMouseLocked)(void*) = nullptr;
        float (*const getDpi)(void*) = nullptr;
        void (*const setCaption)(void*, wchar_t const*, unsigned long long) = nullptr;
        void (*const getPosition)(void*, int&, int&) = nullptr;
        VistrelExternalWindow headless;
        ASSERT_EQ(Vistrel_StartAsyncRendering_IntoExternalWindow(handle, nullptr, nullptr, &headless, &width, &height,
                                                                 &ratio, &setMouseLocked, &getMouseLocked, &getDpi,
                                                                 &setCaption, &getPosition),
                  OK);
        renderer = std::shared_ptr<IVistrel>(handle, [](IVistrel*) {});
        Api::SetInstance(renderer);
        Api::SetInitialized(true);
        command(L"r_captureResolution 40 30");
        command(L"r_rollingAverageConvergenceFrames 4");
    }
    void TearDown() override
    {
        Api::Reset();
        renderer.reset();
        if (handle != nullptr) {
            EXPECT_EQ(Vistrel_Uninitialize(&handle), OK);
        }
        if (!previousWorkingFolder.empty()) {
            std::filesystem::current_path(previousWorkingFolder);
        }
    }
    void command(wchar_t const* text) { ASSERT_EQ(Vistrel_ExecuteConsoleCommand(handle, text, true), OK); }

    // Runs the main thread's events until the task settles or two minutes have passed.
    template <class T>
    bool settle(Task<T> task)
    {
        auto const end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (task.isPending() && std::chrono::steady_clock::now() < end) {
            ::Vistrel::testsupport::WaitForEvents();
        }
        return !task.isPending();
    }

    // Runs what the main thread has queued so far.
    void drainEvents() { ASSERT_TRUE(settle(DispatchTask())); }

    // Whether the renderer's world holds the instance (found by removing it).
    bool holds(std::uint32_t modelId, std::uint32_t instanceId)
    {
        EXPECT_EQ(Vistrel_BeginUpdateWorld(handle), OK);
        VistrelResult const removed = Vistrel_RemoveModelInstance(handle, modelId, instanceId);
        EXPECT_EQ(Vistrel_EndUpdateWorld(handle), OK);
        return removed == OK;
    }

    std::filesystem::path installation;
    std::filesystem::path folder;
    std::filesystem::path previousWorkingFolder;
    IVistrel* handle = nullptr;
    std::shared_ptr<IVistrel> renderer;
};

} // namespace Vistrel::testing
