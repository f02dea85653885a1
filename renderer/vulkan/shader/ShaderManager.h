#pragma once

// The Vulkan shader manager: the device it builds shader units for and the SPIR-V compiler it
// hands them. It is made before the device exists; the device calls `init` once its logical
// device is created, after which units can be built. (The unit cache and factory of the
// rendering interface's shader manager join it with the Vulkan shader units.)

#include "vulkan/shader/SpirVCompiler.h"

#include <filesystem>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::vulkan {
class Device;
}

namespace vistrel::renderer::vulkan::shader {

class ShaderManager {
public:
    ShaderManager(const CVarRegistry& registry, const std::filesystem::path& shaderDirectory);
    virtual ~ShaderManager();

    // Stores the device, then configures the compiler: debug information first, the target second.
    void init(Device* device, bool generateDebugInfo, ShaderTargetEnvironment environment,
              ShaderTargetVersion version);

    Device* getDevice() const noexcept { return m_device; }
    const SpirVCompiler& getCompiler() const noexcept { return m_compiler; }
    const std::filesystem::path& getShaderDirectory() const noexcept { return m_shaderDirectory; }
    const CVarRegistry& getCVarRegistry() const noexcept { return m_registry; }

private:
    const CVarRegistry& m_registry;
    std::filesystem::path m_shaderDirectory;
    Device* m_device = nullptr;
    SpirVCompiler m_compiler;
};

} // namespace vistrel::renderer::vulkan::shader
