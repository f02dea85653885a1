#pragma once

// The icon of one annotation: a camera-facing marker standing on the annotation's position,
// tinted with its colour, half transparent, more opaque under the mouse and opaque while
// selected. Its on-screen size is kept within limits (a distant icon stays readable) and it
// fades out as the camera comes very close. A click toggles its selection; a click elsewhere
// ends it. Render thread only.

#include "rl/auxrenderables/BillboardAuxRenderable.h"

#include <glm/vec2.hpp>

namespace vistrel::renderer::rl::auxrenderables {

class AnnotationIcon : public BillboardAuxRenderable {
public:
    static constexpr float IconSize = 0.8075f;
    // The quad's offset: the icon stands on its position and turns about it.
    static constexpr glm::vec3 ROTATION_CENTER_OFFSET{0.0f, 0.5f, 0.0f};

    AnnotationIcon(const std::shared_ptr<rhi::Texture2D>& texture, const Color& color,
                   const glm::vec2& screenSizeLimits);
    ~AnnotationIcon() override;

    bool getIsFocused() const noexcept { return focused; }
    // Its main material in place of the picture's.
    void initialize() override;

    // Only when the mouse has just come over it: hover is reported once per entry.
    void onMouseOver(const glm::vec3& position, bool changed) override;
    void onClick(const glm::vec3& position) override;
    void onMissedClick() override;
    void updateBasedOnCamera(const world::Camera& camera) override;
    const AuxMaterial& getMainMaterialForIndexgroup(size_t group) const override;
    const AuxMaterial& getHighlightMaterialForIndexgroup(size_t group) const override;

    lsignal::signal<void()> focusedSignal;
    lsignal::signal<void()> unfocusedSignal;

private:
    AuxMaterial mainMaterial;
    AuxMaterial highlightMaterial;
    AuxMaterial focusedMaterial;
    bool focused = false;
    glm::vec2 screenSizeLimits;
};

} // namespace vistrel::renderer::rl::auxrenderables
