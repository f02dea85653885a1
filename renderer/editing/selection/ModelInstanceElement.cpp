/*
 * Reduces a ray test result to the model, collector and face it struck, the element that
 * SelectionHandler hovers and selects.
 */
#include "editing/selection/ModelInstanceElement.h"

#include "physics/RayTestResult.h"
#include "physics/WrappedRigidBody.h"
#include "world/models/ModelEntity.h"
#include "world/models/ModelEntitySubPhysicsObject.h"

namespace vistrel::renderer::editing::selection {

ModelInstanceElement getModelInstanceElementForHit(const physics::RayTestResult& result)
{
    if (!result.hit) {
        return {};
    }
    // The cast gives null both for a null wrapped object and for an object of another kind, so one
    // test covers both.
    const auto object = std::dynamic_pointer_cast<world::ModelEntitySubPhysicsObject>(physics::getWrapped(result));
    if (!object) {
        return {};
    }
    ModelInstanceElement element;
    element.entity = object->getModelEntity().getEntityId();
    // A collector's own body knows its index; otherwise the shape part stands in, so part 2 gives
    // collector 2.
    element.indexCollector = object->isIndexCollectorPhysicsObject()
                                 ? static_cast<std::int32_t>(object->getIndexCollectorIndex())
                                 : result.shapePart;
    element.face = result.triangleIndex > 0 ? result.triangleIndex : -1;
    return element;
}

} // namespace vistrel::renderer::editing::selection
