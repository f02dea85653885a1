#pragma once

// What a developer picked to look at: two lists of single selections, the selections and the
// highlights, each replaced by a select or highlight call and extended by an add call. A
// selection names a model entity (with one of its index collectors, or -1 for all of them), a
// light, a meshlet or a meshlet instance (with a triangle of it to mark, or -1). Every change
// emits `changed`. The highlight debug drawer (rl::selection::Highlighter_DebugUi) draws both
// lists over the frame. Render thread only.

#include "rl/bvh/MeshletId.h"
#include "world/entities/EntityId.h"

#include "foundation/signals/Signal.h"

#include <vector>

namespace vistrel::renderer::editing::selection {

struct SingleSelection {
    enum class Type : int { Entity = 1, Meshlet = 2, MeshletInstance = 3 };
    enum class EntityKind : int { None = 0, Light = 1, Model = 2 };

    Type type = Type::Entity;
    EntityKind kind = EntityKind::None;
    world::EntityId entityId;
    rl::bvh::MeshletId meshletId;
    rl::bvh::MeshletInstanceId meshletInstanceId;
    // The index collector of a model, or the triangle of a meshlet to mark; -1 for none.
    int index = -1;

    static SingleSelection ModelEntity(const world::EntityId& id, int indexCollector = -1);
    static SingleSelection Light(const world::EntityId& id);
    static SingleSelection Meshlet(const rl::bvh::MeshletId& id, int triangle = -1);
    static SingleSelection MeshletInstance(const rl::bvh::MeshletInstanceId& id, int triangle = -1);
};

class DebugSelectionHandler {
public:
    using Selections = std::vector<SingleSelection>;

    void selectDebugModelEntity(const world::EntityId& id);
    void selectDebugLight(const world::EntityId& id);
    void selectDebugIndexCollector(const world::EntityId& id, int indexCollector);
    void selectDebugMeshlet(const rl::bvh::MeshletId& id, int triangle = -1);
    void selectDebugMeshletInstance(const rl::bvh::MeshletInstanceId& id, int triangle = -1);
    void addDebugModelEntitySelection(const world::EntityId& id);
    void addDebugMeshletInstanceSelection(const rl::bvh::MeshletInstanceId& id, int triangle = -1);

    void highlightDebugModelEntity(const world::EntityId& id);
    void highlightDebugLight(const world::EntityId& id);
    void highlightDebugIndexCollector(const world::EntityId& id, int indexCollector);
    void highlightDebugMeshlet(const rl::bvh::MeshletId& id, int triangle = -1);
    void highlightDebugMeshletInstance(const rl::bvh::MeshletInstanceId& id, int triangle = -1);
    void addDebugModelEntityHighlight(const world::EntityId& id);
    void addDebugMeshletInstanceHighlight(const rl::bvh::MeshletInstanceId& id, int triangle = -1);

    // Any of the above: `selection` alone in the selections or in the highlights.
    void select(const SingleSelection& selection) { replace(m_selections, selection); }
    void highlight(const SingleSelection& selection) { replace(m_highlights, selection); }

    // Empties both lists.
    void clear();

    const Selections& getSelections() const noexcept { return m_selections; }
    const Selections& getHighlights() const noexcept { return m_highlights; }

    lsignal::signal<void()> changed;

private:
    void replace(Selections& list, const SingleSelection& selection);
    void add(Selections& list, const SingleSelection& selection);

    Selections m_selections;
    Selections m_highlights;
};

} // namespace vistrel::renderer::editing::selection
