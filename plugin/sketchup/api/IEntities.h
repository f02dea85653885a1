#pragma once

#include "api/FaceMeshes.h"
#include "api/IComparable.h"
#include "api/ObserverInterfaces.h"

#include <glm/vec3.hpp>

#include <memory>
#include <vector>

namespace Vistrel::Sketchup::SketchupApi {

class IComponentDefinition;
class IEntity;

// A collection of entities: the model's top level, a definition's or a group's.
class IEntities : public virtual IComparable {
public:
    // Empty for the model's top-level collection.
    virtual std::shared_ptr<IComponentDefinition> ParentDefinition() const = 0;
    virtual std::vector<std::shared_ptr<IEntity>> ToArray() const = 0;
    // Every face's mesh, materials, layer and visibility, and the instances, groups and images; a
    // face whose mesh the host answers malformed has its lists as the host gave them.
    virtual FaceMeshes ReadFaces() const = 0;
    virtual void AddObserver(IEntitiesObserver& observer) = 0;
    virtual void RemoveObserver(IEntitiesObserver& observer) = 0;
    // Replaces everything by the triangles (three 0-based point indices each); a count that is
    // not a multiple of 3 throws std::invalid_argument after the collection was emptied.
    virtual void ClearAndAddFaces(const std::vector<glm::dvec3>& points, const std::vector<int>& triangleIndices) = 0;
    virtual void AddBoundingBoxEdges(const glm::dvec3& min, const glm::dvec3& max) = 0;

protected:
    ~IEntities() = default;
};

} // namespace Vistrel::Sketchup::SketchupApi
