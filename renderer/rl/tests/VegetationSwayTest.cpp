// Animated vegetation sways with the wind where every pass draws it: a 1 x 1 leaf whose vertex
// colours free its top edge and root its bottom edge leans along the wind in the G-buffer (depth
// pre-pass and geometry pass agree, or nothing would be written) and in the sun's shadow map,
// its top moving, its root staying; without wind it stands still. Validation layer on.

#include "SceneWorldTest.h"

#include "rl/shadows/ShadowGeneratorDirectional.h"

#include "foundation/math/Aabb.h"

#include <cmath>

namespace vistrel::renderer::rl::testing {
namespace vegetationswaytest {

constexpr glm::uvec2 Size{16, 16};
constexpr uint32_t MapSize = 32;

// Per row of a `width`-wide image, the mean column of the covered texels (negative for none).
std::vector<float> rowCentres(const std::vector<bool>& covered, uint32_t width)
{
    std::vector<float> centres;
    for (size_t row = 0; row * width < covered.size(); ++row) {
        float sum = 0.0f;
        int count = 0;
        for (uint32_t x = 0; x < width; ++x) {
            if (covered[row * width + x]) {
                sum += float(x);
                ++count;
            }
        }
        centres.push_back(count > 0 ? sum / float(count) : -1.0f);
    }
    return centres;
}

// How far the covered rows moved between the still and the windy image: the largest and the
// smallest move of the rows covered in both (the top and the root of the leaf).
std::pair<float, float> rowMoves(const std::vector<float>& still, const std::vector<float>& windy)
{
    float largest = 0.0f;
    float smallest = 1e9f;
    for (size_t row = 0; row < still.size(); ++row) {
        if (still[row] < 0.0f || windy[row] < 0.0f) {
            continue;
        }
        const float move = std::abs(windy[row] - still[row]);
        largest = std::max(largest, move);
        smallest = std::min(smallest, move);
    }
    return {largest, smallest};
}

class VegetationSwayTest : public SceneWorldTest {
protected:
    void SetUp() override
    {
        if (!setUpSceneWorld(false)) {
            return;
        }
        buildWorld();
        makeRenderInstance(Size);
        instance->setCamera(frontCamera(Size), nullptr, 1.0f, 1.0f);
    }

    // The leaf: the 2 x 2 quad quartered, at z = 1.5 (half a metre before the camera, which sees
    // 16 pixels per metre there), its top vertices free to bend and its bottom ones rooted.
    void buildWorld()
    {
        world::MaterialParams green;
        green.albedoColor = Color(0.2f, 0.8f, 0.2f);
        theWorld->addMaterial(world::Material::GenerateMaterialId("SwayLeaf"), green, {});
        world::ModelDataRaw raw = quadRaw("SwayLeaf");
        for (const glm::vec3& position : raw.mesh.positions) {
            raw.mesh.vegetationColors.push_back(glm::u16vec4(position.y > 0.0f ? 65535 : 0, 0, 0, 0));
        }
        const world::EntityId model(world::EntityIDType::Api, 81, 0);
        ASSERT_EQ(theWorld->createModelFromRawData(model, raw), world::WorldResult::OK);
        ASSERT_EQ(theWorld->addModelInstance(world::EntityId(world::EntityIDType::Api, 81, 1), glm::mat3(0.25f),
                                             glm::vec3(0.0f, 0.0f, 1.5f)),
                  world::WorldResult::OK);
        ASSERT_TRUE(switchWorld());
    }

    std::vector<bool> gBufferCoverage()
    {
        GBuffer gBuffer = instance->fillGBuffer();
        std::vector<bool> covered;
        for (const uint32_t word : readWords(gBuffer[GBufferTarget::ALBEDO_MATERIAL])) {
            covered.push_back(word != 0u);
        }
        return covered;
    }

    // The sun straight along -z onto the leaf.
    std::vector<bool> shadowCoverage()
    {
        ShadowGeneratorDirectional generator(executor(), *scene, m_allocator);
        generator.initialize(glm::uvec2(MapSize));
        const Aabb box(glm::vec3(-0.5f, -0.5f, 1.3f), glm::vec3(0.5f, 0.5f, 1.7f));
        EXPECT_TRUE(generator.setLightSource(box, glm::vec3(0.0f, 0.0f, -1.0f), box.getCenter(),
                                             glm::vec3(0.0f, 1.0f, 0.0f), true));
        generator.drawShadowmap(ShadowBias{0.0f, 0.0f, 0.0f});
        std::vector<bool> covered;
        for (const glm::vec4& depth : readColours(generator.getShadowMapTarget())) {
            covered.push_back(depth.r > 0.0f);
        }
        return covered;
    }

    void blow(float strength) { scene->updateWind(glm::vec3(1.0f, 0.0f, 0.0f), strength, 0.0f); }
};

TEST_F(VegetationSwayTest, TheLeafLeansWithTheWindInTheGBufferAndInTheShadowMap)
{
    if (HasFatalFailure()) {
        return;
    }
    const std::vector<float> still = rowCentres(gBufferCoverage(), Size.x);
    const std::vector<float> stillShadow = rowCentres(shadowCoverage(), MapSize);
    ASSERT_GT(std::count_if(still.begin(), still.end(), [](float c) { return c >= 0.0f; }), 4) << "the leaf is seen";

    blow(0.0f);
    EXPECT_EQ(rowCentres(gBufferCoverage(), Size.x), still) << "no wind, no sway";

    // 20 km/h: the tips lean at least 0.1 m, two pixels at 16 pixels per metre.
    blow(20.0f);
    const auto [top, root] = rowMoves(still, rowCentres(gBufferCoverage(), Size.x));
    EXPECT_GT(top, 1.0f) << "the free top leans";
    EXPECT_LT(root, 0.5f) << "the rooted bottom stays";
    const auto [shadowTop, shadowRoot] = rowMoves(stillShadow, rowCentres(shadowCoverage(), MapSize));
    EXPECT_GT(shadowTop, 1.0f) << "the shadow leans with the leaf";
    EXPECT_LT(shadowRoot, 0.75f);
    EXPECT_EQ(validationErrors(), "");
}

} // namespace vegetationswaytest
} // namespace vistrel::renderer::rl::testing
