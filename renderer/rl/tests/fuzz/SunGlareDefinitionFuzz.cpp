// Fuzz target of the sun glare's definition reader: any bytes either give ghosts or are refused
// with an error; nothing else may happen.

#include "rl/post/SunGlareDefinition.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    const auto ghosts = vistrel::renderer::rl::post::SunGlareDefinition::Parse(
        std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (!ghosts && error.empty()) {
        __builtin_trap();
    }
    return 0;
}
