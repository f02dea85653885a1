#pragma once

// A text value kept inside a host document under an id, and the identifier that names it.

#include "scenes/ICadDocument.h"

#include <memory>
#include <string>

namespace Vistrel::Cad::EmbeddedData {

struct DataObjectIdentifier {
    std::shared_ptr<Documents::ICadDocument> document;
    std::string id;
};

struct DataObject {
    DataObjectIdentifier identifier;
    std::string data;
};

} // namespace Vistrel::Cad::EmbeddedData
