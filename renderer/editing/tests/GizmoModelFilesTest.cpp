// The gizmo models as the build writes them and the gizmos read them: each file gives back the
// shape it was written from, index group by index group; data that cannot make a model is
// refused; and a gizmo whose models are missing still works, its handles drawing nothing.

#include "editing/placeholder/GizmoModelFiles.h"
#include "editing/placeholder/ScaleGizmo.h"
#include "editing/placeholder/TranslationGizmo.h"

#include "rl/auxrenderables/AuxRenderableData.h"
#include "rl/auxrenderables/AuxRenderablesManager.h"

#include "foundation/filesystem/FilesystemBase.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace vistrel::renderer::editing::placeholder {
namespace gizmomodelfilestest {

using rl::auxrenderables::AuxRenderableData;

// The triangles of index group `group`, as corner positions.
std::vector<glm::vec3> corners(const AuxRenderableData& data, size_t group)
{
    std::vector<glm::vec3> result;
    const auto& range = data.getIndexGroups().at(group);
    for (uint32_t i = range.firstIndex; i < range.firstIndex + range.indexCount; ++i) {
        result.push_back(data.getVertices().at(data.getIndices().at(i)));
    }
    return result;
}

TEST(GizmoModelFiles, EachInstalledModelGivesBackItsShapeGroupByGroup)
{
    const FilesystemBase installation(vistrel::testing::binaryDir() / "lib", vistrel::testing::runRoot() / "rw", 1);
    rl::auxrenderables::AuxRenderablesManager manager;
    manager.setFileSystem(&installation);
    for (const GizmoModel& model : gizmoModels()) {
        SCOPED_TRACE(model.file);
        const std::unique_ptr<AuxRenderableData> read = manager.create(model.file);
        const std::shared_ptr<AuxRenderableData> made = model.make();
        ASSERT_TRUE(read->hasGeometry()) << "written by the build";
        ASSERT_EQ(read->getIndexGroups().size(), made->getIndexGroups().size());
        for (size_t group = 0; group < made->getIndexGroups().size(); ++group) {
            const std::vector<glm::vec3> expected = corners(*made, group);
            const std::vector<glm::vec3> got = corners(*read, group);
            ASSERT_EQ(got.size(), expected.size()) << "group " << group;
            for (size_t i = 0; i < got.size(); ++i) {
                ASSERT_NEAR(glm::length(got[i] - expected[i]), 0.0f, 1e-6f) << "group " << group << ", corner " << i;
            }
        }
        EXPECT_EQ(read->getUVs().size(), read->getVertices().size());
    }
}

TEST(GizmoModelFiles, DataThatMakesNoModelIsRefused)
{
    const std::filesystem::path folder = vistrel::testing::runRoot() / "gizmomodels";
    AuxRenderableData empty;
    EXPECT_THROW(writeModelFile(empty, folder / "empty.gltf"), std::invalid_argument);
    AuxRenderableData unmatched;
    unmatched.getVertices() = {glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f)};
    unmatched.addIndexGroup({0u, 1u, 2u});
    EXPECT_THROW(writeModelFile(unmatched, folder / "unmatched.gltf"), std::invalid_argument)
        << "vertices without normals";
    EXPECT_FALSE(std::filesystem::exists(folder / "unmatched.gltf"));
}

// Without its models (here: no file system to read them from) a gizmo is made all the same: its
// handles have no triangles, so nothing is drawn or picked, and a press and a drag still work.
TEST(GizmoModelFiles, AGizmoWithoutItsModelsDrawsNothingAndStillWorks)
{
    rl::auxrenderables::AuxRenderablesManager manager;
    TranslationGizmo translation(manager);
    const ScaleGizmo scale(manager);
    translation.show();
    for (const auto handle :
         {TranslationGizmo::Handle::Center, TranslationGizmo::Handle::AxisX, TranslationGizmo::Handle::Rotation}) {
        EXPECT_FALSE(translation.getHandle(handle)->getData()->hasGeometry()) << int(handle);
    }
    EXPECT_FALSE(scale.getHandle(ScaleGizmo::Handle::Center)->getData()->hasGeometry());
    EXPECT_FALSE(manager.pick(glm::vec3(0.0f, 0.0f, 5.0f), glm::vec3(0.0f, 0.0f, -1.0f)).has_value())
        << "nothing to pick through the gizmo's centre";
    int drags = 0;
    translation.onDrag.create_connection([&drags](const glm::vec2&, const glm::vec2&) { ++drags; });
    translation.getHandle(TranslationGizmo::Handle::AxisY)->onMouseDown(glm::vec3(0.0f));
    translation.getHandle(TranslationGizmo::Handle::AxisY)->onMouseMove(glm::vec2(0.1f), glm::vec2(0.5f));
    EXPECT_TRUE(translation.getIsDragging());
    EXPECT_EQ(drags, 1);
}

} // namespace gizmomodelfilestest
} // namespace vistrel::renderer::editing::placeholder
