/*
 * Keeps the placement, materials, mouse state and physics shape of one drawable over geometry that
 * several drawables may share. Setters store the new value and raise a pending flag, which the
 * manager reads and clears at its next update, so nothing here touches the GPU. Material lookups
 * go through virtual getters that fall back to a shared default. Mouse hooks turn the manager's
 * picks into signals, and a press has to come before the release that reports it. The collision
 * shape is built lazily and published atomically because threads other than the render thread may
 * ask for it.
 */
#include "rl/auxrenderables/AuxRenderable.h"

#include "rl/auxrenderables/AuxRenderableData.h"

#include "foundation/Log.h"
#include "foundation/math/BoundingBox.h"
#include "physics/RigidBody.h"
#include "physics/shapes/MeshCollisionShape.h"

#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

namespace vistrel::renderer::rl::auxrenderables {

// Lookups return references to this object for groups without a material, so it has to outlive
// each renderable.
const AuxMaterial AuxRenderable::DEFAULT_MATERIAL{};

// The depth test is asked first: a material with depthTest off lands in WriteNoTest whatever its
// depthWrite says.
detail::WriteDepth detail::depthPassFromMaterial(const AuxMaterial& material) noexcept
{
    if (!material.depthTest) {
        return WriteDepth::WriteNoTest;
    }
    return material.depthWrite ? WriteDepth::TestAndWrite : WriteDepth::TestNoWrite;
}

// For example 0x0000000100000002 becomes {2, 1}.
std::array<uint32_t, 2> detail::packUint64ToUvec2(uint64_t value) noexcept
{
    return {uint32_t(value & 0xFFFFFFFFu), uint32_t(value >> 32)};
}

namespace {

// The normals take the transposed inverse so that they stay perpendicular under uneven scaling: a
// scale of (2, 1, 1) scales normals by (0.5, 1, 1). Both matrices are copied column by column, as
// glm stores them.
DrawRenderables::ModelMatrices modelMatricesOf(const XForm& xform) noexcept
{
    const glm::mat4 model = xform.getMat4();
    // A transform that flattens it has no inverse: its normals keep their directions.
    const glm::mat4 normal = glm::determinant(model) != 0.0f ? glm::transpose(glm::inverse(model)) : glm::mat4(1.0f);
    DrawRenderables::ModelMatrices record{};
    std::memcpy(record.model, &model[0][0], sizeof(record.model));
    std::memcpy(record.normal, &normal[0][0], sizeof(record.normal));
    return record;
}

} // namespace

AuxRenderable::AuxRenderable()
    : AuxRenderable(std::make_shared<AuxRenderableData>(), {})
{
}

AuxRenderable::AuxRenderable(AuxRenderableDataPtr data)
    : AuxRenderable(std::move(data), {})
{
}

// An empty pointer is replaced here, so m_data is never null and the other methods use it
// unchecked. The matrices are computed from m_xform, which therefore has to stay declared before
// m_modelMatrices.
AuxRenderable::AuxRenderable(AuxRenderableDataPtr data, std::vector<AuxMaterial> materials)
    : m_data(data ? std::move(data) : std::make_shared<AuxRenderableData>())
    , m_materials(std::move(materials))
    , m_modelMatrices(modelMatricesOf(m_xform))
{
}

size_t AuxRenderable::getIndexCollectorsCount() const noexcept
{
    return m_data->getIndexCollectorsCount();
}

void AuxRenderable::initialize() {}

float AuxRenderable::getDistance(const glm::vec3& point) const
{
    return BoundingBox(m_data->getAabb(), m_xform.getMat4()).getScaledDistance(point, glm::vec3(1.0f));
}

void AuxRenderable::setForIndexGroup(std::vector<size_t>& values, size_t group, size_t value) const
{
    if (group >= getIndexCollectorsCount()) {
        return;
    }
    // Grows to the highest group set so far and never shrinks: setting group 3 in a list of one
    // entry leaves four.
    if (values.size() <= group) {
        values.resize(group + 1, 0);
    }
    values[group] = value;
}

void AuxRenderable::setMaterialIndexForIndexgroup(size_t group, size_t index)
{
    setForIndexGroup(m_materialIndices, group, index);
}

size_t AuxRenderable::getMaterialIndexForIndexgroup(size_t group) const noexcept
{
    return group < m_materialIndices.size() ? m_materialIndices[group] : 0;
}

void AuxRenderable::setEntityOffsetForIndexCollector(size_t group, size_t offset)
{
    setForIndexGroup(m_entityOffsets, group, offset);
}

size_t AuxRenderable::getEntityOffsetForIndexCollector(size_t group) const
{
    if (group >= m_entityOffsets.size()) {
        LOGW << "[AuxRenderable] Trying to access entity offset outside of index collector range.";
        return 0;
    }
    return m_entityOffsets[group];
}

// Compares lengths, not contents. It turns false again when the data gains a group after the
// offsets were set, and is true for data without groups.
bool AuxRenderable::hasValidDrawElementEntityData() const noexcept
{
    return m_entityOffsets.size() == getIndexCollectorsCount();
}

void AuxRenderable::clearDrawElementEntityData() noexcept
{
    m_matrixIndex = 0;
    m_materialIndices.clear();
    m_entityOffsets.clear();
}

AuxRenderable::~AuxRenderable() = default;

namespace {

// The triangle shape points into the mesh's arrays, so it holds the mesh for as long as a body
// or a queued query may use it.
class HeldMeshCollisionShape : public physics::MeshCollisionShape {
public:
    // The base is initialised first and gets its copy of the pointer before the member takes the
    // argument by move.
    explicit HeldMeshCollisionShape(std::shared_ptr<const meshes::IndexedMesh> mesh)
        : MeshCollisionShape(mesh)
        , m_mesh(std::move(mesh))
    {
    }

private:
    std::shared_ptr<const meshes::IndexedMesh> m_mesh;
};

} // namespace

std::shared_ptr<physics::CollisionShape> AuxRenderable::createCollisionShape() const
{
    if (!m_data->hasGeometry()) {
        return nullptr;
    }
    return std::make_shared<HeldMeshCollisionShape>(m_data);
}

std::shared_ptr<physics::CollisionShape> AuxRenderable::getCollisionShape() const
{
    std::shared_ptr<physics::CollisionShape> shape = std::atomic_load(&m_collisionShape);
    if (shape) {
        return shape;
    }
    // Empty data stores nothing, so a later call tries again once geometry has been added.
    std::shared_ptr<physics::CollisionShape> created = createCollisionShape();
    if (!created) {
        return nullptr;
    }
    // Another thread may have stored one first: that one is kept.
    std::shared_ptr<physics::CollisionShape> expected;
    // On failure the exchange loads the shape already stored into expected, so racing callers all
    // end up with the same shape and the extra one is dropped.
    if (std::atomic_compare_exchange_strong(&m_collisionShape, &expected, created)) {
        return created;
    }
    return expected;
}

void AuxRenderable::setRigidBody(const std::shared_ptr<physics::RigidBody>& body)
{
    if (!body) {
        // Taking the body away forgets the shape, so the next request builds one from the geometry
        // as it is then. Holders of the old shape keep it alive.
        std::atomic_store(&m_collisionShape, std::shared_ptr<physics::CollisionShape>());
    }
    m_rigidBody = body;
}

// Transform and matrices change together, and the update is flagged even when the transform is
// equal to the old one.
void AuxRenderable::setXForm(const XForm& xform) noexcept
{
    m_xform = xform;
    m_modelMatrices = modelMatricesOf(xform);
    matrixPendingUpdate = true;
}

void AuxRenderable::setVisible(bool visible) noexcept
{
    if (visible != m_visible) {
        m_visible = visible;
        visibilityPendingUpdate = true;
    }
}

void AuxRenderable::setMouseOver(bool over) noexcept
{
    if (over != m_mouseOver) {
        m_mouseOver = over;
        // Hovering can switch which material is drawn, so it counts as a material change.
        materialPendingUpdate = true;
    }
}

// The group is not checked against the data, so materials may be set before the geometry is filled
// in.
void AuxRenderable::setMaterialForIndexgroup(const AuxMaterial& material, size_t group)
{
    if (m_materials.size() <= group) {
        m_materials.resize(group + 1, DEFAULT_MATERIAL);
    }
    m_materials[group] = material;
    materialPendingUpdate = true;
}

// The reference may point into m_materials and is valid until that list grows.
const AuxMaterial& AuxRenderable::getMaterial(size_t group) const noexcept
{
    return group < m_materials.size() ? m_materials[group] : DEFAULT_MATERIAL;
}

const AuxMaterial& AuxRenderable::getMainMaterialForIndexgroup(size_t group) const
{
    return getMaterial(group);
}

// Falls back to the main material, so hovering changes no colours unless a derived kind overrides
// this.
const AuxMaterial& AuxRenderable::getHighlightMaterialForIndexgroup(size_t group) const
{
    return getMainMaterialForIndexgroup(group);
}

const AuxMaterial& AuxRenderable::getMaterialForIndexgroup(size_t group) const
{
    return m_highlightable && m_mouseOver ? getHighlightMaterialForIndexgroup(group)
                                          : getMainMaterialForIndexgroup(group);
}

void AuxRenderable::updateBasedOnCamera(const world::Camera& /*camera*/) {}

void AuxRenderable::onMouseOver(const glm::vec3& position, bool /*changed*/)
{
    // The branch follows m_mouseOver, so setMouseOver has to run before this call.
    if (m_mouseOver) {
        mouseOverSignal(position);
    } else {
        onMouseOut();
    }
}

void AuxRenderable::onMouseOut()
{
    mouseOutSignal();
}

void AuxRenderable::onClick(const glm::vec3& position)
{
    clickSignal(position);
}

void AuxRenderable::onMissedClick()
{
    // Ends the click, so a release that follows sends no mouseUpSignal.
    m_clickStarted = false;
    missedClickSignal();
}

void AuxRenderable::onMouseDown(const glm::vec3& position)
{
    m_clickStarted = true;
    if (m_countsPresses) {
        ++m_mouseCaptureCount;
    }
    mouseDownSignal(position);
}

void AuxRenderable::onMouseUp(const glm::vec3& position)
{
    if (m_countsPresses) {
        releaseMouseCapture();
    }
    // The flag is cleared before the signal goes out, so handlers already see the click as ended,
    // and a second release without a new press stays silent.
    if (std::exchange(m_clickStarted, false)) {
        mouseUpSignal(position);
    }
}

void AuxRenderable::onMouseMove(const glm::vec2& /*delta*/, const glm::vec2& /*pointer*/) {}

void AuxRenderable::onMouseLeaveWindow() {}

} // namespace vistrel::renderer::rl::auxrenderables
