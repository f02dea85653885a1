#include "editing/site/GroupIntersectionManager.h"

#include "rl/auxrenderables/AuxRenderable.h"
#include "rl/auxrenderables/AuxRenderableData.h"

#include "rl/bvh/AabbBvh.h"

#include "foundation/math/BoundingBox.h"
#include "physics/IPhysics.h"
#include "physics/shapes/BoxCollisionShape.h"
#include "physics/shapes/ConvexHullCollisionShape.h"
#include "world/groups/EntityGroupManager.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"
#include "world/models/ModelEntityManager.h"
#include "world/models/ModelEntitySubPhysicsObject.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace vistrel::renderer::editing::site {
namespace {

using world::EntityId;

struct Member {
    EntityId id;
    std::shared_ptr<physics::CollisionShape> hull;
    XForm transform;
    // Its world box, for the tree that prunes the tests.
    Aabb box;
    bool placeholder = false;
};

// Members per leaf of the tree over the members' boxes.
constexpr int MembersPerLeaf = 4;
// How far a node's box is grown for its test. A box that only touches the scene (a lone member
// standing on the ground) is found or missed by the contact test's rounding; grown, it passes its
// members on to their own test, which decides.
constexpr float NodeBoxMargin = 0.01f;

// The convex hull of a member's mesh, copied from it here (on the thread that owns the mesh).
// Its surface is the mesh's own, with no margin around it.
std::shared_ptr<physics::CollisionShape> hullOf(const std::shared_ptr<const rl::meshes::IndexedMesh>& mesh)
{
    auto hull = std::make_shared<physics::ConvexHullCollisionShape>(std::weak_ptr<const rl::meshes::IndexedMesh>(mesh));
    hull->setMargin(0.0f);
    return hull->getBulletShape() ? hull : nullptr;
}

// What the physics worker needs of one query, taken on the render thread. The physics objects
// are held so that the owners the physics world hands back stay the objects named here.
struct Snapshot {
    std::vector<Member> members;
    std::set<EntityId> memberIds;
    std::map<const physics::IPhysicsWrappable*, EntityId> owners;
    std::vector<std::shared_ptr<world::ModelEntitySubPhysicsObject>> held;
};

std::vector<IdInstancePair> toPairs(const std::set<EntityId>& ids)
{
    std::vector<IdInstancePair> pairs;
    pairs.reserve(ids.size());
    for (const EntityId& id : ids) {
        pairs.push_back({id.getShortId(), id.getInstanceId()});
    }
    return pairs;
}

std::shared_ptr<Snapshot> takeSnapshot(int group, const world::EntityGroupManager& groups,
                                       const world::ModelEntityManager& models,
                                       const GroupIntersectionManager::PlaceholderRenderables& placeholders)
{
    auto snapshot = std::make_shared<Snapshot>();
    const world::EntityGroupManager::Group* found = groups.findGroup(group);
    if (found == nullptr || (found->models.empty() && found->auxInstances.empty())) {
        return snapshot;
    }
    snapshot->memberIds = found->models;
    for (const EntityId& id : found->auxInstances) {
        const std::shared_ptr<rl::auxrenderables::AuxRenderable> renderable = placeholders ? placeholders(id) : nullptr;
        if (!renderable || !renderable->getData()) {
            continue;
        }
        if (std::shared_ptr<physics::CollisionShape> hull = hullOf(renderable->getData())) {
            const Aabb box =
                BoundingBox(renderable->getData()->getAabb(), renderable->getXForm().getMat4()).getTransformedAabb();
            snapshot->members.push_back({id, std::move(hull), renderable->getXForm(), box, true});
        }
    }
    for (const std::shared_ptr<world::ModelEntity>& entity : models.getModelEntities()) {
        if (!entity) {
            continue;
        }
        for (const std::shared_ptr<world::ModelEntitySubPhysicsObject>& object : entity->getEntityPhysicsObjects()) {
            if (object && object->getRigidBody()) {
                snapshot->owners.emplace(object.get(), entity->getEntityId());
                snapshot->held.push_back(object);
            }
        }
        const std::shared_ptr<world::ModelData> model = entity->getModelData();
        if (model && found->models.count(entity->getEntityId()) != 0) {
            if (std::shared_ptr<physics::CollisionShape> hull = hullOf(model)) {
                snapshot->members.push_back({entity->getEntityId(), std::move(hull), entity->getXForm(),
                                             entity->getBoundingBox().getTransformedAabb()});
            }
        }
    }
    return snapshot;
}

// Whether the shape placed so touches a model instance outside the group.
bool touchesOutside(physics::IPhysics& engine, const Snapshot& snapshot, std::shared_ptr<physics::CollisionShape> shape,
                    const XForm& transform)
{
    for (const std::shared_ptr<physics::IPhysicsWrappable>& owner : engine.testForOverlaps(shape, transform)) {
        // The group's own instances do not count, nor bodies of no instance.
        const auto it = snapshot.owners.find(owner.get());
        if (it != snapshot.owners.end() && snapshot.memberIds.count(it->second) == 0) {
            return true;
        }
    }
    return false;
}

// Whether the member's mesh (its convex hull, copied at the snapshot) at its transform touches a
// model instance outside the group.
bool intersectIndexedMeshWithScene(physics::IPhysics& engine, const Snapshot& snapshot, const Member& member)
{
    return touchesOutside(engine, snapshot, member.hull, member.transform);
}

// Descends where a node's box touches the scene outside the group; in the leaves reached, each
// member's hull is tested.
void intersectBvhWithScene(physics::IPhysics& engine, const Snapshot& snapshot, const rl::bvh::AabbBvh& tree,
                           const rl::bvh::AabbBvh::BVHNode& node, std::set<EntityId>& models,
                           std::set<EntityId>& placeholders)
{
    if (!node.box.isValid()) {
        return;
    }
    const Aabb grown(node.box.getMin() - glm::vec3(NodeBoxMargin), node.box.getMax() + glm::vec3(NodeBoxMargin));
    if (!touchesOutside(engine, snapshot, std::make_shared<physics::BoxCollisionShape>(grown),
                        XForm(glm::mat3(1.0f), grown.getCenter()))) {
        return;
    }
    if (!node.isLeaf()) {
        intersectBvhWithScene(engine, snapshot, tree, tree.getNodes()[size_t(node.left)], models, placeholders);
        intersectBvhWithScene(engine, snapshot, tree, tree.getNodes()[size_t(node.right)], models, placeholders);
        return;
    }
    for (const int32_t primitive : node.primitives) {
        const Member& member = snapshot.members[size_t(primitive)];
        if (intersectIndexedMeshWithScene(engine, snapshot, member)) {
            (member.placeholder ? placeholders : models).insert(member.id);
        }
    }
}

void answer(physics::IPhysics& engine, const Snapshot& snapshot, int queryId,
            GroupIntersectionManager::Callback callback)
{
    std::set<EntityId> models;
    std::set<EntityId> placeholders;
    if (!snapshot.members.empty()) {
        std::vector<Aabb> boxes;
        boxes.reserve(snapshot.members.size());
        for (const Member& member : snapshot.members) {
            boxes.push_back(member.box);
        }
        rl::bvh::AabbBvh tree;
        tree.buildBVH(boxes, MembersPerLeaf);
        intersectBvhWithScene(engine, snapshot, tree, tree.getRoot(), models, placeholders);
    }
    const std::vector<IdInstancePair> a = toPairs(models);
    const std::vector<IdInstancePair> b = toPairs(placeholders);
    callback(queryId, unsigned(a.size()), a.data(), unsigned(b.size()), b.data());
}

} // namespace

int GroupIntersectionManager::computeIntersectionsOfGroup(int group, int* queryId, Callback callback)
{
    const int id = m_nextQueryId++;
    *queryId = id;
    std::lock_guard lock(m_mutex);
    m_pending.push_back({id, group, callback});
    return 0;
}

void GroupIntersectionManager::update(physics::IPhysics& engine, const world::EntityGroupManager& groups,
                                      const world::ModelEntityManager& models,
                                      const PlaceholderRenderables& placeholders)
{
    std::vector<Query> queries;
    {
        std::lock_guard lock(m_mutex);
        queries.swap(m_pending);
    }
    for (const Query& query : queries) {
        std::shared_ptr<const Snapshot> snapshot = takeSnapshot(query.group, groups, models, placeholders);
        physics::IPhysics* worker = &engine;
        engine.execute([worker, snapshot, query]() { answer(*worker, *snapshot, query.id, query.callback); });
    }
}

} // namespace vistrel::renderer::editing::site
