// vistrel-make-gizmo-models: writes the editing gizmos' models and the group rotation marker
// ("Vistrel/Gizmos/*.gltf") into the installation's model folder.

#include "CommandLine.h"
#include "editing/placeholder/GizmoModelFiles.h"

#include <string>
#include <vector>

namespace {

int make(const std::vector<std::string>& operands)
{
    vistrel::renderer::editing::placeholder::writeGizmoModelFiles(operands[0]);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return vistrel::commandline::CommandLine("vistrel-make-gizmo-models", "MODEL-FOLDER",
                                             "Writes the editing gizmos' models Vistrel/Gizmos/*.gltf into "
                                             "MODEL-FOLDER (folders made when missing).",
                                             1, 1)
        .execute(argc, argv, make);
}
