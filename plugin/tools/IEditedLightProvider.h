#pragma once

// The one light of a host model that is being edited, as the placement tools and the host
// selection see it: the light's instance, data and placement, and its three flags. Main thread
// only.

#include "lights/SketchupLight.h"

#include <glm/mat4x4.hpp>

#include <memory>

namespace Vistrel::Sketchup::SketchupApi {
class IComponentInstance;
}

namespace Vistrel::Sketchup::Plugin::CustomLights {

class IEditedLightProvider {
public:
    using InstancePtr = std::shared_ptr<SketchupApi::IComponentInstance>;
    using LightPtr = std::shared_ptr<Export::SketchupLight>;

    virtual InstancePtr EditedLight() const = 0;
    virtual void SetEditedLight(InstancePtr instance, bool force) = 0;
    virtual bool IsToolActive() const = 0;
    virtual void SetIsToolActive(bool active) = 0;
    virtual bool HasUnsavedChanges() const = 0;
    virtual void SetHasUnsavedChanges(bool unsaved) = 0;
    virtual bool ChangeInProgress() const = 0;
    virtual void SetChangeInProgress(bool inProgress) = 0;
    virtual LightPtr LightData() const = 0;
    virtual void SetLightData(LightPtr light, bool fromApplication) = 0;
    virtual glm::dmat4 Transformation() const = 0;
    virtual void SetTransformation(const glm::dmat4& transformation) = 0;
    virtual void Change(LightPtr light, const glm::dmat4& transformation) = 0;
    virtual void Reload() = 0;
    virtual void Save() = 0;

protected:
    // Its owner holds the provider itself.
    ~IEditedLightProvider() = default;
};

} // namespace Vistrel::Sketchup::Plugin::CustomLights
