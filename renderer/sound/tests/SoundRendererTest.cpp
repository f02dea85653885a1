// The sound thread and the observer of the world's sound sources: passes wait for the owner's
// first unlock and mute until the world has been switched, then follow the listener; the
// observer adds, replaces and removes packages and records every change.

#include "SoundTestSupport.h"
#include "cvars/CVarRegistry.h"
#include "sound/SoundRenderer.h"
#include "sound/SoundSourceObserver.h"

#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vistrel::renderer::sound {
namespace {

using testing::api;
using world::EntityId;
using world::EntityIDType;
using Operation = world::ModificationInfo::Operation;

class SoundRendererTest : public ::testing::Test {
protected:
    void SetUp() override { testing::useNullAudioDevice(); }

    // Builds a package ready to play. The shared buffer is made on the first call and not as a
    // plain member, because members are built before SetUp has chosen the null device.
    std::shared_ptr<SoundPackage> package(std::uint32_t id, const glm::vec3& position)
    {
        auto p = std::make_shared<SoundPackage>(api(id), L"tone.wav", position);
        p->initSFMLParams();
        if (!buffer) {
            buffer = std::make_shared<sf::SoundBuffer>();
            // 800 samples at 8000 Hz in one channel last a tenth of a second.
            const std::vector<sf::Int16> samples(800, 1000);
            // An ASSERT cannot stand here: it returns without a value, and this function returns a
            // package.
            EXPECT_TRUE(buffer->loadFromSamples(samples.data(), samples.size(), 1, 8000));
        }
        p->setSoundBuffer(buffer);
        return p;
    }

    // Waits (bounded) until the thread has run `count` more passes.
    void waitForPasses(std::uint64_t count)
    {
        // The target is relative to the passes already run, so the wait works at any point of a
        // test. A failed ASSERT leaves only this function; the calling test goes on to its own
        // checks.
        const std::uint64_t target = renderer.getPassCount() + count;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (renderer.getPassCount() < target) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the sound thread ran no pass";
            std::this_thread::yield();
        }
    }

    CVarRegistry registry;
    // Declared after the registry it is built with, and therefore destroyed before it.
    SoundRenderer renderer{registry};
    std::shared_ptr<sf::SoundBuffer> buffer;
};

TEST_F(SoundRendererTest, PassesMuteUntilTheWorldSwitchedThenFollowTheListener)
{
    auto near = package(1, glm::vec3(0.0f, 0.0f, -0.5f));
    auto far = package(2, glm::vec3(0.0f, 0.0f, -10.5f));
    renderer.addSoundPackage(api(1), near);
    renderer.addSoundPackage(api(2), far);
    // A volume other than 0 is set beforehand, so that the 0 read further down must have been
    // written by a pass.
    near->getSoundSource().setVolume(50.0f);
    renderer.start();
    EXPECT_EQ(renderer.getPassCount(), 0u) << "locked from the start";
    // The thread waits for the first unlock, and lock comes before it to keep the two calls
    // paired.
    renderer.lock();
    renderer.unlock();
    waitForPasses(2);
    EXPECT_EQ(near->getVolume(), 0.0f) << "muted before the first world switch";

    renderer.setWorldSwitchBufferComplete(true);
    renderer.setSoundListenerPosition(glm::vec3(0.0f));
    // Two passes, because one may already be under way when the new values are set. Only the one
    // after it is sure to have seen them from its start.
    waitForPasses(2);
    EXPECT_NEAR(near->getVolume(), 90.0f, 1e-3f);
    // With the default distances 1 to 20 and volume 90, a source 10.5 away gets 90 * (20 - 10.5) /
    // 19 = 45. The near one, at 0.5, lies within the minimal distance and keeps the full 90.
    EXPECT_NEAR(far->getVolume(), 45.0f, 1e-3f);

    // The listener now stands on the far source, so the distance is 0 and the volume full.
    renderer.setSoundListenerPosition(glm::vec3(0.0f, 0.0f, -10.5f));
    waitForPasses(2);
    EXPECT_NEAR(far->getVolume(), 90.0f, 1e-3f);
    renderer.stop();
    EXPECT_FALSE(renderer.isRunning());
    EXPECT_EQ(near->getSoundSource().getStatus(), sf::SoundSource::Stopped);

    renderer.start();
    EXPECT_TRUE(renderer.isRunning()) << "a stopped renderer runs a new thread";
    // Without an argument the call concerns the stored packages; the near one was stopped by
    // stop() above and must play again.
    renderer.updateStart();
    EXPECT_EQ(near->getSoundSource().getStatus(), sf::SoundSource::Playing);
    renderer.stop();
}

TEST_F(SoundRendererTest, ObserverAddsReplacesRemovesAndRecordsEveryChange)
{
    SoundSourceObserver observer(renderer);
    auto first = package(5, glm::vec3(1.0f, 0.0f, 0.0f));
    observer.onEntityAdded(api(5), first);
    EXPECT_EQ(renderer.getSoundSource(api(5)), first);
    EXPECT_EQ(first->getSoundSource().getStatus(), sf::SoundSource::Playing) << "started whether or not running";

    // Has the same id as the first package but was built separately, so it shares no sound with
    // it, and the observer has to replace the old one.
    auto second = package(5, glm::vec3(2.0f, 0.0f, 0.0f));
    observer.onEntityModified(api(5), second);
    EXPECT_EQ(renderer.getSoundSource(api(5)), second);
    EXPECT_EQ(first->getSoundSource().getBuffer(), nullptr) << "the old sound stops and loses its buffer";
    EXPECT_EQ(second->getSoundSource().getStatus(), sf::SoundSource::Playing);

    // A move: a copy of the stored package only places the playing sound anew.
    second->getSoundSourceParams()->setPosition(glm::vec3(3.0f, 0.0f, 0.0f));
    // The copy is made after the position was changed and shares its sound with the stored
    // package. That makes this a move, where the separately built package above was a replacement.
    observer.onEntityModified(api(5), std::make_shared<SoundPackage>(*second));
    EXPECT_EQ(second->getSoundSource().getStatus(), sf::SoundSource::Playing) << "a moved source keeps sounding";
    EXPECT_EQ(second->getSoundSource().getPosition(), sf::Vector3f(3.0f, 0.0f, 0.0f));

    observer.onEntityAdded(api(6), package(6, glm::vec3(0.0f)));
    observer.onEntityRemoved(api(6));
    // This id was never added. The removal changes nothing in the renderer but is still recorded,
    // as the sixth entry below.
    observer.onEntityRemoved(api(77));
    EXPECT_EQ(renderer.getSoundSource(api(6)), nullptr);
    observer.onClearAll();
    EXPECT_TRUE(renderer.getSoundSourceMap().empty());

    // The replacement and the move both count as Modified. Clearing concerns no single source and
    // carries a default id.
    const std::vector<std::pair<Operation, EntityId>> expected = {
        {Operation::Added, api(5)},          {Operation::Modified, api(5)}, {Operation::Modified, api(5)},
        {Operation::Added, api(6)},          {Operation::Removed, api(6)},  {Operation::Removed, api(77)},
        {Operation::ClearedAll, EntityId()},
    };
    // Has to end the test on a mismatch, since the loop indexes both lists by the expected size.
    ASSERT_EQ(observer.getChanges().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(observer.getChanges()[i].operation, expected[i].first) << i;
        EXPECT_EQ(observer.getChanges()[i].id, expected[i].second) << i;
        EXPECT_EQ(observer.getChanges()[i].source, 3u);
    }
}

TEST_F(SoundRendererTest, ClearingCallsTheCallbackEvenWhenEmptyAndListsKeepTheLimits)
{
    int cleared = 0;
    renderer.setClearedCallback([&] { ++cleared; });
    renderer.clearSoundPackages();
    EXPECT_EQ(cleared, 1);

    auto p = package(9, glm::vec3(1.0f, 2.0f, 3.0f));
    // Written straight to the field, past the limit in setMaxVolume, so the 100 found in the list
    // below shows that the limit is applied on the way there.
    p->getSoundSourceParams()->maxVolume = 400;
    renderer.addSoundPackage(api(9), p);
    const auto params = renderer.getParamsOfAllSoundSources();
    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ(params[0].getID(), api(9));
    EXPECT_EQ(params[0].getMaxVolume(), 100u);
    EXPECT_EQ(params[0].getPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(renderer.notCurrentlyUpdated(api(9)));
    // Starts the package first, so that the removal has to deal with a sound that was set playing.
    renderer.updateStart(p);
    renderer.removeAllSoundPackages();
    EXPECT_TRUE(renderer.getSoundSourceMap().empty());
}

} // namespace
} // namespace vistrel::renderer::sound
