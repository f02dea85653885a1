#pragma once

// A folder of compiled SPIR-V shared by the processes that compile the same shaders: each record
// holds the whole text its SPIR-V was compiled from (the GLSL with the compile settings), so a
// record is taken only for exactly that text, never for one whose name merely collides. A record
// that cannot be read, is cut short or does not hold SPIR-V is passed over and compiled again.
// Records are written to a file of their own and renamed into place, so that a process never
// reads one half written. Off (empty folder) unless the environment names the folder in
// VISTREL_SPIRV_CACHE_DIR; the tests share one.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vistrel::renderer::vulkan::shader {

// The bytes of one record: a signature, the sizes, the compile text and the SPIR-V.
std::string makeSpirvCacheRecord(std::string_view key, const std::vector<char>& code);
// The SPIR-V of a record of `key`; nothing for a record of another key or one that is damaged.
std::optional<std::vector<char>> readSpirvCacheRecord(std::string_view record, std::string_view key);

class SpirvDiskCache {
public:
    // The folder of VISTREL_SPIRV_CACHE_DIR, or off.
    static SpirvDiskCache fromEnvironment();

    SpirvDiskCache() = default;
    explicit SpirvDiskCache(std::filesystem::path folder);

    bool isOn() const noexcept { return !m_folder.empty(); }
    std::optional<std::vector<char>> find(std::string_view key) const;
    // Failures to write are passed over: the next process compiles again.
    void store(std::string_view key, const std::vector<char>& code) const;

private:
    std::filesystem::path recordPath(std::string_view key) const;

    std::filesystem::path m_folder;
};

} // namespace vistrel::renderer::vulkan::shader
