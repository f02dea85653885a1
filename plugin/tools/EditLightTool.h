#pragma once

// Moves the edited light in the host's view: it joins the host's tool stack when the edited light
// provider's tool flag turns on (with a light to edit). A click picks the point to move from, the
// mouse drags the light along live in the render window, a second click puts it down and saves it
// as one undoable step. Escape drops a move in progress, or else leaves the tool; leaving the
// tool clears the provider's flag (which saves what is pending). Main thread only.

#include "EditedLightProvider.h"

#include "api/IInputPoint.h"
#include "api/IModel.h"
#include "api/ITool.h"
#include "callbacks/RubyProxy.h"

#include <glm/mat4x4.hpp>

#include <memory>
#include <optional>

namespace Vistrel::Sketchup::Plugin::CustomLights {

class EditLightTool final : public SketchupApi::RubyImpl::RubyProxy<SketchupApi::ITool> {
public:
    EditLightTool(std::shared_ptr<SketchupApi::IModel> model, std::shared_ptr<SketchupApi::IInputPoint> input,
                  EditedLightProvider& provider);
    ~EditLightTool();
    EditLightTool(const EditLightTool&) = delete;
    EditLightTool& operator=(const EditLightTool&) = delete;

    bool OnStack() const { return m_onStack; }

    void Activate() override {}
    void Deactivate(SketchupApi::IView& view) override;
    std::unique_ptr<SketchupApi::Bounds> GetExtents() override { return nullptr; }
    void Draw(SketchupApi::IView&) override {}
    void OnCancel(SketchupApi::CancelReason reason, SketchupApi::IView& view) override;
    void OnKeyDown(SketchupApi::Forms::Keys, int, int, SketchupApi::IView&) override {}
    void OnKeyUp(SketchupApi::Forms::Keys, int, int, SketchupApi::IView&) override {}
    void OnLeftButtonDown(int flags, int x, int y, SketchupApi::IView& view) override;
    void OnLeftButtonUp(int, int, int, SketchupApi::IView&) override {}
    void OnMouseMove(int flags, int x, int y, SketchupApi::IView& view) override;

private:
    // The placement moved by what the mouse has travelled since the first click; none without a pick.
    std::optional<glm::dmat4> moved(int x, int y, SketchupApi::IView& view);

    std::shared_ptr<SketchupApi::IModel> m_model;
    std::shared_ptr<SketchupApi::IInputPoint> m_input;
    EditedLightProvider& m_provider;
    bool m_onStack = false;
    std::optional<glm::dvec3> m_from;
    glm::dmat4 m_start{1.0};
    XSystem::PropertyChangedEventHandler<EditedLightProviderProperties>::Listener m_listener;
};

} // namespace Vistrel::Sketchup::Plugin::CustomLights
