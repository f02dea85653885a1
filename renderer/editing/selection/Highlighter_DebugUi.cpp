/*
 * Draws the debug selections and highlights as coloured wireframes over a frame, flies the view to
 * the selection and writes meshlets as OBJ files. Each draw call gathers triangles and boxes of
 * both lists into `m_geometry` and submits them together at the end; light debug views are the
 * exception and are drawn at once. The camera buffer has to be updated before either kind of
 * drawing. Ids are looked up anew among the model entities and lights on each call, and ids that
 * match nothing are skipped.
 */
#include "editing/selection/Highlighter_DebugUi.h"

#include "control/spectator/ISpectator.h"
#include "foundation/Log.h"
#include "foundation/math/MathUtils.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTarget.h"
#include "rl/bvh/BvhMeshlet.h"
#include "rl/lighting/LightDebugViews.h"
#include "world/lights/Light.h"
#include "world/lights/LightDataManagerBase.h"
#include "world/lights/LightManager.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"
#include "world/models/ModelEntityManager.h"

#include <glm/mat4x4.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

namespace vistrel::renderer::rl::selection {
namespace {

// Wire colours tell the kinds apart: yellow for models and lights, magenta for meshlets, cyan for
// meshlet instances. The two mark colours, green and red, pick out a single triangle within a
// meshlet.
const Color EntityWire(1.0f, 1.0f, 0.0f);
const Color MeshletWire(1.0f, 0.0f, 1.0f);
const Color MeshletMark(0.1f, 1.0f, 0.1f);
const Color InstanceWire(0.0f, 1.0f, 1.0f);
const Color InstanceMark(1.0f, 0.1f, 0.1f);

glm::vec3 transformed(const glm::mat4& matrix, const glm::vec3& point)
{
    return glm::vec3(matrix * glm::vec4(point, 1.0f));
}

// The meshlet of a model entity's model, when the model holds that many.
const bvh::BvhMeshlet* meshletOf(const world::ModelEntity& entity, std::uint32_t index)
{
    const std::shared_ptr<world::ModelData> model = entity.getModelData();
    // The index comes from typed or stored ids, so it is checked against the model at hand. The
    // returned pointer is not owning; it stays good only while the model keeps its meshlet.
    if (!model || index >= model->getMeshlets().size()) {
        return nullptr;
    }
    return model->getMeshlets()[index].get();
}

// Compares the numbers and leaves out the id type, because meshlet ids are made with
// EntityIDType::Meshlet. Without `instance`, every entity with the same short id matches: id 12
// instance 0 matches 12/1 and 12/7 too.
bool holdsMeshlet(const world::ModelEntity& entity, const world::EntityId& id, bool instance)
{
    const world::EntityId own = entity.getEntityId();
    return own.getShortId() == id.getShortId() && (!instance || own.getInstanceId() == id.getInstanceId());
}

} // namespace

// Writes the vertices as the meshlet stores them, with no entity transform. A false result can
// leave a partly written file behind.
bool detail::exportMeshletAsOBJ(const std::filesystem::path& path, const bvh::BvhMeshlet& meshlet)
{
    // trunc replaces an existing file of that name.
    std::ofstream file(path, std::ios::out | std::ios::trunc);
    if (!file) {
        return false;
    }
    for (const bvh::Vertex& vertex : meshlet.vertices) {
        file << "v " << vertex.position.x << ' ' << vertex.position.y << ' ' << vertex.position.z << '\n';
        file << "vn " << vertex.normal.x << ' ' << vertex.normal.y << ' ' << vertex.normal.z << '\n';
        // V is flipped, so 0.25 is written as 0.75.
        file << "vt " << vertex.uv.x << ' ' << 1.0f - vertex.uv.y << '\n';
    }
    // `i + 2` leaves out an incomplete last triangle: 7 indices give two faces.
    for (std::size_t i = 0; i + 2 < meshlet.indices.size(); i += 3) {
        file << 'f';
        for (std::size_t k = 0; k < 3; ++k) {
            // OBJ counts from 1. One number serves position, texture coordinate and normal because
            // the loop above writes one of each per vertex.
            const std::uint32_t v = meshlet.indices[i + k] + 1;
            file << ' ' << v << '/' << v << '/' << v;
        }
        file << '\n';
    }
    // Pushes buffered data out first, so that a write error such as a full disk shows in the
    // stream state before success is reported.
    file.flush();
    if (!file) {
        return false;
    }
    PLOG_INFO << "Meshlet obj export succeeded: Output file name: " << path.string();
    return true;
}

// The camera built here is a placeholder; drawHighlightsAndSelections overwrites it before it is
// used for drawing.
Highlighter_DebugUi::Highlighter_DebugUi(const rhi::GPUResourceAllocatorPtr& allocator, const CVarRegistry&,
                                         const world::ModelEntityManager& models, const world::LightManager& lights,
                                         rhi::RenderExecutor& executor, world::ISpectator& spectator,
                                         editing::selection::DebugSelectionHandler& handler)
    : rhi::GPUResourceAllocatorUser("Highlighter_DebugUi", allocator)
    , m_models(models)
    , m_lights(lights)
    , m_executor(executor)
    , m_spectator(spectator)
    , m_handler(handler)
    , m_camera(1.5707964f, CameraParams::HORIZONTAL, glm::uvec2(1), glm::vec2(0.05f, 2000.0f))
{
    m_geometry.initialize();
}

Highlighter_DebugUi::~Highlighter_DebugUi() = default;

// Compares whole ids, unlike holdsMeshlet, and walks the list until the first match; null when
// there is none.
std::shared_ptr<world::ModelEntity> Highlighter_DebugUi::findModelEntity(const world::EntityId& id) const
{
    for (const auto& entity : m_models.getModelEntities()) {
        if (entity && entity->getEntityId() == id) {
            return entity;
        }
    }
    return nullptr;
}

void Highlighter_DebugUi::updateCameraBuffer()
{
    // The buffer is made on the first draw that has something to show and then reused; later calls
    // only upload new camera data.
    if (!m_cameraBuffer) {
        m_cameraBuffer = std::make_unique<world::CameraUbo::CameraBuffer>(
            world::CameraUbo::makeCameraBuffer(m_camera, getGPUResourceAllocator(), "Highlighter_DebugUi"));
    }
    m_cameraBuffer->camera = &m_camera;
    if (m_cameraBuffer->buffer) {
        const world::CameraUbo::Record record = world::CameraUbo::GetCameraData(m_camera, 0, 0);
        m_executor.updateBufferData(*m_cameraBuffer->buffer, record.data(), record.size(), 0);
    }
}

void Highlighter_DebugUi::drawHighlightsAndSelections(const rhi::RenderTarget& target,
                                                      const std::function<rhi::RenderTarget()>& sceneDepth,
                                                      const world::Camera& camera)
{
    // A copy is kept because the camera buffer stores a pointer to `m_camera`, which stays valid
    // after the caller's camera is gone.
    m_camera = camera;
    // Geometry is rebuilt for each call; without clearing, the shapes of earlier frames would pile
    // up.
    m_geometry.clearBuffers();
    // Runs before the emptiness test, so geometry from this callback is drawn even when both lists
    // are empty.
    if (m_moreGeometry) {
        m_moreGeometry(m_geometry);
    }
    if (m_handler.getSelections().empty() && m_handler.getHighlights().empty() && m_geometry.isEmpty()) {
        return;
    }
    // Must come before the loops: drawing a light dereferences `m_cameraBuffer`, as does the final
    // draw.
    updateCameraBuffer();
    // The depth is requested only past the early return, so a frame with nothing to show never
    // calls `sceneDepth`.
    const rhi::RenderTarget depth = sceneDepth ? sceneDepth() : rhi::RenderTarget();
    for (const SingleSelection& selection : m_handler.getSelections()) {
        drawEntities(target, depth, selection);
    }
    // Highlights use the same colours as selections; an item in both lists is simply added twice.
    for (const SingleSelection& selection : m_handler.getHighlights()) {
        drawEntities(target, depth, selection);
    }
    m_buffers.draw(m_geometry, m_executor, getGPUResourceAllocator(), *m_cameraBuffer, target, depth);
}

void Highlighter_DebugUi::drawEntities(const rhi::RenderTarget& target, const rhi::RenderTarget& depth,
                                       const SingleSelection& selection)
{
    using Type = SingleSelection::Type;
    using Kind = SingleSelection::EntityKind;
    // `type` decides which id is valid. An entity of kind None draws nothing.
    switch (selection.type) {
    case Type::Entity:
        if (selection.kind == Kind::Light) {
            drawLightWireframe(target, depth, selection.entityId, EntityWire);
        } else if (selection.kind == Kind::Model) {
            drawModelEntityWireframe(selection.entityId, EntityWire, selection.index);
        }
        break;
    case Type::Meshlet:
        // With `instance` false the meshlet is drawn on every placed instance of its model.
        drawMeshletWireframe(selection.meshletId.entityId, selection.meshletId.meshletIndex, false, MeshletWire,
                             selection.index, MeshletMark);
        break;
    case Type::MeshletInstance:
        drawMeshletWireframe(selection.meshletInstanceId.entityId, selection.meshletInstanceId.meshletIndex, true,
                             InstanceWire, selection.index, InstanceMark);
        break;
    }
}

void Highlighter_DebugUi::drawModelEntityWireframe(const world::EntityId& id, const Color& colour, int indexCollector)
{
    const std::shared_ptr<world::ModelEntity> entity = findModelEntity(id);
    const std::shared_ptr<world::ModelData> model = entity ? entity->getModelData() : nullptr;
    if (!model) {
        return;
    }
    const std::vector<std::uint32_t>& indices = model->getIndices();
    const std::vector<glm::vec3>& positions = model->getVertices();
    std::size_t first = 0;
    std::size_t count = indices.size();
    const auto& collectors = model->getIndexCollectors();
    // -1 or a number past the last collector falls back to the whole index list, so the model is
    // still shown.
    if (indexCollector >= 0 && std::size_t(indexCollector) < collectors.size()) {
        first = collectors[std::size_t(indexCollector)].firstIndex;
        count = collectors[std::size_t(indexCollector)].indexCount;
    }
    // Cuts a collector that runs past the index list: firstIndex 9 and indexCount 6 in a list of
    // 12 end at 12, leaving one triangle.
    const std::size_t end = std::min(first + count, indices.size());
    const glm::mat4 matrix = entity->getTransformMatrix();
    for (std::size_t i = first; i + 2 < end; i += 3) {
        const std::uint32_t a = indices[i];
        const std::uint32_t b = indices[i + 1];
        const std::uint32_t c = indices[i + 2];
        // A bad index costs only its own triangle; the rest of the model is still drawn.
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) {
            continue;
        }
        m_geometry.addPolygon(transformed(matrix, positions[a]), transformed(matrix, positions[b]),
                              transformed(matrix, positions[c]), colour);
    }
}

void Highlighter_DebugUi::drawLightWireframe(const rhi::RenderTarget& target, const rhi::RenderTarget& depth,
                                             const world::EntityId& id, const Color& colour)
{
    // An id does not say which kind of light it names, so the managers of these three types are
    // searched in turn. The first match ends the search.
    for (const world::LightType type :
         {world::LightType::Point, world::LightType::Spot, world::LightType::Hemispherical}) {
        const world::LightDataManagerBase* manager = m_lights.getLightDataManagerBase(type);
        if (!manager) {
            continue;
        }
        for (const std::shared_ptr<world::Light>& light : manager->getLightList()) {
            if (light && light->getEntityId() == id) {
                // This draws into the target right away, whereas the box below only joins the
                // collected geometry and appears with the final draw.
                lighting::debugDrawLightWireframe(target, depth, light, m_lights, *m_cameraBuffer, m_executor);
                m_geometry.addBBox(light->getBoundingBox(1.0f), colour);
                return;
            }
        }
    }
}

void Highlighter_DebugUi::drawMeshletWireframe(const world::EntityId& entityId, std::uint32_t meshletIndex,
                                               bool instance, const Color& wire, int mark, const Color& markColour)
{
    // No early exit, since several entities can share the meshlet. For an instance, holdsMeshlet
    // narrows the match by instance id.
    for (const auto& entity : m_models.getModelEntities()) {
        if (!entity || !holdsMeshlet(*entity, entityId, instance)) {
            continue;
        }
        const bvh::BvhMeshlet* meshlet = meshletOf(*entity, meshletIndex);
        if (!meshlet) {
            continue;
        }
        const glm::mat4 matrix = entity->getTransformMatrix();
        const auto& vertices = meshlet->vertices;
        for (std::size_t i = 0; i + 2 < meshlet->indices.size(); i += 3) {
            const std::uint32_t a = meshlet->indices[i];
            const std::uint32_t b = meshlet->indices[i + 1];
            const std::uint32_t c = meshlet->indices[i + 2];
            if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) {
                continue;
            }
            // `mark` counts triangles, not indices: mark 2 picks the one starting at i = 6. With
            // -1 or a number past the end no triangle is marked.
            const bool marked = mark >= 0 && std::size_t(mark) == i / 3;
            m_geometry.addPolygon(transformed(matrix, vertices[a].position), transformed(matrix, vertices[b].position),
                                  transformed(matrix, vertices[c].position), marked ? markColour : wire);
        }
    }
}

// Builds a world-space box round the selections; highlights do not count. Items that are not found
// add nothing, so the result may be a box without points, which FlyToTarget tests for.
Aabb Highlighter_DebugUi::selectionBox() const
{
    using Type = SingleSelection::Type;
    using Kind = SingleSelection::EntityKind;
    Aabb box;
    const auto addMeshlets = [&](const world::EntityId& id, std::uint32_t index, bool instance) {
        for (const auto& entity : m_models.getModelEntities()) {
            const bvh::BvhMeshlet* meshlet =
                entity && holdsMeshlet(*entity, id, instance) ? meshletOf(*entity, index) : nullptr;
            // A box that is not valid has no meaningful corners and would spoil the sum.
            if (meshlet && meshlet->aabb.isValid()) {
                const glm::mat4 matrix = entity->getTransformMatrix();
                // Corners are transformed one by one because a rotated box is no longer aligned to
                // the axes; the result encloses the meshlet but may be larger than it.
                for (const glm::vec3& corner : meshlet->aabb.getPoints()) {
                    box.addPoint(transformed(matrix, corner));
                }
            }
        }
    };
    for (const SingleSelection& selection : m_handler.getSelections()) {
        if (selection.type == Type::MeshletInstance) {
            addMeshlets(selection.meshletInstanceId.entityId, selection.meshletInstanceId.meshletIndex, true);
        } else if (selection.type == Type::Meshlet) {
            addMeshlets(selection.meshletId.entityId, selection.meshletId.meshletIndex, false);
        } else if (selection.kind == Kind::Model) {
            // Takes the box of the whole entity, even when the selection names one index
            // collector.
            if (const auto entity = findModelEntity(selection.entityId)) {
                box.addBox(entity->getBoundingBox());
            }
        } else if (selection.kind == Kind::Light) {
            for (const world::LightType type :
                 {world::LightType::Point, world::LightType::Spot, world::LightType::Hemispherical}) {
                const world::LightDataManagerBase* manager = m_lights.getLightDataManagerBase(type);
                // The conditional yields a temporary vector that the range-for keeps alive;
                // without a manager it is empty and the loop does not run.
                for (const auto& light :
                     manager ? manager->getLightList() : std::vector<std::shared_ptr<world::Light>>{}) {
                    if (light && light->getEntityId() == selection.entityId) {
                        box.addBox(light->getBoundingBox(1.0f));
                    }
                }
            }
        }
    }
    return box;
}

// Keeps the line from the current eye to the box centre and only works out how far back along it
// the eye must stand. Gives nothing for an invalid box or an eye exactly at the centre.
std::optional<std::pair<glm::vec3, glm::quat>> Highlighter_DebugUi::FlyToTarget(const world::Camera& current,
                                                                                const Aabb& box)
{
    if (!box.isValid()) {
        return std::nullopt;
    }
    const glm::vec3 centre = box.getCenter();
    const glm::vec3 towards = centre - current.getPosition();
    // At zero distance there is no direction, and normalize would divide by zero.
    if (glm::dot(towards, towards) <= 0.0f) {
        return std::nullopt;
    }
    const glm::vec3 direction = glm::normalize(towards);
    world::Camera look = current;
    // The eye is put at the centre for now, so the transformed corners are offsets from it, with
    // positive z pointing back towards the viewer.
    look.setupViewMatrix(centre, direction, util::math::UP);
    // A corner (x, y, z) of the view from the centre fits once the eye stands d back with
    // |x| <= (d - z) tan(fov / 2) across and up.
    const float tanX = std::max(std::tan(current.getHorizontalFov() * 0.5f), 1e-3f);
    // The floor of 0.001 keeps a field of view near zero from causing a division by zero below.
    const float tanY = std::max(std::tan(current.getVerticalFov() * 0.5f), 1e-3f);
    float distance = 0.0f;
    for (const glm::vec3& corner : box.getPoints()) {
        const glm::vec3 p = transformed(look.getViewMatrix(), corner);
        // Solves the condition above for d and keeps the largest. With tanX 1 and tanY 0.5, corner
        // (2, 1, 3) needs max(2, 2) + 3 = 5. Adding p.z moves the eye further back for corners
        // nearer to it.
        distance = std::max(distance, std::max(std::abs(p.x) / tanX, std::abs(p.y) / tanY) + p.z);
    }
    // Leaves a tenth to spare, so 5 becomes 5.5 and the outermost corner does not touch the edge
    // of the view.
    distance *= 1.1f;
    return std::make_pair(centre - direction * distance, util::math::QuatFromLookAtUp(direction, util::math::UP));
}

void Highlighter_DebugUi::flyToSelection(const world::Camera& current)
{
    // Without a target the spectator is left alone and the view stays where it is.
    if (const auto target = FlyToTarget(current, selectionBox())) {
        // Flag 2: fly there rather than jump.
        m_spectator.setTargetView(target->first, target->second, 2u);
    }
}

// Uses the first entity that holds the meshlet and ignores the instance, as the file has no
// placement in it. False means that no model has it or that writing failed; after a failed write
// no other entity is tried.
bool Highlighter_DebugUi::exportMeshletSelectionAsOBJ(const bvh::MeshletId& id) const
{
    for (const auto& entity : m_models.getModelEntities()) {
        const bvh::BvhMeshlet* meshlet =
            entity && holdsMeshlet(*entity, id.entityId, false) ? meshletOf(*entity, id.meshletIndex) : nullptr;
        if (meshlet) {
            // The name is relative, so the file lands in the working directory. Short id 12 with
            // meshlet 3 gives meshlet_obj_12_3.obj, and exporting it again overwrites that file.
            const std::string name = "meshlet_obj_" + std::to_string(meshlet->id.entityId.getShortId()) + "_"
                                     + std::to_string(meshlet->id.meshletIndex) + ".obj";
            return detail::exportMeshletAsOBJ(name, *meshlet);
        }
    }
    return false;
}

} // namespace vistrel::renderer::rl::selection
