// The land beyond the model takes the colour of the model's ground: the material covering most of
// the level faces turned up near the foot of the scene.
#include "rl/sky/SceneGroundAlbedo.h"

#include "rl/gi/HitAlbedo.h"
#include "world/materials/MaterialParams.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"

#include <gtest/gtest.h>

#include <glm/mat3x3.hpp>

#include <string>
#include <vector>

namespace vistrel::renderer::rl::testing {

namespace {

world::EntityId materialId(std::uint32_t number)
{
    // Adding 100 keeps the material ids apart from the model and entity ids made with 5 below.
    return world::EntityId(world::EntityIDType::Api, 100 + number, 0);
}

// A square `side` metres wide in x and z at height `y` (y up), its front turned up (or down),
// of material `front` (and `back`, 0 for none).
struct Square {
    float side;
    float y;
    std::uint32_t front;
    bool facingUp = true;
    std::uint32_t back = 0;
};

// Puts all squares into one model of one entity, each with four vertices, six indices and a
// collector of its own. The turn is set on the entity, so vertices and collector bounds stay in
// the model's unturned space.
std::shared_ptr<world::ModelEntity> squares(const std::vector<Square>& list, const glm::mat3& turn = glm::mat3(1.0f))
{
    auto model = std::make_shared<world::ModelData>(world::EntityId(world::EntityIDType::Api, 5, 0));
    for (const Square& square : list) {
        // Both offsets, this one and firstIndex, must be read before the square's own data is
        // appended. The second square starts at vertex 4 and index 6.
        const auto base = static_cast<std::uint32_t>(model->getVertices().size());
        const float h = 0.5f * square.side;
        model->getVertices().insert(model->getVertices().end(),
                                    {glm::vec3(-h, square.y, -h), glm::vec3(h, square.y, -h), glm::vec3(h, square.y, h),
                                     glm::vec3(-h, square.y, h)});
        IndexCollector collector;
        collector.firstIndex = static_cast<std::uint32_t>(model->getIndices().size());
        collector.indexCount = 6;
        collector.front.materialId = materialId(square.front);
        if (square.back != 0) {
            collector.back.materialId = materialId(square.back);
        }
        // Counter-clockwise seen from above (+y) faces up.
        if (square.facingUp) {
            // For h = 1 the edges from the first corner are (0, 0, 2) and (2, 0, 2), whose cross
            // product (0, 4, 0) points up. The other branch swaps the order and so points down.
            model->getIndices().insert(model->getIndices().end(), {base, base + 3, base + 2, base, base + 2, base + 1});
        } else {
            model->getIndices().insert(model->getIndices().end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        collector.bounds = Aabb(glm::vec3(-h, square.y, -h), glm::vec3(h, square.y, h));
        model->getIndexCollectors().push_back(collector);
    }
    auto entity = std::make_shared<world::ModelEntity>(world::EntityId(world::EntityIDType::Api, 5, 1));
    entity->setModelData(model);
    entity->setRotationScale(turn);
    return entity;
}

gi::HitAlbedoTable::Surfaces knownMaterials()
{
    gi::HitAlbedoTable::Surfaces surfaces;
    // Material n has the sRGB grey n / 10 in red, its green full and no blue.
    for (std::uint32_t n = 1; n <= 4; ++n) {
        world::MaterialParams params;
        params.albedoColor = Color(float(n) / 10.0f, 1.0f, 0.0f, 1.0f);
        surfaces[materialId(n)] = gi::HitSurfaceOf(params);
    }
    return surfaces;
}

glm::vec3 albedoOf(std::uint32_t material)
{
    // The expected colour takes the same conversion as the table's entries, which allows an exact
    // comparison. A number outside 1 to 4 throws.
    return gi::HitAlbedoColour(knownMaterials().at(materialId(material)).albedo);
}

} // namespace

TEST(SceneGroundAlbedo, TheLargestLevelMaterialAtTheFootOfTheSceneIsTheGround)
{
    // Areas decide: two squares of 36 make 72 and beat one of 64, while a roof of 1600 loses to a
    // lawn of 900 because it lies 10 higher. A single 25 is too little, though 64 is enough. The
    // 300 details add up to 243 and still give nothing, so each is dropped for its own size. The
    // wall's turn takes the up direction to +z.
    const struct {
        const char* what;
        std::vector<Square> squares;
        glm::mat3 turn;
        std::uint32_t ground; // 0: none
    } cases[] = {
        {"a lawn beside a floor", {{30.0f, 0.0f, 1}, {6.0f, 0.05f, 2}}, glm::mat3(1.0f), 1},
        {"a larger flat roof high above the lawn", {{30.0f, 0.0f, 1}, {40.0f, 10.0f, 2}}, glm::mat3(1.0f), 1},
        {"two lawns of one material outweigh a larger square of another",
         {{6.0f, 0.0f, 3}, {6.0f, 0.1f, 3}, {8.0f, 0.2f, 4}},
         glm::mat3(1.0f),
         3},
        {"a ground drawn face down shows its back's material", {{30.0f, 0.0f, 2, false, 1}}, glm::mat3(1.0f), 1},
        {"face down without a back material is no ground", {{30.0f, 0.0f, 2, false}}, glm::mat3(1.0f), 0},
        {"a ground of an unknown material is not taken", {{30.0f, 0.0f, 9}, {8.0f, 0.0f, 2}}, glm::mat3(1.0f), 2},
        {"a wall is not level",
         {{30.0f, 0.0f, 1}},
         glm::mat3(glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f, -1.0f, 0.0f)),
         0},
        {"too small a ground", {{5.0f, 0.0f, 1}}, glm::mat3(1.0f), 0},
        {"many details too small to be read", std::vector<Square>(300, Square{0.9f, 0.0f, 1}), glm::mat3(1.0f), 0},
    };
    for (const auto& c : cases) {
        const std::optional<glm::vec3> albedo = sky::sceneGroundAlbedo({squares(c.squares, c.turn)}, knownMaterials());
        if (c.ground == 0) {
            // An empty result has no colour to compare, so the case ends here.
            EXPECT_FALSE(albedo.has_value()) << c.what;
            continue;
        }
        ASSERT_TRUE(albedo.has_value()) << c.what;
        EXPECT_EQ(*albedo, albedoOf(c.ground)) << c.what;
    }
    EXPECT_FALSE(sky::sceneGroundAlbedo({}, knownMaterials()).has_value()) << "an empty scene";
    // A null entry in the list must be passed over like an empty scene.
    EXPECT_FALSE(sky::sceneGroundAlbedo({nullptr}, knownMaterials()).has_value()) << "an empty entity";
}

} // namespace vistrel::renderer::rl::testing
