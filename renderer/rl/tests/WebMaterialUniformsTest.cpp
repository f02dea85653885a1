// The per-material uniforms of the web path's model draws: each material's colour and compressed
// type, its surface values, its slots' texture layers (none without a texture or texture arrays)
// and UV transformations, the masked casters' mask; a second material's draws replace the first's.

#include "rl/scene/WebMaterialUniforms.h"

#include "rhi/DrawCall.h"
#include "world/materials/Material.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <memory>
#include <variant>
#include <vector>

namespace vistrel::renderer::rl::testing {
namespace {

template <typename T>
T attached(const rhi::DrawCall& call, const char* name)
{
    const rhi::ResourceEntry* entry = call.attachedResource(name);
    if (entry == nullptr || !std::holds_alternative<T>(entry->value)) {
        ADD_FAILURE() << name << " is not attached as expected";
        return T{};
    }
    return std::get<T>(entry->value);
}

std::shared_ptr<world::Material> makeMaterial(const world::MaterialParams& params, const glm::mat3& maskUv)
{
    auto material = std::make_shared<world::Material>(world::Material::GenerateMaterialId("WebUniforms"));
    material->setParams(params);
    world::MaterialTextureParameter mask(world::TextureSlot::Mask, "mask.png");
    mask.transformation = maskUv;
    material->setTextureParams(mask);
    material->setTextureId(world::TextureSlot::Mask, 7);
    return material;
}

TEST(WebMaterialUniformsTest, EachMaterialsDrawsCarryItsOwnValues)
{
    struct Case {
        const char* name;
        world::MaterialType type;
        bool solidGlass;
        float expectedType;
    };
    const Case cases[] = {{"generic", world::MaterialType::GENERIC, false, 0.0f},
                          {"grass", world::MaterialType::GRASS, false, 1.0f},
                          {"clear coat", world::MaterialType::CLEARCOAT, false, 2.0f},
                          {"solid glass", world::MaterialType::GENERIC, true, 255.0f}};
    rhi::DrawCall call;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world::MaterialParams params;
        params.albedoColor = Color(0.2f, 0.4f, 0.6f, 1.0f);
        params.roughness = 0.7f;
        params.metallic = 0.1f;
        params.specular = 0.3f;
        params.imageFade = 0.9f;
        params.materialType = c.type;
        params.isSolidGlass = c.solidGlass;
        params.opacity = c.solidGlass ? 0.5f : 1.0f;
        const glm::mat3 maskUv =
            glm::mat3(glm::vec3(2.0f, 0.0f, 0.0f), glm::vec3(0.0f, 2.0f, 0.0f), glm::vec3(0.25f, 0.5f, 1.0f));
        const auto material = makeMaterial(params, maskUv);
        // The same call takes each material in turn, as the draws of one pass do.
        const int before = call.numResources;
        assignCommonMaterialUniforms(material, nullptr, call);
        if (before != 0) {
            EXPECT_EQ(call.numResources, before) << "a later material replaces the earlier one's uniforms";
        }
        EXPECT_EQ(attached<glm::vec4>(call, "BaseColorType"), glm::vec4(0.2f, 0.4f, 0.6f, c.expectedType));
        EXPECT_EQ(attached<glm::vec4>(call, "RoughnessMetalSpecularImageFade"), glm::vec4(0.7f, 0.1f, 0.3f, 0.9f));
        EXPECT_EQ(attached<glm::uvec4>(call, "TextureSlotIds"), glm::uvec4(0xFFFFFFFFu))
            << "no texture arrays: no layer, even for the mask's texture";
        const std::vector<glm::mat3> transforms = attached<std::vector<glm::mat3>>(call, "TextureTransforms");
        ASSERT_EQ(transforms.size(), 4u);
        EXPECT_EQ(transforms[0], glm::mat3(1.0f));
        EXPECT_EQ(transforms[3], maskUv);
    }
}

TEST(WebMaterialUniformsTest, OnlyMaskedCastersCarryTheirMask)
{
    const glm::mat3 maskUv(glm::vec3(0.5f, 0.0f, 0.0f), glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    const auto material = makeMaterial(world::MaterialParams(), maskUv);
    rhi::DrawCall opaque;
    setMaterialShadowMapUniforms(opaque, material, nullptr, false);
    EXPECT_EQ(opaque.attachedResource("MaskTextureId"), nullptr);
    EXPECT_EQ(opaque.attachedResource("MaskTransformation"), nullptr);
    rhi::DrawCall masked;
    setMaterialShadowMapUniforms(masked, material, nullptr, true);
    EXPECT_EQ(attached<unsigned int>(masked, "MaskTextureId"), 0xFFFFFFFFu);
    EXPECT_EQ(attached<glm::mat3>(masked, "MaskTransformation"), maskUv);
}

} // namespace
} // namespace vistrel::renderer::rl::testing
