// What traced hits know of their surfaces: a material's albedo word (its sRGB colours decoded,
// an albedo texture's mean colour tinted and blended by the image fade, less what its metalness
// reflects; values out of range clamped), and the material table the faces' references name
// (slots kept for good, words following the materials, gone materials unknown).

#include "rl/gi/HitAlbedo.h"
#include "rl/gi/HitAlbedoTable.h"

#include "world/materials/Material.h"
#include "world/materials/MaterialParams.h"

#include <gtest/gtest.h>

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
    }
}

TEST(HitAlbedoTable, SlotsStayWhileTheWordsFollowTheMaterials)
{
    const world::EntityId red = world::Material::GenerateMaterialId("TableRed");
    const world::EntityId green = world::Material::GenerateMaterialId("TableGreen");
    const world::EntityId blue = world::Material::GenerateMaterialId("TableBlue");
    gi::HitAlbedoTable table;
    EXPECT_EQ(table.words(), std::vector<uint32_t>{gi::UnknownHitAlbedo}) << "never empty";
    EXPECT_TRUE(table.references().empty());
    EXPECT_FALSE(table.update({})) << "nothing to take";

    ASSERT_TRUE(table.update({{red, 0xFF0000FFu}, {green, 0xFF00FF00u}}));
    const gi::HitAlbedoTable::Words first = table.references();
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(table.words().size(), 2u);
    for (const auto& [id, reference] : first) {
        ASSERT_GE(reference, 1u);
        EXPECT_EQ(table.words()[reference - 1], id == red ? 0xFF0000FFu : 0xFF00FF00u);
    }
    EXPECT_FALSE(table.update({{green, 0xFF00FF00u}, {red, 0xFF0000FFu}})) << "the same words";

    // Red turns blue-ish, green goes, blue comes: the old references stay, the new one follows.
    ASSERT_TRUE(table.update({{red, 0xFFFF0000u}, {blue, 0xFFFF0000u}}));
    const gi::HitAlbedoTable::Words second = table.references();
    EXPECT_EQ(second.at(red), first.at(red));
    EXPECT_EQ(second.at(green), first.at(green)) << "a gone material keeps its slot";
    EXPECT_EQ(second.at(blue), 3u);
    EXPECT_EQ(table.words()[first.at(red) - 1], 0xFFFF0000u);
    EXPECT_EQ(table.words()[first.at(green) - 1], gi::UnknownHitAlbedo);
    EXPECT_EQ(table.words()[2], 0xFFFF0000u);

    // A material back again takes its old slot.
    ASSERT_TRUE(table.update({{green, 0xFF00FF00u}}));
    EXPECT_EQ(table.references().at(green), first.at(green));
    EXPECT_EQ(table.words()[first.at(green) - 1], 0xFF00FF00u);
    EXPECT_EQ(table.words()[first.at(red) - 1], gi::UnknownHitAlbedo);
}

} // namespace
} // namespace vistrel::renderer::rl::testing
