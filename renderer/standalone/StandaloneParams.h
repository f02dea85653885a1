#pragma once

// What one standalone viewer bundle export is asked for: the engine, the bundle folder, the
// world's name inside it, the mode, the caller's extra configuration lines and the completion
// callback (called once with the result and a text). Copied by value wherever it goes.

#include "world/file/StandaloneMode.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class IVistrel;

namespace vistrel::renderer::standalone {

using world::StandaloneMode;

struct StandaloneParams {
    using Callback = void (*)(std::int32_t, const char*);

    StandaloneParams(IVistrel* engine, std::filesystem::path outputDirectory, std::filesystem::path worldName,
                     StandaloneMode mode, Callback callback)
        : engine(engine)
        , outputDirectory(std::move(outputDirectory))
        , worldName(std::move(worldName))
        , mode(mode)
        , callback(callback)
    {
    }

    IVistrel* engine = nullptr;
    std::filesystem::path outputDirectory;
    std::filesystem::path worldName;
    StandaloneMode mode = StandaloneMode::Plain;
    std::vector<std::string> additionalPreLines;
    std::vector<std::string> additionalPostLines;
    Callback callback = nullptr;
};

} // namespace vistrel::renderer::standalone
