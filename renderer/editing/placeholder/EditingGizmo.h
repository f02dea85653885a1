#pragma once

// What an editing cursor sees of its gizmo: whether a handle is being dragged, the start of a
// drag and each of its steps (delta and pointer position, 0 to 1 across the view), the end of a
// drag and where the gizmo stands. Render thread only.

#include "foundation/math/XForm.h"
#include "foundation/signals/Signal.h"

#include <glm/vec2.hpp>

namespace vistrel::renderer::editing::placeholder {

class EditingGizmo {
public:
    EditingGizmo() = default;
    EditingGizmo(const EditingGizmo&) = delete;
    EditingGizmo& operator=(const EditingGizmo&) = delete;
    virtual ~EditingGizmo() = default;

    virtual bool getIsDragging() const { return isDragging; }
    // Ends the drag of the pressed handle; further pointer moves do nothing until a new press.
    virtual void cancelDragging() = 0;
    virtual void setGizmoXForm(const XForm& xform) = 0;

    lsignal::signal<void(const glm::vec2& delta, const glm::vec2& pointer)> onDrag;
    lsignal::signal<void()> onDragStart;

protected:
    bool isDragging = false;
};

} // namespace vistrel::renderer::editing::placeholder
