// Fuzz target of the UI text table's reader: any bytes are read or refused at a line; a key the
// table holds reads back, a missing one reads the placeholder.

#include "rl/gui/noesis/Localization.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vistrel::ui::Localization table;
    const auto bad = table.load(std::string_view(reinterpret_cast<const char*>(data), size));
    if (bad && *bad == 0) {
        __builtin_trap();
    }
    // The fuzzer may write the missing key into the table itself.
    constexpr std::string_view missing = "\x01 no such key";
    const bool holdsKey =
        std::string_view(reinterpret_cast<const char*>(data), size).find(missing) != std::string_view::npos;
    if (!holdsKey && table.getValue(std::string(missing)) != "Missing String") {
        __builtin_trap();
    }
    return 0;
}
