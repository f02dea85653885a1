// The words that every face of a meshlet instance shares in the tracers' face records: emission,
// the material words of each kind of material, the average albedo and alpha (of textures once
// they have loaded) and the instance's packed maplet word. The scene is the test device's.

#include "SceneWorldTest.h"

#include "rl/bvh/BvhMeshletInstance.h"
#include "rl/gi/GpuMeshletCommonFaceData.h"
#include "rl/gi/maplets/MapletIndex.h"
#include "world/materials/Material.h"
#include "world/materials/MaterialGpuStruct.h"

#include <glm/packing.hpp>

#include <any>
#include <memory>

namespace vistrel::renderer::rl::testing {
namespace {

using gi::GpuMeshletCommonFaceData;

// Fills the shared face record for materials built on the spot and compares it word by word, then
// varies the payload in an instance's slot 1, and last calls the averaging function directly. The
// first two tests go through faceData, which hands updateGpuMeshletCommonFaceData a new material,
// an empty cache and the fixture's scene. The third needs loaded images, so it registers materials
// and models in theWorld, switches, and looks the materials up again through the scene.
class GpuMeshletCommonFaceDataTest : public SceneWorldTest {
protected:
    void SetUp() override
    {
        if (!setUpSceneWorld(false)) {
            return;
        }
    }
    // Without an instance, a local one that was given no payload stands in. Both arms of the
    // conditional are const lvalues of one type, so the caller's instance is passed on by
    // reference, not copied.
    GpuMeshletCommonFaceData faceData(const world::MaterialParams& params,
                                      const bvh::BvhMeshletInstance* instance = nullptr)
    {
        auto material = std::make_shared<world::Material>(world::Material::GenerateMaterialId("FaceData"));
        material->setParams(params);
        GpuMeshletCommonFaceData out;
        // Starts empty in each call, so no entry made for one case can reach the next, although
        // every material here is named FaceData.
        std::unordered_map<int, std::uint32_t> cache;
        const bvh::BvhMeshletInstance plain(std::make_shared<bvh::BvhMeshlet>());
        gi::updateGpuMeshletCommonFaceData(instance ? *instance : plain, material, cache, *scene, out);
        return out;
    }
};

TEST_F(GpuMeshletCommonFaceDataTest, EachKindOfMaterialGetsItsWordsAndFlags)
{
    world::MaterialParams glowing;
    glowing.albedoColor = Color(0.2f, 0.4f, 0.6f);
    // The expected emission is (1, 0, 0): the fourth component, 30.6, does not scale the colour.
    glowing.emissiveColor = Color(1.0f, 0.0f, 0.0f, 30.6f);
    world::MaterialParams glass;
    // 0.5 * 255 = 127.5 rounds up to 0x80 in the top byte of the albedo word; with red in the
    // lowest byte that makes 0x800000FF.
    glass.opacity = 0.5f;
    glass.albedoColor = Color(1.0f, 0.0f, 0.0f);
    // Refraction takes the low byte of the first word (0x80) and specular 1.0 the next (0xFF);
    // fade and type leave the upper two at 0, hence 0x0000FF80.
    glass.indexOfRefraction = 1.25f;
    glass.specular = 1.0f;
    glass.imageFade = 0.0f;
    glass.tintColor = Color(0.0f, 1.0f, 0.0f);
    glass.roughness = 1.0f;
    // Differs from glass in the refraction alone: 5.0 / 2.5 * 255 = 510 does not fit a byte, and
    // the clamp to 0xFF keeps it from spilling into the specular byte above.
    world::MaterialParams dense = glass;
    dense.indexOfRefraction = 5.0f;
    world::MaterialParams water;
    water.materialType = world::MaterialType::WATER;
    world::MaterialParams foliage;
    foliage.materialType = world::MaterialType::FOLIAGE;
    foliage.albedoColor = Color(0.0f, 1.0f, 0.0f);
    // Taken from the packer itself, so the water row checks that this word lands in the albedo
    // field, not how its bits are laid out.
    const std::uint32_t waterWord = world::MaterialGpuStruct::packWaterParams(water.waterParams)[0];
    // Colours are packed with red lowest: 0.2, 0.4, 0.6 become 0x33, 0x66, 0x99 under an opaque
    // 0xFF, so 0xFF996633. The glowing row's first word holds red in its low half and green in its
    // high half (1.0 is 0x3C00 as a half float); blue follows in the second word.
    const struct {
        const char* what;
        world::MaterialParams params;
        glm::vec3 emission;
        std::uint32_t words[2];
        std::uint32_t albedo;
        bool foliage;
        bool water;
    } cases[] = {
        {"an opaque glowing material: its emission, as half floats in its words",
         glowing,
         {1.0f, 0.0f, 0.0f},
         {glm::packHalf2x16(glm::vec2(1.0f, 0.0f)), glm::packHalf2x16(glm::vec2(0.0f))},
         0xFF996633u,
         false,
         false},
        // 1.25 / 2.5 is 127.5 and rounds up; the compressed type of a generic material is 0.
        {"a transparent one: refraction, specular, fade, type; tint and roughness; its opacity as alpha",
         glass,
         {0.0f, 0.0f, 0.0f},
         {0x0000FF80u, 0xFF00FF00u},
         0x800000FFu,
         false,
         false},
        {"a refraction past the largest gives 255",
         dense,
         {0.0f, 0.0f, 0.0f},
         {0x0000FFFFu, 0xFF00FF00u},
         0x800000FFu,
         false,
         false},
        {"water: its packed parameters' first word",
         water,
         {0.0f, 0.0f, 0.0f},
         {0xFFFFFFFFu, 0u},
         waterWord,
         false,
         true},
        {"foliage", foliage, {0.0f, 0.0f, 0.0f}, {0xFFFFFFFFu, 0u}, 0xFF00FF00u, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const GpuMeshletCommonFaceData out = faceData(c.params);
        EXPECT_EQ(glm::vec3(out.emission[0], out.emission[1], out.emission[2]), c.emission);
        EXPECT_EQ(out.materialWords[0], c.words[0]) << std::hex << out.materialWords[0];
        EXPECT_EQ(out.materialWords[1], c.words[1]) << std::hex << out.materialWords[1];
        EXPECT_EQ(out.albedo, c.albedo) << std::hex << out.albedo;
        EXPECT_EQ(out.foliage, c.foliage);
        EXPECT_EQ(out.water, c.water);
        // Slot 1 of this instance was never written, and the word is 0. An instance whose slot 1
        // was assigned an empty std::any is expected to give 0x7F000000 instead, as the next test
        // shows.
        EXPECT_EQ(out.maplet, 0u) << "no maplet payload";
    }
}

// An index keeps its bits and gains the top one: 0x01000005 becomes 0x81000005. The other rows
// share 0x7F000000, whose top bit is clear, so they cannot be taken for an index word.
TEST_F(GpuMeshletCommonFaceDataTest, TheMapletWordPacksTheInstancesPayload)
{
    const struct {
        const char* what;
        std::any payload;
        std::uint32_t word;
    } cases[] = {
        {"a maplet index", std::any(gi::maplets::MapletUserData(gi::maplets::MapletIndex(0x01000005u))), 0x81000005u},
        {"the zero marker", std::any(gi::maplets::MapletUserData(gi::maplets::MarkerZero{})), 0x7F000000u},
        {"nothing decided yet", std::any(gi::maplets::MapletUserData()), 0x7F000000u},
        {"a payload of another type", std::any(7), 0x7F000000u},
        {"an empty payload", std::any(), 0x7F000000u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bvh::BvhMeshletInstance instance(std::make_shared<bvh::BvhMeshlet>());
        // The maplet payload is read from slot 1; a new instance for each row keeps an earlier
        // payload out.
        instance[1] = c.payload;
        EXPECT_EQ(faceData(world::MaterialParams(), &instance).maplet, c.word);
    }
}

// Fade 0.5 mixes the image's (0.5, 0, 0.5) with the green albedo to (0.25, 0.5, 0.25), and the
// tint halves blue to 0.125. Tinting the image before the mix gives the same numbers.
TEST_F(GpuMeshletCommonFaceDataTest, TheAverageAlbedoTakesTheTexturesOnceLoadedAndTheMaskAsAlpha)
{
    // The two-colour image averages (0.5, 0, 0.5); the half mask's red averages 0.5.
    world::MaterialParams params;
    params.albedoColor = Color(0.0f, 1.0f, 0.0f);
    params.imageFade = 0.5f;
    params.tintColor = Color(1.0f, 1.0f, 0.5f);
    theWorld->addMaterial(world::Material::GenerateMaterialId("FaceDataTextured"), params,
                          {world::MaterialTextureParameter(world::TextureSlot::Albedo, writeTwoColourImage(),
                                                           glm::mat3(1.0f), false, 1.0f, 0),
                           world::MaterialTextureParameter(world::TextureSlot::Mask, writeHalfMaskImage(),
                                                           glm::mat3(1.0f), false, 1.0f, 0)});
    // Same parameters but no textures: the fade then has nothing to mix in, and the tint leaves
    // pure green as it is.
    world::MaterialParams plain = params;
    theWorld->addMaterial(world::Material::GenerateMaterialId("FaceDataPlain"), plain, {});
    addModel(81, quadRaw("FaceDataTextured"));
    addModel(82, quadRaw("FaceDataPlain"));
    switchWorldAndLoadTextures();
    // A fatal assertion inside a helper only leaves that helper, so the test has to stop here
    // itself before it uses the scene's textures.
    ASSERT_FALSE(HasFatalFailure());
    const SceneTextureManagementBase* textures = scene->getTextureDataManager().getSceneTextureManagement();
    ASSERT_NE(textures, nullptr);
    const auto& materials = scene->getMaterialDataManager();
    const world::MaterialPtr textured = materials.getMaterial(world::Material::GenerateMaterialId("FaceDataTextured"));
    const world::MaterialPtr untextured = materials.getMaterial(world::Material::GenerateMaterialId("FaceDataPlain"));
    ASSERT_TRUE(textured && untextured);
    const Color mixed = gi::detail::getAverageAlbedoColorAndAlpha(textured, *textures);
    EXPECT_NEAR(mixed.r, 0.25f, 0.01f);
    EXPECT_NEAR(mixed.g, 0.5f, 0.01f);
    EXPECT_NEAR(mixed.b, 0.125f, 0.01f);
    EXPECT_NEAR(mixed.a, 0.5f, 0.01f);
    // No image takes part, so the comparison can be exact where the textured one allows 0.01.
    const Color diffuse = gi::detail::getAverageAlbedoColorAndAlpha(untextured, *textures);
    EXPECT_EQ(glm::vec4(diffuse), glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
}

} // namespace
} // namespace vistrel::renderer::rl::testing
