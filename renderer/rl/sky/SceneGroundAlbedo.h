#pragma once

// The colour of the model's own ground, for the land the sky shows beyond it: the material that
// covers most of the level faces turned up near the foot of the scene. Where the model's ground
// ends short of the horizon, the land goes on in its colour and fades into the haze, instead of
// showing a band of some other land. On the CPU, once per new scene.

#include "rl/gi/HitAlbedoTable.h"

#include <glm/vec3.hpp>

#include <memory>
#include <optional>
#include <vector>

namespace vistrel::renderer::world {
class ModelEntity;
}

namespace vistrel::renderer::rl::sky {

// Faces whose normal lies within this cosine of straight up count as level.
inline constexpr float LevelFaceCosine = 0.95f;
// Only faces whose middle lies at most this far (metres) above the lowest level face count: a
// flat roof or a floor above the ground is not the ground.
inline constexpr float GroundBand = 3.0f;
// Less level area than this (square metres) of one material is no ground to go on with.
inline constexpr float LeastGroundArea = 50.0f;
// Runs of faces whose box covers less ground than this (square metres) are not read.
inline constexpr float LeastFootprint = 1.0f;

// The material that covers most of the level upward faces in the ground band, of the materials
// whose albedo `surfaces` knows; none when no material covers LeastGroundArea there.
std::optional<world::EntityId> sceneGroundMaterial(const std::vector<std::shared_ptr<world::ModelEntity>>& entities,
                                                   const gi::HitAlbedoTable::Surfaces& surfaces);

// The linear albedo `surfaces` gives the material; none when it does not know it.
std::optional<glm::vec3> groundMaterialAlbedo(const world::EntityId& material,
                                              const gi::HitAlbedoTable::Surfaces& surfaces);

// The linear albedo of the scene's ground material (sceneGroundMaterial); none without one.
std::optional<glm::vec3> sceneGroundAlbedo(const std::vector<std::shared_ptr<world::ModelEntity>>& entities,
                                           const gi::HitAlbedoTable::Surfaces& surfaces);

} // namespace vistrel::renderer::rl::sky
