#pragma once

// File helpers of the renderer: whole-file reads and writes, existence and size queries,
// copying, file-name checks and unique names, and the paths of the library and the program.
// None of them throws unless its comment says so; failures are answered and logged.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace util {

// Reads the whole file into `out`. False, with `out` untouched, when the file cannot be opened
// or its size cannot be told; an empty file gives true and the empty text.
bool ReadFileToString(std::string& out, const std::filesystem::path& path);

// Reads from the stream's position to its end into `out`, resized to that length. Answers
// whether the read succeeded.
bool readIfStreamIntoVector(std::istream& stream, std::vector<std::uint8_t>& out);

} // namespace util

namespace util::filesystem {

// Reads the first `size` bytes of the file into `destination`. False when the file cannot be
// opened or holds fewer bytes (the destination is then untouched). Throws std::runtime_error
// "Exception in ReadFromFile(): path=<path> message: <cause>" when the path cannot be
// converted.
bool ReadFromFile(const std::filesystem::path& path, const size_t& size, void* destination);

// Reads the whole of a regular file of at most `maxBytes` bytes into `out`. Whatever else the path
// names (a folder, a FIFO, a device) is refused without waiting on it, and so is a larger file,
// before anything is read. False, with `out` untouched and `error` saying what was refused and
// why ("<path> is not a regular file[ that can be opened: <cause>]", "<path> holds N bytes, more
// than M"), otherwise.
bool ReadRegularFile(const std::filesystem::path& path, std::uint64_t maxBytes, std::vector<std::uint8_t>& out,
                     std::string& error);
bool ReadRegularFile(const std::filesystem::path& path, std::uint64_t maxBytes, std::string& out, std::string& error);

// Writes the bytes as the whole file, replacing it: into a new file beside it, every write, the
// flush and the close checked, then renamed over it. False when it cannot be written; an existing
// file is then left as it was and `reason` says which step failed on which file and why.
bool WriteToFile(const std::filesystem::path& path, const size_t& size, const void* data, std::string& reason);
bool WriteToFile(const std::filesystem::path& path, const size_t& size, const void* data);

// True when the path names an existing regular file. A failing stat other than for a missing
// file logs a warning "stat for <path> returned <result>, errno = <errno>".
bool FileExists(const std::filesystem::path& path);
// True when the path names an existing directory.
bool DirectoryExists(const std::filesystem::path& path);
// The file's size in bytes; 0 when it cannot be told.
std::uint64_t GetFileSize(const std::filesystem::path& path);

// Creates the destination's parent folder and copies the source file to the destination path
// (replacing an existing file only with `overwrite`). Without `keepPermissions` the copy gets
// the permissions of a new file. On failure logs at ERROR, puts the error text into `error`
// and answers false.
bool CopyFileToDirectory(const std::filesystem::path& source, const std::filesystem::path& destination, bool overwrite,
                         std::string& error, bool keepPermissions);

// True when the name holds one of " * / : < > ? \ |.
bool FileNameContainsInvalidChars(const std::filesystem::path& name);
// True when the path holds one of " * < > ? |.
bool PathContainsInvalidChars(const std::filesystem::path& path);
// The name with each of \ / < > | " ? * : replaced by `replacement`.
std::filesystem::path ReplaceInvalidCharsInFilename(const std::filesystem::path& name, wchar_t replacement);
// A name longer than `maxLength` characters gets its stem cut so that stem and extension
// together fit; a shorter name comes back unchanged.
std::filesystem::path TruncateFilenameToFit(const std::filesystem::path& name, size_t maxLength);

// The first eight lower-case hexadecimal digits of std::hash of the path's UTF-8 text, "_",
// then the stem and extension of its file name: equal names from different folders differ.
// An empty path, or one without a file name, gives an empty path.
std::filesystem::path GetUniqueFileName(const std::filesystem::path& path);
// For a path that exists, the same path with " (n)" added to the stem for the first n from 1
// for which no file exists; a path that does not exist comes back unchanged.
std::filesystem::path GenerateUniqueFilename(const std::filesystem::path& path);

// With `canonical`, both paths made weakly canonical and `path` made lexically relative to
// `base`; when that is empty, the (canonical) `path` itself.
std::filesystem::path CreateRelativePath(const std::filesystem::path& base, const std::filesystem::path& path,
                                         bool canonical);

// The file of the module (shared library or program) that holds the renderer's code, and its
// folder; found with dladdr. Empty when the system cannot tell.
std::filesystem::path GetModuleFullPath();
std::filesystem::path GetModuleDirectory();
// The running program's file (/proc/self/exe).
std::filesystem::path GetExecutableFullPath();

enum class KnownDirectories : int {
    Pictures = 0,
    Documents = 1,
    Desktop = 2,
};

// The user's folder of that kind (XDG user directories, else the usual folder in the home
// directory). When it does not exist logs "Unable to retrieve known directory: " and the kind
// at ERROR and answers an empty path.
std::filesystem::path GetKnownDirectory(KnownDirectories kind);

// The user's folder of files that can be made again: XDG_CACHE_HOME when it holds an absolute
// path (a relative one is ignored, as the XDG base directory rules say), else home/".cache";
// empty without a home folder. Not created.
std::filesystem::path GetUserCacheDirectory();

} // namespace util::filesystem
