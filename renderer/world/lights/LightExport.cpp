#include "world/lights/LightExport.h"

#include "foundation/Log.h"
#include "foundation/filesystem/FileUtils.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/text/StringUtils.h"
#include "world/lights/HemisphericalLight.h"
#include "world/lights/PointLight.h"
#include "world/lights/SpotLight.h"

namespace vistrel::renderer::world {

std::shared_ptr<Light> copyLight(const std::shared_ptr<Light>& light)
{
    if (!light) {
        return nullptr;
    }
    switch (light->getLightType()) {
    case LightType::Point:
        return std::make_shared<PointLight>(static_cast<const PointLight&>(*light));
    case LightType::Spot:
        return std::make_shared<SpotLight>(static_cast<const SpotLight&>(*light));
    case LightType::Hemispherical:
        return std::make_shared<HemisphericalLight>(static_cast<const HemisphericalLight&>(*light));
    }
    return nullptr;
}

std::string copyLightsForExport(const std::vector<std::shared_ptr<Light>>& lights,
                                std::vector<std::shared_ptr<Light>>& out, const FilesystemBase& source,
                                const FilesystemBase& target, LightExportNames names)
{
    std::string lastError;
    for (const std::shared_ptr<Light>& light : lights) {
        std::shared_ptr<Light> copy = copyLight(light);
        if (!copy) {
            continue;
        }
        if (light->hasAdjustedRadius()) {
            copy->setAdjustedRadius(light->getAdjustedRadius());
        }
        const std::filesystem::path profile = copy->getIesData().path;
        if (!profile.empty()) {
            const std::filesystem::path from = source.getFullPath(FileType::IesProfile, profile);
            const std::filesystem::path name = detail::generateWriteName(from, names.unique, names.removeHash);
            const std::filesystem::path to =
                target.getFullPath(FileType::IesProfile, name, std::wstring(), DirType::Writable);
            std::string error;
            if (util::filesystem::CopyFileToDirectory(from, to, true, error, false)) {
                copy->setIesProfile(name);
            } else {
                // The saved light keeps the profile it was given rather than losing it.
                lastError = error;
            }
        }
        out.push_back(copy);
    }
    return lastError;
}

namespace detail {

std::filesystem::path generateWriteName(const std::filesystem::path& source, bool unique, bool removeHash)
{
    if (unique) {
        return util::filesystem::GetUniqueFileName(source);
    }
    return removeHash ? removeHashFromIesFilename(source.filename()) : source.filename();
}

std::filesystem::path removeHashFromIesFilename(const std::filesystem::path& name)
{
    const std::string text = util::convertToUtf8String(name);
    const std::size_t dash = text.rfind('-');
    if (dash == std::string::npos) {
        PLOG_WARNING << "Unable to find hash in path " << text << ". Unable to remove hash.";
        return name;
    }
    return std::filesystem::path(text.substr(0, dash) + util::convertToUtf8String(name.extension()));
}

} // namespace detail
} // namespace vistrel::renderer::world
