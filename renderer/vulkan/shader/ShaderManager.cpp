#include "vulkan/shader/ShaderManager.h"

#include "vulkan/shader/ShaderUnit.h"

namespace vistrel::renderer::vulkan::shader {

ShaderManager::ShaderManager(const CVarRegistry& registry, const std::filesystem::path& shaderDirectory)
    : rhi::shader::ShaderManager(registry, shaderDirectory)
    , m_registry(registry)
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

std::shared_ptr<rhi::shader::ShaderUnit>
ShaderManager::getShaderUnit(const std::vector<rhi::shader::ShaderProgramIdentifier>& files,
                             const rhi::shader::UberParams& params, uint32_t typeMask, const glm::ivec3& groupSize)
{
    return rhi::shader::ShaderManager::getShaderUnit(files, params, typeMask, groupSize);
}

std::shared_ptr<rhi::shader::ShaderUnit> ShaderManager::constructShaderUnit(const CacheKey& key,
                                                                            const rhi::shader::UberParams& mergedParams)
{
    return std::make_shared<ShaderUnit>(key.files, mergedParams, key.groupSize, key.stageMask, m_device, m_compiler);
}

} // namespace vistrel::renderer::vulkan::shader
