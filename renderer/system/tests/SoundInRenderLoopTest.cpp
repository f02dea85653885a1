// Sound in the render loop: s_auralization starts and stops the sound thread, the console makes a
// source that plays at once, and once the first world switch has been reported the listener
// sits at the camera. OpenAL's silent null device stands in for a sound card.

#include "RunningWindow.h"

#include "sound/Auralization.h"
#include "world/WorldDataManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace vistrel::renderer::system::testing {
namespace {

class SoundInRenderLoop : public RunningWindow {
protected:
    void SetUp() override
    {
        ::setenv("ALSOFT_DRIVERS", "null", 1);
        RunningWindow::SetUp();
    }
};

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

TEST_F(SoundInRenderLoop, TheConsoleMakesASourceThatPlaysAroundTheCamera)
{
    writeClick(engine->getFilesystem().getDirectory(FileType::Sound, DirType::Writable, true) / "click.wav");
    sound::Auralization& auralization = engine->getWorld().getAuralization();
    EXPECT_FALSE(auralization.isActive()) << "sound is off by default";
    run("s_auralization 1");
    EXPECT_TRUE(auralization.isActive());
    run("s_spawnSound 7 click.wav");
    const world::EntityId id(world::EntityIDType::Internal, 7, 0);
    const auto source = auralization.getSoundRenderer().getSoundSource(id);
    ASSERT_NE(source, nullptr) << "applied at once";
    EXPECT_TRUE(source->isValid());
    ASSERT_TRUE(window->waitForNumFramesRendered(2));
    run("s_debug 0");
    const CameraParams camera = window->getCameraParams();
    const glm::vec3 heard = auralization.getSoundRenderer().getSoundListenerPosition();
    const auto position = camera.getPosition();
    EXPECT_NEAR(heard.x, position[0], 1e-3f);
    EXPECT_NEAR(heard.y, position[1], 1e-3f);
    EXPECT_NEAR(heard.z, position[2], 1e-3f);
    run("s_auralization 0");
    EXPECT_FALSE(auralization.isActive());
}

} // namespace
} // namespace vistrel::renderer::system::testing
