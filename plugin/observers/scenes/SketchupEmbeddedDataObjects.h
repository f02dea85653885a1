#pragma once

// A key-value store on one attribute dictionary of the host's active model. Every write and
// every deletion is one named host operation, so the user can undo it; a failing one is aborted
// and logged, never left open; a write of the value held already is none. A write into the
// caller's open operation joins its step instead.
// The "Async" operations complete before they return. Main thread only.

#include "scenes/ICadEmbeddedDataObjects.h"

#include "api/ISketchup.h"
#include "log/ILogger.h"

namespace Vistrel::Sketchup::Plugin {

class SketchupEmbeddedDataObjects final : public Cad::EmbeddedData::ICadEmbeddedDataObjects {
public:
    SketchupEmbeddedDataObjects(const SketchupApi::ISketchup& host, ILogger& logger, std::string dictionaryName);

    // Empty when the dictionary does not exist.
    std::vector<Cad::EmbeddedData::DataObject>
    GetAllStoredData(std::shared_ptr<Cad::Documents::ICadDocument> document) override;
    // An empty object for a missing key; throws std::runtime_error without the dictionary.
    Cad::EmbeddedData::DataObject GetStoredData(const Cad::EmbeddedData::DataObjectIdentifier& identifier) override;
    void StoreDataAsync(const Cad::EmbeddedData::DataObject& object) override;
    void StoreDataInOpenOperation(const Cad::EmbeddedData::DataObject& object) override;
    void DeleteDataAsync(const Cad::EmbeddedData::DataObjectIdentifier& identifier) override;
    bool HasStoredData(const Cad::EmbeddedData::DataObjectIdentifier& identifier) override;

private:
    bool TryStoreData_Implementation(std::shared_ptr<SketchupApi::IModel> model, const std::string& id,
                                     const std::string& data);
    bool TryDeleteData_Implementation(std::shared_ptr<SketchupApi::IModel> model, const std::string& id);
    // Whether the model's dictionary holds this value under the id already.
    bool holds(SketchupApi::IModel& model, const std::string& id, const std::string& data) const;

    const SketchupApi::ISketchup& m_host;
    ILogger& m_logger;
    std::string m_dictionaryName;
};

} // namespace Vistrel::Sketchup::Plugin
