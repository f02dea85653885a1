/*
 * Keeps compiled SPIR-V as one file per key, named by a hash of that key. Lookup and storing meet
 * at the same path, and the functions that build and parse a record are two sides of one byte
 * layout, so a change to one needs the same change in the other. An object holds nothing but its
 * folder path; when that is empty, lookups miss and storing and trimming do nothing. Lookups also
 * set the file times by which trimming orders its removals.
 */
#include "vulkan/shader/SpirvDiskCache.h"

#include "foundation/filesystem/FileUtils.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include <unistd.h>

namespace vistrel::renderer::vulkan::shader {

namespace {

// 14 bytes, so the record head is 14 + 24 = 38 bytes: key size at offset 14, SPIR-V size at 22,
// checksum at 30, key from 38. A change of layout needs another signature, or older records would
// be parsed by the new rules.
constexpr std::string_view RecordSignature = "VistrelSpirv2\n";
// After the signature: the key's size, the SPIR-V's size and the SPIR-V's checksum.
constexpr size_t RecordHeadBytes = RecordSignature.size() + 24;
constexpr std::uint32_t SpirvMagic = 0x07230203u;
// The SPIR-V header: magic, version, generator, bound, schema.
constexpr size_t SpirvHeaderBytes = 20;

// Writes the eight bytes in the machine's own order, as readSize expects them.
void appendSize(std::string& out, std::uint64_t value)
{
    char bytes[8];
    std::memcpy(bytes, &value, sizeof(bytes));
    out.append(bytes, sizeof(bytes));
}

std::uint64_t readSize(std::string_view in, size_t offset)
{
    std::uint64_t value = 0;
    // Copied rather than cast, since offsets such as 14 and 22 are not aligned for a 64-bit read.
    // The caller must have checked that offset + 8 bytes exist.
    std::memcpy(&value, in.data() + offset, sizeof(value));
    return value;
}

// FNV-1a: over the key it names the record's file (the record itself holds the whole key), over
// the SPIR-V it is the record's checksum.
std::uint64_t fnv1a(std::string_view bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
        // Through unsigned char, because a signed char of 0x80 or more would be sign-extended and
        // change the upper hash bits too.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

} // namespace

std::string makeSpirvCacheRecord(std::string_view key, const std::vector<char>& code)
{
    std::string record(RecordSignature);
    appendSize(record, key.size());
    appendSize(record, code.size());
    appendSize(record, fnv1a(std::string_view(code.data(), code.size())));
    record.append(key);
    record.append(code.data(), code.size());
    return record;
}

std::optional<std::vector<char>> readSpirvCacheRecord(std::string_view record, std::string_view key)
{
    const size_t head = RecordHeadBytes;
    // The length test comes first: the size reads below rely on a complete head.
    if (record.size() < head || record.substr(0, RecordSignature.size()) != RecordSignature) {
        return std::nullopt;
    }
    const std::uint64_t keySize = readSize(record, RecordSignature.size());
    const std::uint64_t codeSize = readSize(record, RecordSignature.size() + 8);
    const size_t rest = record.size() - head;
    // The order matters: keySize is known to fit in the rest before it is subtracted, so the
    // difference cannot wrap. A record of 178 bytes with a 100-byte key has a rest of 140 and must
    // state 40 bytes of SPIR-V; surplus bytes at the end are refused as well.
    if (keySize != key.size() || keySize > rest || codeSize != rest - keySize) {
        return std::nullopt;
    }
    if (record.substr(head, key.size()) != key) {
        return std::nullopt;
    }
    const std::string_view code = record.substr(head + key.size());
    std::uint32_t magic = 0;
    // The hash walks the whole SPIR-V, so the cheap size tests come first. They also guarantee the
    // four bytes of the magic number copied below.
    if (code.size() < SpirvHeaderBytes || code.size() % 4 != 0
        || fnv1a(code) != readSize(record, RecordSignature.size() + 16)) {
        return std::nullopt;
    }
    std::memcpy(&magic, code.data(), sizeof(magic));
    if (magic != SpirvMagic) {
        return std::nullopt;
    }
    return std::vector<char>(code.begin(), code.end());
}

SpirvDiskCache SpirvDiskCache::fromEnvironment()
{
    if (const char* folder = std::getenv("VISTREL_SPIRV_CACHE_DIR")) {
        return *folder != '\0' ? SpirvDiskCache(folder) : SpirvDiskCache();
    }
    return SpirvDiskCache(defaultFolder());
}

std::filesystem::path SpirvDiskCache::defaultFolder()
{
    const std::filesystem::path cache = util::filesystem::GetUserCacheDirectory();
    // An empty path is passed on as it is: appending to it would give a relative folder under the
    // working directory.
    return cache.empty() ? cache : cache / "Vistrel" / "SpirV";
}

SpirvDiskCache::SpirvDiskCache(std::filesystem::path folder)
    : m_folder(std::move(folder))
{
}

std::filesystem::path SpirvDiskCache::recordPath(std::string_view key) const
{
    std::ostringstream name;
    name << std::hex << fnv1a(key) << ".spv";
    return m_folder / name.str();
}

std::optional<std::vector<char>> SpirvDiskCache::find(std::string_view key) const
{
    if (!isOn()) {
        return std::nullopt;
    }
    const std::filesystem::path path = recordPath(key);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // The size limit holds before the buffer of that size is allocated, so a huge file costs no
    // memory.
    if (error || size == 0 || size > MaxRecordBytes || !std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    // In one read: a record holds the whole shader text beside its SPIR-V.
    std::string record(static_cast<std::size_t>(size), '\0');
    // A file shorter than the size measured above fails this read and counts as a miss.
    if (!file || !file.read(record.data(), static_cast<std::streamsize>(size))) {
        return std::nullopt;
    }
    std::optional<std::vector<char>> code = readSpirvCacheRecord(record, key);
    if (code) {
        // Its time is its last use: a trim removes it after the records not used since.
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now(), error);
    }
    // A failure to set the time is ignored, so a record in a read-only folder is still used.
    return code;
}

void SpirvDiskCache::store(std::string_view key, const std::vector<char>& code) const
{
    if (!isOn()) {
        return;
    }
    // Shared by all caches of the process; with the process id it keeps two writers of one key
    // from sharing a part file, as in "1f.spv.812.0.part".
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path target = recordPath(key);
    std::filesystem::path partial = target;
    partial += "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".part";
    std::error_code error;
    // The error is not looked at here: without the folder the stream below fails to open, and the
    // flush test catches that.
    std::filesystem::create_directories(m_folder, error);
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        const std::string record = makeSpirvCacheRecord(key, code);
        file.write(record.data(), static_cast<std::streamsize>(record.size()));
        // Buffered bytes may fail only now, for instance on a full disk, so the test follows the
        // flush. The enclosing block closes the file before the rename.
        if (!file.flush()) {
            file.close();
            std::filesystem::remove(partial, error);
            return;
        }
    }
    std::filesystem::rename(partial, target, error);
    if (error) {
        std::filesystem::remove(partial, error);
    }
}

SpirvDiskCache::Trim SpirvDiskCache::trim(std::uintmax_t maxBytes) const
{
    Trim trim;
    if (!isOn()) {
        return trim;
    }
    struct File {
        std::filesystem::file_time_type time;
        std::uintmax_t bytes;
        std::filesystem::path path;
    };
    std::vector<File> files;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(m_folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const bool ours = name.ends_with(".spv") || name.ends_with(".part");
        // Kept apart from the walk's own error, which ends the loop: one unreadable entry must not
        // stop the others from being counted.
        std::error_code fileError;
        if (!ours || !entry->is_regular_file(fileError)) {
            continue;
        }
        const std::uintmax_t bytes = entry->file_size(fileError);
        const std::filesystem::file_time_type time = entry->last_write_time(fileError);
        if (!fileError) {
            files.push_back({time, bytes, entry->path()});
            trim.bytesBefore += bytes;
        }
    }
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.time < b.time; });
    std::uintmax_t bytes = trim.bytesBefore;
    // With 50, 60 and 40 bytes from oldest to newest and a limit of 100, the total of 150 falls to
    // 100 after the first file and the loop stops.
    for (const File& file : files) {
        if (bytes <= maxBytes) {
            break;
        }
        // Another process may have removed or replaced it meanwhile: counted as gone either way.
        bytes -= file.bytes;
        if (std::filesystem::remove(file.path, error)) {
            trim.bytesRemoved += file.bytes;
            ++trim.recordsRemoved;
        }
    }
    return trim;
}

} // namespace vistrel::renderer::vulkan::shader
