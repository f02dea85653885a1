#pragma once

// Test aids of the Vulkan back end: a device on this machine's Vulkan implementation with the
// validation layer required and a buffer that records its messages, the objects it needs (console
// variables, error state, file system, shader manager), and a capture of the renderer log.

#include "vulkan/device/DeviceTypes.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "rhi/RendererErrorState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The device and the shader manager stay out of this header: the tests that take these aids
// without touching Vulkan's own types then compile without Vulkan-Hpp.
namespace vistrel::renderer::vulkan {
class BufferResource;
class Device;
class VulkanDebugMessageBuffer;
namespace shader {
class ShaderManager;
}
} // namespace vistrel::renderer::vulkan

namespace vistrel::renderer::vulkan::testing {

// Collects the lines the renderer log admits while it lives (the log opened at debug severity).
class LogLines {
public:
    LogLines();
    ~LogLines();
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    bool contains(const std::string& text) const;
    size_t count(const std::string& text) const;
    std::vector<std::string> lines() const;
    void clear();

private:
    class Appender;
    std::shared_ptr<Appender> m_appender;
    bool m_createdLogger = false;
};

// Everything a device needs, with a private writable folder per test program.
class DeviceContext {
public:
    DeviceContext();
    ~DeviceContext();

    // Builds the device (not yet initialised) for the aspects, with the validation layer required
    // and the renderer's feature masks. `configure` runs before the device exists (console
    // variables).
    Device& makeDevice(DeviceAspectFlags aspects);
    // makeDevice, then init.
    Device& initDevice(DeviceAspectFlags aspects, const std::function<void(Device&)>& configure = {});
    void destroyDevice();
    // Destroys the device and expects that the validation layer reported no error.
    void expectCleanShutdown();

    // The validation messages of error severity recorded so far, one per line.
    std::string validationErrors() const;

    CVarRegistry registry;
    rhi::RendererErrorState errorState;
    std::filesystem::path root;
    FilesystemBase filesystem;

private:
    std::unique_ptr<shader::ShaderManager> m_shaderManager;

public:
    shader::ShaderManager& shaderManager;
    std::shared_ptr<VulkanDebugMessageBuffer> messages;
    std::unique_ptr<Device> device;
};

// A test with one compute-and-graphics device (no presentation) that fails on validation errors.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    Device& device() { return *context->device; }

    LogLines log;
    std::unique_ptr<DeviceContext> context;
};

// A host-visible buffer of `size` bytes for transfers and storage.
std::shared_ptr<BufferResource> makeHostBuffer(Device& device, uint64_t size, const char* name = "test buffer");

} // namespace vistrel::renderer::vulkan::testing
