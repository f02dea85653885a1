#include "versioning/VersionReader.h"

#include <fstream>
#include <optional>

#include "Utilities/Environment.h"
#include "files/ApplicationDirectories.h"
#include "macos/Plist.h"

namespace Vistrel {

namespace {

// The first line of the file, none when it cannot be opened.
std::optional<std::string> FirstLine(std::filesystem::path const& file)
{
    std::ifstream in(file);
    if (!in) {
        return std::nullopt;
    }
    std::string line;
    std::getline(in, line);
    return line;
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
