// A sound source's limits, the linear fall of its volume with distance, the looping sample
// reader, and the play calls that act (and log) only when there is something to do.

#include "SoundTestSupport.h"
#include "foundation/tests/LogCapture.h"
#include "sound/SoundPackage.h"

#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vistrel::renderer::sound {
namespace {

using world::EntityId;
using world::EntityIDType;

// One id can serve every package in these tests, because none is stored in a renderer, where the
// id is the key.
const EntityId SourceId(EntityIDType::Api, 3, 0);

class SoundPackageTest : public ::testing::Test {
protected:
    void SetUp() override { testing::useNullAudioDevice(); }
};

// Uses no fixture: parameters alone need no audio device.
TEST(SoundSourceParams, SettersKeepTheLimitsAndConstructorsTakeTheDefaults)
{
    SoundSourceParams p(SourceId, L"rain.wav", 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(p.getMaxVolume(), 90u);
    EXPECT_EQ(p.getMinDist(), 1.0f);
    EXPECT_EQ(p.getMaxDist(), 20.0f);
    // The first row passes the limits: 150 becomes 100, 0.01 becomes 0.1 and 250 becomes 100. The
    // second shows that the minimal distance has no upper limit of 100 and may exceed the maximal
    // one. In the third, NaN becomes 0.1 and 100; a NaN kept by a setter would fail, as it equals
    // nothing.
    const struct {
        std::uint32_t volume;
        float minDist;
        float maxDist;
        std::uint32_t keptVolume;
        float keptMinDist;
        float keptMaxDist;
    } cases[] = {
        {150, 0.01f, 250.0f, 100, 0.1f, 100.0f},
        {40, 500.0f, 0.0f, 40, 500.0f, 0.1f},
        {100, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(), 100, 0.1f, 100.0f},
    };
    for (const auto& c : cases) {
        p.setMaxVolume(c.volume);
        p.setMinDist(c.minDist);
        p.setMaxDist(c.maxDist);
        EXPECT_EQ(p.getMaxVolume(), c.keptVolume);
        EXPECT_EQ(p.getMinDist(), c.keptMinDist);
        EXPECT_EQ(p.getMaxDist(), c.keptMaxDist);
    }
    const SoundSourceParams stored;
    EXPECT_EQ(stored.getID(), EntityId(EntityIDType::Api, 0, 0)) << "what the world file reader starts from";
}

TEST_F(SoundPackageTest, VolumeFallsLinearlyFromTheMinimalToTheMaximalDistance)
{
    // Halfway, at 10.5 between 1 and 20, 90 falls to 45. With both distances at 5 there is no
    // slope to divide by: exactly 5 is still full and 5.001 is silent. With the minimum above the
    // maximum the volume is full at both distances tried.
    const struct {
        float minDist;
        float maxDist;
        float distance;
        float volume;
    } cases[] = {
        {1.0f, 20.0f, 0.5f, 90.0f},  {1.0f, 20.0f, 10.5f, 45.0f},  {1.0f, 20.0f, 20.0f, 0.0f},
        {1.0f, 20.0f, 25.0f, 0.0f},  {5.0f, 5.0f, 5.0f, 90.0f},    {5.0f, 5.0f, 5.001f, 0.0f},
        {30.0f, 10.0f, 0.0f, 90.0f}, {30.0f, 10.0f, 99.0f, 90.0f},
    };
    // Source and listener share x = 2 and differ only in y, so their distance is exactly the one
    // in the table. Being off the origin, the source's own position has to enter the result.
    for (const auto& c : cases) {
        SoundPackage package(SourceId, L"rain.wav", glm::vec3(2.0f, 0.0f, 0.0f));
        package.getSoundSourceParams()->setMinDist(c.minDist);
        package.getSoundSourceParams()->setMaxDist(c.maxDist);
        package.estimateVolume(glm::vec3(2.0f, c.distance, 0.0f));
        EXPECT_NEAR(package.getVolume(), c.volume, 1e-3f)
            << "distances " << c.minDist << " to " << c.maxDist << " at " << c.distance;
    }
}

TEST_F(SoundPackageTest, SamplesAreReadRoundTheEndOfTheBuffer)
{
    SoundPackage package(SourceId, L"ten.wav", glm::vec3(0.0f));
    std::vector<sf::Int16> ten(10);
    // Each sample holds its own index, so the values returned show directly where the reader
    // stood.
    for (int i = 0; i < 10; ++i) {
        ten[i] = static_cast<sf::Int16>(i);
    }
    auto buffer = std::make_shared<sf::SoundBuffer>();
    ASSERT_TRUE(buffer->loadFromSamples(ten.data(), ten.size(), 1, 44100));
    package.setSoundBuffer(buffer);
    EXPECT_EQ(package.getNextSamples(8), std::vector<std::int16_t>({0, 1, 2, 3, 4, 5, 6, 7}));
    // The read starts at 8, takes the last two samples and goes on from 0, which leaves the
    // position at 12 - 10 = 2.
    EXPECT_EQ(package.getNextSamples(4), std::vector<std::int16_t>({8, 9, 0, 1}));
    EXPECT_EQ(package.getReadSamplesCount(), 2u);
    // From position 2, 21 more samples reach 23: the end is passed twice and the position is 3.
    EXPECT_EQ(package.getNextSamples(21).size(), 21u) << "longer than the buffer: it wraps round again";
    EXPECT_EQ(package.getReadSamplesCount(), 3u);
    SoundPackage empty(SourceId, L"none.wav", glm::vec3(0.0f));
    EXPECT_EQ(empty.getNextSamples(3), std::vector<std::int16_t>(3, 0)) << "no samples: silence";
}

TEST_F(SoundPackageTest, PlayCallsActAndLogOnlyWhenThereIsSomethingToDo)
{
    foundation_test::LogCapture log;
    SoundPackage silent(SourceId, L"missing.wav", glm::vec3(0.0f));
    // With no buffer loaded, start has nothing to play and must leave both the log and the state
    // of the sound alone.
    silent.start();
    EXPECT_FALSE(log.contains("started playing")) << "a package without buffer never plays";
    EXPECT_NE(silent.getSoundSource().getStatus(), sf::SoundSource::Playing);

    const auto folder = testing::scratchFolder("play-calls");
    // The file lasts only a tenth of a second. Looping, checked below, keeps the sound from ending
    // by itself before pause and stop are called.
    testing::writeSineWav(folder / "tone.wav", 1, 8000, 800);
    SoundPackage tone(SourceId, L"tone.wav", glm::vec3(1.0f, 2.0f, 3.0f));
    ASSERT_TRUE(tone.loadFromFile((folder / "tone.wav").string()));
    tone.initSFMLParams();
    tone.start();
    EXPECT_TRUE(log.contains("SoundSource tone.wav started playing."));
    EXPECT_EQ(tone.getSoundSource().getPosition(), sf::Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(tone.getSoundSource().getLoop());
    tone.pause();
    EXPECT_TRUE(log.contains("SoundSource tone.wav paused."));
    // A paused sound still counts as something to stop, so the first call logs and only the second
    // is silent.
    tone.stop();
    tone.stop();
    std::size_t stops = 0;
    // The lines are counted one by one, because contains() could not tell one message from two.
    for (const auto& line : log.lines()) {
        stops += line.message == "SoundSource tone.wav stopped playing." ? 1 : 0;
    }
    EXPECT_EQ(stops, 1u) << "stopping a stopped sound logs nothing";
    EXPECT_FALSE(tone.loadFromFile((folder / "nothing.wav").string()));
}

TEST_F(SoundPackageTest, CopiesShareTheSoundAndTakeDataThroughTheLimits)
{
    auto a = std::make_shared<SoundPackage>(SourceId, L"a.wav", glm::vec3(0.0f));
    SoundPackage copy(*a);
    EXPECT_TRUE(copy.sharesSoundWith(*a));
    // Built separately from parameters with another file and position, so each value that arrives
    // in `a` can only come from setData.
    SoundPackage other(SoundSourceParams(SourceId, L"b.wav", 4.0f, 5.0f, 6.0f));
    // The field is set past its setter; setData must apply the limit itself and store 100.
    other.getSoundSourceParams()->maxVolume = 300;
    other.setValid(false);
    a->setData(other);
    EXPECT_EQ(a->getSoundSourceParams()->position, glm::vec3(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(a->getSoundSourceParams()->maxVolume, 100u);
    EXPECT_FALSE(a->isValid());
    EXPECT_EQ(a->getSoundSourceParams()->filepath, L"a.wav") << "the file stays";
}

} // namespace
} // namespace vistrel::renderer::sound
