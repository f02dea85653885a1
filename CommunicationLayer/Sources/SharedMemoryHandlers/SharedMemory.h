#pragma once

#include <cstdint>

namespace Vistrel {

// Thin wrappers of the system calls behind the link's shared-memory areas. None throws: each
// reports a result code (0 on success) and the error number (errno, 0 on success).

// Creates the named object of the given size, removing a stale object of the same name first,
// and maps it. Result codes: 1 shm_open failed, 2 ftruncate (or reserving the memory) failed,
// 3 mmap failed; after a failure nothing of the object is left behind.
void* CreateSharedMemory(const char* name, std::uint64_t size, int& descriptor, int& resultCode, int& errorNumber);

// Gives the created object behind descriptor the size size (growing reserves the memory as
// creating does); a mapping of it stays valid up to the new size. Gives the error number, 0 on
// success.
int ResizeSharedMemory(int descriptor, std::uint64_t size) noexcept;

// An opened object as fstat tells it.
struct SharedMemoryObject {
    int descriptor = -1;
    std::uint64_t size = 0;
    // How many names the object has: a sender that keeps its area between tasks holds one more.
    std::uint64_t links = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

// Opens an existing object without mapping it, with the checks of AcquireSharedMemory (result
// codes 1 and 3). The descriptor is -1 after a failure.
SharedMemoryObject OpenSharedMemory(const char* name, std::uint64_t size, int& resultCode, int& errorNumber);

// Looks the named object up without opening it (a symbolic link is not followed), with the
// checks of OpenSharedMemory; the descriptor stays -1. Gives the error number, 0 on success.
int LookUpSharedMemory(const char* name, std::uint64_t size, SharedMemoryObject& object) noexcept;

// Gives the object named existing the further name newName; gives the error number, 0 on success.
int LinkSharedMemory(const char* existing, const char* newName) noexcept;

// Removes the name; gives the error number, 0 on success.
int UnlinkSharedMemory(const char* name) noexcept;

// Opens and maps an existing object. Result codes: 1 shm_open failed, 2 mmap failed, 3 the
// object is smaller than size or belongs to another user (error number EINVAL or EPERM), so
// that touching the mapping can never fault.
void* AcquireSharedMemory(const char* name, std::uint64_t size, int& descriptor, int& resultCode, int& errorNumber);

// Unmaps and closes; removes the name when remove is true. Result codes: 1 munmap failed,
// 2 shm_unlink failed.
void DestroySharedMemory(void* address, std::uint64_t size, int descriptor, const char* name, bool remove,
                         int& resultCode, int& errorNumber);

} // namespace Vistrel
