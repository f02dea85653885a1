#pragma once

// A video path editor with the camera and the time of day it moves, for tests without a window:
// the camera is placed (and read back) as a frame would do it. And auxiliary renderables that
// read their models from the build's installation (where the key frames' camera model lies).

#include "capture/VideoPathEditor.h"

#include "rl/auxrenderables/AuxRenderablesManager.h"

#include "control/camera/CameraControl.h"
#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/math/Aabb.h"
#include "foundation/math/MathUtils.h"
#include "world/time/TimeOfDay.h"

#include "TestEnvironment.h"

#include <glm/geometric.hpp>

#include <cstdint>

namespace vistrel::renderer::capture::editor_test_rig {

// The build's installation (read-only side) as the renderer finds it.
inline const FilesystemBase& installedFiles()
{
    static const FilesystemBase files(vistrel::testing::binaryDir() / "lib",
                                      vistrel::testing::runRoot() / "capture-installed-files", 1);
    return files;
}

struct InstalledAuxRenderables : rl::auxrenderables::AuxRenderablesManager {
    InstalledAuxRenderables() { setFileSystem(&installedFiles()); }
};

struct EditorRig {
    EditorRig()
        : camera(
            registry, [] { return uint64_t(0); }, bounds)
        , timeOfDay(registry)
        , editor(registry, camera, timeOfDay)
    {
        camera.update();
    }

    // The main camera at `position`, looking along `lookAt`, from the next frame on (now).
    void placeCamera(const glm::vec3& position, const glm::vec3& lookAt)
    {
        CameraParams params;
        params.setPosition(position.x, position.y, position.z);
        const glm::quat rotation = util::math::QuatFromLookAtUp(glm::normalize(lookAt), util::math::UP);
        params.setOrientationQuat(rotation.w, rotation.x, rotation.y, rotation.z);
        camera.updateCameraParams(params);
        camera.update();
    }
    // The editor's frame, and the camera's after it.
    void frame(bool adopt = true)
    {
        editor.update(adopt);
        camera.update();
    }
    const world::Camera& main() const { return camera.getCurrentMainCamera(); }

    CVarRegistry registry;
    Aabb bounds;
    control::CameraControl camera;
    world::TimeOfDay timeOfDay;
    VideoPathEditor editor;
};

} // namespace vistrel::renderer::capture::editor_test_rig
