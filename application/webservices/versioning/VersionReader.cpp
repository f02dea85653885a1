#include "versioning/VersionReader.h"

#include <fstream>

#include "files/ApplicationDirectories.h"

namespace Vistrel {

namespace {

std::string readVersionFile()
{
    std::ifstream file(Dependency<IO::ApplicationDirectories>()->PathToBinaries() / "version.txt");
    std::string line;
    if (!std::getline(file, line) || line.empty()) {
        return "0.0.0.0";
    }
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
        line.pop_back();
    }
    return line;
}

} // namespace

std::string VersionReader::ReadProductVersion() const
{
    return readVersionFile();
}

std::string VersionReader::ReadRendererVersion() const
{
    return readVersionFile();
}

template <>
Dependency<VersionReader> Instantiate<VersionReader>()
{
    return Dependency<VersionReader>(std::make_shared<VersionReader>());
}

} // namespace Vistrel
