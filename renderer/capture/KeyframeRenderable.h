#pragma once

// The camera model that stands for one key frame of the drawn video path: a small camera body
// with its lens looking along -Z (placed by the key frame's pose), highlighted green under the
// mouse, and faded out (by its owner, each frame) as the viewer comes closer than its bounding
// sphere, so that standing on a key frame does not fill the view with its model. A click hands
// the clicked point on. Render thread only.

#include "rl/auxrenderables/AuxMaterial.h"
#include "rl/auxrenderables/AuxRenderable.h"

#include <functional>
#include <memory>
#include <vector>

namespace vistrel::renderer::capture {

// The colour highlighted key-frame cameras take.
inline constexpr float HIGHLIGHT_COLOR_OVERWRITE[4] = {0.0f, 0.75f, 0.1f, 1.0f};

// Copies of the materials in the highlight colour, glowing with a fifth of that colour.
std::vector<rl::auxrenderables::AuxMaterial>
createHighlightMaterials(const std::vector<rl::auxrenderables::AuxMaterial>& materials);

class KeyframeRenderable : public rl::auxrenderables::AuxRenderable {
public:
    // The model's data, shared by every key frame's camera: a body and a lens, one index group
    // each, with their default materials; it fits inside the bounding sphere.
    static std::shared_ptr<rl::auxrenderables::AuxRenderableData> createCameraModel();

    // On the model's data, made with its default materials
    // (`AuxRenderablesManager::InstantiateWithDefaultMaterials`), which `initialize` turns into
    // its drawn ones.
    explicit KeyframeRenderable(rl::auxrenderables::AuxRenderableDataPtr model);
    ~KeyframeRenderable() override;

    // The main materials glow at 0.4 of their colour and blend; the highlight materials are made
    // from them; the transparencies start at 1.
    void initialize() override;
    const rl::auxrenderables::AuxMaterial& getHighlightMaterialForIndexgroup(size_t group) const override;

    void resetTransparency() { setTransparency(1.0f); }
    void setTransparency(float opacity);
    // The opacities for a viewer `distance` away: none at 0.6 and nearer, full from 0.9 on.
    void adjustTransparency(float distance);
    static constexpr float getBoundingSphereRadius() noexcept { return 0.6f; }
    // The fading close up by distance: 0 within the bounding sphere, 1 from half a radius
    // beyond it.
    static float closeUpOpacity(float distance) noexcept;

    void onClick(const glm::vec3& position) override;
    void setClickAction(std::function<void(const glm::vec3&)> click) { m_click = std::move(click); }

private:
    std::vector<rl::auxrenderables::AuxMaterial> m_highlightMaterials;
    std::vector<float> m_transparencies;
    std::function<void(const glm::vec3&)> m_click;
};

} // namespace vistrel::renderer::capture
