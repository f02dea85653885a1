// Renderable data shaped as a glTF model file: the mesh and a default material per material
// group with the file's colours, a fresh copy on every call from one read of the file, and an
// empty, logged answer for a missing file that is not read again.

#include "rl/auxrenderables/AuxRenderableData.h"
#include "rl/auxrenderables/AuxRenderablesManager.h"

#include "foundation/filesystem/FilesystemBase.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vistrel::renderer::rl::auxrenderables {
namespace auxrenderablemodelfiletest {

// One red triangle: three positions (36 bytes) and three 16-bit indices, in one embedded buffer.
const char* const TriangleGltf = R"({
  "asset": {"version": "2.0"},
  "buffers": [{"byteLength": 42, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAABAAIA"}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
  "accessors": [
    {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
    {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}],
  "materials": [{"name": "red", "pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1]}}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 0}]}],
  "nodes": [{"mesh": 0}],
  "scenes": [{"nodes": [0]}],
  "scene": 0
})";

TEST(AuxRenderableModelFile, AFileIsReadOnceAndEveryCallGetsItsOwnCopy)
{
    const std::filesystem::path folder = vistrel::testing::runRoot() / "auxmodelfile";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "triangle.gltf";
    std::ofstream(file) << TriangleGltf;
    const FilesystemBase fileSystem{vistrel::testing::runRoot() / "ro", vistrel::testing::runRoot() / "rw", 1};
    AuxRenderablesManager manager;
    manager.setFileSystem(&fileSystem);

    const std::unique_ptr<AuxRenderableData> first = manager.create(file);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->getVertices().size(), 3u);
    EXPECT_EQ(first->getIndices().size(), 3u);
    ASSERT_EQ(first->getIndexGroups().size(), 1u);
    EXPECT_TRUE(first->isConsistent());
    ASSERT_EQ(first->defaultMaterials.size(), 1u);
    ASSERT_NE(first->defaultMaterials[0], nullptr);
    EXPECT_NEAR(first->defaultMaterials[0]->getParams().albedoColor.r, 1.0f, 1e-5f) << "the file's colour";
    EXPECT_NEAR(first->defaultMaterials[0]->getParams().albedoColor.g, 0.0f, 1e-5f);
    EXPECT_NEAR(AuxRenderablesManager::materialFromDefault(*first, 0).color.r, 1.0f, 1e-5f) << "as renderables take it";

    // Gone from the disc: the second call still answers the model, from the first read.
    std::filesystem::remove(file);
    const std::unique_ptr<AuxRenderableData> second = manager.create(file);
    ASSERT_EQ(second->getVertices().size(), 3u) << "read once";
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(second->defaultMaterials, first->defaultMaterials) << "the file's materials, shared";
    second->getVertices()[0] = glm::vec3(5.0f);
    EXPECT_EQ(first->getVertices()[0], glm::vec3(0.0f)) << "a copy of its own";

    const std::filesystem::path missing = folder / "missing.gltf";
    std::filesystem::remove(missing);
    EXPECT_FALSE(manager.create(missing)->hasGeometry()) << "nothing to draw";
    std::ofstream(missing) << TriangleGltf;
    EXPECT_FALSE(manager.create(missing)->hasGeometry()) << "not read again while the manager lives";

    AuxRenderablesManager withoutFiles;
    EXPECT_FALSE(withoutFiles.create(file)->hasGeometry()) << "no file system";
}

} // namespace auxrenderablemodelfiletest
} // namespace vistrel::renderer::rl::auxrenderables
