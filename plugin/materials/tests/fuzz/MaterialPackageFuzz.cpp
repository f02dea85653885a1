// Fuzz target of the material package reader: any bytes, read as a package and as the material's
// JSON text, give a record or a std::runtime_error; nothing else may happen.

#include "ExchangeableMaterialPacker.h"
#include "ExchangeableMaterialSerializer.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Vistrel::FileFormats::ExchangeableMaterials;
    const std::vector<char> bytes(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    try {
        const auto [material, textures] = ExchangeableMaterialPacker::UnpackMaterialPackageBytes(bytes);
        for (const auto& [name, texture] : textures) {
            if (name.empty() || name.front() == '/' || texture.empty()) {
                __builtin_trap();
            }
        }
    } catch (const std::runtime_error&) {
    }
    try {
        ExchangeableMaterialSerializer::Deserialize(std::string(bytes.begin(), bytes.end()));
    } catch (const std::runtime_error&) {
    }
    return 0;
}
