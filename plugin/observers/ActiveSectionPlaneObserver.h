#pragma once

// The host's active section plane as the renderer cuts with it: while the host shows section
// cuts, the plane of the model in renderer axes and metres, else none. Reread after every host
// operation, undo and redo, view change and rendering-options change, and whenever live
// updates change; a change raises PropertyChanged (the rendered model sends it). Nothing is read
// while live updates are off, unless section-plane changes are let through. Main thread only.

#include "api/IModel.h"
#include "api/ISketchup.h"
#include "api/ObserverInterfaces.h"
#include "callbacks/RubyProxy.h"
#include "events/ObservableObject.h"
#include "events/ScopedListener.h"
#include "log/ILogger.h"
#include "state/ILiveUpdatesState.h"

#include <array>
#include <memory>
#include <optional>

namespace Vistrel::Sketchup::Plugin::Observers {

enum class ActiveSectionPlaneObserverProperties : int { ActiveSectionPlane = 0 };

class ActiveSectionPlaneObserver final
    : public ObservableObject<ActiveSectionPlaneObserverProperties>,
      public SketchupApi::RubyImpl::RubyProxy<SketchupApi::IModelObserver>,
      public SketchupApi::RubyImpl::RubyProxy<SketchupApi::IViewObserver>,
      public SketchupApi::RubyImpl::RubyProxy<SketchupApi::IRenderingOptionsObserver> {
public:
    using Plane = std::optional<std::array<double, 4>>;

    // Attaches to the model, the host's active model when none is given.
    ActiveSectionPlaneObserver(SketchupApi::ISketchup& host, ILogger& logger,
                               WorldTransfer::ILiveUpdatesState& liveUpdates,
                               std::shared_ptr<SketchupApi::IModel> model = nullptr);
    ~ActiveSectionPlaneObserver() override;

    // With attach, observes the model, its active view and its rendering options.
    void ActivateModel(std::shared_ptr<SketchupApi::IModel> model, bool attach);
    void OnActivateModel(std::shared_ptr<SketchupApi::IModel> model) { ActivateModel(std::move(model), false); }
    void UpdateSectionPlane();
    void SetActiveSectionPlane(const Plane& plane);
    const Plane& ActiveSectionPlane() const { return m_plane; }

    void OnActivePathChanged(std::shared_ptr<SketchupApi::IModel>) override {}
    void OnPreSaveModel(std::shared_ptr<SketchupApi::IModel>) override {}
    void OnPostSaveModel(std::shared_ptr<SketchupApi::IModel>) override {}
    void OnTransactionAbort(std::shared_ptr<SketchupApi::IModel>) override {}
    void OnTransactionCommit(std::shared_ptr<SketchupApi::IModel>) override { UpdateSectionPlane(); }
    void OnTransactionEmpty(std::shared_ptr<SketchupApi::IModel>) override {}
    void OnTransactionRedo(std::shared_ptr<SketchupApi::IModel>) override { UpdateSectionPlane(); }
    void OnTransactionStart(std::shared_ptr<SketchupApi::IModel>) override {}
    void OnTransactionUndo(std::shared_ptr<SketchupApi::IModel>) override { UpdateSectionPlane(); }
    void OnViewChanged(const SketchupApi::IView&) override { UpdateSectionPlane(); }
    void OnRenderingOptionsChanged(const SketchupApi::IRenderingOptions&) override { UpdateSectionPlane(); }

private:
    void detach();

    SketchupApi::ISketchup& m_host;
    ILogger& m_logger;
    WorldTransfer::ILiveUpdatesState& m_liveUpdates;
    Plane m_plane;
    std::shared_ptr<SketchupApi::IModel> m_model;
    std::shared_ptr<SketchupApi::IRenderingOptions> m_attachedOptions;
    std::shared_ptr<SketchupApi::IModel> m_attachedModel;
    XSystem::ScopedListener<XSystem::PropertyChangedEventHandler<WorldTransfer::ILiveUpdatesStateProperties>>
        m_liveUpdatesListener;
};

} // namespace Vistrel::Sketchup::Plugin::Observers
