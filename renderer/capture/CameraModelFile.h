#pragma once

// The installation's key-frame camera model, "Vistrel/camera": the camera model
// (`KeyframeRenderable::createCameraModel`) written as a glTF file, "camera.gltf" with its data in
// "camera.bin" beside it, one primitive and one material per index group. The build writes it;
// the video path's drawing reads it back through the auxiliary renderables' model cache.

#include <filesystem>

namespace vistrel::renderer::capture {

// The model's name as the drawing asks for it (a model file below the installation's models).
inline constexpr const char* CAMERA_MODEL = "Vistrel/camera";

// Writes camera.gltf and camera.bin into `folder` (made when missing); std::runtime_error when
// they cannot be written.
void writeCameraModelFile(const std::filesystem::path& folder);

} // namespace vistrel::renderer::capture
