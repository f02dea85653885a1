// Standalone viewer bundles. The name and the folder are checked before anything is queued;
// the export then runs on the render thread and reports once through the callback.

#include "api/ApiBoundary.h"
#include "api/public/Vistrel.h"

#include "standalone/StandaloneExport.h"

#include <filesystem>

using namespace vistrel::renderer;

extern "C" VistrelResult Vistrel_StartCreateStandalone(IVistrel* handle, const wchar_t* dir,
                                                       const wchar_t* standaloneName, StandaloneMode mode,
                                                       void (*callback)(int32_t, const char*))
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
        if (const std::optional<std::string> refused = standalone::CheckStandaloneTarget(folder, name)) {
            return api::fail(handle, INVALID_PARAMETER, *refused);
        }
        standalone::CreateStandaloneAsync(
            standalone::StandaloneParams(handle, folder, name, static_cast<world::StandaloneMode>(mode), callback));
        return OK;
    });
}
