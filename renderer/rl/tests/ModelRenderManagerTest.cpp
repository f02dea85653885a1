// The model render manager's storage: the growth rule of its capacities, when a reallocation
// happens and what it replaces, the layout of an entity's instance record, writes beyond the
// allocated entities, and the depth and face-culling state each draw type is drawn with.

#include "FrameTestSupport.h"

#include "rl/scene/ModelRenderManager.h"
#include "rl/scene/SceneRendering.h"

#include "cvars/CVarRegistry.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cstring>

namespace vistrel::renderer::rl::testing {
namespace modelrendertest {

using rhi::CompareOperator;
using rhi::DrawType;
using rhi::FaceOrientation;

// A quarter is added and the result rounded up, so 1 becomes 2 and 1000 becomes 1250. At 400000
// the quarter reaches 100000, and from there the addition stays fixed: 1000000 becomes 1100000,
// not 1250000. Zero stays zero.
TEST(ModelRenderManagerGrowth, CapacitiesGrowByAQuarterButNeverMoreThanOneHundredThousand)
{
    const std::pair<uint32_t, uint32_t> table[] = {
        {0, 0}, {1, 2}, {4, 5}, {1000, 1250}, {3000, 3750}, {400000, 500000}, {1000000, 1100000},
    };
    for (const auto& [count, capacity] : table) {
        EXPECT_EQ(ModelRenderManager::GetAllocationCount(count), capacity) << count;
    }
}

TEST(ModelRenderManagerStates, DepthStatePerDrawType)
{
    struct Case {
        DrawType type;
        FaceOrientation orientation;
        bool write;
        rhi::DepthState expected;
    };
    // Transparent draws never write depth here, even when the caller asks for it, and test for
    // EQUAL. The other types pass the caller's write flag through, and of them the plain emissive
    // type alone uses the strict GREATER.
    const Case table[] = {
        {DrawType::TRANSPARENT_DRAW, FaceOrientation::FRONT, true, {true, CompareOperator::EQUAL, false}},
        {DrawType::TRANSPARENT_DRAW, FaceOrientation::BACK, true, {true, CompareOperator::EQUAL, false}},
        {DrawType::EMISSIVE_DRAW, FaceOrientation::FRONT, true, {true, CompareOperator::GREATER, true}},
        {DrawType::EMISSIVE_DRAW_DISPLACED,
         FaceOrientation::BACK,
         false,
         {true, CompareOperator::GREATER_OR_EQUAL, false}},
        {DrawType::OPAQUE_DRAW_STD, FaceOrientation::FRONT, true, {true, CompareOperator::GREATER_OR_EQUAL, true}},
        {DrawType::ANIM_VEGETATION_DRAW,
         FaceOrientation::BACK,
         false,
         {true, CompareOperator::GREATER_OR_EQUAL, false}},
    };
    for (const Case& c : table) {
        const rhi::DepthState state = ModelRenderManager::getDepthStateForDrawType(c.type, c.orientation, c.write);
        // The type is printed as a number so that a failing row of the table can be found.
        EXPECT_EQ(state.depthTestEnable, c.expected.depthTestEnable) << int(c.type);
        EXPECT_EQ(state.depthCompareOp, c.expected.depthCompareOp) << int(c.type);
        EXPECT_EQ(state.depthWriteEnable, c.expected.depthWriteEnable) << int(c.type);
    }
}

TEST(ModelRenderManagerStates, FaceCullingPerDrawType)
{
    struct Case {
        DrawType type;
        rhi::CullFaceMode front;
    };
    // The first three types cull their back faces in the front pass. The other four cull nothing
    // there, so both sides of their triangles are drawn.
    const Case table[] = {
        {DrawType::OPAQUE_DRAW_STD, rhi::CullFaceMode::BACK},
        {DrawType::OPAQUE_DRAW_DISPLACED, rhi::CullFaceMode::BACK},
        {DrawType::TRANSPARENT_DRAW, rhi::CullFaceMode::BACK},
        {DrawType::OPAQUE_DRAW_DOUBLESIDED, rhi::CullFaceMode::NONE},
        {DrawType::EMISSIVE_DRAW, rhi::CullFaceMode::NONE},
        {DrawType::WATER_DRAW, rhi::CullFaceMode::NONE},
        {DrawType::ANIM_VEGETATION_DRAW, rhi::CullFaceMode::NONE},
    };
    for (const Case& c : table) {
        EXPECT_EQ(getCullStateForDrawType(c.type, FaceOrientation::FRONT), c.front) << int(c.type);
        // Back faces always cull the front faces, double-sided or not.
        EXPECT_EQ(getCullStateForDrawType(c.type, FaceOrientation::BACK), rhi::CullFaceMode::FRONT) << int(c.type);
    }
}

TEST(SceneGeometryEmissive, MacrosFollowTheStyleAndTheGeometryType)
{
    struct Case {
        bool paperModel;
        GeometryType geometry;
        std::vector<std::string> defined;
    };
    // Paper model mode puts WHITEMODE in the place of TEXTURE_LOD_BIAS, whatever the geometry,
    // while the geometry type adds a macro of its own or, for REGULAR, none.
    const Case table[] = {
        {false, GeometryType::REGULAR, {"TEXTURE_LOD_BIAS"}},
        {true, GeometryType::REGULAR, {"WHITEMODE"}},
        {false, GeometryType::DISPLACEMENT, {"DISPLACEMENT", "TEXTURE_LOD_BIAS"}},
        {false, GeometryType::DECAL, {"DECAL", "TEXTURE_LOD_BIAS"}},
        {true, GeometryType::DECAL, {"DECAL", "WHITEMODE"}},
    };
    for (const Case& c : table) {
        // A fresh registry per case keeps the mode of one row from reaching the next. It has to be
        // set before the parameters are built from it.
        CVarRegistry registry;
        registry.r_paperModelMode.set(c.paperModel, SignalingMode::Emit);
        std::vector<std::string> defined;
        const rhi::shader::UberParams params = getEmissiveParams(registry, c.geometry);
        for (const auto& [name, value] : params.getMacros()) {
            defined.push_back(name);
        }
        // The whole list is compared in the order getMacros() yields it, so an extra macro fails
        // the test as well as a missing one.
        EXPECT_EQ(defined, c.defined) << c.paperModel << " " << int(c.geometry);
    }
}

// The record is read as groups of four floats: 0 to 11 hold three transform rows, 12 the flags, 16
// to 27 the normal matrix's columns and 28 to 31 the vegetation values. These 32 floats make up
// the 128 bytes that the instance buffer holds per entity.
TEST(ModelRenderManagerRecord, InstanceRecordHoldsTransformRowsFlagsNormalColumnsAndVegetation)
{
    // The scale applies first, so the translation stays 5, 6, 7 instead of being doubled.
    const glm::mat4 transform =
        glm::translate(glm::mat4(1.0f), glm::vec3(5.0f, 6.0f, 7.0f)) * glm::scale(glm::mat4(1.0f), glm::vec3(2.0f));
    // The inverse transpose turns the scale of 2 into 0.5, the value expected on the normal
    // matrix's diagonal.
    const glm::mat4 normal = glm::transpose(glm::inverse(transform));
    const uint32_t flags = 0x80000003u;
    float flagBits;
    // The flags travel as raw bits inside a float. Converting the number would change them, and as
    // a float this pattern is a tiny negative value, so it is copied and later compared as an
    // integer.
    std::memcpy(&flagBits, &flags, 4);
    // The three nines are decoys: of this vector the first component alone may reach the record,
    // and float 13 is checked to be zero.
    const auto record = ModelRenderManager::MakeInstanceRecord(transform, normal, glm::vec4(flagBits, 9.0f, 9.0f, 9.0f),
                                                               glm::vec4(1.0f, 2.0f, 3.0f, 4.0f));
    // Rows: the translation is the fourth float of each.
    EXPECT_EQ(record[0], 2.0f);
    EXPECT_EQ(record[3], 5.0f);
    EXPECT_EQ(record[5], 2.0f);
    EXPECT_EQ(record[7], 6.0f);
    EXPECT_EQ(record[11], 7.0f);
    uint32_t storedFlags;
    std::memcpy(&storedFlags, &record[12], 4);
    EXPECT_EQ(storedFlags, flags);
    EXPECT_EQ(record[13], 0.0f);
    // The columns are padded to four floats, so the diagonal lies at 16, 20 + 1 and 24 + 2.
    EXPECT_EQ(record[16], 0.5f);
    EXPECT_EQ(record[21], 0.5f);
    EXPECT_EQ(record[26], 0.5f);
    EXPECT_EQ(record[28], 1.0f);
    EXPECT_EQ(record[31], 4.0f);
}

// Supplies a manager that is initialized but has no models yet. It is built on the culling
// manager, which is therefore created before it and released after it.
class ModelRenderManagerTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        culling = std::make_unique<CullingManager>(context->registry, m_allocator);
        models = std::make_unique<ModelRenderManager>(context->registry, *culling);
        // The allocator has to be in place before initialize(), which already creates the first
        // small buffers.
        models->setGPUResourceAllocator(m_allocator, 0, rhi::GpuMemoryTrackerBase::AllocationGroup::GEOMETRY);
        models->initialize();
    }
    void TearDown() override
    {
        models.reset();
        culling.reset();
        FrameTest::TearDown();
    }

    std::unique_ptr<CullingManager> culling;
    std::unique_ptr<ModelRenderManager> models;
};

TEST_F(ModelRenderManagerTest, InitializeMakesMinimalBuffersAndTheFirstReallocationAlwaysHappens)
{
    ASSERT_NE(models->getModelsVertexData(), nullptr);
    // Room for one record of 128 bytes and one occlusion entry of 12, so the buffers exist from
    // the start. The allocated counts still say zero, which is why even a request for a single
    // entity reallocates.
    EXPECT_EQ(models->getModelInstanceBuffer()->getSize(), 128u);
    EXPECT_EQ(models->getObjectOcclusionsBuffer()->getSize(), 12u);
    EXPECT_EQ(models->getAllocatedVertexCount(), 0u);
    EXPECT_EQ(models->getAllocatedModelEntityCount(), 0u);
    EXPECT_TRUE(models->reallocateModelEntityResources(1, false));
}

TEST_F(ModelRenderManagerTest, ModelDataReallocationFollowsTheGrowthRule)
{
    // A zero in either count refuses the request, even when the last argument forces a
    // reallocation.
    EXPECT_FALSE(models->reallocateModelDataResources(0, 3000, true));
    EXPECT_FALSE(models->reallocateModelDataResources(1000, 0, true));
    ASSERT_TRUE(models->reallocateModelDataResources(1000, 3000, false));
    EXPECT_EQ(models->getAllocatedVertexCount(), 1250u);
    EXPECT_EQ(models->getAllocatedIndexCount(), 3750u);
    EXPECT_EQ(models->getModelsVertexData()->getVertexCapacity(), 1250u);
    EXPECT_EQ(models->getModelsVertexData()->getIndexCapacity(), 3750u);
    const ModelsVertexData* first = models->getModelsVertexData();
    EXPECT_FALSE(models->reallocateModelDataResources(1000, 3000, false));
    // A request that equals the capacity still fits, so nothing is replaced and the pointer taken
    // above stays valid.
    EXPECT_FALSE(models->reallocateModelDataResources(1250, 3750, false));
    EXPECT_EQ(models->getModelsVertexData(), first);
    // Forced, although everything fits. The capacities are worked out again from the counts passed
    // in, not from the old capacities, so they do not grow on repeated calls.
    ASSERT_TRUE(models->reallocateModelDataResources(1000, 3000, true));
    EXPECT_EQ(models->getAllocatedVertexCount(), 1250u);
    EXPECT_EQ(models->getAllocatedIndexCount(), 3750u);
    // One vertex too many replaces both buffers, each sized from this request: 1251 gives 1563.75,
    // rounded up to 1564, and 10 indices give 13. The index capacity thus shrinks from 3750, so a
    // caller must pass the full count of both.
    EXPECT_TRUE(models->reallocateModelDataResources(1251, 10, false));
    EXPECT_EQ(models->getAllocatedVertexCount(), 1564u);
    EXPECT_EQ(models->getAllocatedIndexCount(), 13u);
}

TEST_F(ModelRenderManagerTest, EntityReallocationOfZeroChangesNothing)
{
    const auto before = models->getModelInstanceBuffer();
    EXPECT_FALSE(models->reallocateModelEntityResources(0, true));
    EXPECT_EQ(models->getModelInstanceBuffer(), before);
    ASSERT_TRUE(models->reallocateModelEntityResources(8, false));
    EXPECT_EQ(models->getAllocatedModelEntityCount(), 10u);
    EXPECT_EQ(models->getModelInstanceBuffer()->getSize(), 10u * 128u);
    EXPECT_EQ(models->getObjectOcclusionsBuffer()->getSize(), 10u * 12u);
    EXPECT_FALSE(models->reallocateModelEntityResources(10, false));
}

TEST_F(ModelRenderManagerTest, InstanceRecordsBeyondTheAllocatedEntitiesAreNotWritten)
{
    // Four entities give a capacity of five, so index 4 is the last slot and 1000 lies far
    // outside.
    ASSERT_TRUE(models->reallocateModelEntityResources(4, false));
    EXPECT_NO_THROW(
        models->uploadInstanceData(executor(), 4, glm::mat4(1.0f), glm::mat4(1.0f), glm::vec4(0.0f), glm::vec4(0.0f)));
    EXPECT_NO_THROW(models->uploadInstanceData(executor(), 1000, glm::mat4(1.0f), glm::mat4(1.0f), glm::vec4(0.0f),
                                               glm::vec4(0.0f)));
    // After unloading there is no buffer at all, and even index 0 has to be accepted without an
    // exception.
    models->unloadFromGpu();
    EXPECT_EQ(models->getModelInstanceBuffer(), nullptr);
    EXPECT_FALSE(models->anyDecalsToDraw());
    EXPECT_NO_THROW(
        models->uploadInstanceData(executor(), 0, glm::mat4(1.0f), glm::mat4(1.0f), glm::vec4(0.0f), glm::vec4(0.0f)));
}

} // namespace modelrendertest
} // namespace vistrel::renderer::rl::testing
