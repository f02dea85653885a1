#pragma once

// A folder of compiled SPIR-V kept between runs and shared by the processes that compile the same
// shaders: each record holds the whole text its SPIR-V was compiled from (the GLSL with the
// compiler's version and settings), so a record is taken only for exactly that text, never for
// one whose name merely collides or that another compiler wrote. A record that cannot be read, is
// cut short, fails its checksum or does not hold SPIR-V is passed over, compiled again and
// rewritten. Records are written to a file of their own and renamed into place, so that a process
// never reads one half written. The folder is "Vistrel/SpirV" in the user's cache folder unless
// VISTREL_SPIRV_CACHE_DIR names another; that variable set but empty turns the folder off.
// The folder is kept within a size (FolderBytes): a record's file time is its last use (a record
// found is touched), and trimming removes the records used longest ago first.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vistrel::renderer::vulkan::shader {

// The bytes of one record: a signature, the sizes, a checksum, the compile text and the SPIR-V.
std::string makeSpirvCacheRecord(std::string_view key, const std::vector<char>& code);
// The SPIR-V of a record of `key`; nothing for a record of another key or one that is damaged.
std::optional<std::vector<char>> readSpirvCacheRecord(std::string_view record, std::string_view key);

class SpirvDiskCache {
public:
    // A record file larger than this is damaged: it is not read.
    static constexpr std::uintmax_t MaxRecordBytes = 64u << 20;
    // What the folder may hold: about twenty builds' shaders of the whole renderer.
    static constexpr std::uintmax_t FolderBytes = 128u << 20;

    // What a trim found and removed.
    struct Trim {
        std::uintmax_t bytesBefore = 0;
        std::uintmax_t bytesRemoved = 0;
        size_t recordsRemoved = 0;
    };

    // The folder of VISTREL_SPIRV_CACHE_DIR (off when set but empty), else the default folder
    // (off when the user has no cache folder).
    static SpirvDiskCache fromEnvironment();
    // "Vistrel/SpirV" in the user's cache folder; empty when there is none.
    static std::filesystem::path defaultFolder();

    SpirvDiskCache() = default;
    explicit SpirvDiskCache(std::filesystem::path folder);

    bool isOn() const noexcept { return !m_folder.empty(); }
    const std::filesystem::path& folder() const noexcept { return m_folder; }
    std::optional<std::vector<char>> find(std::string_view key) const;
    // Failures to write are passed over: the next process compiles again.
    void store(std::string_view key, const std::vector<char>& code) const;
    // Removes the records (and part files a process left) used longest ago until the rest hold at
    // most `maxBytes`. Other files and folders are left alone; failures to remove are passed over.
    Trim trim(std::uintmax_t maxBytes) const;

private:
    std::filesystem::path recordPath(std::string_view key) const;

    std::filesystem::path m_folder;
};

} // namespace vistrel::renderer::vulkan::shader
