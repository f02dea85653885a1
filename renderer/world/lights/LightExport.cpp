#include "world/lights/LightExport.h"

#include "foundation/Log.h"
#include "foundation/filesystem/FileUtils.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/text/StringUtils.h"
#include "world/lights/HemisphericalLight.h"
#include "world/lights/PointLight.h"
#include "world/lights/SpotLight.h"

#include <map>
#include <optional>
#include <system_error>

namespace vistrel::renderer::world {

namespace {

// Copies a profile into the profiles folder of `target` as `name`; a profile already there (a
// world loaded from the folder it is saved to) stays as it is.
bool copyProfile(const std::filesystem::path& from, const FilesystemBase& target, const std::filesystem::path& name,
                 std::string& error)
{
    const std::filesystem::path to = target.getFullPath(FileType::IesProfile, name, std::wstring(), DirType::Writable);
    std::error_code code;
    if (std::filesystem::equivalent(from, to, code)) {
        return true;
    }
    return util::filesystem::CopyFileToDirectory(from, to, true, error, false);
}

// The names written by one export and the profile each holds.
using WrittenProfiles = std::map<std::filesystem::path, std::filesystem::path>;

// The name `from` is written under: lights that share a profile share its copy, and a second
// profile of the same name (bare names from two folders) takes its unique name instead of
// overwriting the first. Nothing, with `error` set, when it cannot be written.
std::optional<std::filesystem::path> exportProfile(const std::filesystem::path& from, const FilesystemBase& target,
                                                   LightExportNames names, WrittenProfiles& written, std::string& error)
{
    // A profile that already is the target's copy (a world saved again) keeps its name.
    std::filesystem::path name = target.isInWritableFolder(FileType::IesProfile, from)
                                     ? from.filename()
                                     : detail::generateWriteName(from, names.unique, names.removeHash);
    auto known = written.find(name);
    if (known != written.end() && known->second != from) {
        name = util::filesystem::GetUniqueFileName(from);
        known = written.find(name);
    }
    if (known != written.end()) {
        if (known->second == from) {
            return name;
        }
        error = "the profiles " + util::convertToUtf8String(known->second) + " and " + util::convertToUtf8String(from)
                + " would both be written as " + util::convertToUtf8String(name);
        return std::nullopt;
    }
    if (!copyProfile(from, target, name, error)) {
        return std::nullopt;
    }
    written.emplace(name, from);
    return name;
}

} // namespace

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
    WrittenProfiles written;
    for (const std::shared_ptr<Light>& light : lights) {
        std::shared_ptr<Light> copy = copyLight(light);
        if (!copy) {
            continue;
        }
        if (light->hasAdjustedRadius()) {
            copy->setAdjustedRadius(light->getAdjustedRadius());
        }
        // A copy starts without the name; the saved light keeps it.
        copy->setName(light->getName());
        const std::filesystem::path profile = copy->getIesData().path;
        if (!profile.empty() && light->getIesData().layer == IesProfileData::NO_LAYER) {
            // A profile that did not load as one (no profile, a device, any other file) is
            // neither copied nor named.
            PLOG_WARNING << "The light profile " << util::convertToUtf8String(profile) << " of light "
                         << light->getEntityId().toString() << " was not loaded; the saved light has none";
            copy->setIesProfile(std::filesystem::path());
        } else if (!profile.empty()) {
            const std::filesystem::path from = source.getFullPath(FileType::IesProfile, profile);
            std::string error;
            if (const auto name = exportProfile(from, target, names, written, error)) {
                copy->setIesProfile(*name);
            } else {
                // The saved world names only what it holds.
                copy->setIesProfile(std::filesystem::path());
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
