#pragma once

// A key-value store of texts inside a host document.

#include "scenes/DataObject.h"

#include <vector>

namespace Vistrel::Cad::EmbeddedData {

class ICadEmbeddedDataObjects {
public:
    virtual ~ICadEmbeddedDataObjects() = default;
    virtual std::vector<DataObject> GetAllStoredData(std::shared_ptr<Documents::ICadDocument> document) = 0;
    virtual DataObject GetStoredData(const DataObjectIdentifier& identifier) = 0;
    virtual void StoreDataAsync(const DataObject& object) = 0;
    // The same inside the host operation the caller has open: the store is part of the caller's
    // undo step, and an error is the caller's to handle (it throws).
    virtual void StoreDataInOpenOperation(const DataObject& object) = 0;
    virtual void DeleteDataAsync(const DataObjectIdentifier& identifier) = 0;
    virtual bool HasStoredData(const DataObjectIdentifier& identifier) = 0;
};

} // namespace Vistrel::Cad::EmbeddedData
