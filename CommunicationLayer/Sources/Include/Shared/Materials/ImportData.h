#pragma once

#include <string>
#include <vector>

namespace Vistrel::Materials {

// A request to import a material package.
struct ImportData {
    // Path of the material package file.
    std::string packageFile;
    // Name of the material to import it as.
    std::string materialName;
    // Names of files that the import may overwrite.
    std::vector<std::string> overwriteFiles;
};

} // namespace Vistrel::Materials
