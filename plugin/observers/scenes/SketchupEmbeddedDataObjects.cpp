/*
 * Keeps texts by id in one named attribute dictionary of whichever model is active at the moment
 * of the call; nothing is cached between calls. Reads never ask for the dictionary to be created,
 * and writes do. StoreDataAsync and DeleteDataAsync open, commit or abort their own operation,
 * while StoreDataInOpenOperation relies on one the caller has already started. Both ways of
 * storing first compare with the present value.
 */
#include "scenes/SketchupEmbeddedDataObjects.h"

#include "api/IAttributeDictionary.h"
#include "api/IModel.h"
#include "localization/Localization.h"

#include <algorithm>
#include <stdexcept>

namespace Vistrel::Sketchup::Plugin {

using Cad::EmbeddedData::DataObject;
using Cad::EmbeddedData::DataObjectIdentifier;

SketchupEmbeddedDataObjects::SketchupEmbeddedDataObjects(const SketchupApi::ISketchup& host, ILogger& logger,
                                                         std::string dictionaryName)
    : m_host(host)
    , m_logger(logger)
    , m_dictionaryName(std::move(dictionaryName))
{
}

// The document is only copied into the returned identifiers; it does not choose the model that is
// read. A key without a value yields an empty text.
std::vector<DataObject>
SketchupEmbeddedDataObjects::GetAllStoredData(std::shared_ptr<Cad::Documents::ICadDocument> document)
{
    std::vector<DataObject> objects;
    const auto model = m_host.ActiveModel();
    const auto dictionary = model ? model->AttributeDictionary(m_dictionaryName, false) : nullptr;
    if (!dictionary) {
        return objects;
    }
    for (const std::string& key : dictionary->GetKeys()) {
        objects.push_back(DataObject{DataObjectIdentifier{document, key}, dictionary->Key(key).value_or("")});
    }
    return objects;
}

DataObject SketchupEmbeddedDataObjects::GetStoredData(const DataObjectIdentifier& identifier)
{
    const auto model = m_host.ActiveModel();
    const auto dictionary = model ? model->AttributeDictionary(m_dictionaryName, false) : nullptr;
    // No active model ends here as well, with the same exception as a missing dictionary.
    if (!dictionary) {
        throw std::runtime_error("Embedded object doesn't exist. Id: " + identifier.id
                                 + " Doc: " + (identifier.document ? identifier.document->GetName() : std::string()));
    }
    const auto value = dictionary->Key(identifier.id);
    if (!value) {
        return DataObject{};
    }
    return DataObject{identifier, *value};
}

// Looks at the key list and not at the value, so a key stored with an empty text counts as
// present.
bool SketchupEmbeddedDataObjects::HasStoredData(const DataObjectIdentifier& identifier)
{
    const auto model = m_host.ActiveModel();
    const auto dictionary = model ? model->AttributeDictionary(m_dictionaryName, false) : nullptr;
    if (!dictionary) {
        return false;
    }
    const auto keys = dictionary->GetKeys();
    return std::find(keys.begin(), keys.end(), identifier.id) != keys.end();
}

void SketchupEmbeddedDataObjects::StoreDataAsync(const DataObject& object)
{
    TryStoreData_Implementation(m_host.ActiveModel(), object.identifier.id, object.data);
}

// Exceptions are not caught here: they reach the caller, who owns the operation and has to abort
// it. Without an active model nothing is written.
void SketchupEmbeddedDataObjects::StoreDataInOpenOperation(const DataObject& object)
{
    const auto model = m_host.ActiveModel();
    if (model && !holds(*model, object.identifier.id, object.data)) {
        model->AttributeDictionary(m_dictionaryName, true)->SetKey(object.identifier.id, object.data);
    }
}

bool SketchupEmbeddedDataObjects::holds(SketchupApi::IModel& model, const std::string& id,
                                        const std::string& data) const
{
    const auto dictionary = model.AttributeDictionary(m_dictionaryName, false);
    // Key gives an optional, and an empty optional equals no string. A missing key therefore
    // differs from a stored empty text, and storing "" under a new id is still written.
    return dictionary && dictionary->Key(id) == data;
}

void SketchupEmbeddedDataObjects::DeleteDataAsync(const DataObjectIdentifier& identifier)
{
    TryDeleteData_Implementation(m_host.ActiveModel(), identifier.id);
}

bool SketchupEmbeddedDataObjects::TryStoreData_Implementation(std::shared_ptr<SketchupApi::IModel> model,
                                                              const std::string& id, const std::string& data)
{
    if (!model) {
        return false;
    }
    // The value it holds already: no operation, which would change the document for nothing.
    if (holds(*model, id, data)) {
        return true;
    }
    model->StartOperation(Localization::SketchUp::EmbeddeData_SaveUndoStep_Name(), false);
    try {
        model->AttributeDictionary(m_dictionaryName, true)->SetKey(id, data);
        // The commit lies inside the try block, so a commit that throws is aborted and logged like
        // a failed write. StoreDataAsync drops the returned flag; its caller learns of a failure
        // only from the log.
        model->CommitOperation();
        return true;
    } catch (...) {
        model->AbortOperation();
        m_logger.LogException(std::current_exception(), "happen in TryStoreData_Implementation", LogLevel::Error);
        return false;
    }
}

bool SketchupEmbeddedDataObjects::TryDeleteData_Implementation(std::shared_ptr<SketchupApi::IModel> model,
                                                               const std::string& id)
{
    if (!model) {
        return false;
    }
    model->StartOperation(Localization::SketchUp::EmbeddedData_DeleteUndoStep_Name(), false);
    try {
        // A missing dictionary is no error: the operation is committed without a deletion and the
        // result is true.
        if (const auto dictionary = model->AttributeDictionary(m_dictionaryName, false)) {
            dictionary->DeleteKey(id);
        }
        model->CommitOperation();
        return true;
    } catch (...) {
        model->AbortOperation();
        m_logger.LogException(std::current_exception(), "happen in TryDeleteData_Implementation", LogLevel::Error);
        return false;
    }
}

} // namespace Vistrel::Sketchup::Plugin
