#pragma once

// The developer's console commands of the highlight debug drawing:
//   sel_debugSelect <what>      replaces what is drawn as selected
//   sel_debugHighlight <what>   replaces what is drawn as highlighted
//   sel_debugClear              empties both
//   sel_debugFlyTo              flies the view to where it sees the whole selection
//   sel_debugExportMeshlet      writes each selected meshlet as an OBJ file
// where <what> is one of
//   model <ID> <Instance> [index collector]
//   light <ID> <Instance>
//   meshlet <model ID> <meshlet> [triangle]
//   meshletInstance <ID> <Instance> <meshlet> [triangle]
// with the IDs of the exported interface. Words of another shape change nothing and throw
// std::invalid_argument naming the command's form (the console reports it as an error).
// Render thread, as the console runs there.

#include "editing/selection/DebugSelectionHandler.h"

#include "foundation/signals/SignalContainer.h"

#include <functional>
#include <string>
#include <vector>

namespace vistrel::renderer {
class CVarRegistry;
}
namespace vistrel::renderer::world {
class Camera;
}
namespace vistrel::renderer::rl::selection {
class Highlighter_DebugUi;
}

namespace vistrel::renderer::editing::selection {

class DebugSelectionConsole : private SignalContainer {
public:
    using CurrentCamera = std::function<const world::Camera&()>;

    DebugSelectionConsole(CVarRegistry& registry, DebugSelectionHandler& handler,
                          rl::selection::Highlighter_DebugUi& highlighter, CurrentCamera camera);
    ~DebugSelectionConsole() override;

    // The selection the console's words name (words[0] is the command itself).
    static SingleSelection ParseSelection(const std::vector<std::string>& words);

private:
    void onExportMeshlets();

    DebugSelectionHandler& m_handler;
    rl::selection::Highlighter_DebugUi& m_highlighter;
    CurrentCamera m_camera;
};

} // namespace vistrel::renderer::editing::selection
