#include "EditLightTool.h"

namespace Vistrel::Sketchup::Plugin::CustomLights {

EditLightTool::EditLightTool(std::shared_ptr<SketchupApi::IModel> model,
                             std::shared_ptr<SketchupApi::IInputPoint> input, EditedLightProvider& provider)
    : m_model(std::move(model))
    , m_input(std::move(input))
    , m_provider(provider)
{
    m_listener = [this](const XSystem::PropertyChangedEventArgs<EditedLightProviderProperties>& args) {
        if (args.Property == EditedLightProviderProperties::IsToolActive && m_provider.IsToolActive() && !m_onStack
            && m_provider.EditedLight() && m_model && m_model->Valid()) {
            m_onStack = true;
            m_model->PushTool(*this);
        }
    };
    m_provider.PropertyChanged.AddListener(&m_listener);
}

EditLightTool::~EditLightTool()
{
    m_provider.PropertyChanged.RemoveListener(&m_listener);
}

void EditLightTool::Deactivate(SketchupApi::IView&)
{
    m_onStack = false;
    if (m_from) {
        m_from.reset();
        m_provider.SetTransformation(m_start);
    }
    m_provider.SetIsToolActive(false);
}

void EditLightTool::OnCancel(SketchupApi::CancelReason, SketchupApi::IView&)
{
    if (m_from) {
        m_from.reset();
        m_provider.SetTransformation(m_start);
        return;
    }
    if (m_onStack) {
        m_model->PopTool();
    }
}

std::optional<glm::dmat4> EditLightTool::moved(int x, int y, SketchupApi::IView& view)
{
    if (!m_from || !m_input->Pick(view, x, y, nullptr) || !m_input->IsValid()) {
        return std::nullopt;
    }
    glm::dmat4 placement = m_start;
    placement[3] += glm::dvec4(m_input->Position() - *m_from, 0.0);
    return placement;
}

void EditLightTool::OnLeftButtonDown(int, int x, int y, SketchupApi::IView& view)
{
    if (!m_provider.EditedLight()) {
        return;
    }
    if (!m_from) {
        if (m_input->Pick(view, x, y, nullptr) && m_input->IsValid()) {
            m_from = m_input->Position();
            m_start = m_provider.Transformation();
        }
        return;
    }
    if (const auto placement = moved(x, y, view)) {
        m_from.reset();
        m_provider.SetTransformation(*placement);
        m_provider.Save();
    }
}

void EditLightTool::OnMouseMove(int, int x, int y, SketchupApi::IView& view)
{
    if (const auto placement = moved(x, y, view)) {
        m_provider.SetTransformation(*placement);
    }
}

} // namespace Vistrel::Sketchup::Plugin::CustomLights
