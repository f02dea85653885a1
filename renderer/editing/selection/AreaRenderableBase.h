#pragma once

// The area the user draws for multi-asset placement, shown as a translucent flat shape over the
// scene and turned into the matching area selection. Render thread only.

#include "editing/selection/AreaRenderableGeometry.h"
#include "editing/selection/AreaSelection.h"

#include "rl/auxrenderables/AuxRenderable.h"

#include <glm/vec4.hpp>

namespace vistrel::renderer::editing::selection {

inline constexpr glm::vec3 SELECTION_COLOR{0.216f, 0.256f, 0.528f};
inline constexpr glm::vec4 HANDLE_COLOR_DEFAULT{1.0f, 0.47f, 0.0f, 0.6f};
inline constexpr glm::vec4 HANDLE_COLOR_HIGHLIGHT{1.0f, 0.588f, 0.302f, 1.0f};
inline constexpr glm::vec4 HANDLE_COLOR_DRAGGED{0.945f, 0.353f, 0.141f, 1.0f};

class AreaRenderableBase : public rl::auxrenderables::AuxRenderable {
public:
    explicit AreaRenderableBase(rl::auxrenderables::AuxRenderableDataPtr data);

    // The area's look, once it has a shape.
    void initialize() override;

    virtual void updateGeometry(const AreaPoints& points) = 0;
    virtual AreaSelectionPtr getAreaSelection() const = 0;
};

class AreaRenderableRectangle : public AreaRenderableBase {
public:
    explicit AreaRenderableRectangle(std::shared_ptr<AreaRenderableRectangleGeometry> geometry);

    void updateGeometry(const AreaPoints& points) override;
    void updateWidth(float widthFactor);
    AreaSelectionPtr getAreaSelection() const override;
    const AreaRenderableRectangleGeometry& getGeometry() const noexcept { return *m_geometry; }

private:
    std::shared_ptr<AreaRenderableRectangleGeometry> m_geometry;
};

class AreaRenderableCircle : public AreaRenderableBase {
public:
    explicit AreaRenderableCircle(std::shared_ptr<AreaRenderableCircleGeometry> geometry);

    void updateGeometry(const AreaPoints& points) override;
    AreaSelectionPtr getAreaSelection() const override;

private:
    std::shared_ptr<AreaRenderableCircleGeometry> m_geometry;
};

} // namespace vistrel::renderer::editing::selection
