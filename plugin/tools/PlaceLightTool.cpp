#include "PlaceLightTool.h"

#include "api/IBehavior.h"
#include "api/IComponentDefinition.h"
#include "api/IComponentInstance.h"
#include "api/IEntities.h"
#include "api/IModel.h"
#include "api/ISelection.h"
#include "api/ISketchup.h"
#include "lights/SketchupLightAttributesSerializer.h"
#include "localization/Localization.h"
#include "log/ILogger.h"

#include <stdexcept>

namespace Vistrel::Sketchup::Plugin::Tools {

namespace {

// Every scale handle of the host's scale tool.
constexpr SketchupApi::ScaleMask NoScaleHandles = 127;

} // namespace

PlaceLightTool::PlaceLightTool(SketchupApi::ISketchup& host, ILogger& log,
                               const Export::SketchupLightAttributesSerializer& lights,
                               CustomLights::IEditedLightProvider& edited,
                               const CustomLights::LightProxyGenerator& proxies,
                               std::shared_ptr<ILightToolStrategy> kind)
    : ToolBase(host, log)
    , provider(edited)
    , serializer(lights)
    , proxyGenerator(proxies)
    , strategy(std::move(kind))
{
    actions = strategy->CreatePlacementTools();
    for (std::size_t i = 0; i < actions.size(); ++i) {
        auto& handler = chainHandlers.emplace_back();
        if (i + 1 < actions.size()) {
            handler = [this, next = actions[i + 1]](XSystem::EventArgs&) { ActivateAction(next); };
        } else {
            handler = [this](XSystem::EventArgs&) { OnFinished(); };
        }
        actions[i]->Finished.AddListener(&handler);
    }
    if (!actions.empty()) {
        ActivateAction(actions.front());
    }
}

PlaceLightTool::~PlaceLightTool()
{
    auto handler = chainHandlers.begin();
    for (const auto& action : actions) {
        action->Finished.RemoveListener(&*handler++);
    }
}

std::unique_ptr<BoundingBox> PlaceLightTool::GetExtentsCore()
{
    return strategy->GetExtents();
}

void PlaceLightTool::DrawCore(SketchupApi::IView& view)
{
    strategy->Draw(view);
}

void PlaceLightTool::CancelDuringActiveAction()
{
    if (const auto model = sketchup.ActiveModel()) {
        model->PopTool();
    }
}

void PlaceLightTool::OnFinished()
{
    const auto model = sketchup.ActiveModel();
    if (!model) {
        return;
    }
    model->PopTool();
    if (!model->StartOperation(Localization::SketchUp::Objects_Lights_PlaceUndoStep_Name(), false)) {
        throw std::runtime_error("Could not start operation");
    }
    std::shared_ptr<SketchupApi::IComponentInstance> instance;
    try {
        const auto definition = model->CreateDefinition(strategy->NameForDefinition());
        definition->Behavior()->SetNoScaleMask(NoScaleHandles);
        const auto light = strategy->LightData();
        serializer.WriteTo(*definition, light);
        const auto mesh = proxyGenerator.CreateProxy(*light);
        definition->Entities()->ClearAndAddFaces(mesh.vertices, mesh.triangles);
        instance = model->CreateInstance(definition, strategy->Model()->GetCurrentTransformation());
        model->CommitOperation();
    } catch (...) {
        // Nothing half made stays in the host.
        model->AbortOperation();
        throw;
    }
    logger.Log(LogLevel::Info, "Placed light " + std::to_string(instance->Id()));
    model->Selection()->Set(instance);
    provider.SetEditedLight(instance, false);
    provider.SetIsToolActive(true);
}

} // namespace Vistrel::Sketchup::Plugin::Tools
