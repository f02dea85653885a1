#include "vulkan/shader/ShaderManager.h"

namespace vistrel::renderer::vulkan::shader {

ShaderManager::ShaderManager(const CVarRegistry& registry, const std::filesystem::path& shaderDirectory)
    : m_registry(registry)
    , m_shaderDirectory(shaderDirectory)
{
}

ShaderManager::~ShaderManager() = default;

void ShaderManager::init(Device* device, bool generateDebugInfo, ShaderTargetEnvironment environment,
                         ShaderTargetVersion version)
{
    m_device = device;
    m_compiler.setGenerateDebugInfo(generateDebugInfo);
    m_compiler.setTargetEnvironmentAndVersion(environment, version);
}

} // namespace vistrel::renderer::vulkan::shader
