// The panorama provider's list file: any bytes parse to entries or to nothing, never a crash.
#include <cstddef>
#include <cstdint>
#include <list>

#include <nlohmann/json.hpp>

#include "json/SafeJsonRead.h"
#include "panorama/PanoramaData.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    nlohmann::json const state = nlohmann::json::parse(data, data + size, nullptr, false);
    if (state.is_object() && state.contains("panoramas")) {
        std::list<Vistrel::Panorama::PanoramaData> items;
        Vistrel::operator>>(state["panoramas"], items);
        for (auto const& item : items) {
            nlohmann::json back = item;
            (void)back;
        }
    }
    return 0;
}
