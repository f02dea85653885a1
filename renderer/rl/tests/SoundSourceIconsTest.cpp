// The sound sources' icons: one camera-facing billboard per source where the source is, the
// loaded-file picture (green) or the failed-file picture (red), drawn over a small target on
// lavapipe with the validation layer on; shown only while s_auralization and
// s_renderSoundSources are both set; rebuilt from every positions list; gone with their pictures
// after uninitialisation until the next reset.

#include "AuxRenderablesTestSupport.h"

#include "rl/auxrenderables/AuralizationToAuxRenderablesUpdateHelper.h"
#include "rl/auxrenderables/AuxRenderable.h"
#include "rl/auxrenderables/AuxRenderablesManager.h"

#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "rhi/RenderExecutor.h"
#include "world/textures/TextureDataManager.h"

#include "TestEnvironment.h"

#include <filesystem>

namespace vistrel::renderer::rl::testing {
namespace soundsourceiconstest {

using auxrenderables::AuralizationToAuxRenderablesUpdateHelper;
using sound::SoundSourcePosAndValidityData;

constexpr glm::uvec2 Size{64, 64};

class SoundSourceIconsTest : public AuxRenderablesTest {
protected:
    void SetUp() override
    {
        AuxRenderablesTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        const auto pictures = ::vistrel::testing::sourceDir() / "data" / "Textures" / "Vistrel" / "Standard";
        const auto installed =
            context->filesystem.getDirectory(FileType::Texture, DirType::ReadOnly, true) / "Vistrel" / "Standard";
        std::filesystem::create_directories(installed);
        for (const char* file : {"soundsource.png", "soundsource_fail.png"}) {
            std::filesystem::copy_file(pictures / file, installed / file,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        textures = std::make_unique<world::TextureDataManager>(context->filesystem, context->registry, m_allocator,
                                                               executor(), nullptr, rhi::GpuMode::APPLE);
        icons = std::make_unique<AuralizationToAuxRenderablesUpdateHelper>(m_allocator, context->registry, *manager,
                                                                           *textures);
        icons->initialize();
        context->registry.s_auralization.value = true;
    }
    void TearDown() override
    {
        if (icons) {
            icons->uninitialize();
        }
        icons.reset();
        textures.reset();
        AuxRenderablesTest::TearDown();
    }

    std::vector<glm::vec4> drawn() { return drawFrame(Size, frontCamera(Size)); }

    static glm::vec4 at(const std::vector<glm::vec4>& texels, int x, int y)
    {
        return AuxRenderablesTest::at(texels, Size, {x, y});
    }

    std::unique_ptr<world::TextureDataManager> textures;
    std::unique_ptr<AuralizationToAuxRenderablesUpdateHelper> icons;
};

TEST_F(SoundSourceIconsTest, EachSourceShowsItsPictureWhereItIs)
{
    // The camera at (0, 0, 2) sees 4 units across at the sources' plane: 16 pixels a unit.
    icons->updateAuxRenderables({{glm::vec3(-0.8f, 0.6f, 0.0f), true}, {glm::vec3(0.8f, -0.6f, 0.0f), false}});
    ASSERT_EQ(manager->getRenderables().size(), 2u);
    const std::vector<glm::vec4> texels = drawn();
    // The loaded source left and up: (19.2, 41.6) in the scene's image (its rows run upwards);
    // the failed one right and down: (44.8, 22.4), its disc red beside the white cross.
    const glm::vec4 loaded = at(texels, 19, 41);
    EXPECT_GT(loaded.g, 0.4f);
    EXPECT_GT(loaded.g, 1.5f * loaded.r);
    const glm::vec4 failed = at(texels, 49, 22);
    EXPECT_GT(failed.r, 0.4f);
    EXPECT_GT(failed.r, 1.5f * failed.g);
    EXPECT_EQ(at(texels, 32, 32), glm::vec4(0.0f)) << "nothing between them";
    EXPECT_EQ(at(texels, 44, 41), glm::vec4(0.0f)) << "nothing mirrored";
    EXPECT_EQ(at(texels, 19, 41 - 10), glm::vec4(0.0f)) << "one unit high: eight pixels each way";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(SoundSourceIconsTest, IconsShowOnlyWhileSoundAndTheirVariableAreOn)
{
    icons->updateAuxRenderables({{glm::vec3(0.0f), true}, {glm::vec3(1.0f), false}});
    const auto visible = [this] {
        std::size_t count = 0;
        for (const auto& renderable : manager->getRenderables()) {
            count += renderable->isVisible() ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(visible(), 2u);
    context->registry.s_renderSoundSources.set(false, SignalingMode::Emit);
    EXPECT_EQ(visible(), 0u) << "at once";
    EXPECT_EQ(drawn()[32 * Size.x + 32], glm::vec4(0.0f));
    context->registry.s_auralization.value = false;
    context->registry.s_renderSoundSources.set(true, SignalingMode::Emit);
    EXPECT_EQ(visible(), 0u) << "sound is off";

    context->registry.s_auralization.value = true;
    icons->uninitialize();
    EXPECT_TRUE(manager->getRenderables().empty());
    icons->updateAuxRenderables({{glm::vec3(0.0f), true}});
    EXPECT_TRUE(manager->getRenderables().empty()) << "the pictures are gone until the next reset";
    icons->reset({{glm::vec3(0.0f), true}});
    EXPECT_EQ(manager->getRenderables().size(), 1u);
    icons->updateAuxRenderables({});
    EXPECT_TRUE(manager->getRenderables().empty()) << "an empty list removes every icon";
}

} // namespace soundsourceiconstest
} // namespace vistrel::renderer::rl::testing
