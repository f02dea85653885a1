/*
 * Captures renderer log lines and sets up a Vulkan device whose validation messages a test can
 * check at its end. LogLines hooks an appender into the plog logger and unhooks it on destruction.
 * DeviceContext builds the objects a Device refers to, then the Device itself, and collects debug
 * messages in a buffer that outlives it. DeviceTest ties both to the GoogleTest life cycle: SetUp
 * initialises the device, and TearDown destroys it before judging the messages.
 */
#include "VulkanTestSupport.h"

#include "vulkan/device/Device.h"
#include "vulkan/device/VulkanDebugMessageBuffer.h"
#include "vulkan/device/VulkanInitializer.h"
#include "vulkan/memory/BufferResource.h"
#include "vulkan/shader/ShaderManager.h"

#include "TestEnvironment.h"

#include <algorithm>
#include <sstream>

namespace vistrel::renderer::vulkan::testing {

// The mutex and the lines live here, not in LogLines, since `write` may run on whichever thread
// logs while the test reads.
class LogLines::Appender : public plog::IAppender {
public:
    void write(const plog::Record& record) override
    {
        std::lock_guard lock(mutex);
        lines.push_back(record.getMessage());
    }
    mutable std::mutex mutex;
    std::vector<std::string> lines;
};

LogLines::LogLines()
    : m_appender(std::make_shared<Appender>())
{
    // Must be read before `init`, after which a logger exists in either case. The destructor shuts
    // down only a logger that was created here.
    m_createdLogger = plog::get() == nullptr;
    plog::Logger& logger = plog::init(plog::debug);
    logger.setMaxSeverity(plog::debug);
    logger.addAppender(m_appender);
}

LogLines::~LogLines()
{
    if (plog::Logger* logger = plog::get()) {
        logger->removeAppender(m_appender.get());
    }
    if (m_createdLogger) {
        plog::shutdown();
    }
}

bool LogLines::contains(const std::string& text) const
{
    return count(text) > 0;
}

// Counts lines, not occurrences: "copy copy" counts once for "copy". An empty text matches every
// line.
size_t LogLines::count(const std::string& text) const
{
    std::lock_guard lock(m_appender->mutex);
    return static_cast<size_t>(
        std::count_if(m_appender->lines.begin(), m_appender->lines.end(),
                      [&text](const std::string& line) { return line.find(text) != std::string::npos; }));
}

std::vector<std::string> LogLines::lines() const
{
    std::lock_guard lock(m_appender->mutex);
    // The copy is made under the lock, so a caller can walk the result while logging goes on.
    return m_appender->lines;
}

void LogLines::clear()
{
    std::lock_guard lock(m_appender->mutex);
    m_appender->lines.clear();
}

namespace {
// A folder per test, so that tests running side by side keep their files apart.
std::filesystem::path contextRoot()
{
    std::string name = "vulkan";
    if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
        name = std::string(test->test_suite_name()) + "." + test->name();
        // Parameterised tests have slashes in their names, which would nest folders: suite
        // "Sizes/Copy" with test "Works/0" becomes "Sizes_Copy.Works_0".
        std::replace(name.begin(), name.end(), '/', '_');
    }
    const std::filesystem::path root = vistrel::testing::runRoot() / "vulkan" / name;
    std::filesystem::create_directories(root / "readonly");
    std::filesystem::create_directories(root / "writable");
    return root;
}
} // namespace

// The initialisers depend on member order: `registry` comes before its users, `root` before
// `filesystem`, and `m_shaderManager` before the reference bound to it.
DeviceContext::DeviceContext()
    : errorState(registry, nullptr)
    , root(contextRoot())
    , filesystem(root / "readonly", root / "writable", 1)
    , m_shaderManager(std::make_unique<shader::ShaderManager>(registry, root / "readonly" / "Shaders"))
    , shaderManager(*m_shaderManager)
    , messages(std::make_shared<VulkanDebugMessageBuffer>())
{
    registry.r_vkEnableValidationLayers.set(1, SignalingMode::Silent);
    // The sky box at the least its diffuse level takes, as the engine's and the studio's tests
    // have it: every renderer draws its six faces and their filtered levels once, and at the
    // default 512 texels that took the software device over a second per renderer, most of a
    // small view's case.
    registry.cu_genRes.set(64, SignalingMode::Silent);
}

DeviceContext::~DeviceContext()
{
    destroyDevice();
}

Device& DeviceContext::makeDevice(DeviceAspectFlags aspects)
{
    // A second call replaces the device, so references returned earlier become invalid.
    device = std::make_unique<Device>(errorState, registry, filesystem, shaderManager, aspects);
    device->setRequiredDeviceFeatures(DeviceFeatureSupportFlags(VulkanInitializer::RequiredDeviceFeatures));
    device->setOptionalDeviceFeatures(DeviceFeatureSupportFlags(VulkanInitializer::OptionalDeviceFeatures));
    device->setApplicationInfo("Vistrel", VK_MAKE_VERSION(1, 2, 3));
    device->setDebugMessageBuffer(messages);
    return *device;
}

Device& DeviceContext::initDevice(DeviceAspectFlags aspects, const std::function<void(Device&)>& configure)
{
    Device& made = makeDevice(aspects);
    // `configure` receives the constructed device just before `init`, the point at which to adjust
    // its settings.
    if (configure) {
        configure(made);
    }
    made.init();
    return made;
}

void DeviceContext::destroyDevice()
{
    device.reset();
}

void DeviceContext::expectCleanShutdown()
{
    // Destroying first lets errors raised during teardown, such as objects still alive, reach the
    // buffer before it is read.
    destroyDevice();
    EXPECT_EQ(validationErrors(), "");
}

std::string DeviceContext::validationErrors() const
{
    std::ostringstream text;
    for (const auto& [severity, message] : messages->getMessages()) {
        // Warnings and lower severities are skipped, so an empty result means no errors were
        // recorded.
        if (severity & vk::DebugUtilsMessageSeverityFlagBitsEXT::eError) {
            text << message << "\n";
        }
    }
    return text.str();
}

void DeviceTest::SetUp()
{
    context = std::make_unique<DeviceContext>();
    context->initDevice(DeviceAspectFlagBits::Compute | DeviceAspectFlagBits::Graphics);
}

void DeviceTest::TearDown()
{
    // `context` is null if its construction threw in SetUp.
    if (context) {
        context->expectCleanShutdown();
    }
    context.reset();
}

// Host-coherent memory spares tests explicit flush and invalidate calls around mapped access.
std::shared_ptr<BufferResource> makeHostBuffer(Device& device, uint64_t size, const char* name)
{
    return std::make_shared<BufferResource>(device.createBufferWithMemory(
        name, size,
        vk::BufferUsageFlagBits::eStorageBuffer | vk::BufferUsageFlagBits::eTransferSrc
            | vk::BufferUsageFlagBits::eTransferDst,
        vk::MemoryPropertyFlagBits::eHostVisible | vk::MemoryPropertyFlagBits::eHostCoherent, {}, nullptr));
}

} // namespace vistrel::renderer::vulkan::testing
