// The lights of a saved world: copies of each kind with their values, and their light profiles
// copied into the profiles folder of the target under the names the copies then carry.

#include "LogCapture.h"

#include "TestEnvironment.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "world/lights/HemisphericalLight.h"
#include "world/lights/LightExport.h"
#include "world/lights/PointLight.h"
#include "world/lights/SpotLight.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace vistrel::renderer::world {
namespace {

// The profile data of a light whose profile loaded (into the first layer).
IesProfileData loaded(const std::filesystem::path& profile)
{
    IesProfileData data;
    data.path = profile;
    data.layer = 0;
    return data;
}

TEST(LightExport, CopiesKeepTheirKindValuesAdjustedRadiusAndName)
{
    auto spot = std::make_shared<SpotLight>();
    spot->setId(EntityId(EntityIDType::Api, 4, 0));
    spot->setIntensity(250.0f);
    spot->setAngle(0.5f);
    spot->setAdjustedRadius(3.5f);
    spot->setName("reading lamp");
    const std::vector<std::shared_ptr<Light>> lights{std::make_shared<PointLight>(), nullptr, spot,
                                                     std::make_shared<HemisphericalLight>()};
    std::vector<std::shared_ptr<Light>> out;
    const FilesystemBase files(vistrel::testing::runRoot() / "light-export-ro",
                               vistrel::testing::runRoot() / "light-export", 0);
    EXPECT_EQ(copyLightsForExport(lights, out, files, files, {}), "");
    ASSERT_EQ(out.size(), 3u) << "the empty slot is skipped";
    EXPECT_EQ(out[0]->getLightType(), LightType::Point);
    EXPECT_EQ(out[2]->getLightType(), LightType::Hemispherical);
    ASSERT_EQ(out[1]->getLightType(), LightType::Spot);
    EXPECT_NE(out[1], lights[2]) << "a copy, not the live light";
    EXPECT_EQ(out[1]->getEntityId(), spot->getEntityId());
    EXPECT_EQ(out[1]->getIntensity(), 250.0f);
    EXPECT_EQ(std::static_pointer_cast<SpotLight>(out[1])->getAngle(), spot->getAngle());
    EXPECT_EQ(out[1]->getAdjustedRadius(), 3.5f);
    EXPECT_EQ(out[1]->getName(), "reading lamp") << "a saved light keeps its name";
}

TEST(LightExport, ProfilesAreCopiedUnderTheNameTheCopyCarries)
{
    const std::filesystem::path root = vistrel::testing::runRoot() / "light-profiles";
    std::filesystem::remove_all(root);
    const std::filesystem::path profile = root / "host" / "downlight-9f3e2a.ies";
    std::filesystem::create_directories(profile.parent_path());
    std::ofstream(profile) << "IESNA:LM-63-2002";
    const FilesystemBase source(root / "ro", root / "world", 0);

    struct Case {
        const char* what;
        LightExportNames names;
        std::string expected; // empty: the unique name
    };
    const Case cases[] = {
        {"unique names", {true, false}, ""},
        {"the host's hash cut off", {false, true}, "downlight.ies"},
        {"the bare name", {false, false}, "downlight-9f3e2a.ies"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto light = std::make_shared<PointLight>();
        light->setIesData(loaded(profile));
        const FilesystemBase target(root / "ro", root / c.what, 0);
        std::vector<std::shared_ptr<Light>> out;
        EXPECT_EQ(copyLightsForExport({light}, out, source, target, c.names), "");
        ASSERT_EQ(out.size(), 1u);
        const std::filesystem::path name = out[0]->getIesData().path;
        EXPECT_EQ(name, name.filename()) << "a bare name";
        if (c.expected.empty()) {
            EXPECT_NE(name, profile.filename());
            EXPECT_NE(name.string().find("_downlight-9f3e2a.ies"), std::string::npos) << name;
        } else {
            EXPECT_EQ(name, c.expected);
        }
        EXPECT_TRUE(std::filesystem::exists(target.getDirectory(FileType::IesProfile, DirType::Writable) / name));
        EXPECT_EQ(light->getIesData().path, profile) << "the live light keeps its profile";
    }
}

// A saved light names only a profile the save wrote: one that is gone since it loaded, or one
// that never loaded as a profile (any readable file, a device), is neither copied nor named.
TEST(LightExport, AProfileThatIsNotCopiedIsNotNamed)
{
    const std::filesystem::path root = vistrel::testing::runRoot() / "light-profiles-unsaved";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "host");
    std::ofstream(root / "host" / "notes.txt") << "no profile";
    const FilesystemBase source(root / "ro", root / "world", 0);
    auto gone = std::make_shared<PointLight>();
    gone->setIesData(loaded(root / "host" / "gone.ies"));
    auto text = std::make_shared<PointLight>();
    text->setIesProfile(root / "host" / "notes.txt");
    auto device = std::make_shared<SpotLight>();
    device->setIesProfile("/dev/zero");
    std::vector<std::shared_ptr<Light>> out;
    EXPECT_NE(copyLightsForExport({gone, text, device}, out, source, source, {}), "") << "the failed copy is told";
    ASSERT_EQ(out.size(), 3u);
    for (const auto& saved : out) {
        EXPECT_EQ(saved->getIesData().path, std::filesystem::path()) << toString(saved->getLightType());
    }
    EXPECT_FALSE(std::filesystem::exists(source.getDirectory(FileType::IesProfile, DirType::Writable) / "notes.txt"));
    EXPECT_EQ(gone->getIesData().path, root / "host" / "gone.ies") << "the live light keeps its profile";
}

// A world saved, opened from where it was saved and saved there again: its light names the
// profile's copy, which keeps its name instead of growing another prefix and another file.
TEST(LightExport, AProfileThatIsTheTargetsCopyKeepsItsName)
{
    const std::filesystem::path root = vistrel::testing::runRoot() / "light-profiles-again";
    std::filesystem::remove_all(root);
    const std::filesystem::path profile = root / "host" / "corpus_spot.ies";
    std::filesystem::create_directories(profile.parent_path());
    std::ofstream(profile) << "IESNA:LM-63-2002";
    const FilesystemBase host(root / "ro", root / "host-files", 0);
    const FilesystemBase world(root / "ro", root / "world", 0);
    auto light = std::make_shared<PointLight>();
    light->setIesData(loaded(profile));

    std::filesystem::path saved = profile;
    for (int save = 0; save < 3; ++save) {
        SCOPED_TRACE(save);
        std::vector<std::shared_ptr<Light>> out;
        EXPECT_EQ(copyLightsForExport({light}, out, save == 0 ? host : world, world, {true, false}), "");
        ASSERT_EQ(out.size(), 1u);
        const std::filesystem::path name = out[0]->getIesData().path;
        if (save > 0) {
            EXPECT_EQ(name, saved.filename()) << "the copy's own name";
        }
        saved = world.getDirectory(FileType::IesProfile, DirType::Writable) / name;
        light->setIesData(loaded(saved));
    }
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(saved.parent_path()), std::filesystem::directory_iterator()),
        1)
        << "one copy however often it is saved";
}

TEST(LightExport, AHashIsCutOnlyWhereTheNameHasOne)
{
    testing::LogCapture log(plog::warning);
    EXPECT_EQ(detail::removeHashFromIesFilename("spot-light-abc123.ies"), "spot-light.ies");
    EXPECT_EQ(detail::removeHashFromIesFilename("plain.ies"), "plain.ies");
    EXPECT_TRUE(log.contains("Unable to find hash in path plain.ies. Unable to remove hash."));
}

} // namespace
} // namespace vistrel::renderer::world
