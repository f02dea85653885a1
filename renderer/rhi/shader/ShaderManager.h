#pragma once

// Hands out shader units for the program entries of a draw call and a set of uber parameters.
// It resolves file names against the shader folder, merges its global parameters (with
// "SYS_SPEC" and "GPU_TYPE" from the console variables) under every request, and caches units
// by key. A failed rebuild of an edited shader keeps the last working unit. With dynamic reload
// on ("sh_dynamicReload"), a watcher polls the shader folder and every cached unit is rebuilt
// at its next request once a file has changed. Whenever units must be rebuilt the changed
// signal is raised; the pipeline lookups drop their pipelines then.
//
// Abstract: the Vulkan shader manager builds the concrete units. The cache is used on the
// render thread only: a change found by the watcher's thread is only recorded there and
// applied (units marked outdated, changed signal raised) on the render thread, before the next
// request or at processPendingReload().

#include "cvars/CVarRegistry.h"
#include "foundation/signals/Signal.h"
#include "foundation/signals/SignalContainer.h"
#include "rhi/shader/DirectoryWatcher.h"
#include "rhi/shader/ShaderProgramIdentifier.h"
#include "rhi/shader/ShaderUnit.h"
#include "rhi/shader/UberParams.h"

#include <glm/vec3.hpp>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vistrel::renderer::rhi::shader {

class ShaderManager {
public:
    struct CacheKey {
        ShaderFileList files;
        // The preprocessor code of the request's own parameters (before the global ones).
        std::string code;
        uint32_t stageMask = 0;
        glm::ivec3 groupSize{-1};

        bool operator==(const CacheKey& other) const;
    };

    struct CacheKeyHash {
        size_t operator()(const CacheKey& key) const;
    };

    // No compute work-group size requested.
    static constexpr glm::ivec3 DEFAULT_GROUP_SIZE{-1, -1, -1};
    static constexpr uint32_t GraphicsStageMask = 0x303E;
    static constexpr uint32_t ComputeStageMask = 0x1;
    static constexpr uint32_t RayTracingStageMask = 0xFC0;

    // Does not look at "sh_dynamicReload": only a change of it starts or stops reloading.
    ShaderManager(const CVarRegistry& registry, const std::filesystem::path& shaderFolder);
    virtual ~ShaderManager();
    ShaderManager(const ShaderManager&) = delete;
    ShaderManager& operator=(const ShaderManager&) = delete;

    // The cached unit of the key when it is not outdated, else a new one built with the global
    // parameters merged under `params`. `programs` is never empty.
    virtual std::shared_ptr<ShaderUnit> getShaderUnit(const std::vector<ShaderProgramIdentifier>& programs,
                                                      const UberParams& params, uint32_t typeMask,
                                                      const glm::ivec3& groupSize);
    std::shared_ptr<ShaderUnit> getGraphicsShaderUnit(const std::vector<ShaderProgramIdentifier>& programs,
                                                      const UberParams& params);
    std::shared_ptr<ShaderUnit> getComputeShaderUnit(const std::vector<ShaderProgramIdentifier>& programs,
                                                     const UberParams& params, const glm::ivec3& groupSize);
    std::shared_ptr<ShaderUnit> getRayTracingShaderUnit(const std::vector<ShaderProgramIdentifier>& programs,
                                                        const UberParams& params);

    // The cached unit, or null after counting a cache miss.
    std::shared_ptr<ShaderUnit> getCachedShaderUnit(const CacheKey& key);
    void addShaderUnitToCache(CacheKey&& key, std::shared_ptr<ShaderUnit> unit);
    // A path with a root directory unchanged; any other below the shader folder.
    std::filesystem::path resolveShaderFilePath(const std::filesystem::path& file) const;

    void setGlobalUberParams(const UberParams& params);
    // Merges the console-variable parameters over the global ones, empties the cache and
    // raises the changed signal.
    void updateGlobalParams();
    // Empties the cache unless kept, marks what is left outdated, raises the changed signal.
    void unloadAll(bool keepCache);
    // On: a new watcher of the shader folder (its scan error is logged and thrown, and a running
    // watcher stays), then every cached unit outdated and the changed signal raised. Off: the
    // watcher goes; the cache is untouched.
    void applyDynamicReload(bool enabled);
    // Applies a change found by the watcher: marks every cached unit outdated and raises the
    // changed signal. Render thread; also done before every request.
    void processPendingReload();

    int getGpuMode() const;
    lsignal::signal<void()>& getChangedSignal() noexcept { return m_changedSignal; }
    uint64_t getCacheMisses() const noexcept { return m_cacheMisses; }
    size_t getCacheSize() const noexcept { return m_cache.size(); }
    const UberParams& getGlobalUberParams() const noexcept { return m_globalParams; }
    const std::filesystem::path& getShaderFolder() const noexcept { return m_shaderFolder; }
    bool isDynamicReloadActive() const noexcept { return m_watcher != nullptr; }
    // The watcher while dynamic reload is on, else null; its signal fires on its own thread.
    DirectoryWatcher* getDirectoryWatcher() const noexcept { return m_watcher.get(); }

protected:
    virtual std::shared_ptr<ShaderUnit> constructShaderUnit(const CacheKey& key, const UberParams& mergedParams) = 0;

private:
    void markAllOutdated();

    SignalContainer m_connections;
    lsignal::signal<void()> m_changedSignal;
    const CVarRegistry& m_registry;
    std::filesystem::path m_shaderFolder;
    std::unordered_map<CacheKey, std::shared_ptr<ShaderUnit>, CacheKeyHash> m_cache;
    uint64_t m_cacheMisses = 0;
    UberParams m_globalParams;
    UberParams m_consoleVariableParams;
    // Set on the watcher's thread, consumed on the render thread.
    std::atomic<bool> m_reloadRequested{false};
    std::unique_ptr<DirectoryWatcher> m_watcher;
};

namespace detail {
std::filesystem::path lexicallyNormal(const std::filesystem::path& path);
} // namespace detail

} // namespace vistrel::renderer::rhi::shader
