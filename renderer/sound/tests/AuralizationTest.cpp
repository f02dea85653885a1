// The world's sound sources: queued until the batch is closed and switched, files checked and
// loaded (a missing one leaves a silent, invalid source), updates that share an unchanged file,
// the rebuild at initialisation, the listener before the first switch, the copies of the files
// when the world is saved, and the sound console commands.

#include "SoundTestSupport.h"
#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/math/Frustum.h"
#include "foundation/tests/LogCapture.h"
#include "sound/Auralization.h"
#include "sound/SoundError.h"

#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>

#include <gtest/gtest.h>

#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include <limits>

namespace vistrel::renderer::sound {
namespace {

using testing::api;
using world::EntityId;
using world::EntityIDType;

// An id of the kind the console commands use. The same number with the api kind names a different
// source.
EntityId console(std::uint32_t id)
{
    return EntityId(EntityIDType::Internal, id, 0);
}

// Gives each test a scratch folder named after it, two wave files of different length, so that a
// sample count tells which one was loaded, and an Auralization built on them. Sources are queued
// through auralization, applied with apply() and read back from the sound renderer with applied().
class AuralizationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The device has to be chosen before Auralization or a sound makes the first OpenAL call.
        testing::useNullAudioDevice();
        root = testing::scratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        filesystem = std::make_unique<FilesystemBase>(root / "install", root / "user", 0);
        sounds = filesystem->getDirectory(FileType::Sound, DirType::Writable, true);
        testing::writeSineWav(sounds / "tone.wav", 1, 8000, 800);
        testing::writeSineWav(sounds / "other.wav", 1, 8000, 400);
        auralization = std::make_unique<Auralization>(registry, *filesystem);
        auralization->getSoundSourcesUpdatedSignal().create_connection(
            [this](const std::vector<SoundSourcePosAndValidityData>& positions) { lastPositions = positions; });
    }
    // Members are destroyed in reverse order, so lastPositions would go before auralization.
    // Resetting here makes sure that a signal sent during its destruction still finds the vector.
    void TearDown() override { auralization.reset(); }

    // Both steps are needed: finishUpdate closes the queued changes into a batch and switchBuffer
    // applies it. A switch alone leaves queued changes where they are.
    void apply()
    {
        auralization->finishUpdate();
        auralization->switchBuffer();
    }

    // Null when no source with this id is applied; a source still queued counts as not applied.
    std::shared_ptr<SoundPackage> applied(EntityId id) { return auralization->getSoundRenderer().getSoundSource(id); }

    // The first word is the command's own name, as on a console line. The handler runs within
    // trigger(), so what it throws reaches the calling test.
    void command(CVarBase& variable, const std::vector<std::string>& words)
    {
        variable.setConsoleParams(words);
        variable.trigger();
    }

    CVarRegistry registry;
    std::filesystem::path root;
    std::filesystem::path sounds;
    std::unique_ptr<FilesystemBase> filesystem;
    std::unique_ptr<Auralization> auralization;
    // The list from the latest signal, replaced as a whole, so a removed source is gone from it.
    std::vector<SoundSourcePosAndValidityData> lastPositions;
};

TEST_F(AuralizationTest, SourcesPlayOnlyAfterTheBatchIsClosedAndSwitched)
{
    // An empty batch is switched first, so the source added next does not depend on being part of
    // the first switch.
    apply();
    auralization->addSoundSource(SoundSourceParams(api(1), L"tone.wav", 1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(auralization->existsSoundSourceInFuturWorld(api(1))) << "before any switch";
    // Switched without finishUpdate on purpose: the source is known to the future world but must
    // not reach the renderer.
    auralization->switchBuffer();
    EXPECT_EQ(applied(api(1)), nullptr) << "not closed into a batch yet";
    apply();
    ASSERT_NE(applied(api(1)), nullptr);
    EXPECT_EQ(applied(api(1))->getSoundSource().getStatus(), sf::SoundSource::Playing);
    ASSERT_EQ(lastPositions.size(), 1u);
    EXPECT_EQ(lastPositions[0].position, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(lastPositions[0].valid);

    auralization->updateSoundSource(SoundSourceParams(api(1), L"tone.wav", 0.0f, 0.0f, 0.0f), true);
    EXPECT_TRUE(auralization->existsSoundSourceInFuturWorld(api(1))) << "a queued change keeps it";
    // The update and the removal are queued into one batch, and the later removal has to win.
    auralization->removeSoundSource(api(1));
    EXPECT_FALSE(auralization->existsSoundSourceInFuturWorld(api(1)));
    apply();
    EXPECT_EQ(applied(api(1)), nullptr);
    EXPECT_TRUE(lastPositions.empty());

    // The number 0 stands for a source without identifier and is refused when it is added, not at
    // the switch.
    EXPECT_THROW(auralization->addSoundSource(SoundSourceParams(api(0), L"tone.wav", glm::vec3(0.0f))), SoundError);
}

// The package is kept although loading failed: it has no buffer, so start returns early and the
// status stays Stopped, while its position still reaches the signal, marked invalid.
TEST_F(AuralizationTest, AMissingFileLeavesASilentInvalidSource)
{
    foundation_test::LogCapture log;
    auralization->addSoundSource(SoundSourceParams(api(2), L"missing.mp3", glm::vec3(4.0f)));
    apply();
    const auto package = applied(api(2));
    ASSERT_NE(package, nullptr);
    EXPECT_FALSE(package->isValid());
    EXPECT_EQ(package->getSoundSource().getStatus(), sf::SoundSource::Stopped);
    ASSERT_EQ(lastPositions.size(), 1u);
    EXPECT_FALSE(lastPositions[0].valid);
    const std::string path = (sounds / "missing.mp3").string();
    EXPECT_TRUE(log.contains("SoundSource: Invalid or inaccessible path or file " + path));
    EXPECT_TRUE(log.contains("SoundSource: Error accessing sound file " + path));
}

// A wave file's header declares the samples the buffer takes: one declaring more than the file
// holds, or more than a sound may have, is refused with a warning before they are allocated.
TEST_F(AuralizationTest, AFileDeclaringMoreSamplesThanItHoldsIsRefused)
{
    foundation_test::LogCapture log;
    testing::writeSineWav(sounds / "short.wav", 1, 44100, 100);
    // The first case stays under the fixed bound of 2^28 samples and fails on the file size; the
    // second exceeds the fixed bound. At two bytes a sample, 2000000 bytes declare 1000000 samples
    // and 0xFFFFFFF0 bytes declare 2147483640.
    const struct {
        const char* name;
        std::uint32_t dataBytes;
        const char* message;
    } cases[] = {
        {"more-than-held.wav", 2u * 1000000u, "declares 1000000 samples, more than the file holds"},
        {"more-than-a-sound.wav", 0xFFFFFFF0u, "samples, more than the 268435456 a sound may have"},
    };
    std::uint32_t id = 30;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char> bytes = testing::readBytes(sounds / "short.wav");
        for (int i = 0; i < 4; ++i) {
            // In a plain 44-byte wave header the data size sits at bytes 40 to 43, lowest byte
            // first: 2000000 is 0x1E8480 and is written as 80 84 1E 00. The samples themselves
            // stay those of short.wav.
            bytes[40 + i] = static_cast<char>((c.dataBytes >> (8 * i)) & 0xFF);
        }
        testing::writeBytes(sounds / c.name, bytes);
        // The id is raised before use, so the cases take 31 and 32 and the intact file 33, and no
        // case touches another's source.
        auralization->addSoundSource(
            SoundSourceParams(api(++id), std::wstring(c.name, c.name + std::strlen(c.name)), glm::vec3(1.0f)));
        apply();
        const auto package = applied(api(id));
        ASSERT_NE(package, nullptr);
        EXPECT_FALSE(package->isValid());
        EXPECT_TRUE(log.contains(c.message));
    }
    // The control case: the same file with its header unchanged must load, so the refusals above
    // come from the declared size alone.
    auralization->addSoundSource(SoundSourceParams(api(++id), L"short.wav", glm::vec3(1.0f)));
    apply();
    ASSERT_NE(applied(api(id)), nullptr);
    EXPECT_TRUE(applied(api(id))->isValid()) << "a file that holds what it declares loads";
}

TEST_F(AuralizationTest, UpdatesShareAnUnchangedFileAndNeedAKnownSource)
{
    foundation_test::LogCapture log;
    // An update for an unknown id is logged and dropped; it neither throws nor adds the source.
    auralization->updateSoundSource(SoundSourceParams(api(3), L"tone.wav", glm::vec3(1.0f)), true);
    EXPECT_TRUE(
        log.contains("Unable to find SoundPackage " + std::to_string(api(3).getFullId()) + ". Invalid identifier?"));
    auralization->addSoundSource(SoundSourceParams(api(3), L"tone.wav", glm::vec3(0.0f)));
    auralization->updateSoundSource(SoundSourceParams(api(3), L"tone.wav", glm::vec3(1.0f)), true);
    apply();
    // Holding the old package keeps its address from being used again, so comparing it with the
    // new pointer below is meaningful.
    const auto before = applied(api(3));
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->getSoundSourceParams()->position, glm::vec3(1.0f)) << "an update before the switch is kept";
    EXPECT_EQ(before->getSoundSource().getStatus(), sf::SoundSource::Playing);
    // With the file gone, the next update can stay valid only by sharing the buffer already
    // loaded.
    std::remove((sounds / "tone.wav").c_str());
    SoundSourceParams moved(api(3), L"tone.wav", glm::vec3(5.0f, 0.0f, 0.0f));
    // A volume other than the default shows that the new parameters arrive even though the samples
    // are shared.
    moved.setMaxVolume(30);
    auralization->updateSoundSource(moved, true);
    apply();
    const auto after = applied(api(3));
    ASSERT_NE(after, before);
    EXPECT_EQ(after->getSoundBuffer(), before->getSoundBuffer()) << "no file read: the buffer is shared";
    EXPECT_TRUE(after->isValid());
    EXPECT_EQ(after->getSoundSourceParams()->maxVolume, 30u);
    EXPECT_EQ(after->getSoundSource().getStatus(), sf::SoundSource::Playing);
    // The replaced package still holds its buffer pointer, which the comparison above uses; its
    // sf::Sound is what lost the buffer.
    EXPECT_EQ(before->getSoundSource().getBuffer(), nullptr) << "the old sound stopped";

    auralization->updateSoundSource(SoundSourceParams(api(3), L"other.wav", glm::vec3(0.0f)), true);
    apply();
    // other.wav was written with 400 samples and tone.wav with 800, so the count shows which file
    // was read.
    EXPECT_EQ(applied(api(3))->getSoundBuffer()->getSampleCount(), 400u) << "a new file is loaded";
}

TEST_F(AuralizationTest, InitializeFollowsTheVariableAndRebuildsTheAppliedSources)
{
    int initialized = 0;
    auralization->getInitializedSignal().create_connection([&] { ++initialized; });
    Frustum camera(ProjectionType::Perspective, glm::perspective(1.0f, 1.0f, 0.1f, 100.0f));
    // With the variable off, initialize must neither send the signal nor start the thread.
    auralization->initialize(&camera);
    EXPECT_EQ(initialized, 0) << "s_auralization is off";
    EXPECT_FALSE(auralization->isActive());

    auralization->addSoundSource(SoundSourceParams(api(4), L"tone.wav", glm::vec3(0.0f)));
    apply();
    auralization->setWorldSwitchBufferComplete(true);
    // Source 5 is closed into a batch but not switched, so at the rebuild it is pending while
    // source 4 is applied.
    auralization->addSoundSource(SoundSourceParams(api(5), L"tone.wav", glm::vec3(0.0f)));
    auralization->finishUpdate();
    const auto before = applied(api(4));
    registry.s_auralization.value = true;
    auralization->initialize(&camera);
    EXPECT_EQ(initialized, 1);
    EXPECT_TRUE(auralization->isActive());
    ASSERT_NE(applied(api(4)), nullptr);
    EXPECT_NE(applied(api(4)), before) << "rebuilt";
    EXPECT_EQ(applied(api(4))->getSoundSource().getStatus(), sf::SoundSource::Playing);
    EXPECT_FALSE(auralization->existsSoundSourceInFuturWorld(api(5))) << "unapplied changes are dropped";
    // A further switch shows that the dropped batch is really gone and not merely delayed.
    apply();
    EXPECT_EQ(applied(api(5)), nullptr);
    auralization->uninitialize();
    EXPECT_FALSE(auralization->isActive());
}

TEST_F(AuralizationTest, TheListenerIsFarAwayUntilTheFirstWorldSwitch)
{
    registry.s_auralization.value = true;
    Frustum camera(ProjectionType::Perspective, glm::perspective(1.0f, 1.0f, 0.1f, 100.0f));
    camera.setupViewMatrix(glm::vec3(1.0f, 2.0f, 3.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    auralization->initialize(&camera);
    auralization->updateListenerPosition();
    // At this distance the squares in estimateVolume overflow to infinity, and the clamp brings
    // that back to the maximal distance, where the linear law reaches its low end.
    EXPECT_EQ(auralization->getSoundRenderer().getSoundListenerPosition(),
              glm::vec3(std::numeric_limits<float>::max()));
    auralization->setWorldSwitchBufferComplete(true);
    // The same camera is used again without moving it, so the change comes from the switch flag
    // alone.
    auralization->updateListenerPosition();
    const glm::vec3 heard = auralization->getSoundRenderer().getSoundListenerPosition();
    EXPECT_NEAR(heard.x, 1.0f, 1e-5f);
    EXPECT_NEAR(heard.y, 2.0f, 1e-5f);
    EXPECT_NEAR(heard.z, 3.0f, 1e-5f);
}

TEST_F(AuralizationTest, SavingCopiesTheSoundFilesUnderNamesThatDoNotCollide)
{
    foundation_test::LogCapture log;
    const auto a = root / "a";
    const auto b = root / "b";
    std::filesystem::create_directories(a);
    std::filesystem::create_directories(b);
    // Two files with the same name in different folders are what makes the copies collide; their
    // lengths differ.
    testing::writeSineWav(a / "rain.wav", 1, 8000, 100);
    testing::writeSineWav(b / "rain.wav", 1, 8000, 200);
    testing::writeSineWav(a / "gone.wav", 1, 8000, 100);
    auralization->addSoundSource(SoundSourceParams(api(1), (a / "rain.wav").wstring(), glm::vec3(0.0f)));
    auralization->addSoundSource(SoundSourceParams(api(2), (b / "rain.wav").wstring(), glm::vec3(0.0f)));
    auralization->addSoundSource(SoundSourceParams(api(3), (a / "gone.wav").wstring(), glm::vec3(0.0f)));
    apply();
    // Removed after the source was loaded, so the source itself is valid and only the copying at
    // save time finds the file missing.
    std::filesystem::remove(a / "gone.wav");

    FilesystemBase target(root / "target-install", root / "target", 0);
    const auto unique = auralization->getSoundSourceParamVectorAndCopySoundFiles(target);
    ASSERT_EQ(unique.size(), 2u) << "sound off or on, the sources are saved; the one without file is not";
    EXPECT_TRUE(log.contains("Sound file " + (a / "gone.wav").string() + " does not exist."));
    EXPECT_NE(unique[0]->filepath, unique[1]->filepath);
    const auto folder = target.getDirectory(FileType::Sound, DirType::Writable);
    for (const auto& record : unique) {
        EXPECT_TRUE(std::filesystem::exists(folder / record->filepath)) << record->filepath;
        // The saved record must hold a bare file name; a path that keeps a folder would differ
        // from its own filename() part.
        EXPECT_EQ(std::filesystem::path(record->filepath).filename(), std::filesystem::path(record->filepath));
    }

    // The second save goes into the same target with plain names. Both records then point to one
    // file, so one of the two sounds is lost in the copy.
    registry.m_generateUniqueFileNames.value = false;
    const auto plain = auralization->getSoundSourceParamVectorAndCopySoundFiles(target);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0]->filepath, L"rain.wav");
    EXPECT_EQ(plain[1]->filepath, L"rain.wav") << "one name, the second copy over the first";
}

// A world saved, loaded from its save and saved there again: its sound keeps the name of the
// first save's copy, and no second copy is written.
TEST_F(AuralizationTest, ASoundSavedTwiceKeepsItsFirstCopysName)
{
    const auto elsewhere = root / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    testing::writeSineWav(elsewhere / "rain.wav", 1, 8000, 100);
    auralization->addSoundSource(SoundSourceParams(api(1), (elsewhere / "rain.wav").wstring(), glm::vec3(0.0f)));
    apply();
    FilesystemBase saved(root / "saved-install", root / "saved", 0);
    const auto first = auralization->getSoundSourceParamVectorAndCopySoundFiles(saved);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_NE(first[0]->filepath, L"rain.wav") << "unique names are on: the first copy takes a prefix";

    // Stands for the program after loading the saved world: its file system is the save target, so
    // the bare name from the first save is looked up among the copies.
    Auralization reloaded(registry, saved);
    reloaded.addSoundSource(SoundSourceParams(api(1), first[0]->filepath, glm::vec3(0.0f)));
    reloaded.finishUpdate();
    reloaded.switchBuffer();
    // Two rounds, so that a prefix added on each save would show up in the second as well as in
    // the first.
    for (int save = 0; save < 2; ++save) {
        const auto again = reloaded.getSoundSourceParamVectorAndCopySoundFiles(saved);
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(again[0]->filepath, first[0]->filepath) << "save " << save;
    }
    const auto folder = saved.getDirectory(FileType::Sound, DirType::Writable);
    // Counts the folder's entries: a second copy under another name would make it 2 even if the
    // records looked right.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

TEST_F(AuralizationTest, ConsoleCommandsSpawnMoveAndRemoveSourcesAtOnce)
{
    foundation_test::LogCapture log;
    command(registry.s_spawnSound, {"s_spawnSound", "7"});
    EXPECT_TRUE(log.contains("Please specify a name for the sound source to be added!"));
    command(registry.s_spawnSound, {"s_spawnSound", "7", "tone.wav"});
    // No apply() before this: the command has to close and switch its own batch.
    const auto spawned = applied(console(7));
    ASSERT_NE(spawned, nullptr) << "applied at once";
    EXPECT_EQ(spawned->getSoundSourceParams()->position, glm::vec3(0.0f, 1.8f, 0.0f));
    EXPECT_TRUE(spawned->isValid());
    EXPECT_FALSE(auralization->existsSoundSourceInFuturWorld(api(7))) << "the console's own kind";
    EXPECT_THROW(command(registry.s_spawnSound, {"s_spawnSound", "0", "tone.wav"}), SoundError);
    // A word that is no number throws from the parsing, whereas the missing name above was only
    // logged.
    EXPECT_THROW(command(registry.s_spawnSound, {"s_spawnSound", "x", "tone.wav"}), std::invalid_argument);

    // The two bytes C3 B6 are the UTF-8 form of the letter U+00F6, so the file name on disk and
    // the console line carry the same bytes, and the wide path below must hold one character.
    testing::writeSineWav(sounds / "v\xC3\xB6gel.wav", 1, 8000, 300);
    command(registry.s_spawnSound, {"s_spawnSound", "8", "v\xC3\xB6gel.wav"});
    ASSERT_NE(applied(console(8)), nullptr);
    EXPECT_TRUE(applied(console(8))->isValid()) << "console lines are UTF-8";
    EXPECT_EQ(applied(console(8))->getSoundSourceParams()->filepath, L"v\u00F6gel.wav");
    // Removing 8 leaves source 7 alone, for the single position expected later, and makes 8 an
    // unknown id for the translation below.
    command(registry.s_removeSound, {"s_removeSound", "8"});

    command(registry.s_translation, {"s_translation", "7", "2", "0"});
    EXPECT_TRUE(log.contains("Syntax: s_translation [sound_name] x y z"));
    // Neither a coordinate that is no number nor an unknown id may move anything or throw; the
    // position check after both covers source 7.
    command(registry.s_translation, {"s_translation", "7", "2", "zero", "5"});
    command(registry.s_translation, {"s_translation", "8", "2", "0", "5"});
    EXPECT_EQ(spawned->getSoundSourceParams()->position, glm::vec3(0.0f, 1.8f, 0.0f));
    command(registry.s_translation, {"s_translation", "7", "2", "0", "5"});
    EXPECT_EQ(applied(console(7))->getSoundSourceParams()->position, glm::vec3(2.0f, 0.0f, 5.0f));
    ASSERT_EQ(lastPositions.size(), 1u);
    EXPECT_EQ(lastPositions[0].position, glm::vec3(2.0f, 0.0f, 5.0f)) << "its icon moves at once";
    // A move takes the observer's shared-sound path, which only places the sound; a replacement
    // would have started it anew.
    EXPECT_EQ(applied(console(7))->getSoundSource().getStatus(), sf::SoundSource::Playing) << "and it keeps sounding";

    command(registry.s_removeSound, {"s_removeSound"});
    EXPECT_TRUE(log.contains("Please specify a name for the sound source to be removed!"));
    command(registry.s_removeSound, {"s_removeSound", "7"});
    EXPECT_EQ(applied(console(7)), nullptr);
    // Only lines logged after this point are checked. Removing an absent source may log something,
    // but not with error severity.
    const std::size_t lines = log.lines().size();
    command(registry.s_removeSound, {"s_removeSound", "7"});
    for (std::size_t i = lines; i < log.lines().size(); ++i) {
        EXPECT_NE(log.lines()[i].severity, plog::error) << log.lines()[i].message;
    }
}

// OpenAL picks its back end at its first call: this case chooses none before the fixture starts.
class AuralizationWithoutDeviceTest : public AuralizationTest {
protected:
    // The device choice comes before the base SetUp, whose own choice of the null device then
    // comes too late to matter for this test.
    void SetUp() override
    {
        testing::useNoAudioDevice();
        AuralizationTest::SetUp();
    }
};

TEST_F(AuralizationWithoutDeviceTest, TheThreadStaysStoppedTheMissingDeviceIsReportedOnceAndSourcesStay)
{
    foundation_test::LogCapture log;
    int initialized = 0;
    auralization->getInitializedSignal().create_connection([&] { ++initialized; });
    registry.s_auralization.value = true;
    // Called twice without a camera: the signal must come both times, while the missing device may
    // be reported only once.
    auralization->initialize(nullptr);
    auralization->initialize(nullptr);
    EXPECT_EQ(initialized, 2);
    EXPECT_FALSE(auralization->isActive());
    std::size_t reports = 0;
    for (const auto& line : log.lines()) {
        // Counts matching lines instead of using contains(), which could not tell one report from
        // two.
        reports += line.message.find("No audio device") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(reports, 1u) << "reported once";
    auralization->addSoundSource(SoundSourceParams(api(1), L"tone.wav", glm::vec3(0.0f)));
    apply();
    ASSERT_NE(applied(api(1)), nullptr) << "the source stays, with its icon";
    // The file loads without a device, but the sound cannot play, so the status stays Stopped
    // although start was called.
    EXPECT_EQ(applied(api(1))->getSoundSource().getStatus(), sf::SoundSource::Stopped);
}

} // namespace
} // namespace vistrel::renderer::sound
