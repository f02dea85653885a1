// The debug selection handler's lists (select replaces, add extends, every change is signalled),
// the highlight debug drawer's meshlet OBJ file and the place it flies the view to.

#include "editing/selection/DebugSelectionHandler.h"
#include "editing/selection/Highlighter_DebugUi.h"

#include "rl/bvh/BvhMeshlet.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace vistrel::renderer::editing::testing {
namespace highlightdebugtest {

using selection::DebugSelectionHandler;
using selection::SingleSelection;

// Drives three pieces of debug tooling directly, with no window and no physics world: a handler
// that keeps selections and highlights in two separate lists, a function that writes one meshlet
// as OBJ text, and a static function that works out where a camera should stand. The tests share
// only the two constant ids and each builds its own handler, meshlet or camera. The export test
// reads its file back and compares the text exactly, number formatting included.
const world::EntityId ModelA(world::EntityIDType::Api, 7, 1);
const world::EntityId ModelB(world::EntityIDType::Api, 8, 1);

TEST(DebugSelectionHandler, SelectReplacesAddExtendsAndEveryChangeIsSignalled)
{
    DebugSelectionHandler handler;
    int changes = 0;
    // Connected before the first call, so the count at the end covers the whole sequence.
    handler.changed.connect([&changes] { ++changes; });
    handler.selectDebugModelEntity(ModelA);
    handler.addDebugModelEntitySelection(ModelB);
    ASSERT_EQ(handler.getSelections().size(), 2u);
    EXPECT_EQ(handler.getSelections()[1].entityId, ModelB);
    EXPECT_EQ(handler.getSelections()[1].kind, SingleSelection::EntityKind::Model);
    handler.selectDebugIndexCollector(ModelB, 3);
    ASSERT_EQ(handler.getSelections().size(), 1u) << "a select replaces the list";
    EXPECT_EQ(handler.getSelections()[0].index, 3);
    handler.highlightDebugLight(ModelA);
    // Meshlet index 4 and index 2 differ on purpose: swapping the two numbers would show in the
    // checks below.
    handler.addDebugMeshletInstanceHighlight(rl::bvh::MeshletInstanceId{ModelB, 4}, 2);
    ASSERT_EQ(handler.getHighlights().size(), 2u);
    EXPECT_EQ(handler.getHighlights()[0].kind, SingleSelection::EntityKind::Light);
    EXPECT_EQ(handler.getHighlights()[1].type, SingleSelection::Type::MeshletInstance);
    EXPECT_EQ(handler.getHighlights()[1].meshletInstanceId.meshletIndex, 4u);
    EXPECT_EQ(handler.getHighlights()[1].index, 2);
    EXPECT_EQ(handler.getSelections().size(), 1u) << "highlights leave the selections";
    // No index is passed here, so the new entry must hold -1 and not the 3 of the index collector
    // it replaces.
    handler.selectDebugMeshlet(rl::bvh::MeshletId{ModelA, 1});
    EXPECT_EQ(handler.getSelections()[0].type, SingleSelection::Type::Meshlet);
    EXPECT_EQ(handler.getSelections()[0].index, -1);
    handler.clear();
    EXPECT_TRUE(handler.getSelections().empty());
    EXPECT_TRUE(handler.getHighlights().empty());
    // Three selects, two adds, one highlight and one clear make seven; clear signals once although
    // it empties both lists.
    EXPECT_EQ(changes, 7);
}

// Copies the stream buffer whole, line ends included. A file that cannot be opened gives an empty
// string, so the comparison fails instead of throwing.
std::string fileText(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(HighlightDebugObj, AMeshletIsWrittenWithItsTextureRowsTurnedOverAndOneBasedFaces)
{
    rl::bvh::BvhMeshlet meshlet;
    // Each vertex is position, normal, texture coordinate. The second texture coordinate is
    // written as 1 - v, so 0.25 becomes 0.75, 0 becomes 1 and 1 becomes 0.
    meshlet.vertices = {{glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f), glm::vec2(0.5f, 0.25f)},
                        {glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f), glm::vec2(1.0f, 0.0f)},
                        {glm::vec3(0.0f, 2.5f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f), glm::vec2(0.0f, 1.0f)}};
    meshlet.indices = {0, 1, 2};
    // The process id keeps test processes running at the same time out of each other's files.
    const std::filesystem::path folder = vistrel::testing::runRoot() / "meshlet-obj" / std::to_string(::getpid());
    // Needed before the export, which does not make folders itself: the last check relies on a
    // missing parent folder making it fail.
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "meshlet.obj";
    ASSERT_TRUE(rl::selection::detail::exportMeshletAsOBJ(file, meshlet));
    EXPECT_EQ(fileText(file), "v 0 0 0\nvn 0 0 1\nvt 0.5 0.75\n"
                              "v 1 0 0\nvn 0 0 1\nvt 1 1\n"
                              "v 0 2.5 0\nvn 0 0 1\nvt 0 0\n"
                              "f 1/1/1 2/2/2 3/3/3\n");
    EXPECT_FALSE(rl::selection::detail::exportMeshletAsOBJ(folder / "missing" / "meshlet.obj", meshlet))
        << "a file that cannot be opened is not written";
}

TEST(HighlightDebugFlyTo, TheViewStandsWhereItSeesTheWholeSelection)
{
    // A quarter turn across a 64 by 32 view: the half-angle's tangent is 1 across but only 0.5
    // upwards, so height is the tighter limit.
    world::Camera camera(1.5707964f, CameraParams::HORIZONTAL, glm::uvec2(64, 32), glm::vec2(0.05f, 2000.0f));
    camera.setupViewMatrix(glm::vec3(0.0f, 0.0f, 20.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_FALSE(rl::selection::Highlighter_DebugUi::FlyToTarget(camera, Aabb()).has_value()) << "nothing to fly to";
    // The centre is (5, 0, 0), off the camera's axis, so the view direction to it is oblique.
    const Aabb box(glm::vec3(4.0f, -1.0f, -1.0f), glm::vec3(6.0f, 1.0f, 1.0f));
    const auto target = rl::selection::Highlighter_DebugUi::FlyToTarget(camera, box);
    ASSERT_TRUE(target.has_value());
    // On the line from the camera to the box's centre, and every corner of the box in view.
    const glm::vec3 towards = glm::normalize(box.getCenter() - camera.getPosition());
    const glm::vec3 offset = target->first - box.getCenter();
    // With a unit direction, the length of the cross product is the distance from the line. It is
    // also zero behind the box, hence the sign check that follows.
    EXPECT_LT(glm::length(glm::cross(offset, towards)), 1e-3f);
    EXPECT_LT(glm::dot(offset, towards), 0.0f) << "before the box, on the camera's side";
    world::Camera there = camera;
    there.setupViewMatrix(target->first, towards, glm::vec3(0.0f, 1.0f, 0.0f));
    for (const glm::vec3& corner : box.getPoints()) {
        const glm::vec4 clip = there.getProjectionMatrix() * there.getViewMatrix() * glm::vec4(corner, 1.0f);
        // Checked before the divisions: a corner behind the camera has a negative w and could
        // still divide to values within -1 to 1.
        ASSERT_GT(clip.w, 0.0f);
        EXPECT_LE(std::abs(clip.x / clip.w), 1.0f);
        EXPECT_LE(std::abs(clip.y / clip.w), 1.0f);
    }
}

} // namespace highlightdebugtest
} // namespace vistrel::renderer::editing::testing
