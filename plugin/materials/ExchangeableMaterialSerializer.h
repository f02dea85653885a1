#pragma once

// The JSON text of an exchangeable material. Writing emits every key in record order (2-space
// indent, floats widened to double, UTF-8 unescaped); reading keeps defaults for missing keys.
// Deserialize repairs texts of older versions of the format and is what every reader of stored
// texts calls; every reading failure is a std::runtime_error "Wrong JSON format".

#include "ExchangeableMaterial.h"

#include <string>

namespace Vistrel::FileFormats::ExchangeableMaterials {

class ExchangeableMaterialSerializer {
public:
    // Throws the JSON library's error when Name or a texture File is not valid UTF-8.
    static std::string Serialize(const ExchangeableMaterial& material);
    // Reads with the repairs of older texts; the returned Version is always 1.
    static ExchangeableMaterial Deserialize(std::string text);
    // Reads without any repair (copies a record through its JSON form).
    static ExchangeableMaterial DeserializeUnsanitized(std::string text);
};

} // namespace Vistrel::FileFormats::ExchangeableMaterials
