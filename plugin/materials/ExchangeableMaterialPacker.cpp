/*
 * Builds and reads material packages, which are ZIP archives holding one JSON record and its
 * texture files. Both directions run minizip over a MemoryArchive through a table of callbacks, so
 * the library itself opens no file. Packing renames the texture paths to entry names, serializes
 * the renamed record and adds it ahead of the textures. Unpacking first lists the entries, then
 * extracts the record and finally the textures, keyed by entry name. Packing reports failure as an
 * empty result, unpacking by throwing.
 */
#include "ExchangeableMaterialPacker.h"

#include "ExchangeableMaterialSerializer.h"

#include "RegularFileRead.h"
#include "io/NativeFileSystemProvider.h"
#include "io/Path.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <iterator>
#include <limits>
#include <set>
#include <stdexcept>

namespace Vistrel::FileFormats::ExchangeableMaterials {

namespace {

// An archive held in memory behind minizip's file functions: reads see `bytes`, writes grow it.
struct MemoryArchive {
    std::vector<char> bytes;
    // Shared by reads and writes, and never beyond bytes.size(): a seek past the end is refused
    // and a write grows the buffer first.
    ZPOS64_T position = 0;
};

// The opaque pointer is the MemoryArchive itself and becomes the stream that the other callbacks
// receive. The file name is ignored.
voidpf ZCALLBACK openMemory(voidpf opaque, const void*, int)
{
    return opaque;
}

uLong ZCALLBACK readMemory(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto& archive = *static_cast<MemoryArchive*>(stream);
    // At the end nothing is read. The test also keeps the unsigned subtraction below from
    // wrapping. With 10 bytes, position 8 and a request for 5, 2 bytes are copied and the position
    // becomes 10.
    if (archive.position >= archive.bytes.size()) {
        return 0;
    }
    const auto count = static_cast<uLong>(std::min<ZPOS64_T>(size, archive.bytes.size() - archive.position));
    std::memcpy(buffer, archive.bytes.data() + archive.position, count);
    archive.position += count;
    return count;
}

uLong ZCALLBACK writeMemory(voidpf, voidpf stream, const void* buffer, uLong size)
{
    auto& archive = *static_cast<MemoryArchive*>(stream);
    const auto end = archive.position + size;
    // Grows only when the write passes the end, because minizip also goes back to fill in an
    // entry's header. In 100 bytes, writing 4 at position 14 overwrites in place, while writing 4
    // at 98 makes it 102.
    if (end > archive.bytes.size()) {
        archive.bytes.resize(end);
    }
    std::memcpy(archive.bytes.data() + archive.position, buffer, size);
    archive.position = end;
    return size;
}

ZPOS64_T ZCALLBACK tellMemory(voidpf, voidpf stream)
{
    return static_cast<MemoryArchive*>(stream)->position;
}

long ZCALLBACK seekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto& archive = *static_cast<MemoryArchive*>(stream);
    ZPOS64_T base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        base = 0;
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        base = archive.position;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        base = archive.bytes.size();
        break;
    default:
        return -1;
    }
    // The first test keeps the subtraction in the second from wrapping, and neither adds base and
    // offset before the sum is known to fit. With 100 bytes and base 60, offset 40 lands on the
    // end, which is allowed for appending, and 41 is refused.
    if (offset > archive.bytes.size() || base > archive.bytes.size() - offset) {
        return -1;
    }
    archive.position = base + offset;
    return 0;
}

// Nothing is released here: the MemoryArchive owns the bytes, and packing still takes them after
// zipClose.
int ZCALLBACK closeMemory(voidpf, voidpf)
{
    return 0;
}
int ZCALLBACK errorMemory(voidpf, voidpf)
{
    return 0;
}

// The table stores the archive's address, so the archive must stay in place and outlive the handle
// opened with it. The initializers follow the member order of minizip's struct.
zlib_filefunc64_def memoryFunctions(MemoryArchive& archive)
{
    return zlib_filefunc64_def{openMemory, readMemory,  writeMemory, tellMemory,
                               seekMemory, closeMemory, errorMemory, &archive};
}

// The characters a package's material entry name leaves out of the material's name.
bool RemoveInvalidFilenameChars(char c)
{
    return c == '\\' || c == '/' || c == '<' || c == '|' || c == '>' || c == '\b' || c == '\t' || c == '\n' || c == '"'
           || c == '\'';
}

// A name refused here makes addEntry fail, and with it the whole package.
bool canStoreEntryName(const std::string& name)
{
    return !(name.empty() || name.front() == '/' || name.find(':') != std::string::npos
             || name.find('\\') != std::string::npos);
}

// A name that stays below the folder it is written into: relative, no "", "." or ".." component,
// no NUL byte.
bool isContainedEntryName(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos) {
        return false;
    }
    std::size_t start = 0;
    // The bound includes size() so that a trailing slash is noticed. For "a/" the second round
    // starts at 2, finds an empty part and refuses the name; for "a" the start moves to 2, past
    // the size of 1, and the loop ends.
    while (start <= name.size()) {
        const auto end = std::min(name.find('/', start), name.size());
        const auto part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// Entry names for the source paths: their file names, numbered where several paths share one.
std::map<std::string, std::string> entryNames(const TextureFiles& textures)
{
    std::map<std::string, std::string> names;
    std::map<std::string, std::vector<std::string>> pathsByName;
    // Holds every plain file name before numbering starts, so a numbered name cannot collide with
    // a texture that really has that name.
    std::set<std::string> taken;
    for (const auto& [path, bytes] : textures) {
        const auto name = System::IO::Path::GetFileName(path);
        names[path] = name;
        pathsByName[name].push_back(path);
        taken.insert(name);
    }
    for (const auto& [name, paths] : pathsByName) {
        if (paths.size() < 2) {
            continue;
        }
        const auto stem = System::IO::Path::GetFileNameWithoutExtension(name);
        const auto extension = System::IO::Path::GetExtension(name);
        // None of the sharing paths keeps the plain name. Two files named wood.png become
        // wood1.png and wood2.png; if a wood1.png is also present, they become wood2.png and
        // wood3.png.
        int number = 1;
        for (const auto& path : paths) {
            std::string candidate;
            do {
                candidate = stem + std::to_string(number++) + extension;
            } while (taken.count(candidate) != 0);
            taken.insert(candidate);
            names[path] = candidate;
        }
    }
    return names;
}

bool addEntry(zipFile zip, const std::string& name, const char* data, std::size_t size)
{
    // The size limit lets the data go to minizip in a single call, whose length is an unsigned
    // int.
    if (!canStoreEntryName(name) || size > std::numeric_limits<std::uint32_t>::max()) {
        return false;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    zip_fileinfo info{};
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    // tm_year counts from 1900 while minizip takes the full year, so 125 becomes 2025. The month
    // counts from 0 on both sides and is passed unchanged.
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    // The negative window size selects raw deflate data without a zlib header, as ZIP entries need
    // it.
    if (zipOpenNewFileInZip3_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0, -MAX_WBITS,
                                8, Z_DEFAULT_STRATEGY, nullptr, 0, 0)
        != ZIP_OK) {
        return false;
    }
    // The entry is closed even after a failed write, so the result is kept and combined with that
    // of closing.
    const bool written = size == 0 || zipWriteInFileInZip(zip, data, static_cast<unsigned>(size)) == ZIP_OK;
    return zipCloseFileInZip(zip) == ZIP_OK && written;
}

// The current entry's bytes, exactly as many as the archive declares; nullopt-like false when
// the entry cannot be opened, is encrypted, fails its checksum or has another size.
bool extractCurrent(unzFile zip, const unz_file_info64& info, std::vector<char>& bytes)
{
    // Bit 0 of the flags marks an encrypted entry.
    if ((info.flag & 1U) != 0 || unzOpenCurrentFile(zip) != UNZ_OK) {
        return false;
    }
    bytes.clear();
    // The declared size is not trusted for the allocation: the buffer grows as data arrives.
    bytes.reserve(static_cast<std::size_t>(std::min<ZPOS64_T>(info.uncompressed_size, 1U << 20)));
    char chunk[1 << 16];
    bool ok = true;
    for (;;) {
        const int count = unzReadCurrentFile(zip, chunk, sizeof chunk);
        if (count < 0) {
            ok = false;
            break;
        }
        if (count == 0) {
            break;
        }
        // Stops as soon as the data exceeds the declared size instead of unpacking the rest.
        if (bytes.size() + static_cast<std::size_t>(count) > info.uncompressed_size) {
            ok = false;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + count);
    }
    // minizip reports a checksum mismatch only when a fully read entry is closed, so this result
    // counts as much as the reads. Closing also happens after a failed read.
    const bool closed = unzCloseCurrentFile(zip) == UNZ_OK;
    return ok && closed && bytes.size() == info.uncompressed_size;
}

// An archive of no entries: only an end record (without a comment). The ZIP library refuses to
// open an archive whose end record starts at offset 0, so this is told apart beforehand.
bool isEmptyArchive(const std::vector<char>& bytes)
{
    // An end record without a comment is 22 bytes long. Its bytes 8 to 11 hold the entry counts
    // for this disk and in total, and both must be zero.
    if (bytes.size() < 22) {
        return false;
    }
    const auto* end = reinterpret_cast<const unsigned char*>(bytes.data()) + bytes.size() - 22;
    const bool signature = end[0] == 'P' && end[1] == 'K' && end[2] == 5 && end[3] == 6;
    return signature && end[8] == 0 && end[9] == 0 && end[10] == 0 && end[11] == 0;
}

// Closes the archive on every way out.
struct OpenedArchive {
    unzFile zip;
    ~OpenedArchive() { unzClose(zip); }
};

} // namespace

std::vector<char> ExchangeableMaterialPacker::PackMaterialPackage(const ExchangeableMaterial& material,
                                                                  const TextureFiles& textures)
{
    // The slots are rewritten in a copy, so the caller's record keeps its source paths. A File
    // that is not among the textures stays as it is.
    auto copy = material;
    const auto names = entryNames(textures);
    for (auto* slot : {&copy.DiffuseTexture, &copy.MaskTexture, &copy.BumpTexture, &copy.RoughnessTexture}) {
        const auto found = names.find(slot->File);
        if (!slot->File.empty() && found != names.end()) {
            slot->File = found->second;
        }
    }
    // Points into the caller's textures rather than copying their bytes. names has a key for each
    // of these paths, so at() below finds every one.
    std::map<std::string, const std::vector<char>*> entries;
    std::size_t size = 1024;
    for (const auto& [path, bytes] : textures) {
        entries[names.at(path)] = &bytes;
        size += bytes.size();
    }
    // Must follow the renaming, since the text has to refer to textures by entry name.
    const auto text = ExchangeableMaterialSerializer::Serialize(copy);
    // A material named "Oak/Light" is stored as "OakLight.json".
    std::string jsonName = material.Name;
    jsonName.erase(std::remove_if(jsonName.begin(), jsonName.end(), RemoveInvalidFilenameChars), jsonName.end());
    jsonName += ".json";

    MemoryArchive archive;
    archive.bytes.reserve(size + text.size());
    auto functions = memoryFunctions(archive);
    zipFile zip = zipOpen2_64("package", APPEND_STATUS_CREATE, nullptr, &functions);
    if (zip == nullptr) {
        return {};
    }
    // The record goes first because unpacking takes the first .json entry as the material, even if
    // a texture's name ends the same way.
    bool ok = addEntry(zip, jsonName, text.data(), text.size());
    for (const auto& [name, bytes] : entries) {
        if (!ok) {
            break;
        }
        ok = addEntry(zip, name, bytes->data(), bytes->size());
    }
    // zipClose stands first in the condition so that it also runs after a failed entry; it frees
    // the handle. It also writes the central directory, so the bytes are complete only afterwards.
    if (zipClose(zip, nullptr) != ZIP_OK || !ok) {
        return {};
    }
    return std::move(archive.bytes);
}

std::pair<ExchangeableMaterial, TextureFiles> ExchangeableMaterialPacker::UnpackMaterialPackage(std::string path)
{
    // Only a regular file within the bound is read: a FIFO would wait for a writer, a device
    // never end.
    std::vector<char> bytes;
    std::string reason;
    if (!vistrel::filewriting::readRegularFile(path, FileSystem::NativeFileSystemProvider::MaximumReadBytes, bytes,
                                               reason)
        || bytes.empty()) {
        throw std::runtime_error("Can't open Material Package file");
    }
    return UnpackMaterialPackageBytes(bytes);
}

std::pair<ExchangeableMaterial, TextureFiles>
ExchangeableMaterialPacker::UnpackMaterialPackageBytes(const std::vector<char>& bytes)
{
    if (bytes.empty()) {
        throw std::runtime_error("Can't open Material Package file");
    }
    // The archive works on its own copy of the bytes and starts at position 0.
    MemoryArchive archive{bytes, 0};
    auto functions = memoryFunctions(archive);
    unzFile zip = unzOpen2_64("package", &functions);
    if (zip == nullptr) {
        if (isEmptyArchive(bytes)) {
            throw std::runtime_error("Can't empty Material Package file");
        }
        throw std::runtime_error("Can't unpack Material Package file");
    }
    // Created only for a handle that is not null, and declared after archive so that the handle is
    // closed while the memory behind it still exists.
    const OpenedArchive opened{zip};

    unz_global_info64 global{};
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK || global.number_entry == 0) {
        throw std::runtime_error("Can't empty Material Package file");
    }

    struct Entry {
        std::string name;
        unz_file_info64 info;
        unz64_file_pos position;
    };
    std::vector<Entry> entries;
    // Only the end of the list ends the loop; any other status that is not UNZ_OK reaches the body
    // and throws.
    for (int status = unzGoToFirstFile(zip); status != UNZ_END_OF_LIST_OF_FILE; status = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        if (status != UNZ_OK || unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
            throw std::runtime_error("Wrong file entry in Material Package file");
        }
        // The first query supplies the name's length, the second fills a buffer of exactly that
        // size. The string keeps NUL bytes, which isContainedEntryName looks for.
        std::string name(info.size_filename, '\0');
        unz64_file_pos position{};
        if (unzGetCurrentFileInfo64(zip, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0)
                != UNZ_OK
            || unzGetFilePos64(zip, &position) != UNZ_OK) {
            throw std::runtime_error("Wrong file entry in Material Package file");
        }
        entries.push_back({std::move(name), info, position});
    }

    const auto isMaterial = [](const Entry& e) {
        // At least one character must precede the extension: "a.json" counts, ".json" does not.
        // The comparison is case-sensitive.
        return e.name.size() >= 6 && e.name.compare(e.name.size() - 5, 5, ".json") == 0;
    };
    const auto material = std::find_if(entries.begin(), entries.end(), isMaterial);
    if (material == entries.end()) {
        throw std::runtime_error("No material file found in the given package.");
    }
    std::vector<char> text;
    if (unzGoToFilePos64(zip, &material->position) != UNZ_OK || !extractCurrent(zip, material->info, text)
        || text.empty()) {
        throw std::runtime_error("Can't decompress material file from the given package.");
    }
    std::pair<ExchangeableMaterial, TextureFiles> result;
    result.first = ExchangeableMaterialSerializer::Deserialize(std::string(text.begin(), text.end()));

    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        if (entry == material) {
            continue;
        }
        std::vector<char> texture;
        // The name is checked before anything is extracted. One unacceptable, unreadable or empty
        // entry rejects the whole package, including a folder entry, whose name ends in a slash.
        if (!isContainedEntryName(entry->name) || unzGoToFilePos64(zip, &entry->position) != UNZ_OK
            || !extractCurrent(zip, entry->info, texture) || texture.empty()) {
            throw std::runtime_error("Can't decompress texture from the given package.");
        }
        // The key is the entry name, the same text a packed record has in File. If a name occurs
        // twice, the later entry replaces the earlier one.
        result.second[entry->name] = std::move(texture);
    }
    return result;
}

} // namespace Vistrel::FileFormats::ExchangeableMaterials
