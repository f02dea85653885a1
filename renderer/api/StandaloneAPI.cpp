// Standalone viewer bundles. The name and the folder are checked as the export needs them; the
// bundle writer is not part of this renderer, so a call whose arguments pass answers
// NOT_IMPLEMENTED with a message and queues nothing.

#include "api/ApiBoundary.h"
#include "api/public/Vistrel.h"

#include "foundation/filesystem/FileUtils.h"

#include <filesystem>

using namespace vistrel::renderer;

extern "C" VistrelResult Vistrel_StartCreateStandalone(IVistrel* handle, const wchar_t* dir,
                                                       const wchar_t* standaloneName, StandaloneMode,
                                                       void (*)(int32_t, const char*))
{
    return api::guarded("Vistrel_StartCreateStandalone", handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        if (standaloneName == nullptr || dir == nullptr) {
            return api::fail(handle, INVALID_PARAMETER, "standaloneName or dir parameter are null");
        }
        const std::filesystem::path name(standaloneName);
        const std::filesystem::path folder(dir);
        if (util::filesystem::FileNameContainsInvalidChars(name)) {
            return api::fail(handle, INVALID_PARAMETER, "standaloneName parameter contains invalid chars");
        }
        if (util::filesystem::PathContainsInvalidChars(folder)) {
            return api::fail(handle, INVALID_PARAMETER, "dir parameter contains invalid chars");
        }
        if (!folder.has_root_directory()) {
            return api::fail(handle, INVALID_PARAMETER, "dir parameter must be an absolute path.");
        }
        return api::fail(handle, NOT_IMPLEMENTED, "standalone exports are not available in this renderer");
    });
}
