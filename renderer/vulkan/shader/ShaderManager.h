#pragma once

// The Vulkan shader manager: the rendering interface's unit cache, hot reload and global
// parameters, with the device its units are built for, the SPIR-V compiler it hands them and
// the factory of Vulkan shader units. It is made before the device exists; the device calls
// `init` once its logical device is created, after which units can be built.
//
// Render thread only (as its base).

#include "vulkan/shader/SpirvCompiler.h"

#include "rhi/shader/ShaderManager.h"

#include <filesystem>
#include <memory>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::vulkan {
class Device;
}

namespace vistrel::renderer::vulkan::shader {

class ShaderManager : public rhi::shader::ShaderManager {
public:
    ShaderManager(const CVarRegistry& registry, const std::filesystem::path& shaderDirectory);
    // Logs how many units it built, in what time, and how many stages came from the SPIR-V folder.
    ~ShaderManager() override;

    // Stores the device, then configures the compiler: debug information first, the target second.
    void init(Device* device, bool generateDebugInfo, ShaderTargetEnvironment environment, ShaderTargetVersion version);

    std::shared_ptr<rhi::shader::ShaderUnit>
    getShaderUnit(const std::vector<rhi::shader::ShaderProgramIdentifier>& files, const rhi::shader::UberParams& params,
                  uint32_t typeMask, const glm::ivec3& groupSize) override;

    Device* getDevice() const noexcept { return m_device; }
    const SpirvCompiler& getCompiler() const noexcept { return m_compiler; }
    const std::filesystem::path& getShaderDirectory() const noexcept { return getShaderFolder(); }
    const CVarRegistry& getCVarRegistry() const noexcept { return m_registry; }

protected:
    // A Vulkan shader unit of the key's files, group size and stage mask, for the stored device.
    std::shared_ptr<rhi::shader::ShaderUnit> constructShaderUnit(const CacheKey& key,
                                                                 const rhi::shader::UberParams& mergedParams) override;

private:
    const CVarRegistry& m_registry;
    Device* m_device = nullptr;
    SpirvCompiler m_compiler;
    // The units built and the time they took, for the summary when the manager ends.
    size_t m_unitsBuilt = 0;
    double m_unitMilliseconds = 0.0;
};

} // namespace vistrel::renderer::vulkan::shader
