// Area lights shaded by linearly transformed cosines (r_areaLightShading 1) with the tables the
// build fitted: the tables load once through the texture manager; a rectangle above the ground
// lights it by its exact form factor; a glossy ground mirrors the rectangle where the view
// reflects into it, which the nearest-point model (mode 0) never shows; the tiled path shades
// every emitter shape as the deferred path does; the stochastic reference (mode 2) agrees with
// them; a missing table falls back to the nearest point. Validation layer on.

#include "LightPassTestFixture.h"

#include "TestEnvironment.h"

#include "rhi/Texture2D.h"
#include "world/textures/TextureDataManager.h"

#include <glm/gtc/constants.hpp>

#include <filesystem>

namespace vistrel::renderer::rl::testing {
namespace lighttest {

class AreaLightShadingTest : public DeferredLightsTest {
protected:
    void SetUp() override
    {
        DeferredLightsTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        const std::filesystem::path fitted =
            ::vistrel::testing::binaryDir() / "lib" / "SystemData" / "Textures" / "Vistrel" / "Common";
        common = context->filesystem.getDirectory(FileType::Texture, DirType::ReadOnly, true) / "Vistrel" / "Common";
        std::filesystem::create_directories(common);
        for (const char* file : {"ltc_mat64.dds", "ltc_amp64.dds"}) {
            ASSERT_TRUE(std::filesystem::exists(fitted / file)) << "the build fits " << file;
            std::filesystem::copy_file(fitted / file, common / file, std::filesystem::copy_options::overwrite_existing);
        }
        tables = makeTextureManager();
        textures = tables.get();
        context->registry.r_areaLightShading.value = 1;
    }
    void TearDown() override
    {
        textures = nullptr;
        tables.reset();
        DeferredLightsTest::TearDown();
    }

    std::unique_ptr<world::TextureDataManager> makeTextureManager()
    {
        return std::make_unique<world::TextureDataManager>(context->filesystem, context->registry, m_allocator,
                                                           executor(), nullptr, rhi::GpuMode::APPLE);
    }

    // A rectangle of 0.6 x 0.353 m (sides the light record keeps exactly) facing down.
    std::shared_ptr<world::PointLight> addRectangle(const glm::vec3& position)
    {
        auto light = addLight<world::PointLight>(position, 3.0f, 30.0f);
        light->setEmitShape(world::LightShape::Rect, RectSize);
        return light;
    }

    std::vector<glm::vec4> shadeWith(int mode, float roughness, Path path = Path::Deferred)
    {
        context->registry.r_areaLightShading.value = mode;
        context->registry.r_forceRoughness.value = roughness;
        return shade(false, path);
    }

    // The light of the rectangle on a white ground point by its exact form factor, with the
    // world's distance fade and the record's scale of the emitter's radiance.
    static float formFactorLight(const world::Light& light, const glm::vec3& point)
    {
        const glm::mat4 mesh = light.getMeshTransformation(0.0f);
        const glm::vec3 u = glm::normalize(glm::vec3(mesh[1]));
        const glm::vec3 v = glm::normalize(glm::vec3(mesh[2]));
        const glm::vec3 toLight = light.getPosition() - point;
        const glm::vec3 ha = v * (RectSize.x * 0.5f);
        const glm::vec3 hb = u * (RectSize.y * 0.5f);
        const glm::dvec3 corners[4] = {toLight - ha + hb, toLight - ha - hb, toLight + ha - hb, toLight + ha + hb};
        double sum = 0.0;
        for (int i = 0; i < 4; ++i) {
            const glm::dvec3 a = glm::normalize(corners[i]);
            const glm::dvec3 b = glm::normalize(corners[(i + 1) % 4]);
            sum += std::acos(glm::clamp(glm::dot(a, b), -1.0, 1.0)) * glm::normalize(glm::cross(a, b)).z;
        }
        const double formFactor = std::abs(sum) / (2.0 * glm::pi<double>());
        const float r = light.getAdjustedRadiusIfAvailable();
        const float fade = world::Light::smoothDistanceAtt(glm::dot(toLight, toLight), 1.0f / (r * r));
        // The flux of the face towards the point in the light unit, as the light pass gives it:
        // the rectangle sends half of the light's from each face.
        const float flux = 0.5f * light.getIntensity() / world::Light::INTENSITY_UNIT;
        return float(formFactor / (RectSize.x * RectSize.y)) * fade * flux / glm::pi<float>();
    }

    static float at(const std::vector<glm::vec4>& image, const glm::vec2& ground)
    {
        const glm::uvec2 pixel = pixelOf(ground);
        return image[pixel.y * Size.x + pixel.x].r;
    }

    static constexpr glm::vec2 RectSize{51.0f * 3.0f / 255.0f, 30.0f * 3.0f / 255.0f};

    std::filesystem::path common;
    std::unique_ptr<world::TextureDataManager> tables;
};

TEST_F(AreaLightShadingTest, TheTablesLoadOnceAsLinearlyFilteredHalfFloatTextures)
{
    const auto [matrices, amplitudes] = points().ltcData(*tables);
    ASSERT_TRUE(matrices && amplitudes);
    EXPECT_NE(matrices, tables->getErrorTexture());
    EXPECT_NE(amplitudes, tables->getErrorTexture());
    for (const auto& table : {matrices, amplitudes}) {
        EXPECT_EQ(table->getGpuFormat(), rhi::TextureFormat::RGBA_16F);
        EXPECT_EQ(table->getResolution(0), glm::uvec2(64));
        const rhi::SamplerSpecification sampler = table->getSamplingParameters();
        EXPECT_EQ(sampler.minFilter(), rhi::TextureFilter::LINEAR);
        EXPECT_EQ(sampler.magFilter(), rhi::TextureFilter::LINEAR);
        EXPECT_EQ(sampler.wrapS(), rhi::TextureWrapMode::CLAMP_TO_EDGE);
        EXPECT_EQ(sampler.wrapT(), rhi::TextureWrapMode::CLAMP_TO_EDGE);
    }
    const auto again = points().ltcData(*tables);
    EXPECT_EQ(again.first, matrices);
    EXPECT_EQ(again.second, amplitudes);
    EXPECT_EQ(spots().ltcData(*tables).first, matrices) << "the texture manager's cache serves every light type";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(AreaLightShadingTest, ARectangleLightsARoughGroundByItsFormFactor)
{
    const auto light = addRectangle(glm::vec3(0.2f, -0.1f, 0.6f));
    const std::vector<glm::vec4> lit = shadeWith(1, 1.0f);
    ASSERT_EQ(lit.size(), size_t(Size.x * Size.y));
    int litPixels = 0;
    for (uint32_t row = 1; row < Size.y; row += 3) {
        for (uint32_t column = 1; column < Size.x; column += 3) {
            const float expected = formFactorLight(*light, groundPoint(column, row));
            const float actual = lit[row * Size.x + column].r;
            // The rough ground's faint reflection comes on top of the diffuse light.
            EXPECT_GE(actual, 0.99f * expected - 0.002f) << "pixel " << column << ", " << row;
            EXPECT_LE(actual, 1.06f * expected + 0.002f) << "pixel " << column << ", " << row;
            litPixels += expected > 0.05f ? 1 : 0;
        }
    }
    EXPECT_GT(litPixels, 20);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(AreaLightShadingTest, AGlossyGroundMirrorsTheRectangleWhereTheViewReflectsIntoIt)
{
    // The camera at height 2 sees the rectangle at height 0.6 mirrored at x = 0.5 * 2 / 2.6.
    addRectangle(glm::vec3(0.5f, 0.0f, 0.6f));
    const glm::vec2 mirror(0.5f * 2.0f / 2.6f, 0.0f);
    const glm::vec2 aside(-0.6f, 0.6f);

    const std::vector<glm::vec4> glossy = shadeWith(1, 0.2f);
    const std::vector<glm::vec4> rough = shadeWith(1, 1.0f);
    EXPECT_GT(at(glossy, mirror), 1.1f * at(rough, mirror)) << "the highlight";
    EXPECT_LT(at(glossy, aside), 1.02f * at(rough, aside)) << "no highlight away from the mirror point";
    EXPECT_GT(at(rough, aside), 0.01f) << "the light reaches aside";

    const std::vector<glm::vec4> nearestGlossy = shadeWith(0, 0.2f);
    const std::vector<glm::vec4> nearestRough = shadeWith(0, 1.0f);
    EXPECT_EQ(nearestGlossy, nearestRough) << "the nearest-point model has no reflection";
    EXPECT_GT(at(glossy, mirror), 1.1f * at(nearestGlossy, mirror));
    EXPECT_EQ(validationErrors(), "");
}

// The stochastic reference (mode 2) and linearly transformed cosines (mode 1) agree over the
// ground for each emitter shape, on a rough and on a glossy ground.
class AreaLightReferenceTest : public AreaLightShadingTest, public ::testing::WithParamInterface<world::LightShape> {};

TEST_P(AreaLightReferenceTest, TheStochasticReferenceAgreesWithLinearlyTransformedCosines)
{
    const glm::vec2 dimensions = GetParam() == world::LightShape::Line ? glm::vec2(1.2f, 0.0f) : glm::vec2(0.6f);
    addLight<world::PointLight>(glm::vec3(0.3f, 0.1f, 0.5f), 3.0f, 30.0f, glm::normalize(glm::vec3(0.3f, 0.2f, -1.0f)))
        ->setEmitShape(GetParam(), dimensions);
    const auto total = [](const std::vector<glm::vec4>& image) {
        double sum = 0.0;
        for (const glm::vec4& texel : image) {
            sum += texel.r;
        }
        return sum;
    };
    for (const float roughness : {1.0f, 0.5f}) {
        const double transformed = total(shadeWith(1, roughness));
        const double reference = total(shadeWith(2, roughness));
        EXPECT_GT(transformed, 10.0);
        EXPECT_NEAR(reference, transformed, 0.04 * transformed) << "roughness " << roughness;
    }
    // The nearest-point model of a line softens its light within about a metre (it meets the
    // tube's only from afar), so only the rectangle and the disc are compared with it here.
    if (GetParam() != world::LightShape::Line) {
        const double nearest = total(shadeWith(0, 1.0f));
        EXPECT_NEAR(nearest, total(shadeWith(1, 1.0f)), 0.25 * nearest) << "the same light by its nearest point";
    }
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Shapes, AreaLightReferenceTest,
                         ::testing::Values(world::LightShape::Rect, world::LightShape::Disc, world::LightShape::Line),
                         [](const ::testing::TestParamInfo<world::LightShape>& info) {
                             return info.param == world::LightShape::Rect
                                        ? std::string("Rect")
                                        : (info.param == world::LightShape::Disc ? "Disc" : "Line");
                         });

TEST_F(AreaLightShadingTest, TheTiledPathShadesEveryEmitterShapeAsTheDeferredPath)
{
    addRectangle(glm::vec3(0.5f, 0.0f, 0.6f));
    addLight<world::PointLight>(glm::vec3(-0.8f, 0.8f, 0.5f), 2.0f, 20.0f, glm::normalize(glm::vec3(0.6f, 0.3f, -1.0f)))
        ->setEmitShape(world::LightShape::Line, glm::vec2(1.2f, 0.0f));
    addLight<world::HemisphericalLight>(glm::vec3(-0.6f, -0.9f, 0.6f), 1.5f, 25.0f)
        ->setEmitShape(world::LightShape::Disc, glm::vec2(0.48f));
    const std::vector<glm::vec4> deferred = shadeWith(1, 0.3f, Path::Deferred);
    const std::vector<glm::vec4> tiledLight = shadeWith(1, 0.3f, Path::Tiled);
    ASSERT_EQ(deferred.size(), tiledLight.size());
    int lit = 0;
    for (size_t i = 0; i < deferred.size(); ++i) {
        EXPECT_NEAR(tiledLight[i].r, deferred[i].r, 0.002f * deferred[i].r + 1e-4f)
            << "pixel " << i % Size.x << ", " << i / Size.x;
        EXPECT_TRUE(std::isfinite(deferred[i].r)) << "pixel " << i % Size.x << ", " << i / Size.x;
        lit += deferred[i].r > 0.01f ? 1 : 0;
    }
    EXPECT_GT(lit, 100);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(AreaLightShadingTest, WithoutTheTablesAreaLightsShadeByTheirNearestPoint)
{
    addRectangle(glm::vec3(0.5f, 0.0f, 0.6f));
    const std::vector<glm::vec4> nearest = shadeWith(0, 0.2f);
    std::filesystem::remove(common / "ltc_mat64.dds");
    const auto withoutMatrices = makeTextureManager();
    textures = withoutMatrices.get();
    EXPECT_EQ(shadeWith(1, 0.2f), nearest);
    textures = nullptr;
    EXPECT_EQ(shadeWith(1, 0.2f), nearest) << "no texture manager";
    EXPECT_EQ(validationErrors(), "");
}

} // namespace lighttest
} // namespace vistrel::renderer::rl::testing
