// Masked faces in the ray-traced shadows of an artificial light on the device's ray-tracing
// pipeline. A 1 x 1 board at height 0.5 over the origin lies under a point light at (0, 0, 3)
// above a white ground; the board's material has a two-texel mask, covering where u < 0.5 and
// hiding the rest, and texture coordinates running with x. Rays through the board's holes reach
// the light unless its model is flagged opaque; the material's mask transform moves the holes.
// The board is a whole model or a meshlet baked into a batch; behind a ground meshlet of more
// faces than a batch takes, the board's faces share the second batch with the ground's last ones,
// and that batch alone runs the mask test. The scene's material tables
// (texture arrays) are the test's own; the G-buffer shows only the ground (RayTracedLightPassTest.h).

#include "FrameTestSupport.h"
#include "RayTracedLightPassTest.h"

#include "rl/bvh/BvhMeshletBuilder.h"
#include "rl/bvh/VulkanRaytracingAccelerationStructureUpdateManager.h"
#include "rl/scene/SceneRendering.h"

#include "rhi/TransferOperation.h"
#include "world/lights/PointLight.h"
#include "world/models/ModelData.h"

#include <glm/gtc/matrix_transform.hpp>

#include <array>

namespace vistrel::renderer::rl::testing {
namespace opacitytest {

using lighttest::Size;
using Updater = vulkan::VulkanRaytracingAccelerationStructureUpdateManager;

const glm::mat4 Ground = glm::scale(glm::mat4(1.0f), glm::vec3(4.0f));
const glm::mat4 Board = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, 0.5f));
const glm::vec3 LightPosition(0.0f, 0.0f, 3.0f);
// The board's material in the tables (the ground's, 0, has no textures).
constexpr int32_t BoardMaterial = 1;
constexpr uint32_t MaskSlot = 3;
// The fewest faces a batch of meshlets takes, and the ground meshlet's grid of 38 x 38 quads.
constexpr uint32_t BatchFaces = 2500;
constexpr uint32_t GroundGridQuads = 38;
constexpr uint32_t GroundMeshletFaces = 2 * GroundGridQuads * GroundGridQuads;
static_assert(GroundMeshletFaces > BatchFaces);

// The unit quad's corners and their texture coordinates (u = x + 0.5, v = y + 0.5).
const std::array<glm::vec3, 4> Corners = {
    glm::vec3{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}};
const std::array<glm::vec2, 4> CornerUvs = {glm::vec2{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};

MaterialIdIndex maskedMaterial()
{
    MaterialIdIndex material;
    material.materialId = world::EntityId(world::EntityIDType::Api, 1, 0);
    material.materialSlot = BoardMaterial;
    material.drawType = rhi::DrawType::OPAQUE_DRAW_DOUBLESIDED;
    material.shadowDrawType = static_cast<rhi::DrawType>(int(rhi::ShadowDrawType::MASKED));
    return material;
}

// The board as a model whose one run has the masked material.
std::shared_ptr<world::ModelData> boardModel()
{
    auto model = std::make_shared<world::ModelData>(world::EntityId(world::EntityIDType::Api, 70, 0));
    model->getVertices().assign(Corners.begin(), Corners.end());
    model->getUVs().assign(CornerUvs.begin(), CornerUvs.end());
    model->getIndices() = {0, 1, 2, 0, 2, 3};
    rl::IndexCollector run(0, 6, maskedMaterial().materialId, world::EntityId());
    run.front = maskedMaterial();
    model->getIndexCollectors().push_back(run);
    return model;
}

// The board as a meshlet of the masked material, and the placed model the build takes for it.
bvh::BvhModelInstance boardMeshlet()
{
    bvh::BvhMeshletBuilder builder;
    std::array<uint32_t, 4> corners{};
    for (size_t i = 0; i < corners.size(); ++i) {
        corners[i] = builder.findVertexOrAdd(Corners[i], {0, 0, 1}, CornerUvs[i]);
    }
    builder.addFace({corners[0], corners[1], corners[2]}, maskedMaterial());
    builder.addFace({corners[0], corners[2], corners[3]}, maskedMaterial());
    builder.setDrawType(rhi::DrawType::OPAQUE_DRAW_DOUBLESIDED, {});
    return placedMeshlet(builder.normalizeNormalsAndOrderIndicesAndReturnMeshlet(), Board, 0);
}

// The ground as a meshlet of a grid of unmasked quads, and the placed model the build takes for it.
bvh::BvhModelInstance groundMeshlet()
{
    bvh::BvhMeshletBuilder builder;
    MaterialIdIndex material;
    material.materialId = world::EntityId(world::EntityIDType::Api, 2, 0);
    material.materialSlot = 0;
    material.drawType = rhi::DrawType::OPAQUE_DRAW_STD;
    material.shadowDrawType = static_cast<rhi::DrawType>(int(rhi::ShadowDrawType::OPAQUE));
    const auto corner = [&builder](uint32_t x, uint32_t y) {
        const glm::vec2 at = glm::vec2(x, y) / float(GroundGridQuads) - 0.5f;
        return builder.findVertexOrAdd({at.x, at.y, 0.0f}, {0, 0, 1}, at + 0.5f);
    };
    for (uint32_t y = 0; y < GroundGridQuads; ++y) {
        for (uint32_t x = 0; x < GroundGridQuads; ++x) {
            const uint32_t a = corner(x, y);
            const uint32_t b = corner(x + 1, y);
            const uint32_t c = corner(x + 1, y + 1);
            const uint32_t d = corner(x, y + 1);
            builder.addFace({a, b, c}, material);
            builder.addFace({a, c, d}, material);
        }
    }
    builder.setDrawType(rhi::DrawType::OPAQUE_DRAW_STD, {});
    return placedMeshlet(builder.normalizeNormalsAndOrderIndicesAndReturnMeshlet(), Ground, 1);
}

// The ground seen by the camera (material 0, untextured), with the material tables of the
// board: its mask slot holds the one mask texture (layer 0 of the one texture array, or entry 0
// of the bindless table), moved by `maskTransform` (the columns of a 3 x 3 matrix without its
// third row).
class MaskedMaterialScene : public QuadScene {
public:
    MaskedMaterialScene(rhi::RenderExecutor& executor, const rhi::GPUResourceAllocatorPtr& allocator,
                        const std::array<float, 6>& maskTransform, bool bindless)
        : QuadScene(executor, allocator, {{Ground, glm::vec3(1.0f)}})
        , m_handleType(bindless ? 1 : 2)
    {
        const uint32_t materials = BoardMaterial + 1;
        std::vector<float> transforms(materials * 4 * 6, 0.0f);
        for (uint32_t slot = 0; slot < materials * 4; ++slot) {
            const std::array<float, 6> identity = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
            const std::array<float, 6>& used = slot == BoardMaterial * 4 + MaskSlot ? maskTransform : identity;
            std::copy(used.begin(), used.end(), transforms.begin() + slot * 6);
        }
        std::vector<uint32_t> handles(materials * 4 * 2, 0xFFFFFFFFu);
        handles[(BoardMaterial * 4 + MaskSlot) * 2] = 0;
        handles[(BoardMaterial * 4 + MaskSlot) * 2 + 1] = 0;
        const auto storage =
            rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::STORAGE) | rhi::BufferUsageFlagBits::TRANSFER_DST;
        const auto buffer = [&](const char* name, const void* data, size_t bytes) {
            return std::make_shared<rhi::BufferObject>(allocator->allocateBuffer(
                "MaskedMaterialScene", name, rhi::BufferObject::BufferType::STORAGE, unsigned(bytes), data, storage,
                rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED));
        };
        m_transforms = buffer("texture transforms", transforms.data(), transforms.size() * sizeof(float));
        m_handles = buffer("texture handles", handles.data(), handles.size() * sizeof(uint32_t));
        // Two texels: covering (u < 0.5), hiding (u >= 0.5); repeated beyond [0, 1].
        const rhi::TextureUsageFlags usage =
            rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::SAMPLED) | rhi::TextureUsageFlagBits::TRANSFER_DEST;
        std::shared_ptr<rhi::TextureBase> mask;
        if (bindless) {
            mask = allocator->allocate2DTexture("MaskedMaterialScene", "mask", rhi::TextureFormat::RGBA_8,
                                                glm::uvec2(2, 1), rhi::SamplerSpecification::NearestRepeat,
                                                rhi::InitialClearState::NONE, usage, static_cast<rhi::MipMapLevels>(1),
                                                rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED,
                                                rhi::Multisample::SAMPLES_1, false);
            m_table = std::make_shared<rhi::StableSamplerArray>();
            m_table->addBinding(mask, rhi::SamplerSpecification::NearestRepeat);
        } else {
            m_masks = allocator->allocate2DArray("MaskedMaterialScene", "masks", rhi::TextureFormat::RGBA_8,
                                                 glm::uvec2(2, 1), 1, rhi::SamplerSpecification::NearestRepeat,
                                                 rhi::InitialClearState::NONE, usage, static_cast<rhi::MipMapLevels>(1),
                                                 rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED,
                                                 rhi::Multisample::SAMPLES_1, false);
            mask = m_masks;
        }
        const std::array<uint8_t, 8> texels = {255, 255, 255, 255, 0, 0, 0, 255};
        rhi::TransferOperation upload(texels.data(), mask, MemoryAmount(texels.size()), rhi::TextureFormat::RGBA_8);
        executor.executeTransferOperation(upload);
    }

    // The ground's draws read the tables too.
    void updateMaterialUniforms(rhi::DrawCall& drawCall) const override
    {
        QuadScene::updateMaterialUniforms(drawCall);
        rl::updateMaterialUniforms(drawCall, *this);
    }
    uint32_t getRequiredTextureHandleType() const override { return m_handleType; }
    std::shared_ptr<rhi::BufferObject> getTextureTransformsBuffer() const override { return m_transforms; }
    std::shared_ptr<rhi::BufferObject> getTextureHandlesBuffer(uint32_t type) const override
    {
        return type == m_handleType ? m_handles : nullptr;
    }
    std::vector<std::shared_ptr<rhi::Texture2DArray>> getSceneTextureArrays() const override
    {
        return m_masks ? std::vector<std::shared_ptr<rhi::Texture2DArray>>{m_masks}
                       : std::vector<std::shared_ptr<rhi::Texture2DArray>>();
    }
    std::shared_ptr<rhi::StableSamplerArray> getBindlessSceneTextures() const override { return m_table; }

private:
    uint32_t m_handleType;
    std::shared_ptr<rhi::StableSamplerArray> m_table;
    std::shared_ptr<rhi::BufferObject> m_transforms;
    std::shared_ptr<rhi::BufferObject> m_handles;
    std::shared_ptr<rhi::Texture2DArray> m_masks;
};

// One board: how it is built and what the light does at ground points behind it (x on the line
// y = 0; the board's point over ground x is at 5/6 x, its u at 5/6 x + 0.5).
struct OpacityCase {
    const char* name;
    bool meshlet;
    bool flaggedOpaque;
    std::array<float, 6> maskTransform;
    std::vector<float> shadowed;
    std::vector<float> lit;
    bool bindless = false;
    // The ground too is a meshlet, of GroundMeshletFaces faces, in batches of at most
    // BatchFaces faces.
    bool groundMeshlet = false;
};

std::ostream& operator<<(std::ostream& out, const OpacityCase& c)
{
    return out << c.name;
}

constexpr std::array<float, 6> Identity = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
// u doubled: covering where u lies in [0, 0.25) or [0.5, 0.75).
constexpr std::array<float, 6> DoubledU = {2.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

const OpacityCase Cases[] = {
    {"MaskedModel", false, false, Identity, {-0.3f}, {0.3f}},
    {"ModelFlaggedOpaque", false, true, Identity, {-0.3f, 0.3f}, {}},
    {"MaskedModelWithDoubledU", false, false, DoubledU, {-0.45f, 0.15f}, {-0.15f, 0.45f}},
    {"MaskedMeshlet", true, false, Identity, {-0.3f}, {0.3f}},
    {"MaskedMeshletWithDoubledU", true, false, DoubledU, {-0.45f, 0.15f}, {-0.15f, 0.45f}},
    // The hit shaders read no bindless table: there the board covers everywhere.
    {"MaskedModelInABindlessScene", false, false, Identity, {-0.3f, 0.3f}, {}, true},
    {"MaskedMeshletInTheBatchAfterTheGroundsFirst", true, false, Identity, {-0.3f}, {0.3f}, false, true},
};

class RayTracedOpacityTest : public RayTracedLightPassTest, public ::testing::WithParamInterface<OpacityCase> {
protected:
    std::unique_ptr<QuadScene> makeScene() override
    {
        auto made = std::make_unique<MaskedMaterialScene>(executor(), m_allocator, GetParam().maskTransform,
                                                          GetParam().bindless);
        tables = made.get();
        return made;
    }
    void configureUpdater(Updater& made) override { made.setMaterialTables(tables); }

    std::vector<bvh::BvhModelInstance> geometry() const override
    {
        std::vector<bvh::BvhModelInstance> models;
        if (GetParam().groundMeshlet) {
            models.push_back(groundMeshlet());
        } else {
            models.push_back({ground, Ground, world::EntityId(uint64_t(11))});
        }
        if (GetParam().meshlet) {
            models.push_back(boardMeshlet());
        } else {
            bvh::BvhModelInstance board{boardModel(), Board, world::EntityId(uint64_t(12))};
            board.opaque = GetParam().flaggedOpaque || bvh::IsTracedOpaque(*board.mesh);
            models.push_back(std::move(board));
        }
        return models;
    }

    static float at(const std::vector<glm::vec4>& image, float x) { return redAt(image, glm::vec2(x, 0.0f)); }

    std::shared_ptr<meshes::IndexedMesh> ground = unitQuad();
    const MaskedMaterialScene* tables = nullptr;
};

TEST_P(RayTracedOpacityTest, TheTracedShadowHasTheMaskHolesOfTheBoardsMaterial)
{
    const OpacityCase& c = GetParam();
    context->registry.r_rtxArtificialLightsMode.set(0, SignalingMode::Emit);
    if (c.groundMeshlet) {
        // Batches cut by face count, the fewest a batch takes.
        context->registry.r_rtNumBlases.set(0, SignalingMode::Emit);
        context->registry.r_jobsGPUTimeBudget.set(0.0f, SignalingMode::Emit);
    }
    ASSERT_TRUE(runFramesUntilBuilt({}, true));
    if (c.groundMeshlet) {
        EXPECT_EQ(updater->getASData(Updater::BvhInstance::Primary).batching.batchFaceCounts,
                  (std::vector<uint32_t>{BatchFaces, GroundMeshletFaces + 2 - BatchFaces}));
    }
    addLight<world::PointLight>(LightPosition, 8.0f, 4.0f);
    const std::vector<glm::vec4> open = shadeFrame(nullptr);
    const std::vector<glm::vec4> traced = shadeFrame(updater);
    ASSERT_EQ(tiled->getRayTracedPassesRun(world::LightType::Point), 1);
    for (const float x : c.shadowed) {
        ASSERT_GT(at(open, x), 0.05f) << "the light reaches x = " << x << " without the board";
        EXPECT_LT(at(traced, x), 0.02f * at(open, x)) << "the board covers the light from x = " << x;
    }
    for (const float x : c.lit) {
        ASSERT_GT(at(open, x), 0.05f) << "the light reaches x = " << x << " without the board";
        EXPECT_NEAR(at(traced, x), at(open, x), 0.02f * at(open, x)) << "a hole lets the light to x = " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, RayTracedOpacityTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<OpacityCase>& info) { return info.param.name; });

} // namespace opacitytest
} // namespace vistrel::renderer::rl::testing
