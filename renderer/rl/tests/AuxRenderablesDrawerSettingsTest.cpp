// The auxiliary renderables' drawer with its console variables, on lavapipe (validation layer
// on): a slanted edge is smoothed by four samples a pixel unless multisampling is switched off or
// the target reaches the size limit both ways; the multisampled target is kept while the size
// stays and released by a frame without; the sun's share of a renderable's light follows the
// sun-occlusion texel; during a capture nothing is drawn unless asked for.

#include "AuxRenderablesTestSupport.h"

#include "rl/auxrenderables/AuxRenderable.h"
#include "rl/auxrenderables/AuxRenderableData.h"

#include "control/camera/Camera.h"
#include "control/camera/CameraUbo.h"
#include "cvars/CVarRegistry.h"
#include "rhi/ClearInfo.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace vistrel::renderer::rl::testing {
namespace auxrenderablesdrawersettingstest {

using auxrenderables::AuxMaterial;
using auxrenderables::AuxRenderable;
using auxrenderables::AuxRenderableData;
using auxrenderables::AuxRenderablePtr;

constexpr glm::uvec2 Size{16, 16};

// A white triangle facing the camera whose long edge runs slanted across the view, lit only by
// its emissive white, or (`lit`) a white one lit by the sun and the sky alone.
AuxRenderablePtr triangle(bool lit)
{
    auto data = std::make_shared<AuxRenderableData>();
    // A quad whose last two corners coincide.
    data->addQuad(glm::vec3(-1.5f, -1.5f, 0.0f), glm::vec3(-1.5f, 1.2f, 0.0f), glm::vec3(1.5f, -1.5f, 0.0f),
                  glm::vec3(1.5f, -1.5f, 0.0f));
    AuxMaterial material;
    material.color = lit ? Color(1.0f, 1.0f, 1.0f, 1.0f) : Color(0.0f, 0.0f, 0.0f, 1.0f);
    material.emissiveColor = lit ? Color(0.0f, 0.0f, 0.0f, 1.0f) : Color(1.0f, 1.0f, 1.0f, 1.0f);
    material.specular = 0.0f;
    material.alphaBlending = AuxMaterial::AlphaBlending::None;
    auto renderable = std::make_shared<AuxRenderable>(data, std::vector<AuxMaterial>{material});
    renderable->setXForm(XForm());
    renderable->setVisible(true);
    return renderable;
}

class AuxRenderablesDrawerSettings : public AuxRenderablesTest {
protected:
    // The drawer's settings as they are by default (the fixture's drawer is single-sampled).
    void withDefaultSettings() { registry.r_auxRenderablesDisableMSAA.value = false; }
    // Pixels neither the background's black nor the triangle's white.
    static int between(const std::vector<glm::vec4>& texels)
    {
        int count = 0;
        for (const glm::vec4& texel : texels) {
            count += texel.r > 0.05f && texel.r < 0.95f ? 1 : 0;
        }
        return count;
    }

    CVarRegistry& registry = drawerRegistry;
    world::Camera camera = frontCamera(Size);
};

TEST_F(AuxRenderablesDrawerSettings, ASlantedEdgeIsSmoothedWhileMultisamplingIsOn)
{
    struct Case {
        std::string name;
        bool disabled;
        int maxResolution;
        bool smoothed;
    };
    const std::vector<Case> cases{
        {"by default", false, 2180, true},
        {"switched off", true, 2180, false},
        {"narrower than the limit only", false, int(Size.x) + 1, true},
        {"at the limit both ways", false, int(Size.x), false},
        {"a limit of 0", false, 0, false},
    };
    manager->add(triangle(false));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        registry.r_auxRenderablesDisableMSAA.value = c.disabled;
        registry.r_auxRenderablesMSAAMaxResolution.value = c.maxResolution;
        EXPECT_EQ(drawer->usesMsaa(Size), c.smoothed);
        const std::vector<glm::vec4> texels = drawFrame(Size, camera);
        EXPECT_GT(at(texels, Size, pixelOf(camera, Size, glm::vec3(-1.0f, -1.0f, 0.0f))).r, 0.95f) << "inside";
        EXPECT_LT(at(texels, Size, pixelOf(camera, Size, glm::vec3(1.0f, 1.0f, 0.0f))).r, 0.05f) << "outside";
        if (c.smoothed) {
            EXPECT_GT(between(texels), 3) << "the edge's pixels are partly covered";
        } else {
            EXPECT_EQ(between(texels), 0) << "each pixel is the triangle's or the background's";
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(AuxRenderablesDrawerSettings, TheMultisampledTargetIsKeptWhileTheSizeStays)
{
    withDefaultSettings();
    manager->add(triangle(false));
    drawFrame(Size, camera);
    const std::shared_ptr<rhi::Texture2D> first = drawer->getMsaaColour();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getSamples(), 4u);
    drawFrame(Size, camera);
    EXPECT_EQ(drawer->getMsaaColour(), first) << "the same size: kept";
    drawFrame(Size * 2u, camera);
    EXPECT_NE(drawer->getMsaaColour(), first) << "made anew for another size";
    registry.r_auxRenderablesDisableMSAA.value = true;
    drawFrame(Size, camera);
    EXPECT_EQ(drawer->getMsaaColour(), nullptr) << "released by a frame without";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(AuxRenderablesDrawerSettings, TheSunsLightFollowsTheSunOcclusionTexel)
{
    withDefaultSettings();
    manager->add(triangle(true));
    const auto encode = [](float linear) {
        return linear <= 0.0031308f ? 12.92f * linear : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
    };
    // Facing the sun: the sky's 0.35 and the sun's 0.65 times what it lets through.
    const std::vector<std::pair<float, float>> cases{{1.0f, 1.0f}, {0.5f, 0.675f}, {0.0f, 0.35f}};
    for (const auto& [through, linear] : cases) {
        SCOPED_TRACE(through);
        rhi::RenderTarget texel = makeTarget(glm::uvec2(1), rhi::TextureFormat::RGBA_16F);
        rhi::ClearInfo clear{};
        clear.aspectMask = rhi::ClearInfo::COLOR;
        clear.color = glm::vec4(through, through, through, 1.0f);
        executor().clearRenderTargets(clear, &texel, 1);
        const std::vector<glm::vec4> texels =
            drawFrame(Size, camera, 0.0f, std::dynamic_pointer_cast<rhi::Texture2D>(texel.getTexture()));
        EXPECT_NEAR(at(texels, Size, pixelOf(camera, Size, glm::vec3(-1.0f, -1.0f, 0.0f))).r, encode(linear), 0.02f);
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(AuxRenderablesDrawerSettings, ACaptureShowsRenderablesOnlyWhenAskedTo)
{
    withDefaultSettings();
    manager->add(triangle(false));
    manager->updateFrame(camera);
    rhi::RenderTarget depth = makeTarget(Size, rhi::TextureFormat::DEPTH_32F);
    rhi::ClearInfo clear{};
    clear.aspectMask = rhi::ClearInfo::DEPTH;
    clear.depth = 0.0f;
    executor().clearRenderTargets(clear, &depth, 1);
    const glm::ivec2 inside = pixelOf(camera, Size, glm::vec3(-1.0f, -1.0f, 0.0f));
    const world::CameraUbo::CameraBuffer record = world::CameraUbo::makeCameraBuffer(camera, m_allocator, "AuxTest");
    const std::vector<std::pair<bool, bool>> cases{{false, false}, {true, true}};
    for (const auto& [forced, drawn] : cases) {
        SCOPED_TRACE(forced);
        registry.r_auxRenderablesForceVisibleInCapture.value = forced;
        const rhi::RenderTarget colour = makeTarget(Size);
        executor().clearRenderTargets(colour);
        const std::vector<glm::vec4> texels = readColours(drawer->render(
            colour, depth, camera, nullptr, glm::vec3(0.0f, 0.0f, 1.0f), record, *m_renderTargets, true));
        EXPECT_EQ(at(texels, Size, inside).r > 0.95f, drawn);
    }
    EXPECT_EQ(validationErrors(), "");
}

} // namespace auxrenderablesdrawersettingstest
} // namespace vistrel::renderer::rl::testing
