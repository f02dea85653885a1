// vistrel-make-camera-model: writes the video path's key-frame camera model (camera.gltf and
// camera.bin) into the installation's model folder "Vistrel".

#include "CommandLine.h"
#include "capture/CameraModelFile.h"

#include <string>
#include <vector>

namespace {

int make(const std::vector<std::string>& operands)
{
    vistrel::renderer::capture::writeCameraModelFile(operands[0]);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return vistrel::commandline::CommandLine("vistrel-make-camera-model", "MODEL-FOLDER",
                                             "Writes the key-frame camera model camera.gltf (with camera.bin) into "
                                             "MODEL-FOLDER (created when missing).",
                                             1, 1)
        .execute(argc, argv, make);
}
