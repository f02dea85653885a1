#pragma once

// Edits the light that the edited light provider holds with the handles of its kind: it joins
// the host's tool stack when the provider's tool flag turns on, every drag shows live through the
// provider, and a finished drag saves the light as one undoable step. Escape during a drag
// restores the light from the host, else leaves the tool; leaving clears the provider's flag. A
// click beside the handles on another light selects it. Main thread only.

#include "EditLightToolStrategyFactory.h"
#include "EditedLightProvider.h"
#include "ToolBase.h"

#include "events/PropertyChangedEventHandler.h"

#include <memory>

namespace Vistrel::Sketchup::SketchupApi {
class IComponentInstance;
}

namespace Vistrel::Sketchup::Plugin::Tools {

class EditLightTool final : public ToolBase {
public:
    EditLightTool(SketchupApi::ISketchup& sketchup, const Export::SketchupLightAttributesSerializer& serializer,
                  CustomLights::EditedLightProvider& provider, ILogger& logger,
                  const EditLightToolStrategyFactory& strategyFactory);
    ~EditLightTool();

    // Whether the tool is on the host's tool stack.
    bool OnStack() const { return m_onStack; }
    const std::shared_ptr<ILightToolStrategy>& Strategy() const { return strategy; }

    void InitializeFromInstance(const std::shared_ptr<SketchupApi::IComponentInstance>& instance);

protected:
    void ActivateCore() override;
    void DeactivateCore(SketchupApi::IView& view) override;
    std::unique_ptr<BoundingBox> GetExtentsCore() override;
    void DrawCore(SketchupApi::IView& view) override;
    void SetInProgress(bool inProgress) override;
    void RestoreAfterUndo() override;
    void RestoreSnapshot() override;
    void SendModelChanges() override;
    void OnLeftButtonDownFallback(int flags, int x, int y, SketchupApi::IView& view) override;

private:
    void EditedLightProviderOnPropertyChanged(CustomLights::EditedLightProviderProperties property);

    const Export::SketchupLightAttributesSerializer& serializer;
    CustomLights::EditedLightProvider& provider;
    const EditLightToolStrategyFactory& strategyFactory;
    std::shared_ptr<ILightToolStrategy> strategy;
    XSystem::PropertyChangedEventHandler<CustomLights::EditedLightProviderProperties>::Listener
        onProviderPropertyChanged;
    XSystem::EventHandler<XSystem::EventArgs>::Listener onEditActionFinished;
    bool m_onStack = false;
};

} // namespace Vistrel::Sketchup::Plugin::Tools
