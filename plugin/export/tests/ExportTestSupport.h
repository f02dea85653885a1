#pragma once

// Doubles of the export's collaborators: a logger that keeps its lines, a world interface that
// records every call as text and keeps the geometry records, an application that hands it out,
// and the readers of stored lights, assets, materials and edit transforms.

#include "WorldCallText.h"

#include "geometry/IAssetAttributeReader.h"
#include "geometry/IEditTransformCache.h"
#include "geometry/ILightAttributeReader.h"
#include "materials/ISketchupMaterialAttributeReader.h"
#include "materials/SketchupMaterial.h"
#include "records/ExportedPointLight.h"

#include "Include/Shared/RendererApi/IVistrelSettingsApi.h"
#include "api/IAttributeDictionary.h"
#include "api/IComponentDefinition.h"
#include "Include/Shared/Link/IPlugin.h"
#include "Include/Shared/Link/IVistrelApplication.h"
#include "log/ILogger.h"

#include <string>
#include <vector>

namespace Vistrel::ExportTesting {

class RecordingLogger final : public ILogger {
public:
    void Log(LogLevel level, const std::string& text) override
    {
        lines.push_back(std::to_string(static_cast<int>(level)) + " " + text);
    }
    bool IsEnabled(LogLevel) override { return true; }
    bool contains(const std::string& part) const
    {
        for (const auto& line : lines) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> lines;
};

class RecordingWorld final : public RendererApi::IVistrelWorldApi {
public:
    void BeginUpdateWorld() override { calls.push_back("BeginUpdateWorld"); }
    void EndUpdateWorld() override { calls.push_back("EndUpdateWorld"); }
    void UpdateWorld() override { calls.push_back("UpdateWorld"); }
    void ClearWorld() override { calls.push_back("ClearWorld"); }
    void CreateModelFromAssetFile(const CreateModelFromAssetFileData& data) override
    {
        calls.push_back(describe(data));
    }
    void CreateModelFromGeometry(const CreateModelFromGeometryData& data) override
    {
        calls.push_back(describe(data));
        models.push_back(data);
    }
    void RemoveModel(const RemoveModelData& data) override { calls.push_back(describe(data)); }
    void AddModelInstance(const AddModelInstanceData& data) override
    {
        calls.push_back(describe(data));
        instances.push_back(data);
    }
    void RemoveModelInstance(const RemoveModelInstanceData& data) override { calls.push_back(describe(data)); }
    void AddMaterial(const AddMaterialData& data) override
    {
        calls.push_back(describe(data));
        materials.push_back(data);
    }
    void RemoveMaterial(const RemoveMaterialData& data) override { calls.push_back(describe(data)); }
    void AddLight(const AddLightData& data) override
    {
        calls.push_back(describe(data));
        lights.push_back(data);
    }
    void RemoveLight(const RemoveLightData& data) override { calls.push_back(describe(data)); }
    void WaitForNumFramesRendered(const unsigned long long&) override { calls.push_back("WaitForNumFramesRendered"); }

    // The calls whose text starts with the word.
    std::vector<std::string> named(const std::string& word) const
    {
        std::vector<std::string> result;
        for (const auto& call : calls) {
            if (call.rfind(word + " ", 0) == 0 || call == word) {
                result.push_back(call);
            }
        }
        return result;
    }
    void clear()
    {
        calls.clear();
        models.clear();
        instances.clear();
        materials.clear();
        lights.clear();
    }

    std::vector<std::string> calls;
    std::vector<CreateModelFromGeometryData> models;
    std::vector<AddModelInstanceData> instances;
    std::vector<AddMaterialData> materials;
    std::vector<AddLightData> lights;
};

class RecordingSettings final : public RendererApi::IVistrelSettingsApi {
public:
    void SetSettingsValue(const SetSettingsValueData& data) override { values.push_back(data.key + "=" + data.value); }
    std::vector<std::string> values;
};

class FakeApplication final : public IVistrelApplication {
public:
    IWindowManagement* WindowManagement() override { return nullptr; }
    ViewManagement::IViewManagementVISTREL* ViewManagementVISTREL() override { return nullptr; }
    CustomObjects::ICustomObjectsVISTREL* CustomObjectsVISTREL() override { return nullptr; }
    RendererApi::IVistrelSettingsApi* VistrelSettingsApi() override { return &settings; }
    RendererApi::IVistrelWorldApi* VistrelWorldApi() override { return &world; }
    Materials::IMaterialsVISTREL* MaterialsVISTREL() override { return nullptr; }
    Gui::IProgressInfo* ProgressInfo() override { return nullptr; }

    RecordingWorld world;
    RecordingSettings settings;
};

// A plug-in without handlers of the application's requests.
class NoHandlers final : public IPlugin {
public:
    ViewManagement::IViewManagementPLUGIN* ViewManagementPLUGIN() override { return nullptr; }
    CustomObjects::ICustomObjectsPLUGIN* CustomObjectsPLUGIN() override { return nullptr; }
    IWindowManagementPLUGIN* WindowManagementPLUGIN() override { return nullptr; }
    Assets::IAssetsPLUGIN* AssetsPLUGIN() override { return nullptr; }
    Materials::IMaterialsPLUGIN* MaterialsPLUGIN() override { return nullptr; }
};

// The plug-in's handlers as the link glue sees them: those a test gives, none for the rest.
class GivenHandlers final : public IPlugin {
public:
    ViewManagement::IViewManagementPLUGIN* ViewManagementPLUGIN() override { return views; }
    CustomObjects::ICustomObjectsPLUGIN* CustomObjectsPLUGIN() override { return customObjects; }
    IWindowManagementPLUGIN* WindowManagementPLUGIN() override { return nullptr; }
    Assets::IAssetsPLUGIN* AssetsPLUGIN() override { return nullptr; }
    Materials::IMaterialsPLUGIN* MaterialsPLUGIN() override { return materials; }

    ViewManagement::IViewManagementPLUGIN* views = nullptr;
    CustomObjects::ICustomObjectsPLUGIN* customObjects = nullptr;
    Materials::IMaterialsPLUGIN* materials = nullptr;
};

// The link's channel of this process: its id as eight upper-case hexadecimal digits.
inline std::string channelOfThisProcess(unsigned processId)
{
    std::string text(8, '0');
    for (unsigned i = 0; i < 8; ++i, processId >>= 4) {
        text[7 - i] = "0123456789ABCDEF"[processId & 15u];
    }
    return text;
}

// A definition carrying the dictionary "Vistrel.Light" with "Intensity" and "Radius" (inches)
// is a point light; a "Red" key gives it a red colour of its own.
class TestLightReader final : public Sketchup::Plugin::Export::ILightAttributeReader {
public:
    std::shared_ptr<ExportedLight> ReadExportedLight(Sketchup::SketchupApi::IComponentDefinition& definition) override
    {
        const auto dictionary = definition.AttributeDictionary("Vistrel.Light");
        if (!dictionary) {
            return nullptr;
        }
        auto light = std::make_shared<ExportedPointLight>();
        light->Luminosity = std::stod(dictionary->Key("Intensity").value_or("1000"));
        light->LightSourceRadius = std::stod(dictionary->Key("Radius").value_or("0")) * 0.0254;
        if (const auto red = dictionary->Key("Red")) {
            light->Color = std::array<double, 3>{std::stod(*red), 0.0, 0.0};
        }
        return light;
    }
};

class NoAssets final : public Sketchup::Plugin::Export::IAssetAttributeReader {
public:
    Sketchup::Plugin::Export::AssetReference ReadFrom(Sketchup::SketchupApi::IComponentDefinition&) override
    {
        return {};
    }
};

class NoStoredMaterials final : public Sketchup::Plugin::Export::ISketchupMaterialAttributeReader {
public:
    std::unique_ptr<Sketchup::Plugin::Export::SketchupMaterial> ReadFrom(Sketchup::SketchupApi::IMaterial&) override
    {
        return nullptr;
    }
};

class IdentityEditTransforms final : public Sketchup::Plugin::Export::IEditTransformCache {
public:
    glm::dmat4 GetEditTransform(const Sketchup::SketchupApi::IComponentDefinition*) const override
    {
        return glm::dmat4(1.0);
    }
};

} // namespace Vistrel::ExportTesting
