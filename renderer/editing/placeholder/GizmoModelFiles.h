#pragma once

// The gizmo models of the installation: the model files the editing gizmos and the group
// rotation marker take their shapes from (below the model folder), and their writing. The build
// writes them with our own program (`vistrel-make-gizmo-models`) from the shapes of
// GizmoMeshes.h; the renderer only reads them.

#include <filesystem>
#include <memory>
#include <vector>

namespace vistrel::renderer::rl::auxrenderables {
class AuxRenderableData;
}

namespace vistrel::renderer::editing::placeholder {

namespace gizmomodels {
inline constexpr const char* CentralDotAndRing = "Vistrel/Gizmos/central_dot_and_ring.gltf";
inline constexpr const char* TranslateX = "Vistrel/Gizmos/translate_x.gltf";
inline constexpr const char* TranslateY = "Vistrel/Gizmos/translate_y.gltf";
inline constexpr const char* TranslateZ = "Vistrel/Gizmos/translate_z.gltf";
inline constexpr const char* RotateX = "Vistrel/Gizmos/rotate_x.gltf";
inline constexpr const char* RotateY = "Vistrel/Gizmos/rotate_y.gltf";
inline constexpr const char* RotateZ = "Vistrel/Gizmos/rotate_z.gltf";
inline constexpr const char* ScaleX = "Vistrel/Gizmos/scale_x.gltf";
inline constexpr const char* ScaleY = "Vistrel/Gizmos/scale_y.gltf";
inline constexpr const char* ScaleZ = "Vistrel/Gizmos/scale_z.gltf";
inline constexpr const char* GroupRotation = "Vistrel/Gizmos/group_rotation.gltf";
} // namespace gizmomodels

// One model: its file below the model folder and the shape it holds.
struct GizmoModel {
    const char* file;
    std::shared_ptr<rl::auxrenderables::AuxRenderableData> (*make)();
};
// Every gizmo model, in the order of `gizmomodels`.
const std::vector<GizmoModel>& gizmoModels();

// Writes `data` as a self-contained glTF file (its buffer inline): its vertices, normals and
// texture coordinates, and one primitive per index group with a material of its own ("group0",
// "group1", ...), so that it is read back with the same index groups. The folder is made when
// missing; std::runtime_error when the file cannot be written, std::invalid_argument for data
// whose streams differ in length or that has an empty index group.
void writeModelFile(const rl::auxrenderables::AuxRenderableData& data, const std::filesystem::path& file);
// Writes every gizmo model below `modelFolder` (the installation's "Models" folder).
void writeGizmoModelFiles(const std::filesystem::path& modelFolder);

} // namespace vistrel::renderer::editing::placeholder
