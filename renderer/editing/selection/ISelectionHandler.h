#pragma once

// The selection operations the renderer's interface calls on the application's thread: hover
// and selection effects on model instances and the host's callbacks. Answers are the
// interface's result codes (0, or 10 for an instance the selection does not know).

#include "world/entities/EntityId.h"

#include "api/public/VistrelSelectionTypes.h"

namespace vistrel::renderer::editing::selection {

class ISelectionHandler {
public:
    virtual ~ISelectionHandler() = default;

    virtual void stopSelection() = 0;
    virtual int activateModelHoverEffect(const world::EntityId& entity) = 0;
    virtual int deactivateModelHoverEffect(const world::EntityId& entity) = 0;
    virtual void deactivateAllHoverEffects() = 0;
    virtual int activateModelSelectionEffect(const world::EntityId& entity) = 0;
    virtual int deactivateModelSelectionEffect(const world::EntityId& entity) = 0;
    virtual void deactivateAllSelectionEffects() = 0;
    // Null clears the callback.
    virtual void registerModelSelectionStatusChangeCallback(EntitySelectionStatusChangeCallback callback) = 0;
    virtual void registerContextMenuOpenCallback(ContextMenuOpenCallback callback) = 0;
};

} // namespace vistrel::renderer::editing::selection
