// The sound sources' debug spheres in the render window (under xvfb-run, validation layer on and
// silent), switched from the console as a developer does: with s_debug set a red sphere stands
// where the console placed the source, and it goes with s_debug. OpenAL's silent null device
// stands in for a sound card.

#include "WindowedEngine.h"

#include "sound/Auralization.h"
#include "world/World.h"
#include "world/WorldDataManager.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace vistrel::renderer::system::testing {
namespace sounddebugspherestest {

constexpr uint16_t Width = 96;
constexpr uint16_t Height = 72;

// A short 8-bit mono WAV file: a valid sound for SFML.
void writeClick(const std::filesystem::path& path)
{
    std::ofstream out(path, std::ios::binary);
    const char header[] = "RIFF\x2c\x01\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x40\x1f\x00\x00\x40\x1f\x00\x00"
                          "\x01\x00\x08\x00"
                          "data\x08\x01\x00\x00";
    out.write(header, sizeof(header) - 1);
    for (int i = 0; i < 264; ++i) {
        out.put(static_cast<char>(i % 2 == 0 ? 0x40 : 0xC0));
    }
}

class SoundDebugSpheres : public WindowedEngine {
protected:
    SoundDebugSpheres()
        : WindowedEngine(Width, Height)
    {
        moreStartCommands.push_back(L"r_subsampleAutomatic 0");
    }
    void SetUp() override
    {
        ::setenv("ALSOFT_DRIVERS", "null", 1);
        WindowedEngine::SetUp();
    }

    std::size_t redPixels(const std::vector<glm::vec3>& pixels)
    {
        return std::size_t(std::count_if(pixels.begin(), pixels.end(),
                                         [](const glm::vec3& p) { return p.r > 0.8f && p.g < 0.2f && p.b < 0.2f; }));
    }
};

TEST_F(SoundDebugSpheres, ASourceShowsAsARedSphereWhileSDebugIsSet)
{
    if (IsSkipped()) {
        return;
    }
    writeClick(engine->getFilesystem().getDirectory(FileType::Sound, DirType::Writable, true) / "click.wav");
    console("s_auralization 1");
    // The console places its sources at (0, 1.8, 0); the camera looks at it from 3 m.
    console("s_spawnSound 7 click.wav");
    standLookingAlongMinusZ(0.0f, 1.8f, 3.0f);
    EXPECT_EQ(redPixels(picture()), 0u) << "no sphere while s_debug is off";

    console("s_debug 1");
    const std::size_t shown = redPixels(pictureShowing([this](const auto& pixels) { return redPixels(pixels) > 0; }));
    EXPECT_GT(shown, std::size_t(10)) << "the source's sphere in the middle of the view";

    console("s_debug 0");
    EXPECT_EQ(redPixels(pictureShowing([this](const auto& pixels) { return redPixels(pixels) == 0; })), 0u);
    console("s_auralization 0");
}

// A source given by the host through the C interface is recorded in the world as the interface
// records it (kind 1); it plays after the next world switch, and its sphere stands where the host
// placed it.
TEST_F(SoundDebugSpheres, AHostsSourceShowsAfterTheWorldSwitchWhereTheHostPlacedIt)
{
    if (IsSkipped()) {
        return;
    }
    writeClick(engine->getFilesystem().getDirectory(FileType::Sound, DirType::Writable, true) / "click.wav");
    console("s_auralization 1");
    console("s_debug 1");
    standLookingAlongMinusZ(0.0f, 1.8f, 3.0f);
    const auto redOnTheLeft = [this](const std::vector<glm::vec3>& pixels) {
        std::size_t left = 0;
        std::size_t right = 0;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const glm::vec3& p = pixels[i];
            if (p.r > 0.8f && p.g < 0.2f && p.b < 0.2f) {
                ++((i % Width) < Width / 2 ? left : right);
            }
        }
        return left > 10 && right == 0;
    };
    EXPECT_EQ(redPixels(picture()), 0u) << "no source yet";

    sound::SoundSourceParams source(world::EntityId(world::EntityIDType::Api, 3, 0), L"click.wav", -0.8f, 1.8f, 0.0f);
    source.setMaxDist(30.0f);
    window->getWorld().addSoundSource(source);
    window->getWorld().switchBufferInNextFrame(world::World::SwitchCallback());
    EXPECT_TRUE(redOnTheLeft(pictureShowing(redOnTheLeft))) << "the sphere left of the middle, at the host's place";
    const auto applied = window->getWorld().getAuralization().getSoundRenderer().getSoundSource(source.getID());
    ASSERT_NE(applied, nullptr) << "the sound renderer plays it";
    EXPECT_TRUE(applied->isValid());
    console("s_auralization 0");
}

} // namespace sounddebugspherestest
} // namespace vistrel::renderer::system::testing
