/*
 * Keeps the selected and the highlighted debug items in two separate lists and emits `changed`
 * after each edit. The named select and highlight calls build a SingleSelection with one of the
 * factories and pass it to replace, the add calls to add; these two helpers and clear are where
 * the lists change. Nothing here checks that an id exists, so readers of the lists must cope with
 * ids that match nothing.
 */
#include "editing/selection/DebugSelectionHandler.h"

namespace vistrel::renderer::editing::selection {

// `type` stays at its default, Entity; `kind` is what tells a model from a light.
SingleSelection SingleSelection::ModelEntity(const world::EntityId& id, int indexCollector)
{
    SingleSelection selection;
    selection.kind = EntityKind::Model;
    selection.entityId = id;
    selection.index = indexCollector;
    return selection;
}

SingleSelection SingleSelection::Light(const world::EntityId& id)
{
    SingleSelection selection;
    selection.kind = EntityKind::Light;
    selection.entityId = id;
    return selection;
}

// Fills `meshletId` only. `kind` stays None and `entityId` stays default, so `type` has to be read
// first to know which id counts.
SingleSelection SingleSelection::Meshlet(const rl::bvh::MeshletId& id, int triangle)
{
    SingleSelection selection;
    selection.type = Type::Meshlet;
    selection.meshletId = id;
    selection.index = triangle;
    return selection;
}

// Uses `meshletInstanceId`, which unlike `meshletId` names one placed instance.
SingleSelection SingleSelection::MeshletInstance(const rl::bvh::MeshletInstanceId& id, int triangle)
{
    SingleSelection selection;
    selection.type = Type::MeshletInstance;
    selection.meshletInstanceId = id;
    selection.index = triangle;
    return selection;
}

// The list holds exactly one entry afterwards. `selection` must not refer to an element of `list`,
// which vector::assign does not allow; copy the entry first.
void DebugSelectionHandler::replace(Selections& list, const SingleSelection& selection)
{
    list.assign(1, selection);
    // Emitted after the edit, so slots that read the lists see the new state. It also fires when
    // the new entry equals the old one.
    changed();
}

void DebugSelectionHandler::add(Selections& list, const SingleSelection& selection)
{
    // Duplicates are kept: adding the same id twice gives two entries.
    list.push_back(selection);
    changed();
}

void DebugSelectionHandler::selectDebugModelEntity(const world::EntityId& id)
{
    replace(m_selections, SingleSelection::ModelEntity(id));
}

void DebugSelectionHandler::selectDebugLight(const world::EntityId& id)
{
    replace(m_selections, SingleSelection::Light(id));
}

void DebugSelectionHandler::selectDebugIndexCollector(const world::EntityId& id, int indexCollector)
{
    // An index of -1 gives the same entry as selectDebugModelEntity, the whole model.
    replace(m_selections, SingleSelection::ModelEntity(id, indexCollector));
}

void DebugSelectionHandler::selectDebugMeshlet(const rl::bvh::MeshletId& id, int triangle)
{
    replace(m_selections, SingleSelection::Meshlet(id, triangle));
}

void DebugSelectionHandler::selectDebugMeshletInstance(const rl::bvh::MeshletInstanceId& id, int triangle)
{
    replace(m_selections, SingleSelection::MeshletInstance(id, triangle));
}

void DebugSelectionHandler::addDebugModelEntitySelection(const world::EntityId& id)
{
    add(m_selections, SingleSelection::ModelEntity(id));
}

void DebugSelectionHandler::addDebugMeshletInstanceSelection(const rl::bvh::MeshletInstanceId& id, int triangle)
{
    add(m_selections, SingleSelection::MeshletInstance(id, triangle));
}

void DebugSelectionHandler::highlightDebugModelEntity(const world::EntityId& id)
{
    replace(m_highlights, SingleSelection::ModelEntity(id));
}

void DebugSelectionHandler::highlightDebugLight(const world::EntityId& id)
{
    replace(m_highlights, SingleSelection::Light(id));
}

void DebugSelectionHandler::highlightDebugIndexCollector(const world::EntityId& id, int indexCollector)
{
    replace(m_highlights, SingleSelection::ModelEntity(id, indexCollector));
}

void DebugSelectionHandler::highlightDebugMeshlet(const rl::bvh::MeshletId& id, int triangle)
{
    replace(m_highlights, SingleSelection::Meshlet(id, triangle));
}

void DebugSelectionHandler::highlightDebugMeshletInstance(const rl::bvh::MeshletInstanceId& id, int triangle)
{
    replace(m_highlights, SingleSelection::MeshletInstance(id, triangle));
}

void DebugSelectionHandler::addDebugModelEntityHighlight(const world::EntityId& id)
{
    add(m_highlights, SingleSelection::ModelEntity(id));
}

void DebugSelectionHandler::addDebugMeshletInstanceHighlight(const rl::bvh::MeshletInstanceId& id, int triangle)
{
    add(m_highlights, SingleSelection::MeshletInstance(id, triangle));
}

void DebugSelectionHandler::clear()
{
    m_selections.clear();
    m_highlights.clear();
    // One signal covers both lists, and it is emitted even if they were empty already.
    changed();
}

} // namespace vistrel::renderer::editing::selection
