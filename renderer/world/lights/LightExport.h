#pragma once

// The lights of a saved world or bundle: copies of the lights whose light profiles are copied
// into the profiles folder of the target, the copies naming them by the bare names written
// there (unique names tell equal names from different folders apart; without them the host's
// hash may be cut off the name).

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class FilesystemBase;

namespace vistrel::renderer::world {

class Light;

// A new light of the same kind with the light's values (id and transform included); null for
// an unknown kind.
std::shared_ptr<Light> copyLight(const std::shared_ptr<Light>& light);

struct LightExportNames {
    bool unique = true;
    bool removeHash = false;
};

// Appends a copy of each light (null entries skipped) to `out`, keeping its adjusted radius and
// its name.
// A profile is looked up with `source` and copied into the profiles folder of `target`, once
// for all lights that use it; a second profile that would take a name already written takes
// its unique name. A profile the light did not load (no profile layer) is not copied, and a
// copy whose profile is not copied names none. Answers the error text of the last failed copy,
// empty when all were copied.
std::string copyLightsForExport(const std::vector<std::shared_ptr<Light>>& lights,
                                std::vector<std::shared_ptr<Light>>& out, const FilesystemBase& source,
                                const FilesystemBase& target, LightExportNames names);

namespace detail {

// The name a profile is written under: the unique name of the source, or (without unique names)
// its file name with or without the host's hash.
std::filesystem::path generateWriteName(const std::filesystem::path& source, bool unique, bool removeHash);
// "lamp-1a2b3c.ies" becomes "lamp.ies": the text before the last "-" and the extension; a name
// without "-" comes back unchanged (logged).
std::filesystem::path removeHashFromIesFilename(const std::filesystem::path& name);

} // namespace detail
} // namespace vistrel::renderer::world
