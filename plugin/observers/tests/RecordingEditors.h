/*
 * Records the requests that reach a model's two editors, so that a test can check both the
 * receiver and the order. The factory is called with a model's entry and builds one recorder of
 * each kind, both labelled with that model's title. The recorders write into the one list the test
 * passed in, so requests to different models and editors stay in the order they were made. The
 * list is held by reference and must outlive the factory and the editors made by it.
 */
#pragma once

// A model's custom-objects handler and material editor as the tests see them: every request that
// reaches one, as "<model>: <request>" in one list the editors of all models share.

#include "ModelEditors.h"
#include "RenderModel.h"

#include <memory>
#include <string>
#include <vector>

namespace Vistrel::ObserverTesting {

using Requests = std::vector<std::string>;

class RecordingCustomObjects final : public CustomObjects::ICustomObjectsPLUGIN {
public:
    RecordingCustomObjects(Requests& requests, std::string model)
        : m_requests(requests)
        , m_model(std::move(model))
    {
    }
    void create(const CustomObjects::CustomObject::Type& type) override
    {
        // The type is written as its number, so Rectangular appears as "create 1".
        add("create " + std::to_string(static_cast<unsigned long long>(type)));
    }
    void update(const CustomObjects::CustomObject& object) override
    {
        // Only the object's type is kept; a test cannot tell two updates of the same type apart.
        add("update " + std::to_string(static_cast<unsigned long long>(object.type())));
    }
    void beginUpdate() override { add("beginUpdate"); }
    void endUpdate() override { add("endUpdate"); }
    void move() override { add("move"); }

private:
    void add(const std::string& request) { m_requests.push_back(m_model + ": " + request); }
    Requests& m_requests;
    std::string m_model;
};

class RecordingMaterialEditor final : public Materials::IMaterialsPLUGIN {
public:
    RecordingMaterialEditor(Requests& requests, std::string model)
        : m_requests(requests)
        , m_model(std::move(model))
    {
    }
    void UpdateSelection(const Materials::Listing::MaterialEntryId& id) override
    {
        add("UpdateSelection " + std::to_string(id.id));
    }
    void SaveSelected() override { add("SaveSelected"); }
    void GetEntriesAsync() override { add("GetEntriesAsync"); }
    // The material data is left out, so this records that a change was asked for, not which.
    void ModifySelected(const Materials::MaterialData&) override { add("ModifySelected"); }
    void UpdateEntry(const Materials::Listing::MaterialEntry& entry) override { add("UpdateEntry " + entry.name); }
    void ImportMaterialAsync(const Materials::ImportData& data) override
    {
        add("ImportMaterialAsync " + data.packageFile);
    }
    void ExportMaterialAsync(const std::string& path) override { add("ExportMaterialAsync " + path); }
    void SetImportedTexturesPath(const std::string& path) override { add("SetImportedTexturesPath " + path); }

private:
    void add(const std::string& request) { m_requests.push_back(m_model + ": " + request); }
    Requests& m_requests;
    std::string m_model;
};

// Editors named after the model's name in the host.
inline Sketchup::Plugin::Observers::ModelEditorsFactory recordingEditors(Requests& requests)
{
    return [&requests](Sketchup::Plugin::Observers::RenderModel& entry) {
        // Read once, when the entry's editors are made, so a later change of title does not show
        // in the recorded requests.
        const std::string model = entry.Model()->Title();
        return Sketchup::Plugin::Observers::ModelEditors{std::make_shared<RecordingCustomObjects>(requests, model),
                                                         std::make_shared<RecordingMaterialEditor>(requests, model),
                                                         {}};
    };
}

} // namespace Vistrel::ObserverTesting
