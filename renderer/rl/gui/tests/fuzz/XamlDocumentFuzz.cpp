// Fuzz target of the XAML reader: any bytes either give a root object or are refused with an
// error and its position; nothing else may happen.

#include "rl/gui/kit/XamlReader.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Noesis::XamlResult result = Noesis::ParseXaml(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!result.root && (result.error.empty() || result.line == 0)) {
        __builtin_trap();
    }
    return 0;
}
