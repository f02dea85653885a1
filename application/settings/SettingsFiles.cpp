#include "SettingsFiles.h"

#include "SafeFileWrite.h"

#include <stdexcept>

namespace Vistrel::Settings::SettingsFiles {

void writeAtomically(std::filesystem::path const& target, std::string const& text)
{
    std::string reason;
    if (!vistrel::filewriting::replaceFileContent(target, text, reason)) {
        throw std::runtime_error(reason);
    }
}

std::filesystem::path keepDamagedFile(std::filesystem::path const& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return {};
    }
    for (int n = 0; n < 100; ++n) {
        std::filesystem::path kept = file;
        kept += n == 0 ? std::string(".damaged") : ".damaged." + std::to_string(n);
        if (std::filesystem::exists(kept, error)) {
            continue;
        }
        if (std::filesystem::copy_file(file, kept, error)) {
            return kept;
        }
        return {};
    }
    return {};
}

} // namespace Vistrel::Settings::SettingsFiles
