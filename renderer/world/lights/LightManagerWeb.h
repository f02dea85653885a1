#pragma once

// The light manager of the web-quality renderer: the shared manager with the web data manager
// for each light type. It takes its lights as a list when the renderer loads a world and keeps
// the flags of the light volumes that reach the camera's near plane up to date while the camera
// moves or turns.
//
// Render thread only.

#include "world/lights/LightDataManagerWeb.h"
#include "world/lights/LightManagerBase.h"

#include <memory>
#include <vector>

namespace vistrel::renderer::world {

class LightManagerWeb : public LightManagerBase {
public:
    // A camera counts as moved beyond this distance or as turned beyond this angle (3 degrees)
    // about any of its Euler axes.
    static constexpr float CAMERA_MOVE_TOLERANCE = 0.0001f;
    static constexpr float CAMERA_TURN_TOLERANCE = 0.05235988f;

    LightManagerWeb(const CVarRegistry& cvars, FilesystemBase& filesystem);
    ~LightManagerWeb() override;

    bool initialize(rhi::RenderExecutor* executor, const rhi::GPUResourceAllocatorPtr& allocator) override;
    // Adds every light of the list; empty entries are skipped.
    void updateLights(const std::vector<std::shared_ptr<Light>>& lights);
    // Empties the data managers; the known lights stay listed.
    void removeAll();
    // The list becomes the whole set of lights: one not in it is no longer known, so neither
    // drawn nor held in the lights' bounding box.
    void replaceLights(const std::vector<std::shared_ptr<Light>>& lights);
    LightDataManagerWeb* getLightDataManager(LightType type) const;

    // When lights changed (or forced): upload, bounding box, ranking and near-plane flags.
    void updateData(bool force, bool adjustRadii) override;
    using LightManagerBase::updateCamera;
    // Retests the near-plane flags when the camera moved or turned, then re-ranks.
    void updateCamera(const Frustum& camera) override;
    void updateBoundingBox() override;
    const Frustum& getIntersectionCamera() const noexcept { return m_intersectionCamera; }
};

} // namespace vistrel::renderer::world
