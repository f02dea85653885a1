// Sky box files: whether an image can serve as a sky box, asked before the application keeps
// its choice. No handle; the image library is kept up for the call.

#include "api/public/Vistrel.h"
#include "foundation/Log.h"
#include "system/GlobalInitializerHelper.h"
#include "textures/cubemaps/SkyboxValidator.h"

using namespace vistrel::renderer;

extern "C" bool Vistrel_ValidateSkyboxFile(const wchar_t* file)
{
    try {
        if (file == nullptr) {
            PLOG_WARNING << "Vistrel_ValidateSkyboxFile: file is NULL";
            return false;
        }
        system::TemporaryGlobalInitializerHelper library(system::TemporaryGlobalInitializerHelper::FreeImage);
        return SkyboxValidator::Validate(std::filesystem::path(std::wstring(file)));
    } catch (...) {
        return false;
    }
}
