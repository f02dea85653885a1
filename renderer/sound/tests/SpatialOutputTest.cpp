// What the audio device actually mixes, read back from OpenAL's wave-file writer: a source left
// of the camera is louder in the left channel, and moved to the right it is louder there.

#include "SoundTestSupport.h"
#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/math/Frustum.h"
#include "sound/Auralization.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <chrono>
#include <cstring>
#include <thread>

namespace vistrel::renderer::sound {
namespace {

using testing::api;

constexpr std::uintmax_t BytesPerFrame = 4; // stereo, 16-bit
constexpr std::uintmax_t FramesToHear = 11025;
// What the mixer may still have queued from before a change.
constexpr std::uintmax_t LatencyFrames = 4096;

// SetUp fixes the order the tests rely on: the back end is chosen first, then the sound file is
// written and the camera set, and only then is Auralization built. hearSide can be called again
// after each change, because it judges only samples written after its own call.
class SpatialOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = testing::scratchFolder("spatial-output");
        output = root / "mixed.wav";
        testing::useWaveFileAudioDevice(root / "alsoft.conf", output);
        filesystem = std::make_unique<FilesystemBase>(root / "install", root / "user", 0);
        const auto sounds = filesystem->getDirectory(FileType::Sound, DirType::Writable, true);
        // One second of a mono tone, since OpenAL places mono buffers in space and plays stereo
        // ones as they are. Amplitude 0.5 gives a peak of 16384 and a root mean square of about
        // 11585 in the file.
        testing::writeSineWav(sounds / "tone.wav", 1, 44100, 44100, 0.5, 440.0);
        registry.s_auralization.value = true;
        // Looking along negative z with y up puts positive x on the right, so x = -3 is left of
        // the camera.
        camera.setupViewMatrix(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        auralization = std::make_unique<Auralization>(registry, *filesystem);
        auralization->initialize(&camera);
        ASSERT_TRUE(auralization->isActive()) << "the wave writer is a device";
    }

    // The offset of the samples in the wave file.
    std::uintmax_t dataOffset()
    {
        // Walks the RIFF chunks, starting behind the 12 bytes of "RIFF", size and "WAVE". With a
        // 16-byte format chunk the walk goes from 12 to 36, finds "data" there and returns 44. The
        // file is read afresh on each call because the writer is still extending it.
        const std::vector<char> bytes = testing::readBytes(output);
        for (std::size_t at = 12; at + 8 <= bytes.size();) {
            std::uint32_t size = 0;
            std::memcpy(&size, bytes.data() + at + 4, 4);
            if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
                return at + 8;
            }
            at += 8 + size;
        }
        // Zero means no data chunk yet; a real offset is at least 20.
        return 0;
    }

    std::uintmax_t fileSize()
    {
        // A file that does not exist yet counts as empty, so callers can poll without an
        // exception.
        std::error_code error;
        const auto size = std::filesystem::file_size(output, error);
        return error ? 0 : size;
    }

    // Waits for a volume pass with the new state, then for a stretch of mixed output after it;
    // the root mean square of the left and the right channel over that stretch.
    std::pair<double, double> hearSide()
    {
        // One pass may already be under way with the old state, so a second is awaited: a count of
        // 10 lets the loop end at 12.
        const std::uint64_t passes = auralization->getSoundRenderer().getPassCount() + 2;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (auralization->getSoundRenderer().getPassCount() < passes) {
            EXPECT_LT(std::chrono::steady_clock::now(), deadline);
            std::this_thread::yield();
        }
        // The writer's header reaches the file with its first block of samples.
        std::uintmax_t data = 0;
        while ((data = dataOffset()) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the wave writer wrote no header";
                return {0.0, 0.0};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::uintmax_t from = std::max(fileSize(), data);
        // Rounds up to a whole frame, since a start inside one would mix up left and right, then
        // skips the latency. With data at 44 and a size of 50, two bytes are added to reach 52,
        // and 16384 more give 16436.
        from += (BytesPerFrame - (from - data) % BytesPerFrame) % BytesPerFrame + LatencyFrames * BytesPerFrame;
        const std::uintmax_t until = from + FramesToHear * BytesPerFrame;
        while (fileSize() < until) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the wave writer stopped at " << fileSize() << " bytes";
                return {0.0, 0.0};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Read only after the file has reached `until`, so the copies below stay inside the
        // buffer.
        const std::vector<char> bytes = testing::readBytes(output);
        double left = 0.0;
        double right = 0.0;
        for (std::uintmax_t at = from; at + BytesPerFrame <= until; at += BytesPerFrame) {
            std::int16_t l = 0;
            std::int16_t r = 0;
            std::memcpy(&l, bytes.data() + at, 2);
            std::memcpy(&r, bytes.data() + at + 2, 2);
            left += double(l) * l;
            right += double(r) * r;
        }
        return {std::sqrt(left / FramesToHear), std::sqrt(right / FramesToHear)};
    }

    CVarRegistry registry;
    std::filesystem::path root;
    std::filesystem::path output;
    std::unique_ptr<FilesystemBase> filesystem;
    Frustum camera{ProjectionType::Perspective, glm::perspective(1.0f, 1.0f, 0.1f, 100.0f)};
    // Declared last and so destroyed first, before the registry, file system and camera it was
    // given.
    std::unique_ptr<Auralization> auralization;
};

TEST_F(SpatialOutputTest, ASourceIsLouderOnTheSideOfTheCameraItIsOn)
{
    auralization->finishUpdate();
    auralization->switchBuffer();
    auralization->addSoundSource(SoundSourceParams(api(1), L"tone.wav", -3.0f, 0.0f, 0.0f));
    auralization->finishUpdate();
    auralization->switchBuffer();
    auralization->setWorldSwitchBufferComplete(true);
    auralization->updateListenerPosition();

    const auto [left, right] = hearSide();
    // The floor keeps two nearly silent channels from passing on their ratio alone.
    EXPECT_GT(left, 1000.0) << "the tone is heard";
    EXPECT_GT(left, 2.0 * right) << "left " << left << ", right " << right;

    auralization->updateSoundPackagePosition(glm::vec3(3.0f, 0.0f, 0.0f),
                                             auralization->getSoundRenderer().getSoundSource(api(1)), api(1));
    auralization->finishUpdate();
    auralization->switchBuffer();
    auralization->updateListenerPosition();
    const auto [movedLeft, movedRight] = hearSide();
    EXPECT_GT(movedRight, 2.0 * movedLeft) << "left " << movedLeft << ", right " << movedRight;
    // Both positions are 3 units from the camera, so the levels mirror each other: a left level of
    // 4000 accepts 3600 to 4400 on the right.
    EXPECT_NEAR(movedRight, left, 0.1 * left) << "the same distance, the same level";
}

} // namespace
} // namespace vistrel::renderer::sound
