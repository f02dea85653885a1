// Which members of an entity group touch the scene around them, in the render window with its
// physics (under xvfb-run): on a ground outside the group, a box model and a box placeholder
// standing on it are reported, in their own lists; two boxes floating in the air that touch only
// each other are not; a group of the placeholder alone is reported too. Query numbers count from
// 0, and an unknown or empty group is answered with two empty lists.

#include "PlaceholderTestScene.h"
#include "WindowedEngine.h"

#include "editing/site/GroupIntersectionManager.h"
#include "physics/Physics.h"
#include "world/WorldDataManager.h"
#include "world/models/ModelLoaderProcedural.h"

#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace vistrel::renderer::system::testing {
namespace groupintersectiontest {

using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;

std::mutex answerMutex;
std::map<int, std::pair<Pairs, Pairs>> answers;

void onIntersections(int queryId, unsigned modelCount, const IdInstancePair* models, unsigned placeholderCount,
                     const IdInstancePair* placeholders)
{
    std::pair<Pairs, Pairs> answer;
    for (unsigned i = 0; i < modelCount; ++i) {
        answer.first.emplace_back(models[i].id, models[i].instance);
    }
    for (unsigned i = 0; i < placeholderCount; ++i) {
        answer.second.emplace_back(placeholders[i].id, placeholders[i].instance);
    }
    std::lock_guard lock(answerMutex);
    answers[queryId] = std::move(answer);
}

class GroupIntersection : public WindowedEngine {
protected:
    GroupIntersection()
        : WindowedEngine(64, 48)
    {
    }
    void SetUp() override
    {
        WindowedEngine::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        std::lock_guard lock(answerMutex);
        answers.clear();
    }

    // A box model 1 m wide, instance `instance` of it standing at `at`.
    void addBox(uint32_t instance, const glm::vec3& at)
    {
        world::WorldDataManager& world = window->getWorld();
        if (instance == 1) {
            const world::ModelDataRaw box = world::ModelLoaderProcedural::CreateBox(
                glm::vec3(-0.5f, 0.0f, -0.5f), glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1), 1);
            ASSERT_EQ(world.createModelFromRawData(world::EntityId(world::EntityIDType::Api, 71, 0), box),
                      world::WorldResult::OK);
        }
        ASSERT_EQ(world.addModelInstance(world::EntityId(world::EntityIDType::Api, 71, instance), glm::mat3(1.0f), at),
                  world::WorldResult::OK);
    }
    // Frames pass until the physics world, which takes a switched world some frames after it is
    // drawn, holds what the queries test against: a ray down beside the boxes meets the ground
    // (the walking viewer's probe) and a level one meets the placeholder (the placement ray).
    // Empty when it does; otherwise what it lacks.
    std::string whatThePhysicsWorldLacks()
    {
        std::string lacks;
        const auto holds = [&] {
            const physics::RayTestResult ground =
                ray(glm::vec3(-6.0f, 5.0f, 0.0f), glm::vec3(-6.0f, -5.0f, 0.0f), physics::CollisionType::SPECTATOR,
                    static_cast<physics::CollisionType>(0x012B));
            const physics::RayTestResult placeholder =
                ray(glm::vec3(0.0f, 0.2f, 5.0f), glm::vec3(0.0f, 0.2f, -5.0f), physics::CollisionType::AUX_RENDERABLE,
                    static_cast<physics::CollisionType>(0xFFFB));
            lacks.clear();
            if (!ground.hit || std::abs(ground.position.y) > 1e-3f) {
                lacks += "the ground; ";
            }
            if (!placeholder.hit) {
                lacks += "the placeholder; ";
            }
            return lacks.empty();
        };
        for (int frames = 0; !holds() && frames < SwitchFrames; ++frames) {
            if (!window->waitForNumFramesRendered(1)) {
                return "frames (the window stopped)";
            }
        }
        return lacks;
    }
    // The answer to a query of the group, which the render loop hands to the physics worker in
    // a later frame: frames pass until it is heard.
    std::pair<Pairs, Pairs> query(int group, int expectedId)
    {
        int id = -1;
        EXPECT_EQ(window->getGroupIntersectionManager().computeIntersectionsOfGroup(group, &id, onIntersections), 0);
        EXPECT_EQ(id, expectedId) << "numbered from 0 in call order";
        const auto heard = [id] {
            std::lock_guard lock(answerMutex);
            return answers.count(id) != 0;
        };
        for (int frames = 0; !heard() && frames < SwitchFrames && window->waitForNumFramesRendered(1); ++frames) {}
        std::lock_guard lock(answerMutex);
        EXPECT_NE(answers.count(id), 0u) << "query " << id << " answered";
        return answers[id];
    }
};

TEST_F(GroupIntersection, MembersTouchingTheSceneOutsideTheGroupAreReported)
{
    world::WorldDataManager& world = window->getWorld();
    ASSERT_NO_FATAL_FAILURE(addWhiteGround(world, world::EntityId(world::EntityIDType::Api, 70, 0), "GroupHitWhite"));
    ASSERT_NO_FATAL_FAILURE(addBox(1, glm::vec3(-3.0f, 0.0f, 0.0f))); // on the ground
    ASSERT_NO_FATAL_FAILURE(addBox(2, glm::vec3(3.0f, 2.0f, 0.0f))); // in the air ...
    ASSERT_NO_FATAL_FAILURE(addBox(3, glm::vec3(4.0f, 2.0f, 0.0f))); // ... beside the other
    const world::EntityId placeholderModel(world::EntityIDType::Api, 72, 0);
    ASSERT_NO_FATAL_FAILURE(addBoxPlaceholderModel(world, placeholderModel));
    const vistrel::api::Vec<4, float> yellowColour{{1.0f, 0.9f, 0.0f, 1.0f}};
    ASSERT_NO_FATAL_FAILURE(
        addBoxPlaceholder(world, world::EntityId(world::EntityIDType::Api, 72, 1), 0.0f, yellowColour));
    world.switchBufferInNextFrame(world::World::SwitchCallback());
    ASSERT_EQ(whatThePhysicsWorldLacks(), "") << "the physics world took the switched world";
    EntityGroupManagerApiLayer& groups = window->getEntityModelGroupApiLayer();
    groups.createGroup(4);
    for (uint32_t instance : {1u, 2u, 3u}) {
        groups.addModelInstanceToGroup(world::EntityId(world::EntityIDType::Api, 71, instance), 4);
    }
    groups.addAuxInstanceToGroup(world::EntityId(world::EntityIDType::Api, 72, 1), 4);
    groups.createGroup(5);
    groups.createGroup(6);
    groups.addAuxInstanceToGroup(world::EntityId(world::EntityIDType::Api, 72, 1), 6);
    ASSERT_TRUE(window->waitForNumFramesRendered(2));

    const std::pair<Pairs, Pairs> hits = query(4, 0);
    EXPECT_EQ(hits.first, (Pairs{{71u, 1u}})) << "the box on the ground, not the two touching each other";
    EXPECT_EQ(hits.second, (Pairs{{72u, 1u}})) << "the placeholder on the ground";

    const std::pair<Pairs, Pairs> empty = query(5, 1);
    EXPECT_TRUE(empty.first.empty() && empty.second.empty()) << "an empty group";
    const std::pair<Pairs, Pairs> unknown = query(9, 2);
    EXPECT_TRUE(unknown.first.empty() && unknown.second.empty()) << "no such group";
    const std::pair<Pairs, Pairs> lone = query(6, 3);
    EXPECT_TRUE(lone.first.empty());
    EXPECT_EQ(lone.second, (Pairs{{72u, 1u}})) << "the placeholder alone on the ground";
}

} // namespace groupintersectiontest
} // namespace vistrel::renderer::system::testing
