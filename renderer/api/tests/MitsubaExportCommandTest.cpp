// "r_mitsubaExport <file>" on a running engine writes the current scene as a Mitsuba scene: the
// scene file names one serialized shape per material range of the world's model, and the mesh
// file ends in the block count.

#include "ApiTestSupport.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace vistrel::api_testing {
namespace mitsuba_export_command_test {

class MitsubaExportCommand : public RunningEngine {};

TEST_F(MitsubaExportCommand, WritesTheSceneAndItsMeshes)
{
    addUnitBox(7);

    const std::filesystem::path folder = installation.parent_path() / (installation.filename().string() + "-mitsuba");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::wstring command = L"r_mitsubaExport " + (folder / "house.xml").wstring();
    ASSERT_EQ(api.Vistrel_ExecuteConsoleCommand(handle, command.c_str(), true), OK);
    ASSERT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 1), OK);

    std::ifstream scene(folder / "house.xml");
    const std::string xml((std::istreambuf_iterator<char>(scene)), std::istreambuf_iterator<char>());
    EXPECT_NE(xml.find("<scene version=\"0.6.0\">"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<shape type=\"serialized\" id=\"house_mesh0_0\">"), std::string::npos);
    EXPECT_NE(xml.find("<emitter type=\"directional\">"), std::string::npos) << "the sun";
    EXPECT_GT(std::filesystem::file_size(folder / "house_skybox.exr"), 0u) << "the sky box read back from the device";
    std::ifstream meshes(folder / "house.serialized", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(meshes)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 4u + 8u + 4u);
    std::uint32_t count = 0;
    std::memcpy(&count, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x1c\x04\x04\x00", 4)) << "format 0x041C, version 4";
    std::filesystem::remove_all(folder);
}

} // namespace mitsuba_export_command_test
} // namespace vistrel::api_testing
