// The Vulkan initialiser: the device it creates for the render window (surface, features,
// application information, GPU mode), hardware ray tracing required / optional / off with the
// exclusion list and its console variable, the tiled-lighting driver check, and a failed
// initialisation that is never retried.

#include "FrameTestSupport.h"

#include "vulkan/device/Device.h"
#include "vulkan/executor/VulkanExecutor.h"
#include "vulkan/device/VulkanDebugMessageBuffer.h"

#include "vulkan/device/VulkanInitializer.h"
#include "vulkan/device/VulkanUtil.h"
#include "vulkan/surfaces/WindowSurfaceProvider.h"
#include "VulkanExecutorTestAccess.h"

#include <fstream>

namespace vistrel::renderer::vulkan::testing {
namespace {

// Fixture around an initialiser that makes its own device. The context lends it the registry, file
// system, error state and message buffer, but its own device is not created here. A test calls
// make, may set configure and console variables, and then calls initIfNecessary.
class InitializerFixture : public ::testing::Test {
protected:
    void make(NativeSurfaceHandle surface = {}, int width = 64, int height = 48)
    {
        window = std::make_shared<TestWindowWrapper>(&context.registry, surface, width, height);
        initializer =
            std::make_unique<VulkanInitializer>(context.errorState, context.registry, context.filesystem, window);
        // The hook runs on the device during initIfNecessary. It counts the attempts and routes
        // validation messages into the context, where tear-down looks for them.
        initializer->setDeviceConfiguration([this](Device& device) {
            ++configured;
            device.setDebugMessageBuffer(context.messages);
            // Read when the hook runs, not when make is called, so a test may assign configure
            // after make. The check is needed because calling an empty std::function throws.
            if (configure) {
                configure(device);
            }
        });
    }
    // The executor goes first because it uses the initialiser's device. Validation errors are read
    // after both are gone, so mistakes made during destruction count too, and the X connection
    // closes last.
    void TearDown() override
    {
        executor.reset();
        initializer.reset();
        EXPECT_EQ(context.validationErrors(), "");
        xWindow.reset();
    }
    // Valid only after a successful initialisation; before that, getDevice returns null.
    Device& device() { return *initializer->getDevice(); }

    LogLines log;
    // Outlives the device: the surface's connection must.
    std::unique_ptr<TestXWindow> xWindow;
    DeviceContext context;
    std::shared_ptr<TestWindowWrapper> window;
    std::unique_ptr<VulkanInitializer> initializer;
    // A test's own step on the device, left empty by those that need none.
    std::function<void(Device&)> configure;
    // The number of times a device was configured; the tests on repeated calls use it to show that
    // no second one was begun.
    int configured = 0;
    std::unique_ptr<VulkanExecutor> executor;
};

// Asks Vulkan directly instead of the initialiser, so that the expectation does not come from the
// code under test.
bool deviceOffersHardwareRaytracing()
{
    // A static local, so the probing instance is created once per process however many tests ask.
    static const bool offered = [] {
        // Declared before the dispatcher because its destructor unloads the Vulkan library, and
        // the function pointers taken from it are needed up to the end of this lambda.
        vk::DynamicLoader loader;
        const auto getInstanceProcAddr = loader.getProcAddress<PFN_vkGetInstanceProcAddr>("vkGetInstanceProcAddr");
        // The dispatcher is filled in two steps: this constructor loads what is needed to create
        // an instance, and init(instance) below adds the functions that work on one. Listing the
        // devices before the second step would call a null pointer.
        vk::DispatchLoaderDynamic dispatcher(getInstanceProcAddr);
        const vk::ApplicationInfo application(nullptr, 0, nullptr, 0, VK_API_VERSION_1_1);
        vk::Instance instance = vk::createInstance(vk::InstanceCreateInfo({}, &application), nullptr, dispatcher);
        dispatcher.init(instance);
        bool found = false;
        for (const vk::PhysicalDevice& physical : instance.enumeratePhysicalDevices(dispatcher)) {
            for (const vk::ExtensionProperties& extension :
                 physical.enumerateDeviceExtensionProperties(nullptr, dispatcher)) {
                // Once true, the flag stays true, so the answer is yes if at least one physical
                // device lists the extension.
                found = found || std::string_view(extension.extensionName.data()) == "VK_KHR_ray_tracing_pipeline";
            }
        }
        // vk::Instance is a plain handle that frees nothing by itself, hence the explicit destroy.
        instance.destroy(nullptr, dispatcher);
        return found;
    }();
    return offered;
}

// Before any attempt, the queries answer false, and the per-frame call and cleanup must cope with
// there being no device.
TEST_F(InitializerFixture, NothingIsInUseBeforeTheFirstInitialisation)
{
    make();
    EXPECT_FALSE(initializer->isUsingVulkan());
    EXPECT_FALSE(initializer->isUsingHardwareAcceleratedRaytracing());
    EXPECT_FALSE(initializer->attempted());
    initializer->notifyFrameStart();
    initializer->cleanup();
    EXPECT_EQ(initializer->getDevice(), nullptr);
}

TEST_F(InitializerFixture, CreatesThePresentingDeviceOfTheRenderWindow)
{
    // Written before the initialisation that reads it. The fourth number of the version is there
    // to show that it is dropped.
    std::ofstream(context.root / "readonly" / "version.txt") << "2.5.7.1234\n";
    make();
    ASSERT_TRUE(initializer->initIfNecessary(false, HardwareRTMode::Off, plog::info));
    EXPECT_TRUE(initializer->isUsingVulkan());
    EXPECT_EQ(device().getAspects().getValue(), 7u);
    EXPECT_EQ(device().getApplicationInfo().name, "Vistrel");
    // Of "2.5.7.1234" the first three numbers are packed as Vulkan packs versions: 8388608 + 20480
    // + 7 = 8409095.
    EXPECT_EQ(device().getApplicationInfo().version, (2u << 22) | (5u << 12) | 7u);
    EXPECT_TRUE(device().getRequiredInstanceExtensions().contains("VK_EXT_headless_surface"))
        << "a window without a display handle gets a headless surface";
    ASSERT_NE(device().getSwapchain(), nullptr);
    EXPECT_EQ(device().getSwapchain()->extent(), vk::Extent2D(64, 48));
    EXPECT_TRUE(device().areFeaturesEnabled(DeviceFeatureSupportFlagBits::MultiDrawIndirect
                                            | DeviceFeatureSupportFlagBits::OcclusionQueryPrecise));
    // The expected mode is derived from the vendor of the device actually found, so the test holds
    // on any GPU. The same mode has to reach both the error state and the console variable.
    const rhi::GpuMode mode = determineGpuModeFromVendorId(device().getPhysicalDeviceProperties().vendorID);
    EXPECT_EQ(context.errorState.getGpuMode(), mode);
    EXPECT_EQ(context.registry.sys_gpu.value, static_cast<int>(mode));
    EXPECT_FALSE(initializer->isUsingHardwareAcceleratedRaytracing());

    // The render window builds its executor on the initialiser's device and shader manager.
    executor = std::make_unique<VulkanExecutor>(context.registry, device(), initializer->getShaderManager());
    executor->initialize(nullptr, nullptr);
    for (int i = 0; i < 3; ++i) {
        // The device is told of the new frame before the executor starts it.
        initializer->notifyFrameStart();
        executor->startFrame({64, 48});
        // An image is held only between startFrame and endFrame, so the index is checked inside
        // that span.
        EXPECT_GE(internals(*executor).currentImageIndex(), 0);
        executor->present();
        executor->endFrame();
    }
    // Tear-down destroys the executor next; its command buffers must no longer be in use on the
    // GPU.
    device().waitIdle();
}

// One requested mode and its outcome. The name becomes part of the test's name, so GoogleTest
// accepts only letters, digits and underscores in it.
struct RaytracingCase {
    const char* name;
    HardwareRTMode mode;
    // Holds on a device that offers ray tracing; for the two modes that ask for it, other machines
    // skip the test.
    bool expectedWhereOffered;
};

class InitializerRaytracing : public InitializerFixture, public ::testing::WithParamInterface<RaytracingCase> {};

TEST_P(InitializerRaytracing, FollowsTheRequestedMode)
{
    const RaytracingCase& test = GetParam();
    // The Off case needs no hardware and therefore runs everywhere.
    if (test.mode != HardwareRTMode::Off && !deviceOffersHardwareRaytracing()) {
        GTEST_SKIP() << "this machine's device has no ray-tracing pipelines";
    }
    make();
    ASSERT_TRUE(initializer->initIfNecessary(false, test.mode, plog::info));
    EXPECT_EQ(initializer->isUsingHardwareAcceleratedRaytracing(), test.expectedWhereOffered);
    // The mode decides which list the extension is put on: Required fills the required one,
    // Optional the optional one, and Off leaves it out of both. What was asked for is checked
    // apart from what the device finally enabled.
    const bool requested = device().getRequiredDeviceExtensions().contains("VK_KHR_acceleration_structure");
    const bool optional = device().getOptionalDeviceExtensions().contains("VK_KHR_acceleration_structure");
    EXPECT_EQ(requested, test.mode == HardwareRTMode::Required);
    EXPECT_EQ(optional, test.mode == HardwareRTMode::Optional);
    EXPECT_EQ(device().getEnabledDeviceExtensions().contains("VK_KHR_ray_tracing_pipeline"), test.expectedWhereOffered);
}

INSTANTIATE_TEST_SUITE_P(Initializer, InitializerRaytracing,
                         ::testing::Values(RaytracingCase{"Required", HardwareRTMode::Required, true},
                                           RaytracingCase{"Optional", HardwareRTMode::Optional, true},
                                           RaytracingCase{"Off", HardwareRTMode::Off, false}),
                         [](const ::testing::TestParamInfo<RaytracingCase>& info) { return info.param.name; });

// The exclusion list applies to this machine's device as if it were an excluded one: the
// condition the initialiser registers sees the device under an excluded name.
class InitializerExclusion : public InitializerFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(InitializerExclusion, DropsHardwareRaytracingOnlyWhileTheListIsUsed)
{
    // Without the extension there would be nothing to drop, and the case with the list ignored
    // would fail for the wrong reason.
    if (!deviceOffersHardwareRaytracing()) {
        GTEST_SKIP() << "this machine's device has no ray-tracing pipelines";
    }
    const bool listUsed = GetParam();
    // Set before the initialisation, since the condition reads the variable while the device is
    // being made.
    context.registry.r_useHWRTBlacklist.set(listUsed, SignalingMode::Silent);
    make();
    configure = [this](Device& device) {
        // The condition gets the real properties as const, so it changes a copy and passes that to
        // the initialiser's own check. The real device is left as it is.
        device.addCustomExtensionDisableCondition(
            [this](const vk::PhysicalDeviceProperties& properties, const vk::PhysicalDeviceFeatures& features) {
                vk::PhysicalDeviceProperties excluded = properties;
                const std::string name = "NVIDIA TITAN Xp";
                // The extra character is the terminating null: 15 letters and spaces plus one make
                // 16. Without it, the tail of a longer real name would remain in the fixed array
                // behind the new one.
                std::copy(name.c_str(), name.c_str() + name.size() + 1, excluded.deviceName.begin());
                return VulkanInitializer::ExclusionCondition(context.registry, excluded, features);
            });
    };
    // Ray tracing is asked for as optional, so losing the extension does not stop the device from
    // being created.
    ASSERT_TRUE(initializer->initIfNecessary(true, HardwareRTMode::Optional, plog::info));
    EXPECT_EQ(initializer->isUsingHardwareAcceleratedRaytracing(), !listUsed);
    EXPECT_EQ(log.contains("Vulkan device 'NVIDIA TITAN Xp' is blacklisted and ray tracing will be disabled."),
              listUsed);
    // Passes if no such message was logged, or if the one logged names the substituted device.
    EXPECT_FALSE(log.contains("' is blacklisted and ray tracing will be disabled.")
                 && !log.contains("'NVIDIA TITAN Xp' is blacklisted"))
        << "this machine's own device is not on the list";
    EXPECT_TRUE(initializer->isUsingVulkan()) << "an excluded device still renders";
}

// Runs the test once with false and once with true; the lambda turns these into readable names.
INSTANTIATE_TEST_SUITE_P(Initializer, InitializerExclusion, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "ListUsed" : "ListIgnored";
                         });

TEST(InitializerExclusionList, MatchesSubstringsCaseSensitively)
{
    // The pairs show the rule: a listed text may stand anywhere in the device name, but the name
    // has to contain it whole and in the same case. "TITAN" alone is too short to match, the
    // lower-case name differs in case, and an empty name contains nothing.
    const std::pair<const char*, bool> names[] = {
        {"NVIDIA TITAN Xp", true},
        {"NVIDIA Quadro P4000", true},
        {"NVIDIA GeForce GTX 1080", true},
        {"NVIDIA GeForce RTX 2080", false},
        {"TITAN", false},
        {"nvidia titan x", false},
        {"NVIDIA Quadro GV100", true},
        {"", false},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", false},
    };
    for (const auto& [name, excluded] : names) {
        EXPECT_EQ(VulkanInitializer::IsBlacklistedGPU(name), excluded) << name;
    }
}

// Both calls use the same registry and properties, so the changed answer can come only from the
// variable being read at each call.
TEST(InitializerExclusionList, TheConditionReadsTheConsoleVariableEachTime)
{
    LogLines log;
    CVarRegistry registry;
    vk::PhysicalDeviceProperties properties;
    const std::string name = "NVIDIA Quadro M6000";
    std::copy(name.c_str(), name.c_str() + name.size() + 1, properties.deviceName.begin());
    registry.r_useHWRTBlacklist.set(true, SignalingMode::Silent);
    // The answer is the name of the extension to disable; an empty string disables nothing.
    EXPECT_EQ(VulkanInitializer::ExclusionCondition(registry, properties, {}), "VK_KHR_ray_tracing_pipeline");
    registry.r_useHWRTBlacklist.set(false, SignalingMode::Silent);
    EXPECT_EQ(VulkanInitializer::ExclusionCondition(registry, properties, {}), "");
}

TEST(InitializerExclusionList, ADeviceOnTheCpuLosesItsEmulatedRayTracingWhileTheListIsUsed)
{
    LogLines log;
    CVarRegistry registry;
    struct Case {
        vk::PhysicalDeviceType type;
        bool listUsed;
        const char* excluded;
    };
    // The device name is the same in all four rows and is not on the list, as the table above
    // shows, so the type and the variable alone decide. Only a CPU device with the list in use is
    // refused.
    const Case cases[] = {
        {vk::PhysicalDeviceType::eCpu, true, "VK_KHR_ray_tracing_pipeline"},
        {vk::PhysicalDeviceType::eCpu, false, ""},
        {vk::PhysicalDeviceType::eDiscreteGpu, true, ""},
        {vk::PhysicalDeviceType::eIntegratedGpu, true, ""},
    };
    for (const Case& c : cases) {
        vk::PhysicalDeviceProperties properties;
        const std::string name = "llvmpipe (LLVM 15.0.6, 256 bits)";
        std::copy(name.c_str(), name.c_str() + name.size() + 1, properties.deviceName.begin());
        properties.deviceType = c.type;
        registry.r_useHWRTBlacklist.set(c.listUsed, SignalingMode::Silent);
        // The registry is shared by the rows, so each one sets the variable before asking.
        EXPECT_EQ(VulkanInitializer::ExclusionCondition(registry, properties, {}), c.excluded)
            << "device type " << int(c.type) << (c.listUsed ? ", list used" : ", list ignored");
    }
    EXPECT_TRUE(log.contains("'llvmpipe (LLVM 15.0.6, 256 bits)' runs on the CPU"));
}

TEST(InitializerTiledLighting, OnlyOldAmdDriversLoseIt)
{
    struct Case {
        uint32_t vendor;
        uint32_t driver;
        bool disabled;
    };
    // The first two rows mark the boundary: 0x8000C0 is still refused and the next number up is
    // accepted. Version 0 counts as old. The same number under another vendor is left alone,
    // because driver versions are packed differently by each vendor.
    const Case cases[] = {{0x1002, 0x8000C0, true},
                          {0x1002, 0x8000C1, false},
                          {0x1002, 0, true},
                          {0x10DE, 0x8000C0, false},
                          {0x10005, 1, false}};
    for (const Case& test : cases) {
        // Log and registry are new for each row, so a message from an earlier case cannot satisfy
        // a later one.
        LogLines log;
        CVarRegistry registry;
        // Switched on silently and before the listener is connected, so that the counter sees
        // nothing but the change made by the check.
        registry.r_tiledLightShading.set(true, SignalingMode::Silent);
        int signalled = 0;
        registry.r_tiledLightShading.valueChangedSignal.create_connection([&signalled](bool, bool) { ++signalled; });
        EXPECT_EQ(VulkanInitializer::CheckTiledLightingDriverSupport(registry, test.vendor, test.driver),
                  test.disabled);
        EXPECT_EQ(registry.r_tiledLightShading.value, !test.disabled);
        // Exactly one signal when the feature is turned off: listeners are told of it, and they
        // hear nothing when the driver is accepted.
        EXPECT_EQ(signalled, test.disabled ? 1 : 0);
        EXPECT_EQ(log.contains("does not support tiled lighting. It will be disabled."), test.disabled);
    }
    LogLines log;
    CVarRegistry registry;
    VulkanInitializer::CheckTiledLightingDriverSupport(registry, 0x1002, 0x8000C0);
    // The number is unpacked for the message: 0x8000C0 is (2 << 22) + 192, which gives major 2,
    // minor 0 and patch 192.
    EXPECT_TRUE(log.contains("AMD Driver version 2.0.192 does not support tiled lighting. It will be disabled."));
}

TEST_F(InitializerFixture, OptionalExtensionsFollowTheirConsoleVariables)
{
    // The variables are set before initIfNecessary, which builds the extension lists from them.
    context.registry.r_vkPageableDeviceLocalMemory.set(true, SignalingMode::Silent);
    context.registry.r_vkCheckpointing.set(false, SignalingMode::Silent);
    context.registry.bm_calibrateTimestamps.set(true, SignalingMode::Silent);
    make();
    StringSet optional;
    // Captures the list of requested extensions while the device is being configured. That list
    // does not depend on what this machine supports, so the test gives the same answer on
    // different GPUs. The local set is still alive then, as the hook runs within this test.
    configure = [&optional](Device& device) { optional = device.getOptionalDeviceExtensions(); };
    ASSERT_TRUE(initializer->initIfNecessary(false, HardwareRTMode::Off, plog::info));
    EXPECT_TRUE(log.contains("Adding pageable device local memory extension to optional extensions"));
    EXPECT_TRUE(optional.contains("VK_EXT_pageable_device_local_memory"));
    // Vulkan makes the pageable memory extension depend on this one, so both must be asked for
    // together.
    EXPECT_TRUE(optional.contains("VK_EXT_memory_priority"));
    EXPECT_TRUE(optional.contains("VK_EXT_calibrated_timestamps"));
    EXPECT_TRUE(optional.contains("VK_EXT_shader_atomic_float"));
    EXPECT_FALSE(optional.contains("VK_NV_device_diagnostic_checkpoints"));
    EXPECT_FALSE(optional.contains("VK_KHR_ray_tracing_pipeline"));
}

TEST_F(InitializerFixture, PageableMemoryIsLeftOutWhenSwitchedOff)
{
    context.registry.r_vkPageableDeviceLocalMemory.set(false, SignalingMode::Silent);
    make();
    StringSet optional;
    // The list is taken at the same moment as in the test above, so the two can be compared
    // directly.
    configure = [&optional](Device& device) { optional = device.getOptionalDeviceExtensions(); };
    ASSERT_TRUE(initializer->initIfNecessary(false, HardwareRTMode::Off, plog::info));
    EXPECT_TRUE(log.contains("Pageable device local memory extension is turned off"));
    EXPECT_FALSE(optional.contains("VK_EXT_pageable_device_local_memory"));
    EXPECT_TRUE(optional.contains("VK_NV_device_diagnostic_checkpoints")) << "checkpointing is on by default";
}

TEST_F(InitializerFixture, ASecondCallBuildsNothingWhateverItsArguments)
{
    make();
    ASSERT_TRUE(initializer->initIfNecessary(false, HardwareRTMode::Off, plog::info));
    const std::shared_ptr<Device> first = initializer->getDevice();
    // The arguments differ on purpose. The call reports the first attempt's success and ignores
    // the new wish, so ray tracing stays off although it is now required; a caller cannot change
    // the mode this way.
    EXPECT_TRUE(initializer->initIfNecessary(true, HardwareRTMode::Required, plog::info));
    EXPECT_EQ(initializer->getDevice(), first);
    EXPECT_EQ(configured, 1);
    EXPECT_FALSE(initializer->isUsingHardwareAcceleratedRaytracing());
}

TEST_F(InitializerFixture, AFailedInitialisationPropagatesAndIsNeverRetried)
{
    make();
    // A required layer that the loader does not know makes the device creation fail, which gives a
    // repeatable error on any machine.
    configure = [](Device& device) { device.addRequiredLayer("VK_LAYER_VISTREL_never_installed", false); };
    // The exception reaches the caller, yet the attempt is recorded all the same.
    EXPECT_THROW(initializer->initIfNecessary(false, HardwareRTMode::Off, plog::info), std::runtime_error);
    EXPECT_TRUE(initializer->attempted());
    // The second call answers false without throwing, so the error is seen as an exception once
    // and as a plain refusal afterwards.
    EXPECT_FALSE(initializer->initIfNecessary(false, HardwareRTMode::Off, plog::info));
    EXPECT_EQ(configured, 1) << "no second attempt";
    EXPECT_FALSE(initializer->isUsingVulkan());
    EXPECT_FALSE(initializer->isUsingHardwareAcceleratedRaytracing());
    // Must remain harmless after a failure, since there is no device to notify.
    initializer->notifyFrameStart();
    EXPECT_TRUE(log.contains("Required layer 'VK_LAYER_VISTREL_never_installed' is not supported by vulkan loader."));
}

TEST_F(InitializerFixture, PresentsOnTheRenderWindowsXWindow)
{
    if (!hasDisplay()) {
        GTEST_SKIP() << "no display: run under xvfb-run";
    }
    // Kept in the fixture, not in a local: the surface uses this connection until the device is
    // destroyed in tear-down.
    xWindow = std::make_unique<TestXWindow>(80, 60);
    TestXWindow& x = *xWindow;
    ASSERT_TRUE(x.valid()) << "X connection error " << x.error();
    // The wrapper is given the same 80 by 60 as the X window, and the swapchain extent checked
    // below has to agree with both.
    make(NativeSurfaceHandle{NativeSurfaceHandle::Kind::Xcb, x.connection(), x.window()}, 80, 60);
    ASSERT_TRUE(initializer->initIfNecessary(false, HardwareRTMode::Off, plog::info));
    EXPECT_TRUE(device().getRequiredInstanceExtensions().contains("VK_KHR_xcb_surface"));
    ASSERT_NE(device().getSwapchain(), nullptr);
    EXPECT_EQ(device().getSwapchain()->extent(), vk::Extent2D(80, 60));
    executor = std::make_unique<VulkanExecutor>(context.registry, device(), initializer->getShaderManager());
    executor->initialize(nullptr, nullptr);
    // Three whole frames show that images can be acquired and presented again and again on a real
    // window, not just once.
    for (int i = 0; i < 3; ++i) {
        executor->startFrame({80, 60});
        EXPECT_GE(internals(*executor).currentImageIndex(), 0);
        executor->present();
        executor->endFrame();
    }
    // As with the headless window, the executor may be destroyed only when the GPU is idle.
    device().waitIdle();
}

TEST(WindowSurfaceSize, IsTheContentSizeTimesTheScaleFactorTruncated)
{
    EXPECT_EQ(WindowSurfaceProvider::ScaledSize(1280, 720, 2.0f), (std::pair<int32_t, int32_t>{2560, 1440}));
    // The fraction is cut off, not rounded: 1001 * 1.5 = 1501.5 becomes 1501, and 3 * 1.5 = 4.5
    // becomes 4.
    EXPECT_EQ(WindowSurfaceProvider::ScaledSize(1001, 3, 1.5f), (std::pair<int32_t, int32_t>{1501, 4}));
    CVarRegistry registry;
    registry.r_rendererScaleFactor.set(1.5f, SignalingMode::Silent);
    // The window carries the registry, and through it the provider finds the scale factor: 20 *
    // 1.5 gives the height of 30 expected below.
    auto window = std::make_shared<TestWindowWrapper>(&registry, NativeSurfaceHandle{}, 1001, 20);
    const WindowSurfaceProvider provider(window);
    EXPECT_EQ(provider.windowSize(), (std::pair<int32_t, int32_t>{1501, 30}));
    // The window was given an empty surface handle, which selects the headless extension.
    EXPECT_STREQ(provider.surfaceExtensionName(), "VK_EXT_headless_surface");
    window->resize(10, 10);
    EXPECT_EQ(provider.windowSize(), (std::pair<int32_t, int32_t>{15, 15})) << "the size is read each time";
}

} // namespace
} // namespace vistrel::renderer::vulkan::testing
