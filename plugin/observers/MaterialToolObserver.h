#pragma once

// The material editor's source of the host model's current material (the one the paint tool
// applies): picking another one raises MaterialLoaded at once; a change or removal of the
// current material during a host operation raises it again, as a refresh, when the operation is
// committed, undone or redone; so does the model becoming the active one. Main thread only.

#include "IMaterialSource.h"

#include "api/IModel.h"
#include "api/ISketchup.h"
#include "api/ObserverInterfaces.h"
#include "callbacks/RubyProxy.h"

namespace Vistrel::Sketchup::Plugin::Observers {

class MaterialToolObserver final : public SketchupApi::RubyImpl::RubyProxy<SketchupApi::IMaterialsObserver>,
                                   public SketchupApi::RubyImpl::RubyProxy<SketchupApi::IModelObserver>,
                                   public CustomMaterials::IMaterialSource {
public:
    using MaterialPtr = std::shared_ptr<SketchupApi::IMaterial>;

    // Observes the model's materials and operations, the host's active model when none is given.
    explicit MaterialToolObserver(SketchupApi::ISketchup& host, std::shared_ptr<SketchupApi::IModel> model = nullptr);
    ~MaterialToolObserver() override;

    void SetActiveModel(bool active);
    MaterialPtr GetCurrentMaterial() override;
    void RaiseMaterialLoaded(MaterialPtr material, bool isRefresh);

    void OnMaterialAdd(MaterialPtr) override {}
    void OnMaterialChange(MaterialPtr material) override;
    void OnMaterialRemove(MaterialPtr material) override;
    void OnMaterialUndoRedo(MaterialPtr material) override { OnMaterialChange(std::move(material)); }
    void OnMaterialSetCurrent(MaterialPtr material) override { RaiseMaterialLoaded(std::move(material), false); }

    void OnActivePathChanged(std::shared_ptr<SketchupApi::IModel>) override {}
    void OnPreSaveModel(std::shared_ptr<SketchupApi::IModel>) override {}
    void OnPostSaveModel(std::shared_ptr<SketchupApi::IModel>) override {}
    void OnTransactionAbort(std::shared_ptr<SketchupApi::IModel>) override {}
    void OnTransactionCommit(std::shared_ptr<SketchupApi::IModel> model) override { refreshIfPending(model); }
    void OnTransactionEmpty(std::shared_ptr<SketchupApi::IModel>) override {}
    void OnTransactionRedo(std::shared_ptr<SketchupApi::IModel> model) override { refreshIfPending(model); }
    void OnTransactionStart(std::shared_ptr<SketchupApi::IModel>) override { m_reloadPending = false; }
    void OnTransactionUndo(std::shared_ptr<SketchupApi::IModel> model) override { refreshIfPending(model); }

private:
    static MaterialPtr currentOf(const std::shared_ptr<SketchupApi::IModel>& model);
    void refreshIfPending(const std::shared_ptr<SketchupApi::IModel>& model);

    SketchupApi::ISketchup& m_host;
    std::shared_ptr<SketchupApi::IModel> m_model;
    bool m_reloadPending = false;
};

} // namespace Vistrel::Sketchup::Plugin::Observers
