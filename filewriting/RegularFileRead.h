#pragma once

// Reads the whole of a regular file (or hands it over in chunks), the reading side of the same
// rule: whatever else a path names (a folder, a FIFO, a device) is refused without waiting on it,
// and so is a file larger than the caller's bound, before anything is read. The file is opened without blocking (a FIFO
// would wait for a writer) and checked as opened, so that nothing swapped in after a check of the
// name is read. Any thread; takes no locks, throws nothing but std::bad_alloc.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vistrel::filewriting {

// Opens a regular file for reading: the descriptor (the caller closes it) with the file's size in
// `size`, or -1 with `error` saying what was refused and why ("<path> is not a regular file[ that
// can be opened: <cause>]", "<path> holds N bytes, more than M"). For readers that stream a file.
inline int openRegularFile(const std::filesystem::path& path, std::uint64_t maxBytes, std::uint64_t& size,
                           std::string& error)
{
    const std::string name = path.string();
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        error = name + " is not a regular file that can be opened: " + std::strerror(errno);
        return -1;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        error = "cannot tell what " + name + " is: " + std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        error = name + " is not a regular file";
    } else if (static_cast<std::uint64_t>(status.st_size) > maxBytes) {
        error = name + " holds " + std::to_string(status.st_size) + " bytes, more than " + std::to_string(maxBytes);
    } else {
        size = static_cast<std::uint64_t>(status.st_size);
        return descriptor;
    }
    ::close(descriptor);
    return -1;
}

namespace detail {

struct Closer {
    int descriptor;
    ~Closer() { ::close(descriptor); }
};

// Reads `count` bytes at the descriptor's place into `into`, the bytes from `done` on of a file of
// `size`; false with `error` when a read fails or the file ends first.
inline bool readExactly(int descriptor, char* into, std::size_t count, std::uint64_t done, std::uint64_t size,
                        const std::filesystem::path& path, std::string& error)
{
    std::size_t got = 0;
    while (got < count) {
        const ssize_t now = ::read(descriptor, into + got, count - got);
        if (now < 0 && errno == EINTR) {
            continue;
        }
        if (now <= 0) {
            error =
                "cannot read " + path.string() + ": "
                + (now < 0 ? std::string(std::strerror(errno))
                           : "it ended after " + std::to_string(done + got) + " of " + std::to_string(size) + " bytes");
            return false;
        }
        got += static_cast<std::size_t>(now);
    }
    return true;
}

} // namespace detail

// Fills `out` (a std::string or std::vector of bytes) with the file. False, with `out` untouched
// and `error` saying what was refused and why (as openRegularFile, or that it could not be read)
// otherwise.
template <typename Bytes>
bool readRegularFile(const std::filesystem::path& path, std::uint64_t maxBytes, Bytes& out, std::string& error)
{
    std::uint64_t size = 0;
    const int descriptor = openRegularFile(path, maxBytes, size, error);
    if (descriptor < 0) {
        return false;
    }
    const detail::Closer closer{descriptor};
    Bytes bytes(static_cast<std::size_t>(size), 0);
    if (!detail::readExactly(descriptor, reinterpret_cast<char*>(bytes.data()), bytes.size(), 0, size, path, error)) {
        return false;
    }
    out = std::move(bytes);
    return true;
}

// Hands the file to `consume(const char* bytes, std::size_t count)` in chunks of at most
// `chunkBytes`, no more than the file held when it was opened. False when the file is refused or
// cannot be read (`error` says why) or when `consume` answers false (`error` as it was).
template <typename Consume>
bool streamRegularFile(const std::filesystem::path& path, std::uint64_t maxBytes, std::size_t chunkBytes,
                       Consume&& consume, std::string& error)
{
    std::uint64_t size = 0;
    const int descriptor = openRegularFile(path, maxBytes, size, error);
    if (descriptor < 0) {
        return false;
    }
    const detail::Closer closer{descriptor};
    std::string chunk(chunkBytes, '\0');
    for (std::uint64_t done = 0; done < size;) {
        const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), size - done));
        if (!detail::readExactly(descriptor, chunk.data(), count, done, size, path, error)
            || !consume(static_cast<const char*>(chunk.data()), count)) {
            return false;
        }
        done += count;
    }
    return true;
}

} // namespace vistrel::filewriting
