// Fuzz target of the UI text table's reader: any bytes are read or refused at a line; a key the
// table holds reads back, a missing one reads the placeholder.

#include "rl/gui/noesis/Localization.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vistrel::ui::Localization table;
    const auto bad = table.load(std::string_view(reinterpret_cast<const char*>(data), size));
    if (bad && *bad == 0) {
        __builtin_trap();
    }
    if (table.getValue("\x01 no such key") != "Missing String") {
        __builtin_trap();
    }
    return 0;
}
