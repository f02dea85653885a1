// What traced hits know of their surfaces: a material's albedo word (its sRGB colours decoded,
// an albedo texture's mean colour tinted and blended by the image fade, less what its metalness
// reflects; values out of range clamped), its texel words (the same albedo of the mean's texels)
// its emission and, for glass, its tint and opacity, and the material table the faces'
// references name (slots kept for good, words following the materials, gone materials unknown).

#include "rl/gi/HitAlbedo.h"
#include "rl/gi/HitAlbedoTable.h"

#include "world/materials/Material.h"
#include "world/materials/MaterialGpuStruct.h"
#include "world/materials/MaterialParams.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <optional>

namespace vistrel::renderer::rl::testing {
namespace {

TEST(HitAlbedoWord, TheWordIsTheLinearAlbedoTheDrawnSurfaceShows)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        Color colour;
        float metallic;
        std::optional<glm::vec3> textureMean;
        float imageFade;
        Color tint;
        uint32_t word;
    };
    const Color white(1.0f, 1.0f, 1.0f);
    const Case cases[] = {
        {"white", white, 0.0f, std::nullopt, 1.0f, white, 0xFFFFFFFFu},
        // sRGB 0.5 is 0.214 of the light: 55 of 255, not 128.
        {"mid grey", Color(0.5f, 0.5f, 0.5f), 0.0f, std::nullopt, 1.0f, white, 0xFF373737u},
        {"orange", Color(1.0f, 0.2f, 0.0f), 0.0f, std::nullopt, 1.0f, white, 0xFF0008FFu},
        {"half metal, blue not finite", Color(1.0f, 0.2f, nan), 0.5f, std::nullopt, 1.0f, white, 0xFF000480u},
        // Wholly metal: nothing diffuse.
        {"out of range", Color(2.0f, -1.0f, 0.0f), 3.0f, std::nullopt, 1.0f, white, gi::KnownHitAlbedo},
        // A textured surface shows its texels tinted; the colour shows through as the image fades.
        {"white with a red texture", white, 0.0f, glm::vec3(1.0f, 0.0f, 0.0f), 1.0f, white, 0xFF0000FFu},
        {"blue half faded to a red texture", Color(0.0f, 0.0f, 1.0f), 0.0f, glm::vec3(1.0f, 0.0f, 0.0f), 0.5f, white,
         0xFF800080u},
        {"grey tint", white, 0.0f, glm::vec3(1.0f, 0.5f, 0.0f), 1.0f, Color(0.5f, 0.5f, 0.5f), 0xFF001B37u},
        {"texture mean out of range", white, 0.0f, glm::vec3(2.0f, -1.0f, nan), 1.0f, white, 0xFF0000FFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world::MaterialParams params;
        params.albedoColor = c.colour;
        params.metallic = c.metallic;
        params.imageFade = c.imageFade;
        params.tintColor = c.tint;
        EXPECT_EQ(gi::HitAlbedoWord(params, c.textureMean ? &*c.textureMean : nullptr), c.word);
        // The texel words make the same albedo of texels of the mean's colour (to a step a word).
        const glm::vec3 mean = c.textureMean.value_or(glm::vec3(-1.0f));
        if (mean.r >= 0.0f && mean.g >= 0.0f && mean.b >= 0.0f && mean.r <= 1.0f && mean.g <= 1.0f && mean.b <= 1.0f) {
            const std::array<uint32_t, 2> texel = gi::HitTexelWords(params);
            EXPECT_EQ(texel[0] & gi::KnownHitAlbedo, gi::KnownHitAlbedo);
            const glm::vec3 drawn = gi::HitAlbedoColour(texel[0]) + mean * gi::HitAlbedoColour(texel[1]);
            const glm::vec3 expected = gi::HitAlbedoColour(c.word);
            for (int channel = 0; channel < 3; ++channel) {
                EXPECT_NEAR(drawn[channel], expected[channel], 1.5f / 255.0f) << "channel " << channel;
            }
        }
    }
}

TEST(HitAlbedoWord, AnEmissiveSurfaceEmitsWhatTheEmissivePassDraws)
{
    world::MaterialParams params;
    EXPECT_EQ(gi::HitSurfaceOf(params).emission, (std::array<uint32_t, 2>{0u, 0u})) << "not emissive";
    EXPECT_EQ(gi::HitSurfaceOf(params).albedo, 0xFFFFFFFFu);
    // Red of strength 30.6 emits 1 in red: half 1.0 is 0x3C00; a strength of 61.2 blue emits 2.
    params.emissiveColor = Color(1.0f, 0.0f, 0.0f, 30.6f);
    EXPECT_EQ(gi::HitSurfaceOf(params).emission, (std::array<uint32_t, 2>{0x00003C00u, 0u}));
    params.emissiveColor = Color(0.0f, 0.0f, 1.0f, 61.2f);
    EXPECT_EQ(gi::HitSurfaceOf(params).emission, (std::array<uint32_t, 2>{0u, 0x00004000u}));
}

TEST(HitAlbedoWord, GlassHoldsItsTintAndOpacityAndEverythingElseCovers)
{
    struct Case {
        const char* what;
        float opacity;
        world::MaterialType type;
        Color tint;
        // Whether an albedo image is drawn (its mean known), which the tint then colours.
        bool textured;
        uint32_t word;
    };
    const Case cases[] = {
        {"opaque", 1.0f, world::MaterialType::GENERIC, Color(1.0f, 1.0f, 1.0f), false, 0u},
        {"nearly opaque", 0.96f, world::MaterialType::GENERIC, Color(1.0f, 1.0f, 1.0f), false, 0u},
        // sRGB 0.5 is 55 of 255 in the light.
        {"green glass", 0.5f, world::MaterialType::GENERIC, Color(0.5f, 1.0f, 0.5f), false, 0x8037FF37u},
        // A file's glass: its base colour tints a translucent image; the light through it is clear.
        {"a tinted image's glass", 0.25f, world::MaterialType::GENERIC, Color(0.5f, 1.0f, 0.5f), true, 0x40FFFFFFu},
        // A clear pane still covers a little: its opacity byte is at least 1.
        {"clear", 0.0f, world::MaterialType::GENERIC, Color(1.0f, 1.0f, 1.0f), false, 0x01FFFFFFu},
        {"water", 0.3f, world::MaterialType::WATER, Color(1.0f, 1.0f, 1.0f), false, 0u},
    };
    const glm::vec3 white(1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world::MaterialParams params;
        params.opacity = c.opacity;
        params.materialType = c.type;
        params.tintColor = c.tint;
        EXPECT_EQ(gi::HitTransmissionWord(params, c.textured), c.word);
        EXPECT_EQ(gi::HitSurfaceOf(params, c.textured ? &white : nullptr).transmission, c.word);
        EXPECT_EQ(gi::HitWaterWord(params) != 0u, c.type == world::MaterialType::WATER);
    }
}

TEST(HitAlbedoWord, WaterHoldsTheAbsorptionTheWaterPassReads)
{
    world::MaterialParams params;
    params.materialType = world::MaterialType::WATER;
    params.opacity = 0.3f;
    params.waterParams.waterColor = Color(0.2f, 0.6f, 0.9f);
    const uint32_t record = world::MaterialGpuStruct::packWaterParams(params.waterParams)[0];
    const uint32_t word = gi::HitWaterWord(params);
    EXPECT_EQ(word, (record & 0x00FFFFFFu) | gi::KnownHitAlbedo);
    EXPECT_EQ(gi::HitSurfaceOf(params).water, word);
    // Blue water takes more of the red than of the blue away.
    EXPECT_GT(word & 0xFFu, (word >> 16) & 0xFFu);
    params.materialType = world::MaterialType::GENERIC;
    EXPECT_EQ(gi::HitWaterWord(params), 0u) << "glass of the same opacity";
}

TEST(HitAlbedoTable, SlotsStayWhileTheWordsFollowTheMaterials)
{
    const world::EntityId red = world::Material::GenerateMaterialId("TableRed");
    const world::EntityId green = world::Material::GenerateMaterialId("TableGreen");
    const world::EntityId blue = world::Material::GenerateMaterialId("TableBlue");
    const gi::HitSurface redSurface{0xFF0000FFu, {0x3C00u, 0u}};
    const gi::HitSurface greenSurface{0xFF00FF00u, {0u, 0u}};
    // Blue is textured: its hits take their texels.
    const gi::HitSurface blueSurface{0xFFFF0000u, {0u, 0x3C00u}, {0xFF000010u, 0x00FFFFFFu}};
    // Green is glass: it lets through half of a green tint.
    const gi::HitSurface greenGlass{0xFF00FF00u, {0u, 0u}, {0u, 0u}, 0x8000FF00u};
    constexpr uint32_t Textured = gi::HitAlbedoTable::TexturedReference;
    gi::HitAlbedoTable table;
    const auto slot = [&table](uint32_t reference) {
        const std::vector<uint32_t>& words = table.words();
        const size_t at =
            size_t((reference & ~gi::HitAlbedoTable::TexturedReference) - 1) * gi::HitAlbedoTable::WordsPerSlot;
        return gi::HitSurface{words.at(at),
                              {words.at(at + 1), words.at(at + 2)},
                              {words.at(at + 3), words.at(at + 4)},
                              words.at(at + 5),
                              words.at(at + 6)};
    };
    EXPECT_EQ(table.words(), std::vector<uint32_t>(gi::HitAlbedoTable::WordsPerSlot, 0u)) << "never empty";
    EXPECT_TRUE(table.references().empty());
    EXPECT_FALSE(table.update({})) << "nothing to take";

    ASSERT_TRUE(table.update({{red, redSurface}, {green, greenSurface}}));
    const gi::HitAlbedoTable::References first = table.references();
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(table.words().size(), 2 * gi::HitAlbedoTable::WordsPerSlot);
    EXPECT_EQ(slot(first.at(red)), redSurface);
    EXPECT_EQ(slot(first.at(green)), greenSurface);
    EXPECT_FALSE(table.update({{green, greenSurface}, {red, redSurface}})) << "the same surfaces";

    // Red turns blue, green goes, blue comes: the old references stay, the new one follows.
    ASSERT_TRUE(table.update({{red, blueSurface}, {blue, blueSurface}}));
    const gi::HitAlbedoTable::References second = table.references();
    EXPECT_EQ(second.at(red), first.at(red) | Textured) << "its slot, its texels now counting";
    EXPECT_EQ(first.at(red) & Textured, 0u);
    EXPECT_EQ(second.at(green), first.at(green)) << "a gone material keeps its slot";
    EXPECT_EQ(second.at(blue), 3u | Textured);
    EXPECT_EQ(slot(first.at(red)), blueSurface);
    EXPECT_EQ(slot(first.at(green)), gi::HitSurface{}) << "a gone material is unknown";
    EXPECT_EQ(slot(3), blueSurface);

    // A material back again takes its old slot; turned glass, its slot holds what it lets through,
    // turned water what its water absorbs.
    ASSERT_TRUE(table.update({{green, greenSurface}}));
    EXPECT_EQ(table.references().at(green), first.at(green));
    EXPECT_EQ(slot(first.at(green)), greenSurface);
    ASSERT_TRUE(table.update({{green, greenGlass}}));
    EXPECT_EQ(slot(first.at(green)), greenGlass);
    const gi::HitSurface greenWater{0xFF00FF00u, {0u, 0u}, {0u, 0u}, 0u, 0xFF0A1040u};
    ASSERT_TRUE(table.update({{green, greenWater}}));
    EXPECT_EQ(slot(first.at(green)), greenWater);
    ASSERT_TRUE(table.update({{green, greenSurface}}));
    EXPECT_EQ(slot(first.at(red)), gi::HitSurface{});
    EXPECT_EQ(table.references().at(red), first.at(red)) << "gone: its texels count no more";
}

} // namespace
} // namespace vistrel::renderer::rl::testing
