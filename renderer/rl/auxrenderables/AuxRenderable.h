#pragma once

// An object with geometry of its own drawn over the finished scene (icons and the like): its
// placement and whether it is shown. Render thread only.

#include "foundation/math/XForm.h"

class Frustum;

namespace vistrel::renderer::rhi {
class RenderExecutor;
class RenderTarget;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl::auxrenderables {

class AuxRenderable {
public:
    virtual ~AuxRenderable() = default;

    void setXForm(const XForm& xform) noexcept { m_xform = xform; }
    const XForm& getXForm() const noexcept { return m_xform; }
    void setVisible(bool visible) noexcept { m_visible = visible; }
    bool isVisible() const noexcept { return m_visible; }

    // Draws over `target` as seen by `camera`; called only while visible.
    virtual void draw(rhi::RenderExecutor& executor, const rhi::RenderTarget& target, const Frustum& camera) const = 0;

private:
    XForm m_xform;
    bool m_visible = true;
};

} // namespace vistrel::renderer::rl::auxrenderables
