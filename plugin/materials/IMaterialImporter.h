#pragma once

// Writes a material read from a package into the host model under a name; answers the entity id
// of the host material that received it. Synchronous, main thread only.

#include "ExchangeableMaterial.h"

#include <cstdint>
#include <string>

namespace Vistrel::Materials::ExchangeableImport {

class IMaterialImporter {
public:
    virtual ~IMaterialImporter() = default;
    virtual std::int64_t ImportMaterialAsync(const std::string& name, const ExchangeableMaterial& material) = 0;
};

} // namespace Vistrel::Materials::ExchangeableImport
