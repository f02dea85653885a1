// Fuzz target of the readers of the asset catalogue's files from the service: an asset's outline
// and the records of assets, categories, tags and icons. Any bytes are read or refused with an
// exception; nothing else may happen.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "assets/AssetProviderImpl.h"
#include "assets/Assets.h"

namespace {

template <class Record>
void Read(nlohmann::json const& json)
{
    try {
        Record record;
        json.get_to(record);
    } catch (std::exception const&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Vistrel::Assets;
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(std::string(reinterpret_cast<const char*>(data), size));
    } catch (std::exception const&) {
        return 0;
    }
    provider = nullptr;
    Read<OutlineData>(json);
    Read<CategoryData>(json);
    Read<TagData>(json);
    Read<IconData>(json);
    Read<Vistrel::Ptr<AssetData>>(json);
    return 0;
}
