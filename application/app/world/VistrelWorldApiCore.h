#pragma once

// The world interface as the application carries it out: the plug-in's world records become
// renderer calls through the converted records. A model from the asset catalogue arrives by its
// asset's identifier: its glTF file is fetched through the asset provider and the model made
// from it; instances of such a model wait for it and are turned from the asset's frame into the
// world's; those made after the host's update has been committed (the asset's file came later)
// are committed on their own, or with the end of the host's update that is open then. The
// asset loads that fail are shown as one warning once the instances an update waits for have
// settled. Main thread only; what the world interface remembers of the models (which came from
// assets, the waiting instances, the failed loads) is the process's and is forgotten only by
// ClearWorld. While a model loads into an empty world (the first update after
// the start or after ClearWorld, until the renderer shows it), the loading handler is told.

#include <functional>
#include <memory>

#include "world/VistrelWorldApiCoreBase.h"

class IVistrel;
struct ModelInstanceParams;

class VistrelWorldApiCore final : public VistrelWorldApiCoreBase {
    Q_OBJECT
public:
    explicit VistrelWorldApiCore(std::shared_ptr<IVistrel> renderer)
        : m_renderer(std::move(renderer))
    {
    }

    // Called on the main thread with true when a model starts to load into an empty world and
    // with false once the renderer draws it (or the world is cleared).
    static void SetLoadingHandler(std::function<void(bool loading)> handler);
    // Whether a model is loading into an empty world now (main thread).
    static bool IsLoading();

    void BeginUpdateWorld() override;
    void EndUpdateWorld() override;
    void UpdateWorld() override;
    void ClearWorld() override;
    void CreateModelFromAssetFile(CreateModelFromAssetFileData const& data) override;
    void CreateModelFromGeometry(CreateModelFromGeometryData const& data) override;
    void RemoveModel(RemoveModelData const& data) override;
    void AddModelInstance(AddModelInstanceData const& data) override;
    void RemoveModelInstance(RemoveModelInstanceData const& data) override;
    void AddMaterial(AddMaterialData const& data) override;
    void RemoveMaterial(RemoveMaterialData const& data) override;
    void AddLight(AddLightData const& data) override;
    void RemoveLight(RemoveLightData const& data) override;
    // Does nothing: the application's main thread never waits for the renderer's frames on the
    // plug-in's behalf (only the task's receive line is written).
    void WaitForNumFramesRendered(unsigned long long const& count) override;

    // An asset instance's rotation and scale from the asset's frame (metres, y up) into the
    // world's (inches, z up); the translation stays.
    static void toWorldFrame(::ModelInstanceParams& params);

private:
    std::shared_ptr<IVistrel> m_renderer;
};
