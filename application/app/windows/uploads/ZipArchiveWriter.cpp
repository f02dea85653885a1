#include "windows/uploads/ZipArchiveWriter.h"

#include "RegularFileRead.h"
#include "SafeFileWrite.h"

#include <zip.h>

#include <cstdint>
#include <ctime>
#include <stdexcept>

namespace Vistrel {

namespace {

// The largest file packed; a larger one is refused unread.
constexpr std::uint64_t MaximumFileBytes = std::uint64_t(4) << 30;

// The archive is written beside its target and put in its place only when whole, so a failure
// (a full disk) keeps an earlier archive of the name.
class OpenArchive {
public:
    explicit OpenArchive(std::filesystem::path const& path)
        : m_replacement(path)
        , m_file(zipOpen64(m_replacement.path().c_str(), APPEND_STATUS_CREATE))
    {
        if (m_file == nullptr) {
            throw std::runtime_error("Cannot write archive: " + path.string());
        }
    }
    ~OpenArchive()
    {
        if (m_file != nullptr) {
            zipClose(m_file, nullptr);
        }
    }
    OpenArchive(OpenArchive const&) = delete;
    OpenArchive& operator=(OpenArchive const&) = delete;

    void add(std::string const& name, std::filesystem::path const& file)
    {
        zip_fileinfo info{};
        std::time_t const now = std::time(nullptr);
        std::tm parts{};
        ::localtime_r(&now, &parts);
        info.tmz_date = {static_cast<uInt>(parts.tm_sec),  static_cast<uInt>(parts.tm_min),
                         static_cast<uInt>(parts.tm_hour), static_cast<uInt>(parts.tm_mday),
                         static_cast<uInt>(parts.tm_mon),  static_cast<uInt>(parts.tm_year + 1900)};
        if (zipOpenNewFileInZip64(m_file, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 1)
            != ZIP_OK) {
            throw std::runtime_error("write error");
        }
        // Only a regular file within the bound is packed: a FIFO would wait for a writer and a
        // device never end.
        bool written = true;
        std::string reason;
        bool const copied = vistrel::filewriting::streamRegularFile(
            file, MaximumFileBytes, std::size_t(1) << 20,
            [this, &written](char const* bytes, std::size_t count) {
                written = zipWriteInFileInZip(m_file, bytes, static_cast<unsigned>(count)) == ZIP_OK;
                return written;
            },
            reason);
        if (!copied) {
            zipCloseFileInZip(m_file);
            throw std::runtime_error(written ? "Cannot read: " + reason : std::string("write error"));
        }
        if (zipCloseFileInZip(m_file) != ZIP_OK) {
            throw std::runtime_error("write error");
        }
    }

    void close()
    {
        int const result = zipClose(m_file, nullptr);
        m_file = nullptr;
        std::string reason = "the archive cannot be finished";
        if (result != ZIP_OK || !m_replacement.commit(reason)) {
            throw std::runtime_error("Cannot write archive: " + m_replacement.target().string() + ": " + reason);
        }
    }

private:
    vistrel::filewriting::FileReplacement m_replacement;
    zipFile m_file;
};

} // namespace

void ZipArchiveWriter::compressAll(std::vector<std::filesystem::path> const& files, std::filesystem::path const& base,
                                   std::string const& archive) const
{
    OpenArchive zip(base / archive);
    for (std::filesystem::path const& file : files) {
        // A file beside the base (not below it) is named from the base's parent, so that no entry
        // name leaves the archive's top folder.
        std::filesystem::path name = file.lexically_relative(base);
        if (name.empty() || *name.begin() == "..") {
            name = file.lexically_relative(base.parent_path());
        }
        if (name.empty() || *name.begin() == "..") {
            name = file.filename();
        }
        zip.add(name.generic_string(), file);
    }
    zip.close();
}

} // namespace Vistrel
