/*
 * Keeps the registered renderables in one list and turns them each frame into shared geometry
 * buffers, per-instance records and indirect commands, one command list per combination of
 * pipeline states. `updateFrame` drops what is flagged and sorts by distance, then runs the update
 * hooks and moves the physics bodies, then brings the buffers up to date. A full rebuild records
 * where each renderable's instances lie; the cheaper continuous update and the highlight commands
 * rely on those places until the next rebuild. Picking tests triangles for what is drawn without
 * depth test and asks physics for the rest, or tests triangles alone when there is no physics. The
 * hover, press, drag and click methods call the renderables' hooks, so they walk copies of the
 * list wherever a hook may change it.
 */
#include "rl/auxrenderables/AuxRenderablesManager.h"

#include "rl/auxrenderables/AuxRenderableData.h"
#include "rl/auxrenderables/AuxRenderablesInput.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/math/MathUtils.h"
#include "foundation/math/PackedUnitVec3.h"
#include "models/GltfModelData.h"
#include "models/ModelLoaderGLTF.h"
#include "physics/IPhysics.h"
#include "physics/RigidBody.h"
#include "physics/WrappedRigidBody.h"
#include "physics/shapes/CollisionShape.h"
#include "rhi/ClearInfo.h"
#include "rhi/DrawElementsIndirectCommand.h"
#include "rhi/GraphicsApiMode.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTarget.h"
#include "rhi/ResourceBindings.h"
#include "rhi/Texture2D.h"
#include "world/materials/Material.h"
#include "world/models/ModelLoaderRaw.h"

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_set>

namespace vistrel::renderer::rl::auxrenderables {

namespace {

constexpr const char* UserName = "AuxRenderablesManager";
// How far the picking rays reach.
constexpr float RayLength = 10000.0f;

// The sRGB decoding curve: 0.5 becomes about 0.214, while 0 and 1 stay as they are. Negative input
// takes the straight part, so `pow` is not given a negative base. Nothing is clamped, and values
// above 1 grow along the curve.
float linearFromSrgb(float encoded)
{
    return encoded <= 0.04045f ? encoded / 12.92f : std::pow((encoded + 0.055f) / 1.055f, 2.4f);
}

// Counts the groups the data has now; `needsFullRebuild` compares this with the count a placement
// was recorded with.
size_t groupCount(const AuxRenderable& renderable)
{
    return renderable.getData()->getIndexGroups().size();
}

// The distance along the ray to the triangle, or a negative value.
float rayTriangle(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& a, const glm::vec3& b,
                  const glm::vec3& c)
{
    // A miss gives -1 whatever the test left in `t`, so callers need to check for `distance >= 0`
    // and nothing else.
    float t = -1.0f;
    float u = 0.0f;
    float v = 0.0f;
    return util::math::RayTriangle(origin, direction, a, b, c, t, u, v) ? t : -1.0f;
}

// The ray through `uv` of the camera's view (v downwards).
std::pair<glm::vec3, glm::vec3> viewRay(const world::Camera& camera, const glm::vec2& uv)
{
    // The unjittered matrix keeps a resting pointer on the same ray from frame to frame; with the
    // jitter the edge of a thin handle would flicker between hit and miss.
    const glm::mat4 inverse = glm::inverse(camera.getUnjitteredViewProjectionMat4());
    // `uv` runs from the top left and clip space from the centre with y upwards: (0.25, 0.25)
    // becomes (-0.5, 0.5).
    const glm::vec2 ndc(2.0f * uv.x - 1.0f, 1.0f - 2.0f * uv.y);
    const auto unproject = [&](float depth) {
        const glm::vec4 point = inverse * glm::vec4(ndc, depth, 1.0f);
        return glm::vec3(point) / point.w;
    };
    // Two depths inside the range give two points on the ray. The ends are avoided because a
    // projection with an infinite far plane has w = 0 at one of them, and the division would give
    // no usable point.
    const glm::vec3 near = unproject(0.25f);
    glm::vec3 direction = glm::normalize(unproject(0.75f) - near);
    // Which of the two depths lies farther away depends on the projection: with reversed depth
    // 0.75 is nearer than 0.25 and the difference points back at the viewer. Comparing it with the
    // view direction makes the ray go forwards in both cases.
    if (glm::dot(direction, camera.getView()) < 0.0f) {
        direction = -direction;
    }
    if (camera.getProjectionType() == ProjectionType::Perspective) {
        // Perspective rays all start at the eye, so the distances found along them are distances
        // from the eye.
        return {camera.getPosition(), direction};
    }
    // Parallel rays have no common origin. The start is slid back along the ray into the plane
    // through the camera's position: a point 5 units ahead of that plane is moved back by 5, so
    // that distances count from the camera here too.
    const float back = glm::dot(near - camera.getPosition(), direction);
    return {near - back * direction, direction};
}

// The centre of the renderable's data's box as placed (its origin for data without a box).
glm::vec3 placedCentre(const AuxRenderable& renderable)
{
    // A mesh modelled away from its origin is sorted by where it is seen: a box from (0, 0, 0) to
    // (2, 4, 6) gives (1, 2, 3) before the placement is applied.
    const Aabb& box = renderable.getData()->getAabb();
    const glm::vec3 centre = box.isValid() ? 0.5f * (box.getMin() + box.getMax()) : glm::vec3(0.0f);
    return glm::vec3(renderable.getXForm().getMat4() * glm::vec4(centre, 1.0f));
}

} // namespace

// A null allocator is passed on as no allocator. The records and commands are still built on the
// CPU then, and the upload steps are skipped, as they are without an executor. The input object
// holds a reference to this manager, which must therefore stay at its address.
AuxRenderablesManager::AuxRenderablesManager(rhi::GPUResourceAllocatorPtr allocator, rhi::RenderExecutor* executor)
    : rhi::GPUResourceAllocatorUser(UserName,
                                    allocator ? std::optional<rhi::GPUResourceAllocatorPtr>(allocator) : std::nullopt)
    , m_executor(executor)
    , m_samplerArray(std::make_shared<rhi::StableSamplerArray>())
    , m_input(std::make_unique<AuxRenderablesInput>(*this))
{
}

AuxRenderablesManager::~AuxRenderablesManager()
{
    // Its renderables' data let them go: what their owners no longer hold is freed.
    for (const AuxRenderablePtr& renderable : m_renderables) {
        renderable->getData()->removeManagedInstance(renderable);
    }
}

// Null and a second registration of the same renderable are ignored. One with inconsistent data is
// logged but still registered; drawing, picking and body creation each test the data again and
// leave it out while the test fails.
void AuxRenderablesManager::add(const AuxRenderablePtr& renderable)
{
    if (!renderable || std::find(m_renderables.begin(), m_renderables.end(), renderable) != m_renderables.end()) {
        return;
    }
    if (!renderable->getData()->isConsistent()) {
        LOGE << "[AuxRenderablesManager] " << __PRETTY_FUNCTION__
             << ": a renderable whose indices name missing vertices is not drawn";
    }
    m_renderables.push_back(renderable);
    renderable->getData()->addManagedInstance(renderable);
    // Two flags, because records and geometry are sent separately: the first rebuilds the records
    // and commands, the second makes sure the vertices of a data that was not in the shared
    // buffers get there even if nothing marked it dirty.
    m_fullUpdateRequired = true;
    m_geometryUpdateRequired = true;
    // Only a clickable one gets a body (and the bookkeeping of bodies is touched).
    if (m_physics != nullptr && renderable->isClickable()) {
        updateBody(renderable);
        // `updateBody` queues moves without sending them, so a body whose transform differs from
        // the renderable's placement needs this to reach it now rather than at the next frame.
        moveBodies();
    }
}

void AuxRenderablesManager::addToPhysics(const AuxRenderablePtr& renderable)
{
    if (renderable && m_physics != nullptr) {
        m_physics->addRigidBody(std::static_pointer_cast<physics::IPhysicsWrappable>(renderable));
    }
}

void AuxRenderablesManager::removeFromPhysics(const AuxRenderablePtr& renderable)
{
    if (renderable && m_physics != nullptr) {
        m_physics->removeRigidBody(std::static_pointer_cast<physics::IPhysicsWrappable>(renderable));
    }
    if (renderable) {
        // The records are keyed by raw address and must go before the renderable is freed, or a
        // new one at the same address would inherit the old record. Without a record `updateBody`
        // treats the renderable as one without a body.
        m_bodies.erase(renderable.get());
        if (m_hoverHit && m_hoverHit->renderable == renderable) {
            m_hoverHit.reset();
            m_hoverDirty = true;
        }
    }
}

// Brings one renderable's body in line with it: makes one when it becomes pickable, takes it away
// when it no longer is, replaces it when the geometry changed size, and otherwise queues a move if
// the placement changed. The entry in `m_bodies` tells which of these applies.
void AuxRenderablesManager::updateBody(const AuxRenderablePtr& renderable)
{
    // Placeholders and the like have bodies of their own kind, placed by their owners.
    if (m_physics == nullptr || renderable->getCollisionGroup() != physics::CollisionType::AUX_RENDERABLE) {
        return;
    }
    const AuxRenderableData& data = *renderable->getData();
    const bool wanted = renderable->isClickable() && renderable->isVisible() && !renderable->isToBeRemoved()
                        && data.hasGeometry() && data.isConsistent();
    const auto found = m_bodies.find(renderable.get());
    const std::shared_ptr<physics::RigidBody> body = renderable->getRigidBody();
    if (found == m_bodies.end()) {
        if (!wanted) {
            return;
        }
        if (!body) {
            addToPhysics(renderable);
        }
        if (const std::shared_ptr<physics::RigidBody>& made = renderable->getRigidBody()) {
            // The record starts with the transform the body was made with. The second call now
            // finds it and queues a move if the renderable is placed elsewhere; as the recorded
            // counts are the current ones, it does not replace the body again.
            m_bodies.emplace(renderable.get(),
                             Body{made->getSettings().transform, data.getVertices().size(), data.getIndices().size()});
            updateBody(renderable);
        }
        return;
    }
    // Going from 24 to 36 vertices while the data is dirty replaces the body. This relies on
    // running before `updateAuxRenderableDataBuffers`, which clears `geometryDirty`; `updateFrame`
    // keeps that order.
    if (!wanted || !body
        || (data.geometryDirty
            && (found->second.vertexCount != data.getVertices().size()
                || found->second.indexCount != data.getIndices().size()))) {
        // Hidden, made unclickable, its body taken away, or a new shape for new geometry.
        removeFromPhysics(renderable);
        // The record is erased by now, so this call goes down the path of a renderable seen for
        // the first time, and ends there.
        if (wanted) {
            updateBody(renderable);
        }
        return;
    }
    Body& record = found->second;
    // A resting renderable queues nothing. The record keeps the renderable's own placement and not
    // the one adjusted for the shape, so that the next comparison is between values of the same
    // kind; comparing with the adjusted one would queue a move each frame for a shape that shifts
    // it.
    if (!(record.xform == renderable->getXForm())) {
        record.xform = renderable->getXForm();
        const std::shared_ptr<physics::CollisionShape>& shape = body->getSettings().shape;
        const XForm placed = shape ? shape->adjustTransform(record.xform) : record.xform;
        m_bodyMoves.emplace_back(body, placed);
    }
}

void AuxRenderablesManager::moveBodies()
{
    // Moves are queued in `updateBody` alone, and not without physics, which is why `m_physics` is
    // used below without a test.
    if (m_bodyMoves.empty()) {
        return;
    }
    // One task on the physics worker for all of them, in order with the rays queued after it.
    m_physics->execute([moves = std::exchange(m_bodyMoves, {})]() {
        for (const auto& [body, placed] : moves) {
            body->setTransform(placed, true);
        }
    });
}

void AuxRenderablesManager::updateBodies()
{
    if (m_physics == nullptr) {
        return;
    }
    // A copy: a body taken away may change nothing of the list, but stay safe from hooks.
    const std::vector<AuxRenderablePtr> renderables = m_renderables;
    for (const AuxRenderablePtr& renderable : renderables) {
        updateBody(renderable);
    }
    moveBodies();
}

// Takes out a renderable, its body and its hover state; `removeDataIfLast` also marks its data for
// the next upload when nobody draws from it any longer. The reference is read again after the
// erase, so pass a pointer of your own and not an element of `m_renderables`, which would name its
// neighbour by then.
void AuxRenderablesManager::removeRenderableInstance(const AuxRenderablePtr& renderable, bool removeDataIfLast)
{
    if (!renderable) {
        return;
    }
    // Done before the list is searched, so it also works for a renderable that has a body but was
    // not registered.
    removeFromPhysics(renderable);
    // The last ray's answer may name it: a later move must not hover it again.
    if (m_hoverHit && m_hoverHit->renderable == renderable) {
        m_hoverHit.reset();
        m_hoverDirty = true;
    }
    const auto found = std::find(m_renderables.begin(), m_renderables.end(), renderable);
    if (found != m_renderables.end()) {
        // The position is needed by the sorted list, so this comes before the erase that makes it
        // meaningless.
        forgetSortedEntry(size_t(found - m_renderables.begin()));
        m_renderables.erase(found);
        renderable->getData()->removeManagedInstance(renderable);
        if (m_hovered == renderable) {
            // Forgotten without its mouse-out; added again, it is not drawn highlighted.
            m_hovered.reset();
            renderable->setMouseOver(false);
        }
        m_fullUpdateRequired = true;
        m_geometryUpdateRequired = true;
        const AuxRenderableDataPtr& data = renderable->getData();
        if (removeDataIfLast && data->getManagedInstances().empty()) {
            // No renderable draws from it any more: its geometry goes with the next upload.
            data->geometryDirty = true;
        }
    }
}

// The sharing renderables are collected first because each removal erases from the list being
// searched. The data is marked once at the end, also when nothing shared it, so the single
// removals need not do so.
void AuxRenderablesManager::removeRenderableDataAndAllInstances(const AuxRenderableDataPtr& data)
{
    if (!data) {
        return;
    }
    std::vector<AuxRenderablePtr> sharing;
    for (const AuxRenderablePtr& renderable : m_renderables) {
        if (renderable->getData() == data) {
            sharing.push_back(renderable);
        }
    }
    for (const AuxRenderablePtr& renderable : sharing) {
        removeRenderableInstance(renderable, false);
    }
    data->geometryDirty = true;
}

// Returns the manager to an empty state while keeping it usable. The bodies go while the list
// still names their renderables. The hovered renderable is dropped without a mouse-out call.
void AuxRenderablesManager::uninitializeAll()
{
    for (const AuxRenderablePtr& renderable : m_renderables) {
        removeFromPhysics(renderable);
        renderable->getData()->removeManagedInstance(renderable);
    }
    m_renderables.clear();
    m_sortedRenderables.clear();
    m_drawnOrder.clear();
    m_placements.clear();
    m_renderableData.clear();
    m_geometryUpdateRequired = true;
    // The array would otherwise keep naming textures nothing holds any more.
    forgetTextures();
    m_bodies.clear();
    m_hovered.reset();
    m_hoverHit.reset();
    m_releasePosition = glm::vec3(0.0f);
    m_hoverDirty = true;
    m_fullUpdateRequired = true;
    m_globalBoundingBox = Aabb();
    m_elementCount = 0;
    // The GPU buffers are not released here and still hold old commands; a count of 0 is what
    // makes `getIndirectDrawCommandBufferForDrawPass` give none of them out.
    m_bucketCommandCounts.fill(0);
}

void AuxRenderablesManager::updateToDrawList(const world::Camera& camera)
{
    // Those flagged, and every one drawn from a data flagged.
    std::vector<AuxRenderablePtr> flagged;
    for (const AuxRenderablePtr& renderable : m_renderables) {
        if (renderable->isToBeRemoved() || renderable->getData()->isToBeRemoved()) {
            flagged.push_back(renderable);
        }
    }
    // Removal changes `m_renderables`, which is why the flagged ones were gathered first and are
    // removed in a loop of their own.
    for (const AuxRenderablePtr& renderable : flagged) {
        removeRenderableInstance(renderable, true);
    }
    // Removals keep both lists equally long, so a difference means additions. One added by a hook
    // during `preUpdate` comes after that frame's sort: the frame's rebuild clears the flag
    // without drawing it, and this comparison raises the flag again for the next frame.
    if (m_sortedRenderables.size() != m_renderables.size()) {
        m_fullUpdateRequired = true;
        m_sortedRenderables.resize(m_renderables.size());
    }
    const glm::vec3 eye = camera.getPosition();
    for (size_t i = 0; i < m_renderables.size(); ++i) {
        const float distance = glm::distance(placedCentre(*m_renderables[i]), eye);
        // One placed where no number is sorts as the farthest: the order stays a strict one.
        m_sortedRenderables[i] = {i, std::isnan(distance) ? std::numeric_limits<float>::max() : distance};
    }
    // The entries were just written in order of registration, and the stable sort leaves equal
    // distances in it. Ties therefore fall the same way each frame and do not look like a changed
    // order to `needsFullRebuild`.
    std::stable_sort(
        m_sortedRenderables.begin(), m_sortedRenderables.end(),
        [](const RenderableIndexDistance& a, const RenderableIndexDistance& b) { return a.distance > b.distance; });
}

// Drops the entry for a position about to be erased and shifts those above it down by one, keeping
// the distance order. Erasing 1 from the order 2, 0, 1, 3 leaves 1, 0, 2.
void AuxRenderablesManager::forgetSortedEntry(size_t index)
{
    // The entries behind it keep naming their renderables.
    m_sortedRenderables.erase(
        std::remove_if(m_sortedRenderables.begin(), m_sortedRenderables.end(),
                       [index](const RenderableIndexDistance& entry) { return entry.index == index; }),
        m_sortedRenderables.end());
    for (RenderableIndexDistance& entry : m_sortedRenderables) {
        entry.index -= entry.index > index ? 1 : 0;
    }
}

// Without a registry to say otherwise, a capture hides the renderables.
bool AuxRenderablesManager::hiddenInCapture(bool captureActive) const noexcept
{
    return captureActive && (m_registry == nullptr || !m_registry->r_auxRenderablesForceVisibleInCapture.value);
}

// Gives the visible ones farthest first, in the order of the last `updateToDrawList`. One
// registered since then is not among them until the next sort.
std::vector<AuxRenderablePtr> AuxRenderablesManager::getVisibleRenderables(bool captureActive) const
{
    std::vector<AuxRenderablePtr> visible;
    if (hiddenInCapture(captureActive)) {
        return visible;
    }
    visible.reserve(m_sortedRenderables.size());
    for (const RenderableIndexDistance& entry : m_sortedRenderables) {
        if (entry.index < m_renderables.size() && m_renderables[entry.index]
            && m_renderables[entry.index]->isVisible()) {
            visible.push_back(m_renderables[entry.index]);
        }
    }
    return visible;
}

void AuxRenderablesManager::preUpdateResting(const world::Camera& camera, size_t frameIndex)
{
    // The signal passes the frame index alone, so its receivers find the camera through this
    // pointer. It is valid during the call and null outside it, so that nobody reads a camera that
    // may be gone.
    m_preUpdateCamera = &camera;
    m_preUpdateSignal(frameIndex);
    m_preUpdateCamera = nullptr;
}

// Runs the signal and the camera hooks, which may move, show or hide renderables, and then derives
// what depends on their placement: first the bodies, then the box around all visible ones. During
// a capture that hides them the box stays empty.
void AuxRenderablesManager::preUpdate(const world::Camera& camera, size_t frameIndex, bool captureActive)
{
    preUpdateResting(camera, frameIndex);
    // A copy: a renderable's update may add or remove others.
    const std::vector<AuxRenderablePtr> renderables = m_renderables;
    for (const AuxRenderablePtr& renderable : renderables) {
        renderable->updateBasedOnCamera(camera);
    }
    // After the hooks, so the bodies get the placements of this frame and a ray cast later in it
    // meets the renderables where they are drawn.
    updateBodies();
    m_globalBoundingBox = Aabb();
    for (const AuxRenderablePtr& renderable : getVisibleRenderables(captureActive)) {
        const AuxRenderableData& data = *renderable->getData();
        if (!data.hasGeometry()) {
            continue;
        }
        // Data given its vertices after its last index group has no box yet.
        const Aabb local = data.getAabb().isValid()
                               ? data.getAabb()
                               : Aabb(data.getVertices(), data.getIndices(), 0, data.getIndices().size());
        const glm::mat4 model = renderable->getXForm().getMat4();
        if (!local.isValid()) {
            continue;
        }
        const glm::vec3 low = local.getMin();
        const glm::vec3 high = local.getMax();
        // One placed badly (not finite) spoils its own box only, which adds nothing.
        Aabb placed;
        // All eight corners are needed, as after a rotation an extreme can come from any of them.
        // The bits of `corner` choose the sides: 5, binary 101, takes high x, low y and high z.
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 point((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y,
                                  (corner & 4) ? high.z : low.z);
            placed.addPoint(glm::vec3(model * glm::vec4(point, 1.0f)));
        }
        m_globalBoundingBox.addBox(placed);
    }
}

// The order matters: the later steps read the list sorted by the first, and the hooks run before
// the buffers are written so that what they change is drawn in the same frame.
void AuxRenderablesManager::updateFrame(const world::Camera& camera, size_t frameIndex, bool captureActive)
{
    updateToDrawList(camera);
    preUpdate(camera, frameIndex, captureActive);
    updateDrawBuffers(captureActive);
}

// Counts in distance order, 0 being the farthest, and includes hidden renderables. An index out of
// range gives null.
AuxRenderablePtr AuxRenderablesManager::getSortedAuxRenderable(size_t i) const
{
    if (i >= m_sortedRenderables.size() || m_sortedRenderables[i].index >= m_renderables.size()) {
        return nullptr;
    }
    return m_renderables[m_sortedRenderables[i].index];
}

bool AuxRenderablesManager::visibleAuxRenderablesToDraw(bool captureWithoutVR, bool visibleInCapture) const noexcept
{
    return (!captureWithoutVR || visibleInCapture)
           && std::any_of(m_renderables.begin(), m_renderables.end(),
                          [](const AuxRenderablePtr& renderable) { return renderable && renderable->isVisible(); });
}

// Numbers the state combinations without gaps, blending varying slowest and culling fastest.
// Blend, a depth value of 1, polygon offset and BACK give ((1 * 3 + 1) * 2 + 1) * 3 + 2 = 29; the
// highest is 35, so the tables need 36 entries. A fourth `WriteDepth` value would make the numbers
// collide unless the 3 is changed with it. Culling other than FRONT or BACK shares 0.
size_t AuxRenderablesManager::bucketIndex(AuxMaterial::AlphaBlending blending, WriteDepth writeDepth,
                                          bool polygonOffset, rhi::CullFaceMode cull) noexcept
{
    const size_t cullIndex = cull == rhi::CullFaceMode::FRONT ? 1 : cull == rhi::CullFaceMode::BACK ? 2 : 0;
    const size_t blend = blending == AuxMaterial::AlphaBlending::Blend ? 1 : 0;
    return ((blend * 3 + size_t(writeDepth)) * 2 + (polygonOffset ? 1 : 0)) * 3 + cullIndex;
}

// Both the rebuild and the check for one use this mapping, so a material counts as moved to
// another bucket exactly when the rebuild would put it there.
size_t AuxRenderablesManager::bucketOf(const AuxMaterial& material) noexcept
{
    return bucketIndex(material.alphaBlending, detail::depthPassFromMaterial(material), material.polygonOffset,
                       material.cullFaceMode);
}

// A bucket without commands gives null although its buffer may still exist: empty uploads leave
// the old buffer and its old commands in place.
std::shared_ptr<rhi::DrawIndirectBo> AuxRenderablesManager::getIndirectDrawCommandBufferForDrawPass(
    AuxMaterial::AlphaBlending blending, WriteDepth writeDepth, bool polygonOffset, rhi::CullFaceMode cull) const
{
    const size_t bucket = bucketIndex(blending, writeDepth, polygonOffset, cull);
    return m_bucketCommandCounts[bucket] > 0 ? m_buckets[bucket] : nullptr;
}

// Tells whether the records of the last rebuild can be patched in place. They cannot when the set
// or order of visible renderables changed, when geometry changed, or when a material now needs
// another pipeline state; a new colour or placement alone can be written over the old record.
bool AuxRenderablesManager::needsFullRebuild(const std::vector<AuxRenderablePtr>& visible) const
{
    if (m_fullUpdateRequired || m_rebuildAfterCapture
        || (m_registry != nullptr && m_registry->r_auxRenderablesForceContinuousBufferUpdate.value)
        || visible.size() != m_drawnOrder.size()) {
        return true;
    }
    // Blended and textured renderables are drawn in the order of the last full rebuild.
    for (size_t i = 0; i < visible.size(); ++i) {
        // The kept addresses are compared and not followed, so it does not matter if one's
        // renderable is gone. A camera move that leaves the order as it was costs no rebuild, one
        // that swaps two visible renderables does.
        if (visible[i].get() != m_drawnOrder[i]) {
            return true;
        }
    }
    for (const AuxRenderablePtr& renderable : visible) {
        if (renderable->visibilityPendingUpdate || renderable->getData()->geometryDirty) {
            return true;
        }
        if (!renderable->materialPendingUpdate) {
            continue;
        }
        const auto found = m_placements.find(renderable.get());
        // Visible but without a placement means there was nothing to draw at the last rebuild, so
        // there is no record a new material could concern.
        if (found == m_placements.end()) {
            continue;
        }
        const Placement& placement = found->second;
        if (placement.groups.size() != groupCount(*renderable)) {
            return true;
        }
        for (size_t group = 0; group < placement.groups.size(); ++group) {
            // Commands lie in one buffer per bucket, and a record cannot be patched from one to
            // another. Turning an opaque material into a blended one ends up here, changing its
            // roughness does not.
            if (placement.groups[group].bucket != bucketOf(renderable->getMaterialForIndexgroup(group))) {
                return true;
            }
        }
    }
    return false;
}

void AuxRenderablesManager::updateDrawBuffers(bool captureActive)
{
    if (hiddenInCapture(captureActive)) {
        // The kept highlight commands index the kept buffers: neither changes until it ends.
        // What changes meanwhile waits for the rebuild after it, without waking the capture's
        // view: the renderables are not in its image.
        m_rebuildAfterCapture = true;
        m_fullUpdateRequired = false;
        for (const AuxRenderablePtr& renderable : m_renderables) {
            // These flags would keep `hasPendingChanges` true for the whole capture.
            // `geometryDirty` is left alone, because the rebuild afterwards still has to see which
            // vertices to send again.
            renderable->visibilityPendingUpdate = false;
            renderable->matrixPendingUpdate = false;
            renderable->setMaterialUpdated();
        }
        return;
    }
    for (const AuxRenderablePtr& renderable : m_renderables) {
        // The steps below clear the flags of visible renderables only, so a hidden one would stay
        // pending forever. That it vanished is still noticed: the visible list no longer matches
        // `m_drawnOrder`.
        if (!renderable->isVisible()) {
            renderable->visibilityPendingUpdate = false;
        }
    }
    // Without the OpenGL back end's limits the shader reads the materials' textures.
    const bool useTextures = m_executor == nullptr || m_executor->apiMode() != rhi::GraphicsApiMode::OPENGL;
    // The hiding capture has returned above, so what is asked for here is the normal view's list.
    const std::vector<AuxRenderablePtr> visible = getVisibleRenderables(false);
    if (needsFullRebuild(visible)) {
        fullRebuild(visible, useTextures);
    } else {
        updateContinousUpdateBuffers(visible, useTextures);
    }
    // Last, because the highlight commands are made from the placements and index ranges that the
    // rebuild may just have replaced.
    updateHighlightBuffers();
}

void AuxRenderablesManager::setAuxRenderableHighlightProvider(
    std::shared_ptr<selection::SelectionHighlight::IDataProvider> provider)
{
    m_highlightProvider = std::move(provider);
}

// Makes one command list per distinct effect, each command drawing a single renderable out of the
// buffers the normal passes use. The entry of an effect in `m_highlights` and its GPU buffer share
// the same index.
void AuxRenderablesManager::updateHighlightBuffers()
{
    // Emptied and not erased, so the vectors keep their memory for this update. Their effects are
    // leftovers until an entry is taken into use below.
    for (HighlightCommands& highlight : m_highlights) {
        highlight.commands.clear();
    }
    size_t used = 0;
    if (m_highlightProvider) {
        // A copy: the editing layers change theirs from the interface's threads.
        const selection::SelectionHighlight::AuxRenderableEffects effects =
            m_highlightProvider->getAuxRenderablesWithEffects();
        for (const auto& [renderable, effect] : effects) {
            if (!renderable || !renderable->isVisible()) {
                continue;
            }
            // Only the first index group of a renderable is highlighted.
            const std::vector<rhi::DrawElementsIndirectCommand> drawn =
                getInstancedDrawElementsForAuxRenderable(*renderable);
            if (drawn.empty()) {
                continue;
            }
            // The effect is copied into the capture under a new name because a lambda cannot
            // capture a structured binding directly in C++17.
            const auto same = [wanted = effect](const HighlightCommands& h) { return h.effect == wanted; };
            // Searches the entries taken into use in this update; those behind them still carry
            // effects of the last one and would match wrongly.
            auto found = std::find_if(m_highlights.begin(), m_highlights.begin() + std::ptrdiff_t(used), same);
            if (found == m_highlights.begin() + std::ptrdiff_t(used)) {
                if (used == m_highlights.size()) {
                    m_highlights.push_back({});
                }
                found = m_highlights.begin() + std::ptrdiff_t(used++);
                found->effect = effect;
            }
            // Groups without indices were left out of `drawn`, so the front is the first group
            // that has something to draw.
            found->commands.push_back(drawn.front());
        }
    }
    m_highlights.resize(used);
    // The list of buffers does not shrink: when an effect goes and another comes later, its buffer
    // is used again.
    m_highlightBuffers.resize(std::max(m_highlightBuffers.size(), used));
    if (!getGPUResourceAllocator() || !m_executor) {
        return;
    }
    for (size_t i = 0; i < used; ++i) {
        const std::vector<rhi::DrawElementsIndirectCommand>& commands = m_highlights[i].commands;
        upload(m_highlightBuffers[i], "Instanced AuxRenderable Buffer", commands.data(),
               commands.size() * sizeof(rhi::DrawElementsIndirectCommand),
               rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::INDIRECT_DRAW));
    }
}

// Gives null for an effect that nothing visible has. Use it together with
// `getHighlightCommandCount`: a buffer kept from a longer list holds old commands behind the
// current ones.
std::shared_ptr<rhi::DrawIndirectBo> AuxRenderablesManager::getIndirectDrawCommandBuffersForHighlightEffect(
    const selection::EntityVisualEffect& effect) const
{
    for (size_t i = 0; i < m_highlights.size(); ++i) {
        if (m_highlights[i].effect == effect) {
            return i < m_highlightBuffers.size() ? m_highlightBuffers[i] : nullptr;
        }
    }
    return nullptr;
}

uint32_t AuxRenderablesManager::getHighlightCommandCount(const selection::EntityVisualEffect& effect) const noexcept
{
    for (const HighlightCommands& highlight : m_highlights) {
        if (highlight.effect == effect) {
            return uint32_t(highlight.commands.size());
        }
    }
    return 0;
}

std::vector<selection::EntityVisualEffect> AuxRenderablesManager::getHighlightEffects() const
{
    std::vector<selection::EntityVisualEffect> effects;
    for (const HighlightCommands& highlight : m_highlights) {
        effects.push_back(highlight.effect);
    }
    return effects;
}

// Returns the texture's place in the sampler array, registering it at first use, and counts the
// use for `updateTextureLifeManagement`. No texture gives 0. The registry shares ownership, so a
// texture stays alive as long as records may name it.
size_t AuxRenderablesManager::addTextureIfNewAndReceiveIndex(const std::shared_ptr<rhi::Texture2D>& texture)
{
    if (!texture) {
        return 0;
    }
    const auto found = m_textureRegistry.find(texture);
    if (found != m_textureRegistry.end()) {
        ++found->second.useCount;
        return found->second.index;
    }
    const size_t index = m_samplerArray->addBinding(texture, rhi::SamplerSpecification());
    m_textureRegistry.emplace(texture, TextureSlot{index, 1});
    return index;
}

void AuxRenderablesManager::forgetTextures()
{
    m_textureRegistry.clear();
    m_samplerArray->bindings.clear();
    m_samplerArray->changed = true;
}

// Drops textures not used since the last call, and clears the counts for the next round. If one
// went, all indices are given out anew, which makes every stored material record wrong. It may
// therefore run only at the start of a full rebuild, after the records were cleared and before
// materials register their textures again.
void AuxRenderablesManager::updateTextureLifeManagement()
{
    const size_t before = m_textureRegistry.size();
    for (auto entry = m_textureRegistry.begin(); entry != m_textureRegistry.end();) {
        entry = entry->second.useCount == 0 ? m_textureRegistry.erase(entry) : std::next(entry);
    }
    if (m_textureRegistry.size() != before) {
        // One went unused: every texture is registered again, from index 0 on without gaps.
        forgetTextures();
        return;
    }
    for (auto& entry : m_textureRegistry) {
        entry.second.useCount = 0;
    }
}

AuxRenderablesManager::GpuMaterial AuxRenderablesManager::gpuMaterial(const AuxMaterial& material, bool useTextures)
{
    // Starts from zero, so that fields left unset, such as the texture words when textures are not
    // read, do not send random memory to the GPU.
    GpuMaterial record{};
    // Both are registered (and counted as used) whether the shader reads them or not; none is
    // the white texture.
    const size_t albedo =
        addTextureIfNewAndReceiveIndex(material.albedoTexture ? material.albedoTexture : m_whiteTexture);
    const size_t roughness =
        addTextureIfNewAndReceiveIndex(material.roughnessTexture ? material.roughnessTexture : m_whiteTexture);
    if (useTextures) {
        const auto albedoWords = detail::packUint64ToUvec2(albedo);
        const auto roughnessWords = detail::packUint64ToUvec2(roughness);
        std::copy(albedoWords.begin(), albedoWords.end(), record.albedoTexture);
        std::copy(roughnessWords.begin(), roughnessWords.end(), record.roughnessTexture);
    }
    record.color[0] = linearFromSrgb(material.color.r);
    record.color[1] = linearFromSrgb(material.color.g);
    record.color[2] = linearFromSrgb(material.color.b);
    // Alpha is a coverage and not an encoded colour, so it skips the conversion its neighbours go
    // through.
    record.color[3] = material.color.a;
    record.emissive[0] = linearFromSrgb(material.emissiveColor.r);
    record.emissive[1] = linearFromSrgb(material.emissiveColor.g);
    record.emissive[2] = linearFromSrgb(material.emissiveColor.b);
    record.roughness = std::clamp(material.roughness, 0.0f, 1.0f);
    record.specular = material.specular;
    record.shaderParameter = material.shaderParameter;
    record.depthTest = material.depthTest ? 1 : 0;
    record.shaderFlag = material.shaderFlag;
    return record;
}

void AuxRenderablesManager::addMaterialData(const AuxRenderablePtr& renderable, size_t group,
                                            const AuxMaterial& material, bool useTextures)
{
    // The index is taken before the record is appended, when the size is the place it will get.
    // One entry goes to each list per instance, and the caller appends a matrix index alongside:
    // the lists must stay equally long, as one instance number addresses them all.
    renderable->setMaterialIndexForIndexgroup(group, m_materialData.size());
    m_materialIndexData.push_back(uint32_t(m_materialData.size()));
    m_materialData.push_back(gpuMaterial(material, useTextures));
}

// Made once, a single texel that is cleared to white on the GPU, hence the attachment usage.
// Without an allocator or executor it stays null, and materials without textures get index 0.
void AuxRenderablesManager::ensureWhiteTexture()
{
    if (m_whiteTexture || !getGPUResourceAllocator() || !m_executor) {
        return;
    }
    const auto usage = rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::SAMPLED)
                       | rhi::TextureUsageFlagBits::ATTACHMENT | rhi::TextureUsageFlagBits::TRANSFER_DEST;
    m_whiteTexture =
        allocate2DTexture("AuxRenderablesDrawer::Placeholder", rhi::TextureFormat::RGBA_8, glm::uvec2(1),
                          rhi::SamplerSpecification(), rhi::InitialClearState::NONE, usage, rhi::MipMapLevels(1),
                          rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, rhi::Multisample::SAMPLES_1, false);
    rhi::RenderTarget target(std::static_pointer_cast<rhi::TextureBase>(m_whiteTexture));
    rhi::ClearInfo white{};
    white.aspectMask = rhi::ClearInfo::COLOR;
    white.color = glm::vec4(1.0f);
    m_executor->clearRenderTargets(white, &target, 1);
}

// Replaces the content from the start of the buffer, allocating a new one only when the old is
// missing or too small: 1000 bytes go into a buffer of 4096 and leave its tail as it was, 5000
// bytes get a new one. No bytes means no change at all. The executor must exist; callers check
// that first.
template <typename Buffer>
void AuxRenderablesManager::upload(std::shared_ptr<Buffer>& buffer, const char* name, const void* data, size_t bytes,
                                   rhi::BufferUsageFlags usage)
{
    if (bytes == 0) {
        return;
    }
    if (!buffer || buffer->getSize() < bytes) {
        // Exactly what is sent; a buffer is kept while it holds what is sent later.
        buffer =
            allocateBufferPtr<Buffer>(name, unsigned(bytes), nullptr, usage | rhi::BufferUsageFlagBits::TRANSFER_DST,
                                      rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
    }
    m_executor->updateBufferData(*buffer, data, MemoryAmount(bytes), MemoryOffset(0));
}

// Sends a single record to its place: with records of 64 bytes, index 3 is written at 192 and
// needs a buffer of at least 256. The index must lie within `records`, which the callers test.
template <typename Buffer, typename Record>
void AuxRenderablesManager::uploadRecord(const std::shared_ptr<Buffer>& buffer, const std::vector<Record>& records,
                                         size_t index)
{
    // The buffer holds every record since the last full rebuild; one it cannot hold waits for the next.
    const size_t offset = index * sizeof(Record);
    if (!buffer || buffer->getSize() < offset + sizeof(Record)) {
        m_fullUpdateRequired = true;
        return;
    }
    m_executor->updateBufferData(*buffer, &records[index], MemoryAmount(sizeof(Record)), MemoryOffset(offset));
}

// Clears the pending flags of all visible renderables, including those with nothing to draw, which
// would otherwise keep the view from resting. Clearing them this early loses nothing, as the
// rebuild reads the current placements and materials right after. The result holds those that get
// records.
std::vector<AuxRenderablePtr> AuxRenderablesManager::takeDrawable(const std::vector<AuxRenderablePtr>& visible)
{
    std::vector<AuxRenderablePtr> drawable;
    drawable.reserve(visible.size());
    for (const AuxRenderablePtr& renderable : visible) {
        renderable->setVisibilityUpdated();
        renderable->matrixPendingUpdate = false;
        renderable->setMaterialUpdated();
        renderable->clearDrawElementEntityData();
        const AuxRenderableData& data = *renderable->getData();
        if (data.hasGeometry() && data.isConsistent()) {
            drawable.push_back(renderable);
        }
    }
    return drawable;
}

// Empties the records of the last rebuild and tells whether there is anything to collect. The
// texture bookkeeping runs before the early return, so textures are let go also when the last
// visible renderable disappears.
bool AuxRenderablesManager::getVisibilityAndUpdateVectorCapacities(const std::vector<AuxRenderablePtr>& visible)
{
    m_modelMatrixData.clear();
    m_materialData.clear();
    m_materialIndexData.clear();
    m_matrixIndexData.clear();
    updateTextureLifeManagement();
    if (visible.empty()) {
        return false;
    }
    size_t groups = 0;
    for (const AuxRenderablePtr& renderable : visible) {
        groups += renderable->getIndexCollectorsCount();
    }
    m_modelMatrixData.reserve(visible.size());
    m_materialData.reserve(groups);
    return true;
}

// Joins the geometry of all data into shared arrays and writes into each data where its groups
// landed. It must run before `collectDrawDataAndCommands`, which builds commands from those
// ranges.
void AuxRenderablesManager::updateAuxRenderableDataBuffers()
{
    // Unless a renderable came or went, only a data whose geometry changed sends it all again.
    const bool dirty = std::any_of(m_renderables.begin(), m_renderables.end(), [](const AuxRenderablePtr& renderable) {
        return renderable->getData()->geometryDirty;
    });
    if (!dirty && !m_geometryUpdateRequired) {
        return;
    }
    // Every data of a registered renderable that can be drawn, each once, in order of addition.
    m_renderableData.clear();
    std::unordered_set<const AuxRenderableData*> seen;
    for (const AuxRenderablePtr& renderable : m_renderables) {
        const AuxRenderableDataPtr& data = renderable->getData();
        if (seen.insert(data.get()).second && data->hasGeometry() && data->isConsistent()) {
            m_renderableData.push_back(data);
        }
    }
    m_geometryUpdateRequired = false;
    // Stays set until a rebuild really uploads. With nothing to draw, or without a device, the
    // rebuild stops before that, and a later one still has to send these arrays.
    m_geometryUploadPending = true;
    m_vertexData.clear();
    m_uvData.clear();
    m_normalData.clear();
    m_indexData.clear();
    size_t vertices = 0;
    size_t indices = 0;
    for (const AuxRenderableDataPtr& data : m_renderableData) {
        vertices += data->getVertices().size();
        indices += data->getIndices().size();
    }
    m_vertexData.reserve(vertices);
    m_uvData.reserve(vertices);
    m_normalData.reserve(vertices);
    m_indexData.reserve(indices);
    for (const AuxRenderableDataPtr& data : m_renderableData) {
        const auto baseVertex = uint32_t(m_vertexData.size());
        const auto firstIndex = uint32_t(m_indexData.size());
        // One base vertex serves positions, UVs and normals alike, so a data must bring as many of
        // each; a shorter list would shift the values of all data behind it.
        m_vertexData.insert(m_vertexData.end(), data->getVertices().begin(), data->getVertices().end());
        m_uvData.insert(m_uvData.end(), data->getUVs().begin(), data->getUVs().end());
        for (const PackedUnitVec3& normal : data->getNormals()) {
            m_normalData.push_back(normal.getPacked());
        }
        // Indices stay relative to the data's first vertex.
        m_indexData.insert(m_indexData.end(), data->getIndices().begin(), data->getIndices().end());
        // Cleared first, so that ranges of groups the data no longer has do not survive.
        data->drawElementData.clear();
        for (size_t group = 0; group < data->getIndexCollectorsCount(); ++group) {
            const AuxRenderableData::IndexGroup& range = data->getIndexGroups()[group];
            // After a data of 8 vertices and 36 indices, a group starting at index 6 with 12
            // indices becomes {42, 12, 0, 0, 8}. The commands read the first, second and last of
            // these numbers.
            data->setDrawElementDataForIndexgroup(group,
                                                  {firstIndex + range.firstIndex, range.indexCount, 0, 0, baseVertex});
        }
        data->geometryDirty = false;
    }
}

void AuxRenderablesManager::resetDrawElements()
{
    for (std::vector<rhi::DrawElementsIndirectCommand>& commands : m_drawCommands) {
        commands.clear();
    }
}

// Works in two passes: the first sorts the renderables into groups that can share commands, the
// second writes matrices, records and commands group by group, so that the instances of one
// command lie next to each other.
void AuxRenderablesManager::collectDrawDataAndCommands(const std::vector<AuxRenderablePtr>& visible, bool useTextures)
{
    // Renderables of one data drawn alike share one instanced command per index group; the
    // blended and textured ones, and those that write no depth, keep their order (farthest
    // first), merging with their neighbours only. A command's instances are all drawn in its
    // bucket, so renderables of one data whose materials fall into other buckets are told apart.
    struct Group {
        const AuxRenderableData* data;
        // Its buckets per index group: `groupCount` entries of `buckets` from `firstBucket`.
        size_t firstBucket;
        size_t groupCount;
        // These point into `visible`, which must not change while the groups are in use.
        std::vector<const AuxRenderablePtr*> renderables;
    };
    std::vector<size_t> buckets;
    std::vector<Group> instanced;
    std::vector<Group> ordered;
    std::unordered_map<const AuxRenderableData*, std::vector<size_t>> instancedByData;
    // Compares the bucket numbers of a group with a range just appended to `buckets`. Every index
    // group has to agree: renderables that differ in their second group alone cannot share the
    // command of that group, and are kept apart altogether.
    const auto sameBuckets = [&](const Group& group, size_t first, size_t count) {
        return group.groupCount == count
               && std::equal(buckets.begin() + std::ptrdiff_t(first), buckets.begin() + std::ptrdiff_t(first + count),
                             buckets.begin() + std::ptrdiff_t(group.firstBucket));
    };
    for (const AuxRenderablePtr& renderable : visible) {
        const AuxRenderableData* data = renderable->getData().get();
        const size_t first = buckets.size();
        const size_t count = data->getIndexCollectorsCount();
        bool keepsOrder = false;
        for (size_t group = 0; group < count; ++group) {
            const AuxMaterial& material = renderable->getMaterialForIndexgroup(group);
            // What is drawn without writing depth shows the order it is drawn in, as blending
            // and pictures do.
            keepsOrder = keepsOrder || material.alphaBlending == AuxMaterial::AlphaBlending::Blend
                         || material.albedoTexture
                         || detail::depthPassFromMaterial(material) != WriteDepth::TestAndWrite;
            buckets.push_back(bucketOf(material));
        }
        if (keepsOrder) {
            // Only the last group may take the renderable, since joining an earlier one would draw
            // it before what lies between. Blended renderables with data A, A, B, A give three
            // groups: two of A, one of B, one of A.
            if (ordered.empty() || ordered.back().data != data || !sameBuckets(ordered.back(), first, count)) {
                ordered.push_back({data, first, count, {}});
            }
            ordered.back().renderables.push_back(&renderable);
            continue;
        }
        // Holds positions in `instanced` and not addresses, because that vector grows and moves
        // its elements.
        std::vector<size_t>& candidates = instancedByData[data];
        const auto same = std::find_if(candidates.begin(), candidates.end(),
                                       [&](size_t i) { return sameBuckets(instanced[i], first, count); });
        if (same == candidates.end()) {
            candidates.push_back(instanced.size());
            instanced.push_back({data, first, count, {}});
            instanced.back().renderables.push_back(&renderable);
        } else {
            instanced[*same].renderables.push_back(&renderable);
        }
    }
    // The ordered groups go to the end, so within a bucket their commands follow those of the
    // instanced ones.
    instanced.insert(instanced.end(), std::make_move_iterator(ordered.begin()), std::make_move_iterator(ordered.end()));

    m_placements.reserve(visible.size());
    // Addresses of map values are kept here while further ones are inserted, so `m_placements`
    // must be a container that does not move its values.
    std::vector<Placement*> placements;
    for (const Group& group : instanced) {
        placements.clear();
        for (const AuxRenderablePtr* renderable : group.renderables) {
            (*renderable)->setMatrixIndex(m_modelMatrixData.size());
            // One matrix per renderable, shared by all its index groups through
            // `m_matrixIndexData`, while materials get a record per group.
            m_modelMatrixData.push_back((*renderable)->getModelMatrices());
            Placement& placement = m_placements[renderable->get()];
            placement.groups.resize(group.groupCount);
            placements.push_back(&placement);
        }
        // Three renderables with two index groups, starting at instance 10, give a first command
        // with instances 10 to 12 and a second with 13 to 15. The renderable at `k` is instance
        // `firstInstance + k` in each, which is how its own record is found later.
        for (size_t w = 0; w < group.groupCount; ++w) {
            const size_t bucket = buckets[group.firstBucket + w];
            const AuxRenderableDrawElementData element = group.data->getDrawElementDataForIndexgroup(w);
            const auto firstInstance = uint32_t(m_materialData.size());
            for (size_t k = 0; k < group.renderables.size(); ++k) {
                const AuxRenderablePtr& renderable = *group.renderables[k];
                m_matrixIndexData.push_back(uint32_t(renderable->getMatrixIndex()));
                addMaterialData(renderable, w, renderable->getMaterialForIndexgroup(w), useTextures);
                renderable->setEntityOffsetForIndexCollector(w, k);
                placements[k]->groups[w] = {bucket, firstInstance};
            }
            // A group without indices keeps its records and placement, so group numbers still
            // match, but gets no command.
            if (element[1] == 0) {
                continue;
            }
            rhi::DrawElementsIndirectCommand command;
            command.indexCount = element[1];
            command.instanceCount = uint32_t(group.renderables.size());
            command.firstIndex = element[0];
            command.vertexOffset = element[4];
            command.firstInstance = firstInstance;
            m_drawCommands[bucket].push_back(command);
        }
    }
}

// Builds everything the draw passes read from the visible renderables. The white texture must
// exist before materials are recorded, and the geometry ranges before commands are made. Counts
// are set even when nothing is uploaded, so passes find empty buckets instead of old commands.
void AuxRenderablesManager::fullRebuild(const std::vector<AuxRenderablePtr>& visible, bool useTextures)
{
    ++m_fullRebuilds;
    m_fullUpdateRequired = false;
    m_rebuildAfterCapture = false;
    m_placements.clear();
    m_drawnOrder.clear();
    for (const AuxRenderablePtr& renderable : visible) {
        // Records all visible ones and not just the drawable, since `needsFullRebuild` compares
        // with the full visible list; a renderable without geometry would otherwise cause a
        // rebuild every frame.
        m_drawnOrder.push_back(renderable.get());
    }
    // Materials without a texture of their own name the white one.
    ensureWhiteTexture();
    const std::vector<AuxRenderablePtr> drawable = takeDrawable(visible);
    const bool any = getVisibilityAndUpdateVectorCapacities(drawable);
    updateAuxRenderableDataBuffers();
    resetDrawElements();
    if (any) {
        collectDrawDataAndCommands(drawable, useTextures);
    }
    m_elementCount = uint32_t(m_matrixIndexData.size());
    for (size_t bucket = 0; bucket < BucketCount; ++bucket) {
        m_bucketCommandCounts[bucket] = uint32_t(m_drawCommands[bucket].size());
    }
    if (!getGPUResourceAllocator() || !m_executor || m_elementCount == 0) {
        return;
    }
    using Usage = rhi::BufferUsageFlags;
    const Usage vertex(rhi::BufferUsageFlagBits::VERTEX);
    const Usage storage(rhi::BufferUsageFlagBits::STORAGE);
    // Geometry is large and changes rarely, so it is sent only when the arrays were put together
    // anew, whereas the records below go with every rebuild. The 4s are bytes per element: packed
    // normals and indices must stay 32 bits wide.
    if (std::exchange(m_geometryUploadPending, false)) {
        upload(m_positions, "AuxRenderablesVertices", m_vertexData.data(), m_vertexData.size() * sizeof(glm::vec3),
               vertex);
        upload(m_normals, "AuxRenderablesNormals", m_normalData.data(), m_normalData.size() * 4, vertex);
        upload(m_uvs, "AuxRenderablesUVs", m_uvData.data(), m_uvData.size() * sizeof(glm::vec2), vertex);
        upload(m_indices, "AuxRenderablesIndices", m_indexData.data(), m_indexData.size() * 4,
               Usage(rhi::BufferUsageFlagBits::INDEX));
    }
    upload(m_matrices, "AuxRenderablesModelMatrices", m_modelMatrixData.data(),
           m_modelMatrixData.size() * sizeof(ModelMatrices), storage);
    upload(m_materials, "AuxRenderablesMaterials", m_materialData.data(), m_materialData.size() * sizeof(GpuMaterial),
           storage);
    upload(m_matrixIndices, "AuxRenderablesMatrixIndices", m_matrixIndexData.data(), m_matrixIndexData.size() * 4,
           vertex);
    upload(m_materialIndices, "AuxRenderablesMaterialIndices", m_materialIndexData.data(),
           m_materialIndexData.size() * 4, vertex);
    for (size_t bucket = 0; bucket < BucketCount; ++bucket) {
        upload(m_buckets[bucket], "Instanced AuxRenderable Buffer", m_drawCommands[bucket].data(),
               m_drawCommands[bucket].size() * sizeof(rhi::DrawElementsIndirectCommand),
               Usage(rhi::BufferUsageFlagBits::INDIRECT_DRAW));
    }
}

bool AuxRenderablesManager::collectContinuousMatricesForRenderable(const AuxRenderablePtr& renderable)
{
    // The index dates from the last full rebuild; one beyond the records means it no longer fits
    // them, and a rebuild gives out new ones.
    if (renderable->getMatrixIndex() >= m_modelMatrixData.size()) {
        LOGE << "[AuxRenderablesManager] Attempting to access matrix index outside of range. Ignoring and forcing "
                "full buffer update for next frame.";
        m_fullUpdateRequired = true;
        return false;
    }
    m_modelMatrixData[renderable->getMatrixIndex()] = renderable->getModelMatrices();
    uploadRecord(m_matrices, m_modelMatrixData, renderable->getMatrixIndex());
    return true;
}

void AuxRenderablesManager::updateContinuousMaterialForRenderableIndexGroup(const AuxRenderablePtr& renderable,
                                                                            size_t group, bool useTextures,
                                                                            bool& materialsChanged)
{
    const size_t index = renderable->getMaterialIndexForIndexgroup(group);
    if (index >= m_materialData.size()) {
        LOGE << "[AuxRenderablesManager] Attempting to access material index outside of range. Ignoring and forcing "
                "full buffer update for next frame.";
        m_fullUpdateRequired = true;
        return;
    }
    // A texture the change brings in is registered at once. The one it replaces stays bound until
    // a later full rebuild finds it unused, so no index in other records shifts meanwhile.
    m_materialData[index] = gpuMaterial(renderable->getMaterialForIndexgroup(group), useTextures);
    uploadRecord(m_materials, m_materialData, index);
    materialsChanged = true;
}

void AuxRenderablesManager::updateContinousUpdateBuffers(const std::vector<AuxRenderablePtr>& visible, bool useTextures)
{
    // The drawn renderables keep their records and commands from the last full rebuild: what
    // moved or changed its materials is written over its own records, and only those records
    // are sent, each at its place in its buffer.
    bool materialsChanged = false;
    bool any = false;
    const bool uploading = getGPUResourceAllocator() && m_executor && m_elementCount > 0;
    for (const AuxRenderablePtr& renderable : visible) {
        if (!renderable->matrixPendingUpdate && !renderable->hasMaterialWithPendingUpdate()) {
            continue;
        }
        // Without a placement the renderable's indices belong to no current record, and writing
        // through them would overwrite somebody else's.
        const bool placed = m_placements.count(renderable.get()) != 0;
        if (placed && uploading && renderable->matrixPendingUpdate) {
            collectContinuousMatricesForRenderable(renderable);
        }
        if (placed && uploading && renderable->hasMaterialWithPendingUpdate()) {
            for (size_t group = 0; group < renderable->getIndexCollectorsCount(); ++group) {
                updateContinuousMaterialForRenderableIndexGroup(renderable, group, useTextures, materialsChanged);
            }
        }
        // Cleared for those without a placement too: the rebuild that gives them one reads their
        // current state anyway.
        renderable->matrixPendingUpdate = false;
        renderable->setMaterialUpdated();
        any = true;
    }
    // Counts updates in which something changed, not the renderables that did.
    m_continuousUpdates += any ? 1 : 0;
}

// Asked both before a ray is cast and when its answer comes, as a renderable may be hidden or
// removed in between. The consistency test is also what allows the triangle test to index the
// vertices unchecked.
bool AuxRenderablesManager::pickable(const AuxRenderable& renderable) const
{
    return renderable.isClickable() && renderable.isVisible() && !renderable.isToBeRemoved()
           && renderable.getData()->isConsistent();
}

bool AuxRenderablesManager::anyRenderablesVisibleAndClickable() const
{
    return std::any_of(m_renderables.begin(), m_renderables.end(),
                       [this](const AuxRenderablePtr& renderable) { return pickable(*renderable); });
}

std::optional<AuxRenderablesManager::PickResult> AuxRenderablesManager::pick(const glm::vec3& origin,
                                                                             const glm::vec3& direction) const
{
    return pickTriangles(origin, direction, false);
}

// Finds the nearest triangle hit, except that a renderable without depth test beats any with it,
// as it is drawn over them: a gizmo hit at distance 9 wins against a depth-tested one at 2. The
// material of the first index group decides for the whole renderable. With `overTheSceneOnly` the
// depth-tested ones are not looked at.
std::optional<AuxRenderablesManager::PickResult>
AuxRenderablesManager::pickTriangles(const glm::vec3& origin, const glm::vec3& direction, bool overTheSceneOnly) const
{
    std::optional<PickResult> best;
    bool bestOverTheScene = false;
    for (const AuxRenderablePtr& renderable : m_renderables) {
        if (!pickable(*renderable)) {
            continue;
        }
        const AuxRenderableData& data = *renderable->getData();
        const bool overTheScene = !renderable->getMainMaterialForIndexgroup(0).depthTest;
        if ((best && bestOverTheScene && !overTheScene) || (overTheSceneOnly && !overTheScene)) {
            continue;
        }
        const glm::mat4 model = renderable->getXForm().getMat4();
        const std::vector<glm::vec3>& vertices = data.getVertices();
        const std::vector<uint32_t>& indices = data.getIndices();
        // Indices that do not fill a last triangle are ignored: 7 of them give two triangles, none
        // give no pass.
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            // The corners are brought into world space and not the ray into the model's, so that
            // distances compare between renderables of different scale.
            const glm::vec3 a(model * glm::vec4(vertices[indices[i]], 1.0f));
            const glm::vec3 b(model * glm::vec4(vertices[indices[i + 1]], 1.0f));
            const glm::vec3 c(model * glm::vec4(vertices[indices[i + 2]], 1.0f));
            const float distance = rayTriangle(origin, direction, a, b, c);
            if (distance >= 0.0f && (!best || distance < best->distance || (overTheScene && !bestOverTheScene))) {
                best = PickResult{renderable, origin + distance * direction, distance};
                bestOverTheScene = overTheScene;
            }
        }
    }
    return best;
}

std::optional<AuxRenderablesManager::PickResult> AuxRenderablesManager::pickedBy(const physics::RayTestResult& result,
                                                                                 const glm::vec3& origin) const
{
    if (!result.hit) {
        return std::nullopt;
    }
    // A body of the scene, or of a renderable that may not be picked, hides what lies behind it.
    auto renderable = std::dynamic_pointer_cast<AuxRenderable>(physics::getWrapped(result));
    // The ray may have been cast before the renderable was taken out, and bodies can belong to
    // renderables that are not registered; neither may be hovered or clicked.
    if (!renderable || !pickable(*renderable)
        || std::find(m_renderables.begin(), m_renderables.end(), renderable) == m_renderables.end()) {
        return std::nullopt;
    }
    return PickResult{renderable, result.position, glm::distance(origin, result.position)};
}

// Answers at once and may block its caller. What is drawn over the scene is tested first by
// triangles, because a physics ray would stop at the scene in front of it. The rest is left to
// physics, where bodies of the scene can hide a renderable.
std::optional<AuxRenderablesManager::PickResult>
AuxRenderablesManager::pickThroughScene(const glm::vec3& origin, const glm::vec3& direction) const
{
    if (m_physics == nullptr) {
        return pick(origin, direction);
    }
    if (!anyRenderablesVisibleAndClickable()) {
        return std::nullopt;
    }
    if (std::optional<PickResult> over = pickTriangles(origin, direction, true)) {
        return over;
    }
    std::future<physics::RayTestResult> answer = m_physics->rayTestAsync(
        origin, origin + RayLength * direction, physics::CollisionType::AUX_RENDERABLE, m_rayMask);
    const auto timeout = std::chrono::milliseconds(m_registry ? m_registry->phys_raycastTimeout.value : 50);
    // Waits for the time the registry sets, or 50 ms without one. A late answer counts as a miss,
    // so a busy physics thread costs a click rather than a stalled frame.
    if (answer.wait_until(std::chrono::steady_clock::now() + timeout) != std::future_status::ready) {
        LOGW << "ARM: Timeout waiting for physics, request abandoned.";
        return std::nullopt;
    }
    return pickedBy(answer.get(), origin);
}

// Ends the hover of the last renderable and starts or continues that of the new one. The flag
// given to `onMouseOver` marks a change: hovering A, A, then B calls A with true, A with false, A
// with true as it is left, then B with true. `setMouseOver` comes first each time, so a hook can
// tell entering from leaving.
void AuxRenderablesManager::setCurrentMouseOverRenderable(const AuxRenderablePtr& renderable, const glm::vec3& position)
{
    // What the pick met, hovered or not.
    m_releasePosition = renderable ? position : glm::vec3(0.0f);
    const AuxRenderablePtr now = m_mouseOverEnabled ? renderable : nullptr;
    if (m_hovered != now) {
        if (m_hovered) {
            // The member is emptied before the hook runs, and the local pointer keeps the
            // renderable alive should the hook remove it.
            const AuxRenderablePtr left = std::exchange(m_hovered, nullptr);
            left->setMouseOver(false);
            left->onMouseOver(position, true);
        }
    }
    if (now) {
        // After a change `m_hovered` is null by now, so this is true at entering and false while
        // the pointer stays.
        const bool changed = m_hovered != now;
        m_hovered = now;
        now->setMouseOver(true);
        now->onMouseOver(position, changed);
    }
}

void AuxRenderablesManager::setCurrentMouseOverRenderable(const std::optional<PickResult>& hit)
{
    setCurrentMouseOverRenderable(hit ? hit->renderable : nullptr, hit ? hit->position : glm::vec3(0.0f));
}

void AuxRenderablesManager::fireAsyncMouseOverRay(const glm::vec3& origin, const glm::vec3& direction)
{
    // One ray in flight at a time; a later move casts again once it is answered.
    if (!m_hoverDirty || m_hoverQuery.valid()) {
        return;
    }
    // The pointer may have moved on when the answer arrives, and the distance to the hit has to be
    // measured from where that ray began.
    m_hoverOrigin = origin;
    m_hoverQuery = m_physics->rayTestAsync(origin, origin + RayLength * direction,
                                           physics::CollisionType::AUX_RENDERABLE, m_hoverMask);
    m_hoverDirty = false;
}

// Looks for an answer without waiting. Taking it empties the future, which lets the next ray be
// cast; until a new answer comes the last hit stands, unless its renderable may no longer be
// picked.
const std::optional<AuxRenderablesManager::PickResult>& AuxRenderablesManager::getMouseOverResult()
{
    if (m_hoverQuery.valid() && m_hoverQuery.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        m_hoverHit = pickedBy(m_hoverQuery.get(), m_hoverOrigin);
    }
    if (m_hoverHit && !pickable(*m_hoverHit->renderable)) {
        m_hoverHit.reset();
    }
    return m_hoverHit;
}

// Presses and clicks use this waiting test because they need the answer for their own position,
// whereas the hover result may still be that of an earlier move.
std::optional<AuxRenderablesManager::PickResult>
AuxRenderablesManager::getSynchronousMouseOverResult(const world::Camera& camera, const glm::vec2& uv) const
{
    const auto [origin, direction] = viewRay(camera, uv);
    return pickThroughScene(origin, direction);
}

void AuxRenderablesManager::mouseMoved(const world::Camera& camera, const glm::vec2& uv)
{
    const auto [origin, direction] = viewRay(camera, uv);
    if (m_physics == nullptr) {
        setCurrentMouseOverRenderable(pick(origin, direction));
        return;
    }
    if (!anyRenderablesVisibleAndClickable()) {
        m_hoverHit.reset();
        setCurrentMouseOverRenderable(nullptr, glm::vec3(0.0f));
        return;
    }
    const glm::mat4 viewProjection = camera.getUnjitteredViewProjectionMat4();
    // Casts again when the pointer moved or when the camera did under a resting pointer; the
    // matrices are compared byte for byte, so even the smallest change counts.
    if (uv != m_hoverPointer
        || std::memcmp(&viewProjection[0][0], m_hoverViewProjection, sizeof(m_hoverViewProjection)) != 0) {
        m_hoverPointer = uv;
        std::memcpy(m_hoverViewProjection, &viewProjection[0][0], sizeof(m_hoverViewProjection));
        m_hoverDirty = true;
    }
    const physics::CollisionType mask = m_rayMask;
    if (mask != m_hoverMask) {
        // What the last ray met may be passed by now.
        m_hoverMask = mask;
        m_hoverQuery = {};
        m_hoverHit.reset();
        m_hoverDirty = true;
    }
    // The answer of an earlier ray is taken before the next one is cast (and answered at a
    // later move).
    const std::optional<PickResult> hit = getMouseOverResult();
    fireAsyncMouseOverRay(origin, direction);
    // Found in the same call, so gizmo handles react without the delay of the physics answer and
    // take precedence over it.
    std::optional<PickResult> over = pickTriangles(origin, direction, true);
    setCurrentMouseOverRenderable(over ? over : hit);
}

void AuxRenderablesManager::mouseLeft()
{
    // An answer still on its way is for where the pointer was.
    m_hoverQuery = {};
    m_hoverHit.reset();
    m_hoverDirty = true;
    setCurrentMouseOverRenderable(nullptr, glm::vec3(0.0f));
}

void AuxRenderablesManager::mouseLeftWindow()
{
    const std::vector<AuxRenderablePtr> renderables = m_renderables;
    for (const AuxRenderablePtr& renderable : renderables) {
        if (renderable->mouseCaptureCount() > 0) {
            renderable->onMouseLeaveWindow();
        }
    }
}

// Tells all other clickable renderables that they were missed before the one hit gets its click,
// so that, for instance, an old selection is undone before the new one is made. Returns the
// renderable clicked, or null.
AuxRenderablePtr AuxRenderablesManager::mouseClicked(const world::Camera& camera, const glm::vec2& uv)
{
    const std::optional<PickResult> hit = getSynchronousMouseOverResult(camera, uv);
    // A copy: a hook may add or remove renderables.
    const std::vector<AuxRenderablePtr> renderables = m_renderables;
    for (const AuxRenderablePtr& renderable : renderables) {
        if (renderable->isClickable() && (!hit || hit->renderable != renderable)) {
            renderable->onMissedClick();
        }
    }
    if (hit) {
        hit->renderable->onClick(hit->position);
        return hit->renderable;
    }
    return nullptr;
}

void AuxRenderablesManager::handleMouseMove(const input::InputEvent& event)
{
    m_input->handleMouseMove(event);
}

void AuxRenderablesManager::handleMouseDown(const input::InputEvent& event, const world::Camera& camera)
{
    m_input->handleMouseDown(event, camera);
}

void AuxRenderablesManager::handleMouseDoubleClick(const input::InputEvent& event, const world::Camera& camera)
{
    m_input->handleMouseDoubleClick(event, camera);
}

void AuxRenderablesManager::handleMouseRelease(const input::InputEvent& event, const world::Camera& camera)
{
    m_input->handleMouseRelease(event, camera);
}

void AuxRenderablesManager::handleMouseClick(const input::InputEvent& event, const world::Camera& camera)
{
    m_input->handleMouseClick(event, camera);
}

void AuxRenderablesManager::updateInput(const glm::vec2& pointer, const world::Camera& camera,
                                        input::MouseLockUser lock)
{
    m_input->updateInput(pointer, camera, lock);
}

bool AuxRenderablesManager::isPressPending() const
{
    return m_input->isPressPending();
}

// Tells whether the view has to be drawn again. `m_rebuildAfterCapture` is not asked, in keeping
// with `updateDrawBuffers`, which lets changes made during a capture wait.
bool AuxRenderablesManager::hasPendingChanges() const noexcept
{
    if (m_fullUpdateRequired) {
        return true;
    }
    // A hidden renderable's placement and material wait for it to be shown (its showing counts):
    // they would keep a view that shows a hidden one from ever resting.
    return std::any_of(m_renderables.begin(), m_renderables.end(), [](const AuxRenderablePtr& renderable) {
        return renderable->visibilityPendingUpdate || renderable->isToBeRemoved()
               || (renderable->isVisible() && (renderable->matrixPendingUpdate || renderable->materialPendingUpdate));
    });
}

// Commands that draw this renderable alone from the shared buffers, one for each group that has
// indices. With its group's command starting at instance 10 and the renderable at offset 2, the
// command starts at 12. They hold until the next full rebuild; one not drawn at the last gives
// none.
std::vector<rhi::DrawElementsIndirectCommand>
AuxRenderablesManager::getInstancedDrawElementsForAuxRenderable(const AuxRenderable& renderable) const
{
    std::vector<rhi::DrawElementsIndirectCommand> commands;
    const auto found = m_placements.find(&renderable);
    if (found == m_placements.end() || !renderable.getData()) {
        return commands;
    }
    const Placement& placement = found->second;
    const AuxRenderableData& data = *renderable.getData();
    // The data may have gained or lost groups since the rebuild, so only those known to both sides
    // are used.
    for (size_t group = 0; group < placement.groups.size() && group < data.getIndexCollectorsCount(); ++group) {
        const AuxRenderableDrawElementData element = data.getDrawElementDataForIndexgroup(group);
        rhi::DrawElementsIndirectCommand command;
        command.indexCount = element[1];
        command.instanceCount = 1;
        command.firstIndex = element[0];
        command.vertexOffset = element[4];
        // Its place among the instances of its group's command.
        command.firstInstance =
            placement.groups[group].firstInstance + uint32_t(renderable.getEntityOffsetForIndexCollector(group));
        if (command.indexCount > 0) {
            commands.push_back(command);
        }
    }
    return commands;
}

AuxRenderablePtr AuxRenderablesManager::mouseDown(const world::Camera& camera, const glm::vec2& uv)
{
    const std::optional<PickResult> hit = getSynchronousMouseOverResult(camera, uv);
    // Kept for `mouseUp`, which has no position of its own; a release without a move in between
    // then reports the place of the press. A miss leaves the origin.
    m_releasePosition = hit ? hit->position : glm::vec3(0.0f);
    if (!hit) {
        return nullptr;
    }
    hit->renderable->onMouseDown(hit->position);
    return hit->renderable;
}

// Goes to those that captured the pointer, without any pick, so a drag continues when the pointer
// slips off the handle.
void AuxRenderablesManager::mouseDragged(const glm::vec2& delta, const glm::vec2& uv)
{
    // A copy: a hook may add or remove renderables.
    const std::vector<AuxRenderablePtr> renderables = m_renderables;
    for (const AuxRenderablePtr& renderable : renderables) {
        if (renderable->mouseCaptureCount() > 0) {
            renderable->onMouseMove(delta, uv);
        }
    }
}

void AuxRenderablesManager::mouseUp()
{
    const std::vector<AuxRenderablePtr> renderables = m_renderables;
    for (const AuxRenderablePtr& renderable : renderables) {
        // The button is up: no press of it lasts, however many were counted.
        for (int presses = renderable->mouseCaptureCount() + 1;
             presses > 0 && (renderable->mouseCaptureCount() > 0 || renderable->isClickStarted()); --presses) {
            // A capture count of 2 allows up to three calls, ending as soon as nothing is captured
            // or started. The one extra serves a renderable with a started click but no capture,
            // and the bound ends the loop if a hook does not lower the count.
            renderable->onMouseUp(m_releasePosition);
        }
    }
}

// Reads each path once and keeps the result, failures included, so a broken file is reported once
// and not at every use.
const AuxRenderablesManager::ModelFile& AuxRenderablesManager::modelFile(const std::filesystem::path& path)
{
    const auto found = m_modelFiles.find(path);
    if (found != m_modelFiles.end()) {
        return found->second;
    }
    auto model = std::make_shared<models::GltfModelData>();
    if (m_fileSystem == nullptr) {
        PLOG_ERROR << "AuxRenderablesManager: no file system to read the model " << path.string() << " from";
    } else {
        *model = models::ModelLoaderGLTF::CreateFromGLTF(*m_fileSystem, path, {});
        if (!model->valid || model->mesh.indices.empty()) {
            PLOG_ERROR << "AuxRenderablesManager: the model " << path.string() << " gives nothing to draw"
                       << (model->error.empty() ? std::string() : ": " + model->error);
        }
    }
    ModelFile file;
    std::vector<std::shared_ptr<world::Material>> materials;
    for (const models::GltfMaterial& source : model->materials) {
        materials.push_back(world::ModelLoaderRaw::MaterialFromModelFile(source));
    }
    for (const models::GltfMaterialIndexGroup& group : model->mesh.groups) {
        std::shared_ptr<world::Material> material;
        // The first material with the group's name is taken. A group without a match keeps a null
        // entry, so that positions here stay equal to those of the mesh's groups.
        for (size_t i = 0; i < model->materials.size() && !material; ++i) {
            material = model->materials[i].key == group.materialName ? materials[i] : nullptr;
        }
        file.groupMaterials.push_back(std::move(material));
    }
    file.model = std::move(model);
    return m_modelFiles.emplace(path, std::move(file)).first->second;
}

// Makes new data at each call from the file kept by `modelFile`, so changing one result leaves
// others alone. A file that could not be read gives empty data and not null.
std::unique_ptr<AuxRenderableData> AuxRenderablesManager::create(const std::filesystem::path& path)
{
    const ModelFile& file = modelFile(path);
    const models::GltfModelData& model = *file.model;
    auto data = std::make_unique<AuxRenderableData>();
    if (!model.valid) {
        return data;
    }
    const models::GltfMesh& mesh = model.mesh;
    data->getVertices() = mesh.positions;
    // Missing normals point up and missing UVs are 0, which keeps the three lists equally long, as
    // the shared buffers need.
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        data->getNormals().emplace_back(i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0.0f, 1.0f, 0.0f));
        data->getUVs().push_back(i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0.0f));
    }
    std::vector<std::shared_ptr<world::Material>> materials;
    for (size_t g = 0; g < mesh.groups.size(); ++g) {
        const models::GltfMaterialIndexGroup& group = mesh.groups[g];
        // Written with a subtraction because `firstIndex + indexCount` could wrap around. With 100
        // indices, a group from 90 with 20 is skipped, as only 10 are left.
        if (group.firstIndex > mesh.indices.size() || group.indexCount > mesh.indices.size() - group.firstIndex) {
            continue;
        }
        const auto first = mesh.indices.begin() + group.firstIndex;
        data->addIndexGroup(std::vector<uint32_t>(first, first + group.indexCount));
        // Appended just for groups that were kept, so materials and groups stay in step: if the
        // second of three is skipped, the third's material moves up with it.
        materials.push_back(file.groupMaterials[g]);
    }
    data->setDefaultMaterials(materials);
    data->updateBounds();
    return data;
}

// A group without a default material, or beyond the list, gets the plain defaults of
// `AuxMaterial`. Otherwise alpha is the product of colour alpha and opacity: 0.8 and 0.5 give 0.4.
AuxMaterial AuxRenderablesManager::materialFromDefault(const AuxRenderableData& data, size_t group)
{
    AuxMaterial material;
    const world::Material* given = group < data.defaultMaterials.size() ? data.defaultMaterials[group].get() : nullptr;
    if (given) {
        const world::MaterialParams& params = given->getParams();
        // A see-through material of the file stays see-through.
        material.color = Color(params.albedoColor.r, params.albedoColor.g, params.albedoColor.b,
                               params.albedoColor.a * params.opacity);
        material.roughness = params.roughness;
        material.specular = params.specular;
    }
    return material;
}

} // namespace vistrel::renderer::rl::auxrenderables
