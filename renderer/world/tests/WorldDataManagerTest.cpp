/*
 * Runs the world manager's save, load and buffer switch against real files, with the scene, the
 * video thumbnails and the physics supplied by the tests. A save asks the scene exporter to fill a
 * container and to pass each texture through a copy function, which treats it according to the
 * standalone mode. A load applies the time of day at once but holds the entities back until
 * switchBuffer delivers them to the fixture's collections. A failed save throws, whereas a failed
 * load is logged and leaves the time of day alone.
 */
#include "FakePhysics.h"
#include "LogCapture.h"
#include "TestImages.h"
#include "WorldFixture.h"

#include "world/WorldDataManager.h"
#include "world/file/WorldFile.h"
#include "world/lights/PointLight.h"
#include "world/scenes/TestScenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace vistrel::renderer::world {
namespace {

class WorldDataManagerTest : public testing::BasicWorldFixture<WorldDataManager> {
protected:
    // Another name for the object the base fixture owns, not a second manager.
    WorldDataManager& manager = world;
};

TEST_F(WorldDataManagerTest, SavedSceneLoadsBackWithItsTimeOfDay)
{
    manager.setSceneExporter(
        [](WorldDataContainer& container, FilesystemBase&, StandaloneMode, const ImagePostprocess&) {
            CVarRegistry registry;
            // The scene is generated against its own registry and time of day, so building it
            // during the save cannot disturb the hour that is being saved.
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

    // Back to the default values, so that the hour checked after the load has to come from the
    // file.
    manager.getTimeOfDay().setValues(TimeOfDayValues());
    cvars.g_displayLoadingScreen.set(true, SignalingMode::Silent);
    manager.loadWorldData("scene");
    // The time of day is in force right after the load, while the materials and instances arrive
    // with the switch below.
    EXPECT_EQ(manager.getTimeOfDay().getValues().hour, 19.25f);
    ASSERT_TRUE(manager.isBufferSwitchPending());
    manager.switchBuffer();
    EXPECT_EQ(materials.entities.size(), 200u);
    EXPECT_EQ(instances.entities.size(), 200u);
    EXPECT_FALSE(cvars.g_displayLoadingScreen.value);
}

// A file that cannot be opened reads as empty, so a missing file shows up as a failed comparison
// or size check.
std::vector<unsigned char> readAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(WorldDataManagerTest, TexturesAreCopiedAsTheyAreOrScaledDownForTheWeb)
{
    const std::filesystem::path folder = vistrel::testing::runRoot() / "texture-modes";
    // Removes what an earlier run left behind; an old file could otherwise satisfy or spoil the
    // checks on which files exist.
    std::filesystem::remove_all(folder);
    // Only the web folder is made here; the plain copy must succeed although its target folder
    // does not exist yet.
    std::filesystem::create_directories(folder / "web");
    const std::vector<unsigned char> image = vistrel::testing::bmpImage(8, 4, 100, 100, 100);
    // The stream is a temporary, closed at the end of this statement, so the image is complete on
    // disk before a save reads it.
    std::ofstream(folder / "wall.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    manager.setSceneExporter(
        [&](WorldDataContainer&, FilesystemBase&, StandaloneMode mode, const ImagePostprocess& copy) {
            copy(folder / "wall.bmp", folder / (mode == StandaloneMode::Web ? "web" : "plain") / "wall.bmp");
        });
    cvars.web_textureResolution.set(glm::ivec2(4, 4), SignalingMode::Silent);

    manager.saveWorldData(folder / "plain.vwf", filesystem, StandaloneMode::Plain);
    EXPECT_EQ(readAll(folder / "plain" / "wall.bmp"), image) << "copied as it is";

    manager.saveWorldData(folder / "web.vwf", filesystem, StandaloneMode::Web);
    // The exporter asked for a .bmp target, but the web copy changes the extension along with the
    // format.
    EXPECT_FALSE(std::filesystem::exists(folder / "web" / "wall.bmp"));
    const std::vector<unsigned char> png = readAll(folder / "web" / "wall.png");
    // Stops the test on a short file, because the reads below go up to byte 23.
    ASSERT_GT(png.size(), 24u) << "written as PNG for browsers";
    // PNG stores its numbers with the high byte first. After the 8-byte signature and the 8-byte
    // header of the first chunk, the width lies at 16 and the height at 20.
    const auto bigEndian = [&](std::size_t at) {
        return std::uint32_t(png[at]) << 24 | std::uint32_t(png[at + 1]) << 16 | std::uint32_t(png[at + 2]) << 8
               | std::uint32_t(png[at + 3]);
    };
    // 8 by 4 has to fit into 4 by 4, so both sides are halved, which gives 4 by 2.
    EXPECT_EQ(bigEndian(16), 4u) << "scaled down to fit the web resolution";
    EXPECT_EQ(bigEndian(20), 2u) << "with its aspect kept";
}

TEST_F(WorldDataManagerTest, AWebBundleTakesAVideosThumbnailInItsPlace)
{
    const std::filesystem::path folder = vistrel::testing::runRoot() / "web-videos";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "web");
    std::ofstream(folder / "clip.mp4") << "a video";
    const std::vector<unsigned char> image = vistrel::testing::bmpImage(8, 4, 30, 60, 90);
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> written;
    // Stands in for a real video decoder: it notes both paths and writes a true image, because the
    // manager goes on to convert that file for the web.
    manager.setVideoThumbnailWriter([&](const std::filesystem::path& video, const std::filesystem::path& thumbnail) {
        written.emplace_back(video, thumbnail);
        std::ofstream(thumbnail, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    });
    manager.setSceneExporter(
        [&](WorldDataContainer&, FilesystemBase&, StandaloneMode mode, const ImagePostprocess& copy) {
            // The source is the video in both modes; the target's name tells whether a thumbnail
            // or the video itself is wanted.
            copy(folder / "clip.mp4",
                 mode == StandaloneMode::Web ? folder / "web" / "clip_thumbnail.png" : folder / "plain" / "clip.mp4");
        });
    cvars.web_textureResolution.set(glm::ivec2(4, 4), SignalingMode::Silent);

    manager.saveWorldData(folder / "web.vwf", filesystem, StandaloneMode::Web);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].first, folder / "clip.mp4");
    EXPECT_EQ(written[0].second, folder / "clip_thumbnail.png") << "beside the video";
    EXPECT_GT(readAll(folder / "web" / "clip_thumbnail.png").size(), 24u) << "the thumbnail, converted for the web";

    // A plain save copies the video itself.
    std::filesystem::create_directories(folder / "plain");
    manager.saveWorldData(folder / "plain.vwf", filesystem, StandaloneMode::Plain);
    // Still one entry from the web save: a plain save asks for no thumbnail.
    EXPECT_EQ(written.size(), 1u);
    EXPECT_EQ(readAll(folder / "plain" / "clip.mp4").size(), 7u);
}

// The world counts as updating between the application's begin and end of an update and while
// the physics world has tasks pending; the console's phys_flushTasks flushes those tasks.
TEST_F(WorldDataManagerTest, PhysicsTasksCountAsAnUpdateAndTheConsoleFlushesThem)
{
    testing::FakePhysics physics;
    EXPECT_FALSE(manager.isWorldUpdating());
    runCommand(cvars.phys_flushTasks, {});
    EXPECT_EQ(physics.flushes, 0) << "no physics world yet: nothing to flush";
    manager.setPhysics(&physics);
    EXPECT_FALSE(manager.isWorldUpdating());
    physics.updating = true;
    EXPECT_TRUE(manager.isWorldUpdating()) << "physics tasks pending";
    physics.updating = false;
    manager.setIsUpdating(true);
    EXPECT_TRUE(manager.isWorldUpdating()) << "between begin and end of an update, physics idle";
    manager.setIsUpdating(false);
    runCommand(cvars.phys_flushTasks, {});
    EXPECT_EQ(physics.flushes, 1);
    // The physics object is local to this test and is destroyed before the fixture's manager, so
    // the pointer is taken back here. The command must then leave the old object alone.
    manager.setPhysics(nullptr);
    runCommand(cvars.phys_flushTasks, {});
    EXPECT_EQ(physics.flushes, 1);
}

TEST_F(WorldDataManagerTest, DamagedFileIsLoggedAndLeavesTheWorldAsItWas)
{
    testing::LogCapture log(plog::error);
    const auto path = filesystem.getFullPath(FileType::Map, "damaged.vwf", std::wstring(), DirType::Writable);
    {
        std::ofstream out(path, std::ios::binary);
        // These four bytes are the whole file. The loader reads them as the format version and
        // refuses it before looking for anything else.
        const std::uint32_t futureVersion = 7;
        out.write(reinterpret_cast<const char*>(&futureVersion), 4);
    }
    TimeOfDayValues morning;
    morning.hour = 8.0f;
    manager.getTimeOfDay().setValues(morning);
    // The error ends up in the log and is not thrown, unlike a failed save, which the caller has
    // to catch.
    EXPECT_NO_THROW(manager.loadWorldData("damaged.vwf"));
    EXPECT_TRUE(log.contains("WorldDataManager::loadWorldData (damaged.vwf) fullPath: '"));
    EXPECT_TRUE(log.contains("unsupported version 7"));
    EXPECT_EQ(manager.getTimeOfDay().getValues().hour, 8.0f);
    EXPECT_TRUE(manager.isBufferSwitchPending()) << "the loading screen ends with a switch";

    EXPECT_NO_THROW(manager.loadWorldData("missing"));
    // A missing file fails at its very first read, the four bytes of the version, and is reported
    // in the same way.
    EXPECT_TRUE(log.contains("Failed to read 4 bytes from input stream! Read 0"));
}

TEST_F(WorldDataManagerTest, SaveFailureNamesThePath)
{
    testing::LogCapture log(plog::error);
    const auto folder = vistrel::testing::runRoot() / "blocked.vwf";
    // A folder that already has the target's name makes the write fail.
    std::filesystem::create_directories(folder);
    try {
        manager.saveWorldData(folder, filesystem, StandaloneMode::Plain);
        FAIL() << "saving onto a folder succeeded";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("WorldDataManager::saveWorldData ("), std::string::npos);
    }
    // The failed save must not have removed or replaced what stood at its target.
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// Files that load but could not be saved as they show: a light profile that names a folder, and
// a date the date variables cannot hold. They are repaired at load, with the reason logged, and
// saved as repaired.
TEST_F(WorldDataManagerTest, AFileThatLoadsButCouldNotBeSavedAsItShowsIsRepairedAtLoad)
{
    const auto folder = vistrel::testing::runRoot() / "repaired-at-load";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "profiles");
    CVarRegistry registry;
    TimeOfDay scratch{registry};
    TimeOfDayValues never;
    never.hour = 9.5f;
    // The largest 32-bit unsigned value, which does not fit into the signed date variables.
    never.day = never.month = never.year = 4294967295u;
    scratch.setValues(never);
    WorldDataContainer written(scratch);
    auto folderProfile = std::make_shared<PointLight>();
    folderProfile->setId(EntityId(EntityIDType::Api, 1, 0));
    folderProfile->setName("folder");
    folderProfile->setIesProfile(folder / "profiles");
    auto bareFolder = std::make_shared<PointLight>();
    bareFolder->setId(EntityId(EntityIDType::Api, 2, 0));
    bareFolder->setName("bare");
    // A path that ends in a slash has no file name, so it has to be recognised as a folder as
    // well.
    bareFolder->setIesProfile("profiles/");
    auto fileProfile = std::make_shared<PointLight>();
    fileProfile->setId(EntityId(EntityIDType::Api, 3, 0));
    fileProfile->setName("file");
    // The test writes no such file, yet this profile must survive: being absent is no reason to
    // drop it.
    fileProfile->setIesProfile("lamp.ies");
    written.addLights({folderProfile, bareFolder, fileProfile});
    // Written with WorldFile directly, so that the bad date and folder paths reach the disk as
    // they are.
    WorldFile::save(folder / "hostile.vwf", written);

    testing::LogCapture log(plog::warning);
    manager.loadWorldData(folder / "hostile.vwf");
    EXPECT_TRUE(log.contains("the date 4294967295.4294967295.4294967295 is no date; 21.6.2020 is used instead"));
    EXPECT_TRUE(log.contains("of light 'folder' is a folder; the light is loaded without a profile"));
    EXPECT_TRUE(log.contains("of light 'bare' is a folder"));
    const TimeOfDayValues shown = manager.getTimeOfDay().getValues();
    // The repair replaces the date as a whole and leaves the hour from the file untouched.
    EXPECT_EQ(shown.hour, 9.5f);
    EXPECT_EQ(std::tuple(shown.day, shown.month, shown.year), std::tuple(21u, 6u, 2020u));
    EXPECT_EQ(std::tuple(cvars.g_day.value, cvars.g_month.value, cvars.g_year.value), std::tuple(21, 6, 2020));
    ASSERT_TRUE(manager.isBufferSwitchPending());
    manager.switchBuffer();
    std::vector<std::shared_ptr<Light>> inWorld;
    for (const auto& [id, light] : lights.entities) {
        inWorld.push_back(light);
    }
    // A light that loses its profile stays in the world, so all three arrive.
    ASSERT_EQ(inWorld.size(), 3u);

    // Saved as it shows: the repaired date, no folder for a profile, the other profile kept.
    manager.setSceneExporter([&](WorldDataContainer& container, FilesystemBase&, StandaloneMode,
                                 const ImagePostprocess&) { container.addLights(inWorld); });
    manager.saveWorldData(folder / "saved.vwf", filesystem, StandaloneMode::Plain);
    WorldDataContainer saved(scratch);
    // The lights go into the container, while the time of day comes back as the return value.
    const TimeOfDayValues time = WorldFile::load(folder / "saved.vwf", saved);
    EXPECT_EQ(std::tuple(time.day, time.month, time.year), std::tuple(21u, 6u, 2020u));
    std::vector<std::string> profiles;
    for (const std::shared_ptr<Light>& light : saved.getLights()) {
        profiles.push_back(light->getName() + "=" + light->getIesData().path.string());
    }
    // Sorted so that the comparison does not depend on the order in which the lights were stored.
    std::sort(profiles.begin(), profiles.end());
    EXPECT_EQ(profiles, (std::vector<std::string>{"bare=", "file=lamp.ies", "folder="}));
}

} // namespace
} // namespace vistrel::renderer::world
