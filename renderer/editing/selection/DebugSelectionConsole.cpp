/*
 * Connects the debug console commands to the selection handler and the highlighter. A select or
 * highlight command has its words parsed into one SingleSelection, which then replaces the
 * matching list in the handler; clear empties both lists, and fly-to and export go to the
 * highlighter. Parsing ends before the handler is called, so refused words leave the lists as they
 * were. The number helpers index the words directly and rely on ParseSelection having checked the
 * word count first.
 */
#include "editing/selection/DebugSelectionConsole.h"

#include "editing/selection/Highlighter_DebugUi.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <stdexcept>

namespace vistrel::renderer::editing::selection {

namespace {

constexpr const char* Form = "model <ID> <Instance> [index collector], light <ID> <Instance>, meshlet <model ID> "
                             "<meshlet> [triangle] or meshletInstance <ID> <Instance> <meshlet> [triangle]";

// Does not return, so callers go on as if their condition held. The fallback name covers an empty
// word list, where front() would be undefined.
[[noreturn]] void refuse(const std::vector<std::string>& words, const std::string& why)
{
    const std::string command = words.empty() ? std::string("sel_debugSelect") : words.front();
    throw std::invalid_argument(command + ": " + why + "; expected " + Form);
}

// The whole word as a number from 0 to `highest`.
std::uint32_t number(const std::vector<std::string>& words, std::size_t at, unsigned long highest)
{
    // strtoul alone is too lenient: it wraps "-1" round to a huge value, stops quietly at the x of
    // "12x" and reports overflow only through errno, which it never resets. Where unsigned long
    // has 32 bits, 4294967296 comes back as 4294967295, which passes the `highest` test for short
    // ids, so the errno test is needed too.
    const std::string& word = words[at];
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(word.c_str(), &end, 10);
    if (word.empty() || word.front() == '-' || end != word.c_str() + word.size() || errno != 0 || value > highest) {
        refuse(words, "\"" + word + "\" is no number from 0 to " + std::to_string(highest));
    }
    return static_cast<std::uint32_t>(value);
}

// An optional last word: an index collector or a triangle; -1 when it is not given.
int optionalIndex(const std::vector<std::string>& words, std::size_t at)
{
    // The INT_MAX limit keeps the cast from going negative, so a typed number cannot be mistaken
    // for the -1 of a missing word.
    return words.size() > at ? static_cast<int>(number(words, at, INT_MAX)) : -1;
}

constexpr unsigned long ShortIds = 0xFFFFFFFFul;
// Entity ids keep 24 bits of the instance.
constexpr unsigned long Instances = 0xFFFFFFul;

world::EntityId entity(const std::vector<std::string>& words)
{
    return world::EntityId(world::EntityIDType::Api, number(words, 2, ShortIds), number(words, 3, Instances));
}

} // namespace

DebugSelectionConsole::DebugSelectionConsole(CVarRegistry& registry, DebugSelectionHandler& handler,
                                             rl::selection::Highlighter_DebugUi& highlighter, CurrentCamera camera)
    : m_handler(handler)
    , m_highlighter(highlighter)
    , m_camera(std::move(camera))
{
    // The lambdas capture `this` and use the handler and highlighter by reference, so both must
    // outlive the connections made here.
    registry.sel_debugSelect.getTriggeredSignal().create_connection(
        [this](const CVarBase& command) { m_handler.select(ParseSelection(command.getConsoleParams())); },
        obtainSlot());
    registry.sel_debugHighlight.getTriggeredSignal().create_connection(
        [this](const CVarBase& command) { m_handler.highlight(ParseSelection(command.getConsoleParams())); },
        obtainSlot());
    registry.sel_debugClear.getTriggeredSignal().create_connection([this](const CVarBase&) { m_handler.clear(); },
                                                                   obtainSlot());
    // The camera is asked for when the command runs, so the flight starts from the view of that
    // moment.
    registry.sel_debugFlyTo.getTriggeredSignal().create_connection(
        [this](const CVarBase&) { m_highlighter.flyToSelection(m_camera()); }, obtainSlot());
    registry.sel_debugExportMeshlet.getTriggeredSignal().create_connection(
        [this](const CVarBase&) { onExportMeshlets(); }, obtainSlot());
}

DebugSelectionConsole::~DebugSelectionConsole() = default;

SingleSelection DebugSelectionConsole::ParseSelection(const std::vector<std::string>& words)
{
    if (words.size() < 2) {
        refuse(words, "nothing named");
    }
    const std::string& kind = words[1];
    struct Shape {
        const char* kind;
        std::size_t fewest;
        std::size_t most;
    };
    // The counts include the command and the kind, hence the - 2 in the message below: "model"
    // with 4 to 5 words takes 2 to 3 numbers.
    static const Shape Shapes[] = {{"model", 4, 5}, {"light", 4, 4}, {"meshlet", 4, 5}, {"meshletInstance", 5, 6}};
    const Shape* shape = nullptr;
    for (const Shape& candidate : Shapes) {
        if (kind == candidate.kind) {
            shape = &candidate;
        }
    }
    if (shape == nullptr) {
        refuse(words, "\"" + kind + "\" is nothing it draws");
    }
    // This check makes the fixed positions read below valid; only the optional last word is tested
    // again, in optionalIndex.
    if (words.size() < shape->fewest || words.size() > shape->most) {
        refuse(words, "a " + kind + " takes " + std::to_string(shape->fewest - 2) + " to "
                          + std::to_string(shape->most - 2) + " numbers");
    }
    if (kind == "model") {
        return SingleSelection::ModelEntity(entity(words), optionalIndex(words, 4));
    }
    if (kind == "light") {
        return SingleSelection::Light(entity(words));
    }
    if (kind == "meshlet") {
        // A model's meshlets are keyed by its meshlet group: the model's short id, instance 0.
        const world::EntityId group(world::EntityIDType::Meshlet, number(words, 2, ShortIds), 0);
        return SingleSelection::Meshlet(rl::bvh::MeshletId{group, number(words, 3, ShortIds)}, optionalIndex(words, 4));
    }
    // Only meshletInstance is left here, since the table has turned down other kinds. A kind added
    // to the table needs its own branch above.
    const world::EntityId placed(world::EntityIDType::Meshlet, number(words, 2, ShortIds), number(words, 3, Instances));
    rl::bvh::MeshletInstanceId id;
    id.entityId = placed;
    id.meshletIndex = number(words, 4, ShortIds);
    return SingleSelection::MeshletInstance(id, optionalIndex(words, 5));
}

// Goes through the selections, not the highlights, and skips what is not of type Meshlet, meshlet
// instances included. A failed export is logged and the loop carries on with the next one.
void DebugSelectionConsole::onExportMeshlets()
{
    bool any = false;
    for (const SingleSelection& selection : m_handler.getSelections()) {
        if (selection.type != SingleSelection::Type::Meshlet) {
            continue;
        }
        // Set before the export, so a failed write gives its error without the "no meshlet is
        // selected" warning as well.
        any = true;
        if (!m_highlighter.exportMeshletSelectionAsOBJ(selection.meshletId)) {
            PLOG_ERROR << "sel_debugExportMeshlet: meshlet " << selection.meshletId.toFriendlyString()
                       << " was not written (no model holds it, or its file cannot be written)";
        }
    }
    if (!any) {
        PLOG_WARNING << "sel_debugExportMeshlet: no meshlet is selected (sel_debugSelect meshlet <model ID> <meshlet>)";
    }
}

} // namespace vistrel::renderer::editing::selection
