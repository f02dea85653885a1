/*
 * Builds a small scene of quads, gets the entities a CPU frustum test keeps, and reads back what
 * the GPU culling produced, either from its buffers or from a rendered picture of entity ids. An
 * entity's position in transforms links all of this: it is the model entity index, the instance
 * record the shader fetches and the id written to the target. Models therefore have to be added
 * before uploadInstances, and both uploadInstances and makeViewTargets have to run before a draw.
 * The sets from cpuVisible, culledEntities and entitiesOnScreen all hold these indices, so a test
 * can compare them directly.
 */
#include "CullingTestSupport.h"

#include "rl/scene/ModelRenderManager.h"

#include "rhi/RenderExecutor.h"
#include "rhi/Texture2D.h"

#include <array>
#include <cstring>

namespace vistrel::renderer::rl::testing {

namespace {

// Both stages share one source, split by the stage macros. The low 24 bits of the instance word
// select the record. GLSL's mat4 constructor takes columns, so the three stored rows are
// transposed to get the transform. The fragment stage writes the index plus one, which leaves 0
// free to mean that nothing was drawn.
constexpr const char* IdShader = R"(
#ifdef _VERTEX_
layout(location = 2) in vec3 inPosition;
layout(location = 0) in uint inInstance;
layout(location = 0) flat out uint outEntity;
struct Instance { vec4 rows[3]; vec4 billboard; vec4 normals[3]; vec4 vegetation; };
layout(std430, set = 0, binding = 1) readonly buffer InstanceDataBuffer { Instance instances[]; };
layout(std140, set = 0, binding = 0) uniform ViewBlock { mat4 viewProjection; } View;
void main()
{
    uint entity = inInstance & 0xFFFFFFu;
    outEntity = entity;
    Instance i = instances[entity];
    mat4 transform = transpose(mat4(i.rows[0], i.rows[1], i.rows[2], vec4(0.0, 0.0, 0.0, 1.0)));
    gl_Position = View.viewProjection * transform * vec4(inPosition, 1.0);
}
#endif
#ifdef _FRAGMENT_
layout(location = 0) flat in uint inEntity;
layout(location = 0) out uint outId;
void main() { outId = inEntity + 1u; }
#endif
)";

} // namespace

void CullingTest::SetUp()
{
    FrameTest::SetUp();
    writeShader("CullingTestIds.glsl", IdShader);
    const glm::vec3 positions[4] = {{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}};
    // Two triangles share the diagonal from corner 0 to corner 2, both counter-clockwise when seen
    // from +Z.
    const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    vertexData = std::make_unique<ModelsVertexData>(m_allocator, 4, 6);
    vertexData->uploadVertexData(executor(), 0, 4, positions);
    vertexData->uploadIndexData(executor(), 0, 6, indices);
}

void CullingTest::TearDown()
{
    // The fixture gives up its own references before the base teardown runs. The buffer from
    // uploadInstances is shared, so a test that still holds that pointer keeps it alive past this
    // point.
    depth = rhi::RenderTarget();
    ids = rhi::RenderTarget();
    instances.reset();
    vertexData.reset();
    FrameTest::TearDown();
}

IndexCollector CullingTest::quadCollector(rhi::DrawType front, rhi::DrawType back, rhi::ShadowDrawType shadow)
{
    // Without a back draw type the back side gets a default entity id, slot 0 and an invalid
    // shadow type, so the shadow argument then affects the front only.
    const bool hasBack = back != rhi::DrawType::INVALID_DRAW_TYPE;
    IndexCollector collector(0, 6, world::EntityId(world::EntityIDType::Api, 1, 0),
                             hasBack ? world::EntityId(world::EntityIDType::Api, 2, 0) : world::EntityId());
    collector.front.drawType = front;
    collector.front.materialSlot = 1;
    // The shadow type is stored in a DrawType field, and the cast carries over its number, not its
    // name.
    collector.front.shadowDrawType = rhi::DrawType(int8_t(shadow));
    collector.back.drawType = back;
    collector.back.materialSlot = hasBack ? 2 : 0;
    collector.back.shadowDrawType = hasBack ? rhi::DrawType(int8_t(shadow)) : rhi::DrawType::INVALID_DRAW_TYPE;
    collector.bounds = Aabb(glm::vec3(-0.5f, -0.5f, 0.0f), glm::vec3(0.5f, 0.5f, 0.0f));
    return collector;
}

std::shared_ptr<world::ModelData> CullingTest::addModel(std::vector<IndexCollector> collectors,
                                                        const std::vector<glm::mat4>& placements)
{
    // Model ids count from 1000 and entity ids from 5000, apart from the 1 and 2 that
    // quadCollector uses.
    auto model = std::make_shared<world::ModelData>(world::EntityId(world::EntityIDType::Api, 1000 + models.size(), 0));
    model->getIndexCollectors() = std::move(collectors);
    for (const glm::mat4& transform : placements) {
        // The index is taken before the push below and runs on across models: after a first model
        // with three placements, the next model's entities get 3 and 4.
        const size_t index = transforms.size();
        auto entity = std::make_shared<world::ModelEntity>(world::EntityId(world::EntityIDType::Api, 5000 + index, 0));
        entity->setModelEntityIndex(index);
        // The entity receives only the upper 3x3 part and the translation column, so placements
        // should be affine; a projective row would stay in transforms alone.
        entity->setRotationScale(glm::mat3(transform));
        entity->setTranslation(glm::vec3(transform[3]));
        model->addModelEntityUsage(entity);
        m_entities.push_back(entity);
        transforms.push_back(transform);
    }
    models.push_back(model);
    return model;
}

std::shared_ptr<rhi::BufferObject> CullingTest::uploadInstances()
{
    std::vector<std::array<float, 32>> records;
    for (const glm::mat4& transform : transforms) {
        // Normals use the inverse transpose, which stays correct under non-uniform scale but needs
        // an invertible placement, so no axis may be scaled to zero.
        records.push_back(ModelRenderManager::MakeInstanceRecord(transform, glm::transpose(glm::inverse(transform)),
                                                                 glm::vec4(0.0f), glm::vec4(0.0f)));
    }
    // An empty scene still uploads one identity record, so the buffer never has size zero.
    if (records.empty()) {
        records.push_back(
            ModelRenderManager::MakeInstanceRecord(glm::mat4(1.0f), glm::mat4(1.0f), glm::vec4(0.0f), glm::vec4(0.0f)));
    }
    const auto usage =
        rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::STORAGE) | rhi::BufferUsageFlagBits::TRANSFER_DST;
    // The buffer is a snapshot that replaces the previous one. Entities added later have no record
    // until this is called again.
    instances = std::make_shared<rhi::BufferObject>(
        m_allocator->allocateBuffer("CullingTest", "instances", rhi::BufferObject::BufferType::STORAGE,
                                    unsigned(records.size() * ModelRenderManager::InstanceRecordSize), records.data(),
                                    usage, rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED));
    return instances;
}

std::multiset<uint32_t> CullingTest::cpuVisible(const world::Camera& camera,
                                                const IndexCollectorManager& collectors) const
{
    // A multiset, because an entity is entered once per bounding box: a model with two collectors
    // can list the same entity twice.
    std::multiset<uint32_t> visible;
    for (const IndexCollectorManager::BoundingBoxInstanceData& box : collectors.boundingBoxes) {
        const glm::mat4& transform = transforms[box.modelEntityIndex];
        std::array<glm::vec3, 8> corners;
        for (int i = 0; i < 8; ++i) {
            // The three bits of i choose max or min for x, y and z; i = 5 (binary 101) gives maxX,
            // minY, maxZ.
            const glm::vec3 local((i & 1) ? box.maxX : box.minX, (i & 2) ? box.maxY : box.minY,
                                  (i & 4) ? box.maxZ : box.minZ);
            corners[size_t(i)] = glm::vec3(transform * glm::vec4(local, 1.0f));
        }
        if (!camera.cullBoxPoints(corners)) {
            visible.insert(box.modelEntityIndex);
        }
    }
    return visible;
}

std::vector<rhi::DrawElementsIndirectCommand> CullingTest::readCommands(const rhi::DrawIndirectBo& buffer)
{
    const std::vector<uint8_t> bytes = readBuffer(const_cast<rhi::DrawIndirectBo&>(buffer));
    // The count comes from the buffer's size, so the result can include slots past the commands in
    // use; a trailing partial command is dropped.
    std::vector<rhi::DrawElementsIndirectCommand> commands(bytes.size() / sizeof(rhi::DrawElementsIndirectCommand));
    std::memcpy(commands.data(), bytes.data(), commands.size() * sizeof(rhi::DrawElementsIndirectCommand));
    return commands;
}

std::vector<InstanceRecord> CullingTest::readRecords(const rhi::VBO& buffer)
{
    const std::vector<uint8_t> bytes = readBuffer(const_cast<rhi::VBO&>(buffer));
    std::vector<InstanceRecord> records(bytes.size() / sizeof(InstanceRecord));
    std::memcpy(records.data(), bytes.data(), records.size() * sizeof(InstanceRecord));
    return records;
}

std::multiset<uint32_t> CullingTest::culledEntities(const CullingDrawResources& resources,
                                                    const DrawCommandManagerBase& manager,
                                                    rhi::FaceOrientation orientation)
{
    std::multiset<uint32_t> entities;
    // If either buffer is absent the result is an empty set, the same as when everything was
    // culled.
    if (!resources.drawCommands || !resources.instanceData) {
        return entities;
    }
    finishGpuWork();
    const std::vector<rhi::DrawElementsIndirectCommand> commands = readCommands(*resources.drawCommands);
    const std::vector<InstanceRecord> records = readRecords(*resources.instanceData);
    const size_t front = manager.getNumberOfDrawCommands(rhi::FaceOrientation::FRONT);
    // Front commands come first and back commands follow. With two front and three back commands,
    // the back range is slots 2 to 4.
    const size_t first = orientation == rhi::FaceOrientation::FRONT ? 0 : front;
    const size_t count = manager.getNumberOfDrawCommands(orientation);
    for (size_t c = first; c < first + count && c < commands.size(); ++c) {
        for (uint32_t i = 0; i < commands[c].instanceCount; ++i) {
            const size_t at = size_t(commands[c].firstInstance) + i;
            // A slot past the end of the records is entered as 0xFFFFFFFF, which is no index of
            // this scene, so a bad range shows up as a mismatch in the comparison instead of an
            // out-of-bounds read.
            entities.insert(at < records.size() ? records[at].entityIndex & InstanceRecord::EntityIndexMask
                                                : 0xFFFFFFFFu);
        }
    }
    return entities;
}

std::vector<uint32_t> CullingTest::readVisibility(const std::shared_ptr<rhi::Texture2D>& texture)
{
    return readWords(rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(texture)));
}

void CullingTest::makeViewTargets(glm::uvec2 size)
{
    depth =
        rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(makeTexture(rhi::TextureFormat::DEPTH_32F, size)));
    ids = makeTarget(size, rhi::TextureFormat::R_32UI);
    clearViewTargets();
}

void CullingTest::clearViewTargets()
{
    executor().clearRenderTargets(depth);
    // The id target has an integer format, so it is cleared with an unsigned vector, separately
    // from depth.
    executor().clearRenderTargets(glm::uvec4(0), ids);
}

void CullingTest::drawPrepared(rhi::DrawCall& call, const world::Camera& camera)
{
    call.setShader("CullingTestIds.glsl", {});
    call.setRenderTargets(depth, ids);
    // With face culling off, a quad leaves its id whichever side the camera sees.
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    // Greater-or-equal against a depth cleared to 0 means larger values are nearer; changing the
    // comparison or the clear value alone would break the picture.
    call.pipelineState.depthStencil.depth = rhi::DepthState(true, rhi::CompareOperator::GREATER_OR_EQUAL, true);
    call.attachResource("View", rhi::DataBlock<64>::fromValue(camera.getViewProjMatrix()));
    call.storageBuffer("InstanceDataBuffer", instances,
                       rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ), false, {});
}

void CullingTest::drawCulled(CullingManager& manager, const world::Camera& camera, CullingId id,
                             CullingParameters::CullingResultType result)
{
    // Nothing is cleared here, so draws of several culling results add up in the same targets
    // until clearViewTargets is called.
    rhi::DrawCall call;
    drawPrepared(call, camera);
    manager.drawVisibleModels(rhi::DrawType::OPAQUE_DRAW_STD, result, rhi::FaceOrientation::FRONT, id,
                              rhi::VertexAttributeBits::Position, *vertexData, call);
}

void CullingTest::drawAll(CullingManager& manager, const world::Camera& camera)
{
    rhi::DrawCall call;
    drawPrepared(call, camera);
    manager.drawAllModels(rhi::DrawType::OPAQUE_DRAW_STD, rhi::FaceOrientation::FRONT,
                          rhi::VertexAttributeBits::Position, *vertexData, call);
}

std::set<uint32_t> CullingTest::entitiesOnScreen()
{
    finishGpuWork();
    std::set<uint32_t> seen;
    for (const uint32_t word : readWords(ids)) {
        // Background words are skipped and the shader's offset is undone, so a word of 3 yields
        // entity 2. Quads hidden behind nearer ones are missing from the set, because the depth
        // test let the nearer id win.
        if (word != 0) {
            seen.insert(word - 1);
        }
    }
    return seen;
}

} // namespace vistrel::renderer::rl::testing
