/*
 * Keeps a process-wide list of the live Filesystem objects in order of construction, so that code
 * without a reference can reach the oldest one. Constructors, the copying one included, add the
 * object and the destructor takes it out, under one mutex. Resolving paths is left to
 * FilesystemBase.
 */
#include "foundation/filesystem/Filesystem.h"

#include "foundation/filesystem/FileUtils.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace detail {

struct FilesystemInstances {
    std::mutex mutex;
    std::vector<Filesystem*> live;
};

FilesystemInstances& filesystemInstances()
{
    static FilesystemInstances instances;
    return instances;
}

void registerFilesystem(Filesystem* filesystem)
{
    FilesystemInstances& instances = filesystemInstances();
    std::lock_guard lock(instances.mutex);
    instances.live.push_back(filesystem);
}

void unregisterFilesystem(Filesystem* filesystem) noexcept
{
    FilesystemInstances& instances = filesystemInstances();
    std::lock_guard lock(instances.mutex);
    std::erase(instances.live, filesystem);
}

std::filesystem::path writableRootFor(const std::filesystem::path& root, const std::filesystem::path& second,
                                      int config)
{
    if (!second.empty()) {
        return second;
    }
    return config == 0 ? root : FilesystemBase::GetDefaultWritableRoot();
}

} // namespace detail

Filesystem::Filesystem(const std::filesystem::path& root, const std::filesystem::path& second, int config)
    : FilesystemBase(root, detail::writableRootFor(root, second, config), config)
{
    detail::registerFilesystem(this);
}

Filesystem::Filesystem(int config)
    : Filesystem(util::filesystem::GetModuleDirectory(), {}, config)
{
}

Filesystem::Filesystem(const Filesystem& other)
    : FilesystemBase(other)
{
    detail::registerFilesystem(this);
}

Filesystem::~Filesystem()
{
    detail::unregisterFilesystem(this);
}

Filesystem& Filesystem::GetGlobalInstance()
{
    detail::FilesystemInstances& instances = detail::filesystemInstances();
    {
        std::lock_guard lock(instances.mutex);
        if (!instances.live.empty()) {
            return *instances.live.front();
        }
    }
    // The lock above must be gone by now: the fallback's constructor registers itself and takes
    // the same non-recursive mutex. Once built, the fallback stays listed until exit, ahead of
    // instances made later. The list is read again because another thread may have registered an
    // instance first.
    static Filesystem fallback(1);
    std::lock_guard lock(instances.mutex);
    return instances.live.empty() ? fallback : *instances.live.front();
}
