/*
 * Exercises the instance manager against fakes that record GPU uploads and physics objects. A test
 * first applies models, then adds or removes instances in a batch, and afterwards compares slots,
 * uploads, physics objects, change entries or the global box. The order matters, since an instance
 * whose model is not yet known is left out. The GPU recorder keeps its calls across batches until
 * gpu.forget(), so tests that look at a later batch clear it beforehand. The last two tests use
 * entities without a manager.
 */
#include "FakePhysics.h"
#include "ModelManagersFixture.h"

#include "world/groups/EntityGroupManager.h"
#include "world/materials/Material.h"
#include "foundation/math/Frustum.h"
#include "world/models/BillboardTurning.h"
#include "world/models/ModelEntityManager.h"
#include "world/models/ModelEntitySubPhysicsObject.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vistrel::renderer::world {
namespace {

using testing::api;

class ModelEntityManagerTest : public testing::ModelManagersFixture {
protected:
    ModelEntityManagerTest()
        : instances(cvars, executor, models, gpu, materials, physics)
    {
    }

    // A unit-quad model (box proxy, so each instance gets a shape) applied to the model manager.
    std::shared_ptr<ModelData> addModel(std::uint32_t id, std::uint32_t material = 0)
    {
        auto quad = model(id, 4, 6, material);
        quad->setPhysProxyType(PhysProxyType::Box);
        // The model batch is complete when this returns, so instances added afterwards find their
        // model by its id.
        applyModels([&] { models.onEntityAdded(api(id), quad); });
        return quad;
    }
    static std::shared_ptr<ModelEntity> instance(std::uint32_t model, std::uint32_t number,
                                                 const glm::vec3& at = glm::vec3(0.0f))
    {
        // The first number ties the instance to its model and the second tells instances of that
        // model apart, so instance(9, 1) refers to model 9.
        auto entity = std::make_shared<ModelEntity>(api(model, number));
        entity->setXForm(XForm(glm::mat3(1.0f), at));
        return entity;
    }
    // One change batch of the instance collection, then the frame's post-update.
    template <typename Changes>
    void applyInstances(Changes&& changes)
    {
        // Clears the changes and counters of the previous batch, so that getChanges(),
        // getAddedCount() and getRemovedCount() describe this batch alone.
        instances.resetModificationInfo();
        instances.onStart();
        changes();
        // Instance uploads are recorded by the end of this call, before the post-update.
        instances.onFinished();
        instances.postUpdate(nullptr);
    }

    // Declared before the manager, whose constructor takes it. Members are built in declaration
    // order and destroyed in reverse, so the physics world exists for the manager's whole life.
    testing::FakePhysics physics;
    ModelEntityManager instances;
};

TEST_F(ModelEntityManagerTest, AGroupsBoxEnclosesItsModelInstancesOnly)
{
    addModel(1);
    const auto a = instance(1, 1, glm::vec3(2.0f, 0.0f, 0.0f));
    const auto b = instance(1, 2, glm::vec3(-3.0f, 4.0f, 0.0f));
    const auto outside = instance(1, 3, glm::vec3(50.0f, 0.0f, 0.0f));
    applyInstances([&] {
        for (const auto& entity : {a, b, outside}) {
            instances.onEntityAdded(entity->getEntityId(), entity);
        }
    });
    EntityGroupManager groups;
    groups.initialize(&instances);
    ASSERT_TRUE(groups.createGroup(7));
    EXPECT_FALSE(groups.createGroup(7)) << "exists";
    EXPECT_TRUE(groups.addModelInstanceToGroup(a->getEntityId(), 7));
    EXPECT_TRUE(groups.addModelInstanceToGroup(b->getEntityId(), 7));
    // Passes the id of a real model instance as an auxiliary member. The group keeps the two kinds
    // apart, so its box must ignore the entity at x = 50 although the id would resolve to it.
    EXPECT_TRUE(groups.addAuxInstanceToGroup(outside->getEntityId(), 7)) << "a placeholder, not a model";
    EXPECT_FALSE(groups.addModelInstanceToGroup(a->getEntityId(), 8)) << "no such group";

    Aabb box;
    ASSERT_TRUE(groups.getGroupAABB(7, box));
    Aabb expected;
    expected.addBox(a->getBoundingBox());
    expected.addBox(b->getBoundingBox());
    EXPECT_EQ(box, expected);
    // The unit quad at x = 2 reaches to about x = 3, whereas the one at x = 50 would push the
    // maximum far beyond 10.
    EXPECT_LT(box.getMax().x, 10.0f) << "the placeholder's id does not bring the model instance in";

    // The box has to shrink back to a alone, so it must follow the current members and cannot just
    // grow as they are added.
    EXPECT_TRUE(groups.removeModelInstanceFromGroup(b->getEntityId(), 7));
    Aabb one;
    ASSERT_TRUE(groups.getGroupAABB(7, one));
    Aabb onlyA;
    onlyA.addBox(a->getBoundingBox());
    EXPECT_EQ(one, onlyA);
    EXPECT_TRUE(groups.removeGroup(7));
    EXPECT_FALSE(groups.getGroupAABB(7, one));
}

TEST_F(ModelEntityManagerTest, FreedSlotsAreReusedAndTheNewInstanceIsUploadedIntoIt)
{
    addModel(1);
    const auto a = instance(1, 1);
    const auto b = instance(1, 2);
    const auto c = instance(1, 3);
    applyInstances([&] {
        instances.onEntityAdded(a->getEntityId(), a);
        instances.onEntityAdded(b->getEntityId(), b);
        instances.onEntityAdded(c->getEntityId(), c);
    });
    EXPECT_EQ(a->getModelEntityIndex(), 0u);
    EXPECT_EQ(b->getModelEntityIndex(), 1u);
    EXPECT_EQ(c->getModelEntityIndex(), 2u);
    EXPECT_EQ(gpu.callsStartingWith("instance"), (std::vector<std::string>{"instance 0", "instance 1", "instance 2"}));

    gpu.forget();
    const auto d = instance(1, 4, glm::vec3(5.0f, 0.0f, 0.0f));
    applyInstances([&] {
        // The removal comes first in the batch, so slot 1 is free when d arrives, and d takes it
        // instead of extending the list to slot 3.
        instances.onEntityRemoved(b->getEntityId());
        instances.onEntityAdded(d->getEntityId(), d);
    });
    EXPECT_EQ(d->getModelEntityIndex(), 1u);
    // One upload shows that a and c are not written again: three slots are in use before and after
    // the batch, so their records can stay.
    ASSERT_EQ(gpu.instances.size(), 1u);
    EXPECT_EQ(gpu.instances[0].slot, 1u);
    // glm matrices are column-major, so index 3 is the translation column.
    EXPECT_EQ(gpu.instances[0].transform[3], glm::vec4(5.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(instances.getModelEntities()[1], d);
    // The three users are a, c and d; b gave up its use when it was removed.
    EXPECT_EQ(d->getModelData()->getUsageCount(), 3u);
    const auto& changes = instances.getChanges();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].operation, ModificationInfo::Operation::Removed);
    EXPECT_EQ(changes[1].operation, ModificationInfo::Operation::Added);
    EXPECT_EQ(changes[1].source, ModificationInfo::ModelInstances);
}

TEST_F(ModelEntityManagerTest, AnInstanceAddedAgainKeepsItsSlotAndTheOldVersionLeavesThePhysicsWorld)
{
    addModel(1);
    const auto first = instance(1, 1);
    const auto other = instance(1, 2);
    applyInstances([&] {
        instances.onEntityAdded(first->getEntityId(), first);
        instances.onEntityAdded(other->getEntityId(), other);
    });
    ASSERT_EQ(first->getEntityPhysicsObjects().size(), 1u);
    // Carries the same id as the first instance but is another object in another place, which
    // makes adding it a replacement.
    const auto newer = instance(1, 1, glm::vec3(1.0f));
    applyInstances([&] { instances.onEntityAdded(newer->getEntityId(), newer); });
    EXPECT_EQ(newer->getModelEntityIndex(), 0u);
    EXPECT_EQ(instances.getModelEntities()[0], newer);
    EXPECT_EQ(instances.getEntities().at(api(1, 1)), newer);
    EXPECT_EQ(instances.getAddedCount(), 0) << "a replacement is not counted as added";
    ASSERT_EQ(physics.removed.size(), 1u);
    // The test still holds the old entity, so its physics object can be compared after the manager
    // has let go of it. Without this removal both versions would collide.
    EXPECT_EQ(physics.removed[0], first->getEntityPhysicsObjects()[0]);
    EXPECT_EQ(gpu.callsStartingWith("instance").back(), "instance 0");
}

TEST_F(ModelEntityManagerTest, AnInstanceOfAnUnknownModelIsLeftOutWithAWarning)
{
    testing::LogCapture log;
    const auto stray = instance(9, 1);
    // Model 9 was never applied. The failed lookup leaves no slot, map entry or change entry
    // behind, so the manager's lists do not gain an instance without a model.
    applyInstances([&] { instances.onEntityAdded(stray->getEntityId(), stray); });
    EXPECT_TRUE(log.contains("Failed to retrieve ModelData of Entity:" + api(9, 1).toString()));
    EXPECT_TRUE(instances.getModelEntities().empty());
    EXPECT_TRUE(instances.getEntities().empty());
    EXPECT_TRUE(instances.getChanges().empty());
}

TEST_F(ModelEntityManagerTest, RemovedInstancesLeaveTheirModelAndThePhysicsWorld)
{
    const auto quad = addModel(1);
    const auto a = instance(1, 1);
    applyInstances([&] { instances.onEntityAdded(a->getEntityId(), a); });
    ASSERT_EQ(physics.added.size(), 1u);
    const auto object = std::dynamic_pointer_cast<ModelEntitySubPhysicsObject>(physics.added[0]);
    ASSERT_TRUE(object);
    // Compares addresses: the physics object has to refer to this very instance, not to a copy.
    EXPECT_EQ(&object->getModelEntity(), a.get());
    EXPECT_EQ(object->getCollisionMask(), physics::CollisionType(68));
    EXPECT_TRUE(object->getCollisionShape());
    EXPECT_FALSE(quad->getCollisionShapes().empty());

    applyInstances([&] { instances.onEntityRemoved(a->getEntityId()); });
    // Compares pointers, so the object taken out of the physics world has to be the one that was
    // put in.
    EXPECT_EQ(physics.removed, physics.added);
    EXPECT_EQ(quad->getUsageCount(), 0u);
    EXPECT_TRUE(quad->getCollisionShapes().empty()) << "the last instance takes the shapes with it";
    // With no slot taken the highest used index is -1, since 0 would mean that slot 0 is in use.
    EXPECT_EQ(instances.getModelEntitySlots().highestUsedIndex, -1);
    EXPECT_EQ(instances.getRemovedCount(), 1);
}

TEST_F(ModelEntityManagerTest, GlobalBoxSkipsBrokenInstancesRaisesGrassAndIsWidened)
{
    auto grass = std::make_shared<Material>();
    MaterialParams params;
    params.materialType = MaterialType::GRASS;
    grass->setParams(params);
    materials.onStart();
    // The material is entered before the model that draws with it, so that its grass type can be
    // found once the instances' box is computed.
    materials.onEntityAdded(api(50), grass);
    addModel(1);
    addModel(2, 50);
    const auto plain = instance(1, 1);
    const auto lawn = instance(2, 1, glm::vec3(0.0f, 0.0f, 2.0f));
    const auto broken = instance(1, 2);
    glm::mat3 nan(1.0f);
    // One NaN in the matrix is enough to spoil the instance's box. That instance is reported and
    // passed over, while the other two still count.
    nan[0][0] = std::numeric_limits<float>::quiet_NaN();
    broken->setXForm(XForm(nan, glm::vec3(0.0f)));
    testing::LogCapture log;
    applyInstances([&] {
        instances.onEntityAdded(plain->getEntityId(), plain);
        instances.onEntityAdded(lawn->getEntityId(), lawn);
        instances.onEntityAdded(broken->getEntityId(), broken);
    });
    EXPECT_TRUE(
        log.contains("Skipping incorrect bounding box of ModelEntityID: 1 instance id: 2 in global BB calculation."));
    const Aabb& box = instances.getGlobalBoundingBox();
    // The two valid quads span 0 to 1 in x and y and 0 to 2 in z. The grass raises the upper y by
    // 0.20000012, then 0.0001 is added on every side, so the maximum is about (1.0001, 1.2001,
    // 2.0001).
    EXPECT_EQ(box.getMin(), glm::vec3(-0.0001f, -0.0001f, -0.0001f));
    // The brackets fix the order of the additions. The comparison is exact, and float sums can
    // differ in the last bit when they are regrouped.
    EXPECT_EQ(box.getMax(), glm::vec3(1.0f + 0.0001f, (1.0f + 0.20000012f) + 0.0001f, 2.0f + 0.0001f));
}

TEST_F(ModelEntityManagerTest, AnOversizedGlobalBoxIsReportedAndKept)
{
    addModel(1);
    const auto far = instance(1, 1, glm::vec3(3000.0f, 0.0f, 0.0f));
    testing::LogCapture log;
    applyInstances([&] { instances.onEntityAdded(far->getEntityId(), far); });
    EXPECT_TRUE(log.contains("New Bounding Box exceeds dimension constraints: Size="));
    // The box is neither clamped nor thrown away after the message: its minimum stays near the
    // instance's x of 3000.
    EXPECT_GT(instances.getGlobalBoundingBox().getMin().x, 2999.0f);
}

TEST_F(ModelEntityManagerTest, ClearAllEmptiesTheBoxAndForcesTheNextReallocation)
{
    addModel(1);
    const auto a = instance(1, 1);
    applyInstances([&] { instances.onEntityAdded(a->getEntityId(), a); });
    EXPECT_EQ(gpu.callsStartingWith("reallocateInstances"), (std::vector<std::string>{"reallocateInstances 1 force"}))
        << "the first allocation is forced";
    ASSERT_TRUE(instances.getGlobalBoundingBox().isValid());

    gpu.forget();
    // The batch is spelled out here because the box and the change list are checked between the
    // clear and the end of the batch.
    instances.resetModificationInfo();
    instances.onStart();
    instances.onClearAll();
    EXPECT_FALSE(instances.getGlobalBoundingBox().isValid());
    EXPECT_TRUE(instances.getEntities().empty());
    EXPECT_EQ(instances.getChanges().back().operation, ModificationInfo::Operation::ClearedAll);
    instances.onFinished();
    // The request is still for 1 although no instance is left. The force does not last: after the
    // post-update, an empty batch asks for the same size without it.
    EXPECT_EQ(gpu.callsStartingWith("reallocateInstances"), (std::vector<std::string>{"reallocateInstances 1 force"}));
    instances.postUpdate(nullptr);
    gpu.forget();
    applyInstances([] {});
    EXPECT_EQ(gpu.callsStartingWith("reallocateInstances"), (std::vector<std::string>{"reallocateInstances 1"}));
}

TEST_F(ModelEntityManagerTest, ReallocatedInstanceStorageUploadsEveryInstanceAgain)
{
    addModel(1);
    const auto a = instance(1, 1);
    const auto b = instance(1, 2);
    applyInstances([&] {
        instances.onEntityAdded(a->getEntityId(), a);
        instances.onEntityAdded(b->getEntityId(), b);
    });
    // Differs from the value expected at the end, so that the reset becomes visible.
    a->setOcclusionSamplePoint(glm::vec3(1.0f));
    gpu.forget();
    const auto c = instance(1, 3);
    instances.resetModificationInfo();
    instances.onStart();
    instances.onEntityAdded(c->getEntityId(), c);
    instances.onFinished();
    // Going from two slots to three means new storage, so slots 0 and 1 have to be written again
    // beside the new slot 2. Where the number of slots stays the same, as in the test on reused
    // slots, unchanged instances are not uploaded.
    EXPECT_EQ(gpu.callsStartingWith("instance"), (std::vector<std::string>{"instance 0", "instance 1", "instance 2"}));
    // The pass that writes the instances again also sets the sample point to the largest float, so
    // a point set earlier does not survive a reallocation.
    EXPECT_EQ(a->getOcclusionSamplePoint(), glm::vec3(std::numeric_limits<float>::max()));
}

TEST_F(ModelEntityManagerTest, InstanceRecordsCarryTheModelsBillboardBitsAndVegetationParameters)
{
    const auto tree = addModel(1);
    // Set before the instance is added, because the record takes these values from the model when
    // the instance is uploaded.
    tree->setBillboardTypeFlags(BillboardTypeFlags(BillboardTypeFlagBits::UvAtlasBillboard));
    tree->setVegetationParameters({0.5f, 2.0f, 3.0f, 4.0f});
    const auto a = instance(1, 1);
    applyInstances([&] { instances.onEntityAdded(a->getEntityId(), a); });
    ASSERT_EQ(gpu.instances.size(), 1u);
    // The flags travel as raw bits in a float. The bit pattern 2 is a tiny float next to zero, so
    // converting the value instead of reinterpreting it would give 0.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(gpu.instances[0].billboardParams.x), 2u);
    EXPECT_EQ(gpu.instances[0].vegetationParams, glm::vec4(0.5f, 2.0f, 3.0f, 4.0f));
}

TEST_F(ModelEntityManagerTest, BillboardRecordsAreTurnedTowardsTheCameraAndRewrittenOnlyWhenTheTurnChanges)
{
    const auto billboard = addModel(1);
    billboard->setBillboardTypeFlags(BillboardTypeFlags(BillboardTypeFlagBits::Billboard));
    addModel(2);
    const auto a = instance(1, 1, glm::vec3(1.0f, 0.0f, 0.0f));
    const auto b = instance(2, 1, glm::vec3(-1.0f, 0.0f, 0.0f));
    applyInstances([&] {
        instances.onEntityAdded(a->getEntityId(), a);
        instances.onEntityAdded(b->getEntityId(), b);
    });
    // The camera looks from the eye towards the origin, so the eye must not be the origin itself:
    // a zero vector has no direction to normalize.
    const auto cameraAt = [](const glm::vec3& eye) {
        Frustum camera(ProjectionType::Perspective, glm::mat4(1.0f));
        camera.setupViewMatrix(eye, glm::normalize(-eye), glm::vec3(0.0f, 1.0f, 0.0f));
        return camera;
    };
    // Derives the expected transform from the entity's own placement and not from the last
    // uploaded record, so turns must not add up from step to step.
    const auto turnedFor = [&a](const Frustum& camera) {
        return TurnBillboard(a->getTransformMatrix(), BillboardTypeFlags(BillboardTypeFlagBits::Billboard),
                             BillboardTowardsCamera(camera, a->getPosition()))
            .transform;
    };
    struct Step {
        const char* name;
        glm::vec3 eye;
        bool reupload;
        bool rewritten;
    };
    // The steps share the manager's state and need this order: the second writes nothing because
    // the first has already written the same turn. The last keeps the camera of the third, but a
    // new upload has replaced the records in between, so the turn has to be written once more.
    const std::vector<Step> steps = {
        {"first turn", {5.0f, 1.0f, 5.0f}, false, true},
        {"the same camera", {5.0f, 1.0f, 5.0f}, false, false},
        {"the camera moved", {-4.0f, 0.0f, 3.0f}, false, true},
        {"the instances uploaded again", {-4.0f, 0.0f, 3.0f}, true, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.reupload) {
            instances.prepareReupload();
            applyInstances([] {});
        }
        // Comes after the optional upload, whose own calls would otherwise be counted with those
        // of the turning.
        gpu.forget();
        const Frustum camera = cameraAt(step.eye);
        instances.turnBillboards(camera);
        if (!step.rewritten) {
            EXPECT_TRUE(gpu.instances.empty());
            continue;
        }
        ASSERT_EQ(gpu.calls, (std::vector<std::string>{"instance 0"})) << "the other model is no billboard";
        ASSERT_EQ(gpu.instances.size(), 1u);
        const glm::mat4 turned = turnedFor(camera);
        EXPECT_EQ(gpu.instances[0].transform, turned);
        // Makes sure the camera really calls for a turn. If the turned and the plain transform
        // were equal, the comparison above would also hold for a record that was never turned.
        EXPECT_NE(turned, a->getTransformMatrix());
        EXPECT_EQ(std::bit_cast<std::uint32_t>(gpu.instances[0].billboardParams.x), 1u);
    }
    EXPECT_EQ(a->getTransformMatrix(), glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 0.0f, 0.0f)))
        << "the entity keeps its own placement";
}

TEST_F(ModelEntityManagerTest, DebugTextOfAnUnknownIdIsEmpty)
{
    // No instance was added, so the lookup finds nothing and the answer is an empty string, not an
    // exception.
    EXPECT_EQ(instances.getDebugInformation(api(1, 1), -1), "");
}

// ---- The instances' physics objects ----------------------------------------------------------

TEST(ModelEntityPhysics, AModelSplitPerIndexCollectorGetsOneObjectPerNonEmptyCollector)
{
    auto model = std::make_shared<ModelData>(api(1));
    model->getVertices() = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Nine indices: 0 to 2 belong to the glass and 3 to 8 to the wall. The empty collector also
    // starts at 3 but takes none, so it could not form a shape.
    model->getIndices() = {0, 1, 2, 0, 1, 2, 0, 2, 1};
    rl::IndexCollector glass(0, 3, api(2), api(2));
    glass.front.drawType = rhi::DrawType::TRANSPARENT_DRAW;
    rl::IndexCollector empty(3, 0, api(3), api(3));
    rl::IndexCollector wall(3, 6, api(3), api(3));
    wall.front.drawType = rhi::DrawType::OPAQUE_DRAW_STD;
    model->getIndexCollectors() = {glass, empty, wall};
    model->setPhysProxyType(PhysProxyType::Triangles);
    model->updateBounds();
    ModelEntity entity(api(1, 1));
    entity.setModelData(model);

    const auto& objects = entity.generateEntityPhysicsObjects();
    ASSERT_EQ(objects.size(), 2u);
    // An object's place in the list is not its collector number: object 1 belongs to collector 2,
    // because the empty collector 1 is skipped but keeps its number. Code that goes from an object
    // back to its collector has to use getIndexCollectorIndex().
    EXPECT_EQ(objects[0]->getIndexCollectorIndex(), 0u);
    EXPECT_EQ(objects[1]->getIndexCollectorIndex(), 2u);
    EXPECT_TRUE(objects[1]->isIndexCollectorPhysicsObject());
    EXPECT_EQ(model->getPhysicsType(), 2);
    EXPECT_EQ(&entity.generateEntityPhysicsObjects(), &objects) << "built once";
    EXPECT_EQ(entity.generateEntityPhysicsObjects()[0], objects[0]);
}

TEST(ModelEntityPhysics, AnInstanceWithoutModelHasNoObjectsAndSaysSoInItsDebugText)
{
    ModelEntity entity(api(1, 1));
    EXPECT_TRUE(entity.generateEntityPhysicsObjects().empty());
    const std::string text = entity.getDebugInformation(-1);
    // A null model is reported in the text and not followed. The rest of the text still appears,
    // with the default split type and an identity placement.
    EXPECT_NE(text.find("ModelEntityID: 1 instance id:1\nModelEntityIndex: 0\nModelData is null"), std::string::npos);
    EXPECT_NE(text.find("\nPhysics split type: Model\nPosition (0,0,0)\nTransformation: \n(1,0,0,0)\n"),
              std::string::npos);
    // The matrix row is nine characters long. Finding it in the last nine shows that nothing, not
    // even a line break, follows the matrix.
    EXPECT_EQ(text.substr(text.size() - 9), "(0,0,0,1)");
}

} // namespace
} // namespace vistrel::renderer::world
