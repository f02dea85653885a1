#pragma once

// Decides from one host model's selection and open edit path which light is edited: exactly one
// selected component instance whose definition holds a light; opening a light component for
// editing closes it again, selects it and starts moving it. After each committed, undone or
// redone host operation the edited light is read again. Main thread only.

#include "IEditedLightProvider.h"

#include "api/IModel.h"
#include "api/ObserverInterfaces.h"
#include "callbacks/RubyProxy.h"

namespace Vistrel {
class ILogger;
}

namespace Vistrel::Sketchup::Plugin::Export {
class SketchupLightAttributesSerializer;
}

namespace Vistrel::Sketchup::Plugin::CustomLights {

class CustomObjectSelectionObserver final : public SketchupApi::RubyImpl::RubyProxy<SketchupApi::ISelectionObserver>,
                                            public SketchupApi::RubyImpl::RubyProxy<SketchupApi::IModelObserver> {
public:
    using SelectionPtr = std::shared_ptr<SketchupApi::ISelection>;
    using EntityPtr = std::shared_ptr<SketchupApi::IEntity>;
    using ModelPtr = std::shared_ptr<SketchupApi::IModel>;

    CustomObjectSelectionObserver(ModelPtr model, const Export::SketchupLightAttributesSerializer& lights,
                                  ILogger& logger, IEditedLightProvider& provider);
    ~CustomObjectSelectionObserver();

    void UpdateSelectedLightOrSound(const SelectionPtr& selection, bool force);

    void OnSelectionAdded(SelectionPtr selection, EntityPtr) override;
    void OnSelectionBulkChange(SelectionPtr selection) override;
    void OnSelectionCleared(SelectionPtr selection) override;
    void OnSelectionRemoved(SelectionPtr selection, EntityPtr) override;

    void OnActivePathChanged(ModelPtr model) override;
    void OnPreSaveModel(ModelPtr) override {}
    void OnPostSaveModel(ModelPtr) override {}
    void OnTransactionAbort(ModelPtr) override {}
    void OnTransactionCommit(ModelPtr) override { m_provider.Reload(); }
    void OnTransactionEmpty(ModelPtr) override {}
    void OnTransactionRedo(ModelPtr) override { m_provider.Reload(); }
    void OnTransactionStart(ModelPtr) override {}
    void OnTransactionUndo(ModelPtr) override { m_provider.Reload(); }

private:
    // The instance when it is a component whose definition holds a light, else none.
    std::shared_ptr<SketchupApi::IComponentInstance> lightInstance(const EntityPtr& entity) const;

    ModelPtr m_model;
    const Export::SketchupLightAttributesSerializer& m_lights;
    ILogger& m_logger;
    IEditedLightProvider& m_provider;
};

} // namespace Vistrel::Sketchup::Plugin::CustomLights
