// The sky's traced light through a cut-out canopy, drawn by the frame renderer on this machine's
// ray-tracing device with both kinds of tracer (the hardware one, and the compute shaders over the
// renderer's own hierarchy that r_rtx 0 makes the renderer take). A white floor at z = 0 lies
// under a dark canopy at z = 2.5 (above the camera at z = 2, which sees the floor's x and y in
// [-2, 2] and not the canopy). The canopy's albedo texture holds a checkerboard of 3 m cells in its
// alpha, which the material takes as its mask (as a glTF material's base colour alpha becomes it):
// the cells over the floor's quadrants where x and y share their sign are holes, the others solid.
// The floor's traced light under the holes is well above that under the solid cells; a canopy
// without the mask shades every quadrant alike. Every ray is traced against the structure (the
// march through the last frame is off). The validation layer stays silent.

#include "GiWallBleedTest.h"

#include <cmath>

namespace vistrel::renderer::rl::testing {
namespace gicutouttest {

struct CutOutCase {
    const char* name;
    bool software;
    bool bindless;
    // Whether the canopy's material takes its texture's alpha as its mask.
    bool cutOut;
    // Whether the structure holds the scene's models whole rather than the meshlets its culler
    // chooses.
    bool wholeModels;
};

std::ostream& operator<<(std::ostream& out, const CutOutCase& c)
{
    return out << c.name;
}

const CutOutCase Cases[] = {
    {"Hardware", false, false, true, false},
    {"HardwareWholeModels", false, false, true, true},
    {"Software", true, false, true, false},
    {"SoftwareBindless", true, true, true, false},
    {"HardwareWithoutTheMask", false, false, false, false},
    {"SoftwareWithoutTheMask", true, false, false, false},
};

class GlobalIlluminationCutOutTest : public GiWallBleedTest, public ::testing::WithParamInterface<CutOutCase> {
protected:
    void SetUp() override
    {
        const CutOutCase& c = GetParam();
        if (!setUpRayTracingWorld(FrameSize, c.bindless)) {
            return;
        }
        context->registry.r_autoExposure.set(false, SignalingMode::Emit);
        context->registry.r_tempAa.value = false;
        world::MaterialParams white;
        white.roughness = 1.0f;
        theWorld->addMaterial(world::Material::GenerateMaterialId("GiCutOutFloor"), white, {});
        const std::filesystem::path image = writeCheckerAlphaImage();
        std::vector<world::MaterialTextureParameter> textures = cutOutByAlpha(image);
        if (!c.cutOut) {
            textures.pop_back();
        }
        theWorld->addMaterial(world::Material::GenerateMaterialId("GiCutOutCanopy"), white, textures);
        addModel(91, quadRawAt(glm::vec2(-2.0f), glm::vec2(2.0f), 0.0f, "GiCutOutFloor"));
        addModel(92, quadRawAt(glm::vec2(-6.0f), glm::vec2(6.0f), CanopyHeight, "GiCutOutCanopy"));
        switchWorldAndLoadTextures();
        if (HasFatalFailure()) {
            return;
        }
        timeOfDay = std::make_unique<world::TimeOfDay>(context->registry);
        timeOfDay->setSunVec(glm::vec3(-0.3f, 0.2f, 1.0f));
        sceneBounds = Aabb(glm::vec3(-6.0f, -6.0f, 0.0f), glm::vec3(6.0f, 6.0f, CanopyHeight));
        softwareTracer = c.software;
        if (c.software) {
            context->registry.r_rtx.set(0, SignalingMode::Emit);
        }
        makeRenderer();
        renderer->setGlobalIllumination(false);
    }

    // The mean traced light (before the floor's albedo, the GI's ray cache) over `frames` frames on
    // the floor of the quadrants where the signs of x and y agree (`agree`) or differ, |x| and |y|
    // in [0.4, 1.6] (under the middle of the canopy's cells).
    glm::vec3 quadrantsLight(const std::vector<std::vector<glm::vec4>>& frames, bool agree) const
    {
        glm::vec3 sum(0.0f);
        int count = 0;
        for (const std::vector<glm::vec4>& light : frames) {
            for (uint32_t row = 0; row < FrameSize.y; ++row) {
                for (uint32_t column = 0; column < FrameSize.x; ++column) {
                    const glm::vec2 p = (glm::vec2(column, row) + 0.5f) / glm::vec2(FrameSize) * 4.0f - 2.0f;
                    const glm::vec2 a = glm::abs(p);
                    if (a.x >= 0.4f && a.x <= 1.6f && a.y >= 0.4f && a.y <= 1.6f
                        && ((p.x > 0.0f) == (p.y > 0.0f)) == agree && row * FrameSize.x + column < light.size()) {
                        sum += glm::vec3(light[row * FrameSize.x + column]);
                        ++count;
                    }
                }
            }
        }
        return count ? sum / float(count) : sum;
    }

    static float luminance(const glm::vec3& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

    static constexpr float CanopyHeight = 2.5f;
};

INSTANTIATE_TEST_SUITE_P(Canopies, GlobalIlluminationCutOutTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<CutOutCase>& info) { return info.param.name; });

TEST_P(GlobalIlluminationCutOutTest, TheSkysLightReachesTheFloorThroughTheHolesOnly)
{
    const CutOutCase& c = GetParam();
    const std::vector<glm::vec4> light = tracedLight([this] {
        if (GetParam().wholeModels) {
            buildGiOverWholeModels();
        }
    });
    ASSERT_EQ(light.size(), size_t(FrameSize.x * FrameSize.y)) << "global illumination traced";
    const gi::GIBase* gi = renderer->getRenderInstance(0).getGI();
    ASSERT_NE(gi, nullptr);
    // The single frames' rays are few: the light of several.
    std::vector<std::vector<glm::vec4>> frames;
    for (int i = 0; i < 8; ++i) {
        frame();
        frames.push_back(readColours(gi->getDiffuseRayCache()));
    }
    const float underHoles = luminance(quadrantsLight(frames, true));
    const float underCells = luminance(quadrantsLight(frames, false));
    ASSERT_GT(underHoles, 0.0f);
    ASSERT_GT(underCells, 0.0f);
    const auto described = [&] {
        return ::testing::Message() << "under the holes " << underHoles << ", under the solid cells " << underCells;
    };
    if (c.cutOut) {
        EXPECT_GT(underHoles, 1.5f * underCells) << described();
    } else {
        EXPECT_LT(std::abs(underHoles - underCells), 0.1f * underCells) << described();
    }
    EXPECT_EQ(validationErrors(), "");
}

} // namespace gicutouttest
} // namespace vistrel::renderer::rl::testing
