#include "SharedMemoryHandlers/SharedMemory.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vistrel {

namespace {

// The folder of named shared-memory objects (as shm_open finds them), opened once, so that
// looking a name up, linking and removing it walk no path; -1 when it cannot be opened, and
// the full path is used instead.
int sharedMemoryFolder() noexcept
{
    static const int folder = open("/dev/shm", O_PATH | O_DIRECTORY | O_CLOEXEC);
    return folder;
}

// The name relative to the folder, or its full path when the folder is not open.
class FolderName {
public:
    explicit FolderName(const char* name) noexcept
    {
        if (sharedMemoryFolder() >= 0) {
            m_name = name;
        } else {
            std::snprintf(m_path, sizeof m_path, "/dev/shm/%s", name);
            m_name = m_path;
        }
    }
    int folder() const noexcept { return sharedMemoryFolder() >= 0 ? sharedMemoryFolder() : AT_FDCWD; }
    const char* name() const noexcept { return m_name; }

private:
    const char* m_name = nullptr;
    char m_path[300] = {};
};

// Kept once: the links' processes never change their effective user.
uid_t effectiveUser() noexcept
{
    static const uid_t user = geteuid();
    return user;
}

// Fills object from status unless the object belongs to another user or is smaller than size;
// gives the error number.
int describeObject(const struct stat& status, std::uint64_t size, SharedMemoryObject& object) noexcept
{
    if (status.st_uid != effectiveUser()) {
        return EPERM;
    }
    if (static_cast<std::uint64_t>(status.st_size) < size) {
        return EINVAL;
    }
    object.size = static_cast<std::uint64_t>(status.st_size);
    object.links = static_cast<std::uint64_t>(status.st_nlink);
    object.device = static_cast<std::uint64_t>(status.st_dev);
    object.inode = static_cast<std::uint64_t>(status.st_ino);
    return 0;
}

} // namespace

void* CreateSharedMemory(const char* name, std::uint64_t size, int& descriptor, int& resultCode, int& errorNumber)
{
    resultCode = 0;
    errorNumber = 0;
    descriptor = -1;
    shm_unlink(name);
    // O_EXCL: the area must be a fresh object of this user, never one that another process
    // managed to create under the name after the removal above.
    const int fd = shm_open(name, O_CREAT | O_EXCL | O_RDWR, 0600);
    if (fd < 0) {
        resultCode = 1;
        errorNumber = errno;
        return nullptr;
    }
    // The memory is reserved here, so that a full /dev/shm is a failure to create the area
    // rather than a bus error when the area is first written.
    const int reserveError = ftruncate(fd, static_cast<off_t>(size)) != 0 ? errno
                             : size > 0 ? posix_fallocate(fd, 0, static_cast<off_t>(size))
                                        : 0;
    if (reserveError != 0) {
        resultCode = 2;
        errorNumber = reserveError;
        close(fd);
        shm_unlink(name);
        return nullptr;
    }
    void* address = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0);
    if (address == MAP_FAILED) {
        resultCode = 3;
        errorNumber = errno;
        close(fd);
        shm_unlink(name);
        return nullptr;
    }
    descriptor = fd;
    return address;
}

int ResizeSharedMemory(int descriptor, std::uint64_t size) noexcept
{
    struct stat status {};
    if (fstat(descriptor, &status) != 0) {
        return errno;
    }
    const auto current = static_cast<std::uint64_t>(status.st_size);
    if (current == size) {
        return 0;
    }
    if (ftruncate(descriptor, static_cast<off_t>(size)) != 0) {
        return errno;
    }
    return size > current ? posix_fallocate(descriptor, static_cast<off_t>(current), static_cast<off_t>(size - current))
                          : 0;
}

SharedMemoryObject OpenSharedMemory(const char* name, std::uint64_t size, int& resultCode, int& errorNumber)
{
    resultCode = 0;
    errorNumber = 0;
    SharedMemoryObject object;
    const int fd = shm_open(name, O_RDWR, 0600);
    if (fd < 0) {
        resultCode = 1;
        errorNumber = errno;
        return object;
    }
    struct stat status {};
    const int statusError = fstat(fd, &status) != 0 ? errno : describeObject(status, size, object);
    if (statusError != 0) {
        resultCode = 3;
        errorNumber = statusError;
        close(fd);
        return SharedMemoryObject();
    }
    object.descriptor = fd;
    return object;
}

int LookUpSharedMemory(const char* name, std::uint64_t size, SharedMemoryObject& object) noexcept
{
    object = SharedMemoryObject();
    const FolderName folderName(name);
    struct stat status {};
    if (fstatat(folderName.folder(), folderName.name(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno;
    }
    if (!S_ISREG(status.st_mode)) {
        return EINVAL;
    }
    const int error = describeObject(status, size, object);
    if (error != 0) {
        object = SharedMemoryObject();
    }
    return error;
}

int LinkSharedMemory(const char* existing, const char* newName) noexcept
{
    const FolderName from(existing);
    const FolderName to(newName);
    return linkat(from.folder(), from.name(), to.folder(), to.name(), 0) == 0 ? 0 : errno;
}

int UnlinkSharedMemory(const char* name) noexcept
{
    const FolderName folderName(name);
    return unlinkat(folderName.folder(), folderName.name(), 0) == 0 ? 0 : errno;
}

void* AcquireSharedMemory(const char* name, std::uint64_t size, int& descriptor, int& resultCode, int& errorNumber)
{
    descriptor = -1;
    const SharedMemoryObject object = OpenSharedMemory(name, size, resultCode, errorNumber);
    if (object.descriptor < 0) {
        return nullptr;
    }
    // Linux does not let a mapping be written without being readable; the link reads through it.
    void* address = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, object.descriptor, 0);
    if (address == MAP_FAILED) {
        resultCode = 2;
        errorNumber = errno;
        close(object.descriptor);
        return nullptr;
    }
    descriptor = object.descriptor;
    return address;
}

void DestroySharedMemory(void* address, std::uint64_t size, int descriptor, const char* name, bool remove,
                         int& resultCode, int& errorNumber)
{
    resultCode = 0;
    errorNumber = 0;
    if (munmap(address, size) != 0) {
        resultCode = 1;
        errorNumber = errno;
    }
    close(descriptor);
    if (remove && shm_unlink(name) != 0) {
        resultCode = 2;
        errorNumber = errno;
    }
}

} // namespace Vistrel
