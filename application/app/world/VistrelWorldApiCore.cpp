#include "world/VistrelWorldApiCore.h"

#include <QDebug>

#include "Vistrel.h"
#include "api/Api.h"
#include "logging/Log.h"
#include "world/ModelAPIConvertions.h"

using namespace Vistrel;
namespace Convert = Vistrel::ModelAPIConvertions;

namespace {

// An update call through the bridge: a failure is logged, the sequence goes on.
template <class F, class... Args>
void updateCall(char const* name, F& function, Args&&... args)
{
    Api::CheckNoThrow(name, function, std::forward<Args>(args)...);
}

void logResult(char const* what, VistrelResult result)
{
    qDebug() << what << toString(result);
}

// Called on the render thread when the renderer has switched to the committed update: the
// frame being drawn is the first to show it. A line the caller can wait on.
void worldSwitchedIn(int result)
{
    if (result == 0) {
        Log::Information("World update switched in");
    }
}

} // namespace

void VistrelWorldApiCore::BeginUpdateWorld()
{
    if (!Api::IsInitialized()) {
        Log::Error("BeginUpdateWorld called before main view is created");
    }
    updateCall("Vistrel_BeginUpdateWorld", Vistrel_BeginUpdateWorld);
}

void VistrelWorldApiCore::EndUpdateWorld()
{
    updateCall("Vistrel_EndUpdateWorld", Vistrel_EndUpdateWorld);
    // A line the caller can wait on: the host's changes have reached the renderer.
    Log::Information("World update ended");
}

void VistrelWorldApiCore::UpdateWorld()
{
    updateCall("Vistrel_UpdateWorld", Vistrel_UpdateWorld, &worldSwitchedIn);
}

void VistrelWorldApiCore::ClearWorld()
{
    updateCall("Vistrel_ClearWorld", Vistrel_ClearWorld);
}

void VistrelWorldApiCore::CreateModelFromAssetFile(CreateModelFromAssetFileData const& data)
{
    // The asset catalogue is not part of this application: the model cannot be fetched.
    Log::Warning("Asset not found: {}", data.assetGuid);
}

void VistrelWorldApiCore::CreateModelFromGeometry(CreateModelFromGeometryData const& data)
{
    Convert::ModelGeometryParamsData converted;
    Convert::convert(data, converted);
    logResult("CreateModelFromGeometry Result: ",
              Vistrel_CreateModelFromGeometry(m_renderer.get(), Convert::convertId(converted.id), &converted.params));
}

void VistrelWorldApiCore::RemoveModel(RemoveModelData const& data)
{
    logResult("RemoveModel Result: ",
              Vistrel_RemoveModel(m_renderer.get(), Convert::convertId(Convert::convertId(data.modelId))));
}

void VistrelWorldApiCore::AddModelInstance(AddModelInstanceData const& data)
{
    ::ModelInstanceParams const params = Convert::convert(data);
    VistrelResult const result =
        Vistrel_AddModelInstance(m_renderer.get(), Convert::convertId(Convert::convertId(data.modelId)),
                                 Convert::convertId(Convert::convertId(data.instanceId)), &params);
    Api::CheckResult_NoThrow(result, "Vistrel_AddModelInstance");
}

void VistrelWorldApiCore::RemoveModelInstance(RemoveModelInstanceData const& data)
{
    logResult("RemoveModelInstance Result: ",
              Vistrel_RemoveModelInstance(m_renderer.get(), Convert::convertId(Convert::convertId(data.modelId)),
                                          Convert::convertId(Convert::convertId(data.instanceId))));
}

void VistrelWorldApiCore::AddMaterial(AddMaterialData const& data)
{
    Convert::MaterialParamsData converted;
    Convert::convert(data, converted);
    logResult("AddMaterial Result: ", Vistrel_AddMaterial(m_renderer.get(), Convert::convertId(data.id),
                                                          &converted.material, &converted.textures));
}

void VistrelWorldApiCore::RemoveMaterial(RemoveMaterialData const& data)
{
    logResult("RemoveMaterial Result: ", Vistrel_RemoveMaterial(m_renderer.get(), Convert::convertId(data.id)));
}

void VistrelWorldApiCore::AddLight(AddLightData const& data)
{
    Convert::LightParamsData converted;
    Convert::convert(data, converted);
    VistrelResult const result =
        Vistrel_AddLight(m_renderer.get(), Convert::convertId(data.lightVistrelId), &converted.light);
    logResult("AddLight Result: ", result);
    if (result != OK) {
        char error[1024] = {};
        Vistrel_GetLastError(m_renderer.get(), error, sizeof error);
        qDebug() << "AddLight error: " << error;
    }
}

void VistrelWorldApiCore::RemoveLight(RemoveLightData const& data)
{
    logResult("RemoveLight Result: ", Vistrel_RemoveLight(m_renderer.get(), Convert::convertId(data.lightVistrelId)));
}
