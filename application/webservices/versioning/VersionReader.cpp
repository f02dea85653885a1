#include "versioning/VersionReader.h"

#include <optional>

#include "RegularFileRead.h"

#include "Utilities/Environment.h"
#include "files/ApplicationDirectories.h"
#include "logging/Log.h"
#include "macos/Plist.h"

namespace Vistrel {

namespace {

// A version file holds one short line: a larger one is refused unread.
constexpr std::uint64_t MaximumVersionFileBytes = 4096;

// The first line of the file, none when it is no regular file within the bound (a FIFO would
// wait for a writer, a device never end).
std::optional<std::string> FirstLine(std::filesystem::path const& file)
{
    std::string text;
    std::string reason;
    if (!vistrel::filewriting::readRegularFile(file, MaximumVersionFileBytes, text, reason)) {
        std::error_code missing;
        if (std::filesystem::exists(std::filesystem::symlink_status(file, missing))) {
            Log::Warning("The version file is not read: {}", reason);
        }
        return std::nullopt;
    }
    return text.substr(0, text.find('\n'));
}

} // namespace

std::string VersionReader::ReadProductVersion() const
{
    std::string const override(Dependency<Environment>()->debug.versionOverride);
    if (!override.empty()) {
        return override;
    }
    std::string const bundled = Plist::fetchDefaultPlistValueFromKey("ProductVersion");
    if (!bundled.empty()) {
        return bundled;
    }
    std::optional<std::string> line =
        FirstLine(Dependency<IO::ApplicationDirectories>()->PathToBinaries() / "version.txt");
    while (line && !line->empty() && (line->back() == '\r' || line->back() == ' ')) {
        line->pop_back();
    }
    return line && !line->empty() ? *line : "0.0.0.0";
}

std::string VersionReader::ReadRendererVersion() const
{
    std::shared_ptr<IO::ApplicationDirectories> const directories =
        Dependency<IO::ApplicationDirectories>().lock(false);
    for (std::filesystem::path const& folder : {directories->PathToRendererBinaries(), directories->PathToBinaries()}) {
        if (std::optional<std::string> const line = FirstLine(folder / "version.txt")) {
            return *line;
        }
    }
    return "N/A";
}

template <>
Dependency<VersionReader> Instantiate<VersionReader>()
{
    return Dependency<VersionReader>(std::make_shared<VersionReader>());
}

} // namespace Vistrel
