#pragma once

// The engine's file system: a `FilesystemBase` over the installation folder and the user's
// writable folder, chosen by the configuration number the application passes.
//
// The oldest live `Filesystem` is the process's global instance, which code without access to
// the engine's file system reaches through `GetGlobalInstance()`.

#include "foundation/filesystem/FilesystemBase.h"

class Filesystem : public FilesystemBase {
public:
    // `root` is the read-only installation folder, `second` the writable one. With an empty
    // `second` the writable folder is FilesystemBase::GetDefaultWritableRoot() for a
    // configuration other than 0, and `root` itself for configuration 0.
    Filesystem(const std::filesystem::path& root, const std::filesystem::path& second, int config);
    // The installation folder is the folder of the renderer's module (util::filesystem::
    // GetModuleDirectory), the writable folder chosen as above.
    explicit Filesystem(int config);
    Filesystem(const Filesystem& other);
    Filesystem& operator=(const Filesystem& other) = default;
    ~Filesystem() override;

    // The oldest live instance; without one, a process-wide instance of configuration 1 over
    // the module's folder. The reference stays valid while that instance lives.
    static Filesystem& GetGlobalInstance();
};
