// "r_mitsubaExport <file>" on a running engine writes the current scene as a Mitsuba scene, through
// the desktop renderer and through the web renderer (sys_gpu 6) alike: the same files, a scene
// file that names one serialized shape per material range of the world's model, placed where the
// model stands, and a mesh file whose block reads back as the model's triangles.

#include "ApiTestSupport.h"
#include "MitsubaSerializedReader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace vistrel::api_testing {
namespace mitsuba_export_command_test {

using Triangle = std::array<std::array<float, 3>, 3>;

// The triangles as sets of corners, whatever their vertex order and indexing.
std::vector<Triangle> corners(const std::vector<std::array<float, 3>>& positions,
                              const std::vector<std::uint32_t>& indices)
{
    std::vector<Triangle> triangles;
    // Writing the bound as i + 2 keeps the unsigned arithmetic from wrapping on an empty list, and
    // it drops an incomplete triple at the end: 7 indices give two triangles.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        Triangle triangle{};
        for (std::size_t k = 0; k < 3; ++k) {
            // The check comes before the read, so a bad index from the mesh file is reported
            // instead of reading past the vertices. ADD_FAILURE does not leave the function, hence
            // the explicit return.
            if (indices[i + k] >= positions.size()) {
                ADD_FAILURE() << "index " << indices[i + k] << " beyond the vertices";
                return {};
            }
            triangle[k] = positions[indices[i + k]];
        }
        // Sorting makes the corners (b, c, a) and (a, b, c) equal. It also discards the winding,
        // so a flipped triangle still compares equal.
        std::sort(triangle.begin(), triangle.end());
        triangles.push_back(triangle);
    }
    // A sorted vector, unlike a set, keeps duplicates, so a triangle written twice still makes a
    // difference.
    std::sort(triangles.begin(), triangles.end());
    return triangles;
}

class MitsubaExportCommand : public RunningEngine, public ::testing::WithParamInterface<bool> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture and calls SetUp only
    // afterwards, so GetParam is valid here and the command is in the list before SetUp runs.
    MitsubaExportCommand()
    {
        if (GetParam()) {
            moreStartCommands.push_back(L"sys_gpu 6");
        }
    }
};

TEST_P(MitsubaExportCommand, WritesTheSceneAndItsMeshes)
{
    addUnitBox(7);

    const std::filesystem::path folder = installation.parent_path() / (installation.filename().string() + "-mitsuba");
    // Leftovers of an aborted run would break the exact comparison of file names below.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::wstring command = L"r_mitsubaExport " + (folder / "house.xml").wstring();
    ASSERT_EQ(api.Vistrel_ExecuteConsoleCommand(handle, command.c_str(), true), OK);
    ASSERT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 1), OK);

    // The order of directory iteration is unspecified; the set makes the comparison independent of
    // it.
    std::set<std::string> files;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
        files.insert(entry.path().filename().string());
    }
    EXPECT_EQ(files, (std::set<std::string>{"house.xml", "house.serialized", "house_skybox.exr"}));
    std::ifstream scene(folder / "house.xml");
    const std::string xml((std::istreambuf_iterator<char>(scene)), std::istreambuf_iterator<char>());
    EXPECT_NE(xml.find("<scene version=\"0.6.0\">"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<shape type=\"serialized\" id=\"house_mesh0_0\">"), std::string::npos);
    EXPECT_EQ(xml.find("house_mesh0_1"), std::string::npos) << "one material range";
    // The match is on exact text, including the space after the last number.
    EXPECT_NE(xml.find("<matrix value=\"1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 \" />"), std::string::npos)
        << "the instance at the origin";
    EXPECT_NE(xml.find("<emitter type=\"directional\">"), std::string::npos) << "the sun";
    EXPECT_GT(std::filesystem::file_size(folder / "house_skybox.exr"), 0u) << "the sky box read back from the device";

    const std::vector<renderer::capture::testing::SerializedMesh> meshes =
        renderer::capture::testing::readSerialized(folder / "house.serialized");
    // This must be an ASSERT, because meshes[0] is read next.
    ASSERT_EQ(meshes.size(), 1u);
    const renderer::capture::testing::SerializedMesh& mesh = meshes[0];
    EXPECT_EQ(mesh.id, 0x041C);
    EXPECT_EQ(mesh.version, 4);
    EXPECT_EQ(mesh.name, "house_mesh0_0");
    // Six faces of two triangles each.
    EXPECT_EQ(mesh.triangles, 12u);
    std::vector<std::array<float, 3>> written;
    // std::array compares lexicographically, which the sorting and the equality in corners rely
    // on.
    for (const glm::vec3& position : mesh.positions) {
        written.push_back({position.x, position.y, position.z});
    }
    const float lo[3] = {0.0f, 0.0f, 0.0f};
    const float hi[3] = {1.0f, 1.0f, 1.0f};
    const BoxGeometry box(lo, hi);
    std::vector<std::array<float, 3>> source;
    for (const VertexBufferApi& position : box.positions) {
        source.push_back({position.x, position.y, position.z});
    }
    // Coordinates are compared exactly, without a tolerance.
    EXPECT_EQ(corners(written, mesh.indices), corners(source, box.indices)) << "the box's triangles";
    // A failed ASSERT above returns before this, leaving the folder on disk until the next run
    // using the same path clears it.
    std::filesystem::remove_all(folder);
}

// Bool() yields false and true, so the test runs once as Desktop and once as Web.
INSTANTIATE_TEST_SUITE_P(Renderers, MitsubaExportCommand, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Web" : "Desktop"; });

} // namespace mitsuba_export_command_test
} // namespace vistrel::api_testing
