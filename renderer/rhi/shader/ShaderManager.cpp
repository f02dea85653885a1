#include "rhi/shader/ShaderManager.h"

namespace vistrel::renderer::rhi::shader {

namespace detail {

std::filesystem::path lexicallyNormal(const std::filesystem::path& path)
{
    return path.lexically_normal();
}

} // namespace detail

bool ShaderManager::CacheKey::operator==(const CacheKey& other) const
{
    return files == other.files && code == other.code && stageMask == other.stageMask && groupSize == other.groupSize;
}

size_t ShaderManager::CacheKeyHash::operator()(const CacheKey& key) const
{
    return detail::hashShaderKey(key.files, key.code, key.stageMask, key.groupSize);
}

ShaderManager::ShaderManager(const CVarRegistry& registry, const std::filesystem::path& shaderFolder)
    : m_registry(registry)
    , m_shaderFolder(shaderFolder)
{
    m_cache.max_load_factor(1.0f);
    m_consoleVariableParams.setConstant("SYS_SPEC", m_registry.sys_spec.value);
    m_consoleVariableParams.setConstant("GPU_TYPE", m_registry.sys_gpu.value);
    updateGlobalParams();

    m_registry.sys_spec.getChangedSignal().create_connection(
        [this] {
            m_consoleVariableParams.setConstant("SYS_SPEC", m_registry.sys_spec.value);
            updateGlobalParams();
        },
        m_connections.obtainSlot());
    m_registry.sys_gpu.getChangedSignal().create_connection(
        [this] {
            m_consoleVariableParams.setConstant("GPU_TYPE", m_registry.sys_gpu.value);
            updateGlobalParams();
        },
        m_connections.obtainSlot());
    m_registry.sh_dynamicReload.getChangedSignal().create_connection(
        [this] { applyDynamicReload(m_registry.sh_dynamicReload.value); }, m_connections.obtainSlot());
}

ShaderManager::~ShaderManager()
{
    m_connections.clearSlots();
    m_watcher.reset();
}

std::shared_ptr<ShaderUnit> ShaderManager::getShaderUnit(const std::vector<ShaderProgramIdentifier>& programs,
                                                         const UberParams& params, uint32_t typeMask,
                                                         const glm::ivec3& groupSize)
{
    processPendingReload();

    CacheKey key;
    key.files.reserve(programs.size());
    for (const ShaderProgramIdentifier& program : programs) {
        key.files.push_back(ShaderProgramFileIdentifier{program.type, resolveShaderFilePath(program.file),
                                                        program.entryPoint, program.group});
    }
    key.code = params.getPreprocessorCode();
    key.stageMask = typeMask;
    key.groupSize = groupSize;

    std::shared_ptr<ShaderUnit> oldUnit;
    auto found = m_cache.find(key);
    if (found == m_cache.end()) {
        ++m_cacheMisses;
    } else if (found->second) {
        if (!found->second->isOutdated()) {
            return found->second;
        }
        oldUnit = found->second;
    }

    std::shared_ptr<ShaderUnit> newUnit = constructShaderUnit(key, m_globalParams.merged(params));
    const bool newValid = newUnit && newUnit->isValid();
    if (!oldUnit || !oldUnit->isValid() || newValid) {
        m_cache.insert_or_assign(std::move(key), newUnit);
        return newUnit;
    }
    oldUnit->setOutdated(false);
    return oldUnit;
}

std::shared_ptr<ShaderUnit> ShaderManager::getGraphicsShaderUnit(const std::vector<ShaderProgramIdentifier>& programs,
                                                                 const UberParams& params)
{
    return getShaderUnit(programs, params, GraphicsStageMask, DEFAULT_GROUP_SIZE);
}

std::shared_ptr<ShaderUnit> ShaderManager::getComputeShaderUnit(const std::vector<ShaderProgramIdentifier>& programs,
                                                                const UberParams& params, const glm::ivec3& groupSize)
{
    return getShaderUnit(programs, params, ComputeStageMask, groupSize);
}

std::shared_ptr<ShaderUnit> ShaderManager::getRayTracingShaderUnit(const std::vector<ShaderProgramIdentifier>& programs,
                                                                   const UberParams& params)
{
    return getShaderUnit(programs, params, RayTracingStageMask, DEFAULT_GROUP_SIZE);
}

std::shared_ptr<ShaderUnit> ShaderManager::getCachedShaderUnit(const CacheKey& key)
{
    auto found = m_cache.find(key);
    if (found == m_cache.end()) {
        ++m_cacheMisses;
        return nullptr;
    }
    return found->second;
}

void ShaderManager::addShaderUnitToCache(CacheKey&& key, std::shared_ptr<ShaderUnit> unit)
{
    m_cache.insert_or_assign(std::move(key), std::move(unit));
}

std::filesystem::path ShaderManager::resolveShaderFilePath(const std::filesystem::path& file) const
{
    if (file.has_root_directory()) {
        return file;
    }
    return m_shaderFolder / file;
}

void ShaderManager::setGlobalUberParams(const UberParams& params)
{
    // The same macros again keep the compiled shaders.
    if (params.merged(m_consoleVariableParams) == m_globalParams) {
        return;
    }
    m_globalParams = params;
    updateGlobalParams();
}

void ShaderManager::updateGlobalParams()
{
    m_globalParams.merge(m_consoleVariableParams);
    if (!m_cache.empty()) {
        m_cache.clear();
    }
    m_changedSignal();
}

void ShaderManager::unloadAll(bool keepCache)
{
    if (!keepCache) {
        m_cache.clear();
    }
    markAllOutdated();
    m_changedSignal();
}

void ShaderManager::applyDynamicReload(bool enabled)
{
    if (!enabled) {
        m_watcher.reset();
        return;
    }
    auto watcher = std::make_unique<DirectoryWatcher>(m_shaderFolder);
    watcher->getChangedSignal().create_connection([this] { m_reloadRequested = true; });
    m_watcher = std::move(watcher);
    markAllOutdated();
    m_changedSignal();
}

void ShaderManager::processPendingReload()
{
    if (!m_reloadRequested.exchange(false)) {
        return;
    }
    markAllOutdated();
    m_changedSignal();
}

void ShaderManager::markAllOutdated()
{
    for (auto& [key, unit] : m_cache) {
        if (unit) {
            unit->setOutdated(true);
        }
    }
}

int ShaderManager::getGpuMode() const
{
    return m_registry.sys_gpu.value;
}

} // namespace vistrel::renderer::rhi::shader
