#include "zip/ZipArchiveExtractor.h"

#include "RegularFileRead.h"
#include "SafeFileWrite.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <set>

#include <unistd.h>

#include <minizip/ioapi.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>

namespace fs = std::filesystem;

namespace Vistrel {

namespace {

constexpr std::size_t ChunkSize = 1 << 16;

struct UnzipCloser {
    void operator()(void* archive) const noexcept { unzClose(archive); }
};
using UnzipHandle = std::unique_ptr<void, UnzipCloser>;

struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// A folder beside destination that holds the unpacked entries until all of them have passed;
// removed with what it holds when it goes.
class StagingFolder {
public:
    explicit StagingFolder(fs::path const& destination)
    {
        static std::atomic<unsigned> counter{0};
        fs::path const parent = destination.parent_path().empty() ? fs::path(".") : destination.parent_path();
        fs::create_directories(parent);
        m_path = parent
                 / ("." + destination.filename().string() + ".unpacking-" + std::to_string(::getpid()) + "-"
                    + std::to_string(counter++));
        fs::remove_all(m_path);
        fs::create_directory(m_path);
    }
    ~StagingFolder()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    StagingFolder(StagingFolder const&) = delete;
    StagingFolder& operator=(StagingFolder const&) = delete;

    fs::path const& path() const noexcept { return m_path; }

private:
    fs::path m_path;
};

struct Entry {
    std::string name;
    fs::path relative;
    bool folder = false;
    ZPOS64_T size = 0;
};

// The entries' names and declared sizes, every name checked before anything is unpacked.
std::vector<Entry> ListEntries(void* archive, fs::path const& archivePath, fs::path const& destination)
{
    std::vector<Entry> entries;
    int status = unzGoToFirstFile(archive);
    while (status == UNZ_OK) {
        unz_file_info64 info{};
        char name[4096];
        if (unzGetCurrentFileInfo64(archive, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK
            || info.size_filename >= sizeof(name)) {
            throw ZipError("Damaged zip archive: {}", archivePath);
        }
        std::string const entryName(name, info.size_filename);
        fs::path const target = ZipArchiveExtractor::EntryTarget(destination, entryName);
        if (target.empty()) {
            throw ZipError("Refused zip entry \"{}\" of {}: it would lie outside {}", entryName, archivePath,
                           destination);
        }
        Entry entry;
        entry.name = entryName;
        entry.relative = target.lexically_relative(destination.lexically_normal());
        entry.folder = entryName.back() == '/';
        entry.size = info.uncompressed_size;
        entries.push_back(std::move(entry));
        status = unzGoToNextFile(archive);
    }
    if (status != UNZ_END_OF_LIST_OF_FILE) {
        throw ZipError("Damaged zip archive: {}", archivePath);
    }
    return entries;
}

// Unpacks the current entry into the file, checking its size and checksum.
void UnpackCurrent(void* archive, Entry const& entry, fs::path const& file, fs::path const& archivePath)
{
    if (unzOpenCurrentFile(archive) != UNZ_OK) {
        throw ZipError("Damaged zip entry \"{}\" of {}", entry.name, archivePath);
    }
    FileHandle out(std::fopen(file.c_str(), "wb"));
    if (!out) {
        unzCloseCurrentFile(archive);
        throw ZipError("Could not write {}", file);
    }
    std::vector<char> buffer(ChunkSize);
    ZPOS64_T total = 0;
    int read = 0;
    while ((read = unzReadCurrentFile(archive, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0) {
        total += static_cast<ZPOS64_T>(read);
        if (total > entry.size) {
            break;
        }
        if (std::fwrite(buffer.data(), 1, static_cast<std::size_t>(read), out.get())
            != static_cast<std::size_t>(read)) {
            unzCloseCurrentFile(archive);
            throw ZipError("Could not write {}", file);
        }
    }
    int const closed = unzCloseCurrentFile(archive);
    if (read < 0 || total != entry.size) {
        throw ZipError("Damaged zip entry \"{}\" of {}: its size does not match", entry.name, archivePath);
    }
    if (closed != UNZ_OK) {
        throw ZipError("Damaged zip entry \"{}\" of {}: its checksum does not match", entry.name, archivePath);
    }
    if (std::fflush(out.get()) != 0) {
        throw ZipError("Could not write {}", file);
    }
}

// The 22 bytes of a closing record that counts no entries and no comment.
bool IsEmptyArchive(fs::path const& file)
{
    std::string bytes;
    std::string ignored;
    return vistrel::filewriting::readRegularFile(file, 22, bytes, ignored) && bytes.size() == 22
           && bytes.compare(0, 4, "PK\x05\x06") == 0 && bytes.find_first_not_of('\0', 4) == std::string::npos;
}

// minizip opens an archive by name with fopen, which would wait on a FIFO for a writer: it is
// handed the stream of a file already checked to be a regular one within the bound instead.
voidpf OpenCheckedStream(voidpf, void const* stream, int)
{
    return const_cast<void*>(stream);
}

// The archive opened for unpacking; throws ZipError when it is no regular file within the bound.
// None (null) when minizip takes it for no archive.
UnzipHandle OpenArchive(fs::path const& archivePath)
{
    std::uint64_t size = 0;
    std::string reason;
    int const descriptor =
        vistrel::filewriting::openRegularFile(archivePath, ZipArchiveExtractor::MaximumArchiveBytes, size, reason);
    if (descriptor < 0) {
        throw ZipError("Not a zip archive: {}", reason);
    }
    std::FILE* const stream = ::fdopen(descriptor, "rb");
    if (stream == nullptr) {
        ::close(descriptor);
        throw ZipError("Could not read {}", archivePath);
    }
    zlib_filefunc64_def functions{};
    fill_fopen64_filefunc(&functions);
    functions.zopen64_file = OpenCheckedStream;
    // minizip closes the stream itself, also when it refuses the archive.
    return UnzipHandle(unzOpen2_64(stream, &functions));
}

void AddFile(void* archive, fs::path const& file, std::string const& name)
{
    zip_fileinfo info{};
    if (zipOpenNewFileInZip64(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 1)
        != ZIP_OK) {
        throw ZipError("Could not add {} to the archive", file);
    }
    std::string reason;
    bool const copied = vistrel::filewriting::streamRegularFile(
        file, ZipArchiveExtractor::MaximumArchiveBytes, ChunkSize,
        [archive](char const* bytes, std::size_t count) {
            return zipWriteInFileInZip(archive, bytes, static_cast<unsigned>(count)) == ZIP_OK;
        },
        reason);
    if (!copied) {
        zipCloseFileInZip(archive);
        throw ZipError("Could not add {} to the archive{}", file, reason.empty() ? "" : ": " + reason);
    }
    if (zipCloseFileInZip(archive) != ZIP_OK) {
        throw ZipError("Could not add {} to the archive", file);
    }
}

} // namespace

fs::path ZipArchiveExtractor::EntryTarget(fs::path const& destination, std::string const& name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos
        || name.find('\0') != std::string::npos || (name.size() > 1 && name[1] == ':')) {
        return {};
    }
    fs::path const root = destination.lexically_normal();
    fs::path const target = (root / name).lexically_normal();
    fs::path const relative = target.lexically_relative(root);
    if (relative.empty() || *relative.begin() == ".." || relative == ".") {
        return {};
    }
    return target;
}

void ZipArchiveExtractor::compressAll(std::vector<fs::path> const& files, fs::path const& base,
                                      std::string const& archiveName)
{
    fs::path const target = base / archiveName;
    // Written beside the target and put in its place only when whole: a failure keeps an earlier
    // archive of the name.
    vistrel::filewriting::FileReplacement replacement(target);
    void* archive = zipOpen64(replacement.path().c_str(), APPEND_STATUS_CREATE);
    if (archive == nullptr) {
        throw ZipError("Could not write {}", target);
    }
    try {
        for (fs::path const& file : files) {
            AddFile(archive, file, file.lexically_relative(base).generic_string());
        }
    } catch (...) {
        zipClose(archive, nullptr);
        throw;
    }
    std::string reason = "the archive cannot be finished";
    if (zipClose(archive, nullptr) != ZIP_OK || !replacement.commit(reason)) {
        throw ZipError("Could not write {}: {}", target, reason);
    }
}

void ZipArchiveExtractor::extractAll(fs::path const& archivePath, fs::path const& destination)
{
    UnzipHandle const archive = OpenArchive(archivePath);
    if (!archive) {
        // minizip opens no archive without entries, which is nothing but its closing record.
        if (IsEmptyArchive(archivePath)) {
            fs::create_directories(destination);
            return;
        }
        throw ZipError("Not a zip archive: {}", archivePath);
    }
    std::vector<Entry> const entries = ListEntries(archive.get(), archivePath, destination);

    // Everything is unpacked and checked beside destination first.
    StagingFolder const staging(destination);
    if (unzGoToFirstFile(archive.get()) != UNZ_OK && !entries.empty()) {
        throw ZipError("Damaged zip archive: {}", archivePath);
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry const& entry = entries[i];
        fs::path const staged = staging.path() / entry.relative;
        if (entry.folder) {
            fs::create_directories(staged);
        } else {
            fs::create_directories(staged.parent_path());
            UnpackCurrent(archive.get(), entry, staged, archivePath);
        }
        if (i + 1 < entries.size() && unzGoToNextFile(archive.get()) != UNZ_OK) {
            throw ZipError("Damaged zip archive: {}", archivePath);
        }
    }

    // Then moved in, each file replacing one of its name.
    // A name given twice was unpacked twice into one file, which moves once.
    fs::create_directories(destination);
    std::set<fs::path> moved;
    for (Entry const& entry : entries) {
        fs::path const target = destination / entry.relative;
        fs::create_directories(entry.folder ? target : target.parent_path());
        if (!entry.folder && moved.insert(entry.relative).second) {
            fs::rename(staging.path() / entry.relative, target);
        }
    }
}

} // namespace Vistrel
