#include "LogCapture.h"
#include "WorldFixture.h"

#include "world/WorldDataManager.h"
#include "world/scenes/TestScenes.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vistrel::renderer::world {
namespace {

class WorldDataManagerTest : public testing::BasicWorldFixture<WorldDataManager> {
protected:
    WorldDataManager& manager = world;
};

TEST_F(WorldDataManagerTest, SavedSceneLoadsBackWithItsTimeOfDay)
{
    manager.setSceneExporter([](WorldDataContainer& container, FilesystemBase&, StandaloneMode) {
        CVarRegistry registry;
        TimeOfDay scratch{registry};
        const WorldDataContainer scene = generateMaterialTest(scratch, glm::vec3(0.0f), MaterialType::GENERIC);
        container.addMaterials(scene.getMaterials());
        container.addModelDatas(scene.getModelDatas());
        container.addModelEntites(scene.getModelEntities());
    });
    TimeOfDayValues evening;
    evening.hour = 19.25f;
    manager.getTimeOfDay().setValues(evening);
    manager.saveWorldData("scene", filesystem, StandaloneMode::Plain);
    const auto saved = filesystem.getFullPath(FileType::Map, "scene.vwf", std::wstring(), DirType::Writable);
    ASSERT_TRUE(std::filesystem::exists(saved));

    manager.getTimeOfDay().setValues(TimeOfDayValues());
    cvars.g_displayLoadingScreen.set(true, SignalingMode::Silent);
    manager.loadWorldData("scene");
    EXPECT_EQ(manager.getTimeOfDay().getValues().hour, 19.25f);
    ASSERT_TRUE(manager.isBufferSwitchPending());
    manager.switchBuffer();
    EXPECT_EQ(materials.entities.size(), 200u);
    EXPECT_EQ(instances.entities.size(), 200u);
    EXPECT_FALSE(cvars.g_displayLoadingScreen.value);
}

TEST_F(WorldDataManagerTest, DamagedFileIsLoggedAndLeavesTheWorldAsItWas)
{
    testing::LogCapture log(plog::error);
    const auto path = filesystem.getFullPath(FileType::Map, "damaged.vwf", std::wstring(), DirType::Writable);
    {
        std::ofstream out(path, std::ios::binary);
        const std::uint32_t futureVersion = 7;
        out.write(reinterpret_cast<const char*>(&futureVersion), 4);
    }
    TimeOfDayValues morning;
    morning.hour = 8.0f;
    manager.getTimeOfDay().setValues(morning);
    EXPECT_NO_THROW(manager.loadWorldData("damaged.vwf"));
    EXPECT_TRUE(log.contains("WorldDataManager::loadWorldData (damaged.vwf) fullPath: '"));
    EXPECT_TRUE(log.contains("unsupported version 7"));
    EXPECT_EQ(manager.getTimeOfDay().getValues().hour, 8.0f);
    EXPECT_TRUE(manager.isBufferSwitchPending()) << "the loading screen ends with a switch";

    EXPECT_NO_THROW(manager.loadWorldData("missing"));
    EXPECT_TRUE(log.contains("Failed to read 4 bytes from input stream! Read 0"));
}

TEST_F(WorldDataManagerTest, SaveFailureNamesThePath)
{
    testing::LogCapture log(plog::error);
    const auto folder = vistrel::testing::runRoot() / "blocked.vwf";
    std::filesystem::create_directories(folder);
    try {
        manager.saveWorldData(folder, filesystem, StandaloneMode::Plain);
        FAIL() << "saving onto a folder succeeded";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("WorldDataManager::saveWorldData ("), std::string::npos);
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

} // namespace
} // namespace vistrel::renderer::world
