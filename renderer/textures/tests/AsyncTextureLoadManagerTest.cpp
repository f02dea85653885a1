// Background loads hold their prepared images until the render thread takes them; at most the
// set number may do so at once, the rest wait for room (and go on after the wait time), and
// releasing or taking results, or shutting down, lets the waiting ones go.

#include "TextureTestImages.h"

#include "textures/AsyncTextureLoadManager.h"

#include "foundation/filesystem/FilesystemBase.h"

#include <chrono>

namespace vistrel::renderer {
namespace {

using namespace TextureUtils;
using namespace TextureUtils::testing;
using namespace std::chrono_literals;

class HeldLoads : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The red value tells the files apart and stays within a byte: 40 * 4 = 160 for the last.
        // The id of a load is also its index into `files`.
        for (uint64_t id = 0; id < 5; ++id) {
            files.push_back(writeImage("held" + std::to_string(id) + ".png",
                                       solidRgba({4, 4}, {uint8_t(40 * id), 20, 30, 255}), {4, 4}));
        }
    }
    // `count` may be at most 5, the number of files SetUp writes.
    void queue(AsyncTextureLoadManager& loader, uint64_t count)
    {
        for (uint64_t id = 0; id < count; ++id) {
            AsyncTextureLoadManager::Request request;
            request.id = id;
            request.file = files[id];
            loader.addLoadTextureAsyncRequest(request);
        }
    }

    FilesystemBase fileSystem{vistrel::testing::runRoot() / "ro", vistrel::testing::runRoot() / "rw", 1};
    std::vector<std::filesystem::path> files;
};

TEST_F(HeldLoads, NoMoreThanTheLimitWaitUntilTheirResultsAreTaken)
{
    AsyncTextureLoadManager loader(fileSystem);
    loader.setMaxHeldLoads(2);
    queue(loader, 5);
    ASSERT_TRUE(loader.waitForFinishedLoads(20s, 2));
    EXPECT_EQ(loader.getHeldLoadCount(), 2u);
    // This waits out the full 300 ms, so it holds only while the default wait time of a held load
    // is longer than that; otherwise the third load would go on by itself.
    EXPECT_FALSE(loader.waitForFinishedLoads(300ms, 3)) << "the third waits for room";

    size_t taken = 0;
    // The deadline turns a load that never arrives into a failed count below instead of an endless
    // loop.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (taken < 5 && std::chrono::steady_clock::now() < deadline) {
        const auto results = loader.updateTextureLoadReadbackAndReturnUpdatedTextureRequests();
        EXPECT_LE(results.size(), 2u);
        for (const auto& result : results) {
            EXPECT_TRUE(result.data.isValid()) << result.error;
        }
        taken += results.size();
        // Taking the results made room, so this gives the next loads time to finish. The answer is
        // ignored because nothing is left to wait for after the fifth result; the loop condition
        // decides.
        loader.waitForFinishedLoads(1s);
    }
    EXPECT_EQ(taken, 5u);
    EXPECT_EQ(loader.getHeldLoadCount(), 0u);
    EXPECT_FALSE(loader.isLoadingTextures());
}

TEST_F(HeldLoads, ALoadThatWaitedTooLongGoesOnRegardless)
{
    AsyncTextureLoadManager loader(fileSystem);
    loader.setMaxHeldLoads(1);
    loader.setHeldLoadWait(50ms);
    queue(loader, 3);
    ASSERT_TRUE(loader.waitForFinishedLoads(20s, 3));
    // All three are held at once although the limit is 1: the limit delays loads but does not drop
    // them.
    EXPECT_EQ(loader.getHeldLoadCount(), 3u);
    EXPECT_EQ(loader.updateTextureLoadReadbackAndReturnUpdatedTextureRequests().size(), 3u);
    EXPECT_EQ(loader.getHeldLoadCount(), 0u);
}

TEST_F(HeldLoads, ReleasingAHeldResultMakesRoom)
{
    AsyncTextureLoadManager loader(fileSystem);
    loader.setMaxHeldLoads(1);
    queue(loader, 1);
    ASSERT_TRUE(loader.waitForFinishedLoads(20s, 1));
    AsyncTextureLoadManager::Request second;
    second.id = 1;
    second.file = files[1];
    loader.addLoadTextureAsyncRequest(second);
    ASSERT_FALSE(loader.waitForFinishedLoads(300ms, 2)) << "the second waits for room";
    // Load 0 is finished but not taken. Dropping it frees the only place, so the one load that
    // finishes afterwards must be load 1.
    loader.removeTextureLoadRequestIfNecessary(0);
    ASSERT_TRUE(loader.waitForFinishedLoads(20s, 1));
    EXPECT_EQ(loader.getHeldLoadCount(), 1u);
    const auto results = loader.updateTextureLoadReadbackAndReturnUpdatedTextureRequests();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].id, 1u);
}

TEST_F(HeldLoads, ShuttingDownEndsTheWaitingLoadsAtOnce)
{
    // The clock starts outside the inner block so that the loader's destructor, which runs at the
    // closing brace, is part of the measured time.
    const auto start = std::chrono::steady_clock::now();
    {
        AsyncTextureLoadManager loader(fileSystem);
        loader.setMaxHeldLoads(1);
        queue(loader, 4);
        ASSERT_TRUE(loader.waitForFinishedLoads(20s, 1));
    }
    // The waiting loads would otherwise wait out their full wait time.
    EXPECT_LT(std::chrono::steady_clock::now() - start, AsyncTextureLoadManager::HeldLoadWait / 2);
}

} // namespace
} // namespace vistrel::renderer
