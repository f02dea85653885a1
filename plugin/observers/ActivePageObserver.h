#pragma once

// Follows the host's page transitions of its model while it is the host's active model (the
// host reports every model's transitions to every observer): at the first frame towards a page,
// the page's hidden objects and layers are applied to the exported world and sent as one
// difference; when the transition ends, the page becomes the active view of the scene observer.
// Main thread only.

#include "scenes/SceneObserver.h"

#include "api/ISketchup.h"
#include "api/ObserverInterfaces.h"
#include "callbacks/RubyProxy.h"
#include "log/ILogger.h"
#include "transactions/SketchupTransactionExecutor.h"
#include "transfer/IVistrelView.h"
#include "tree/IModifyableMaterialsCollection.h"
#include "tree/IModifyableWorldTree.h"

#include <cstdint>

namespace Vistrel::Sketchup::Plugin::Observers {

class ActivePageObserver final : public SketchupApi::RubyImpl::RubyProxy<SketchupApi::IFrameChangeObserver> {
public:
    ActivePageObserver(SketchupApi::ISketchup& host, ILogger& logger, Export::SketchupTransactionExecutor& executor,
                       WorldExport::IModifyableWorldTree& tree, WorldTransfer::IVistrelView& view,
                       WorldExport::IModifyableMaterialsCollection& materials, SceneObserver& scenes,
                       std::shared_ptr<SketchupApi::IModel> model);

    void OnFrameChange(const SketchupApi::IPage& page, double progress) override;
    void ApplyHiddenEntitiesAndLayers(const SketchupApi::IPage& page);

private:
    SketchupApi::ISketchup& m_host;
    ILogger& m_logger;
    Export::SketchupTransactionExecutor& m_executor;
    WorldExport::IModifyableWorldTree& m_tree;
    WorldTransfer::IVistrelView& m_view;
    WorldExport::IModifyableMaterialsCollection& m_materials;
    SceneObserver& m_scenes;
    std::shared_ptr<SketchupApi::IModel> m_model;
    std::int64_t m_lastPage = 0;
};

} // namespace Vistrel::Sketchup::Plugin::Observers
