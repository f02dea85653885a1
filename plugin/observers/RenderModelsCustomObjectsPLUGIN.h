#pragma once

// The objects panel's requests as the set of rendered models receives them: handed to the host's
// active model's custom-objects handler, whether or not it is the rendered one; dropped without one.

#include "Include/Shared/Link/IPlugin.h"

namespace Vistrel::Sketchup::Plugin::Observers {

class RenderModels;

class RenderModelsCustomObjectsPLUGIN final : public CustomObjects::ICustomObjectsPLUGIN {
public:
    explicit RenderModelsCustomObjectsPLUGIN(RenderModels& models)
        : m_models(models)
    {
    }

    void create(const CustomObjects::CustomObject::Type& type) override;
    void update(const CustomObjects::CustomObject& object) override;
    void beginUpdate() override;
    void endUpdate() override;
    void move() override;

private:
    RenderModels& m_models;
};

} // namespace Vistrel::Sketchup::Plugin::Observers
