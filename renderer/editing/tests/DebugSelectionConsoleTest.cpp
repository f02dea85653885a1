// The words of the highlight debug drawing's console commands: each form names the selection it
// says (models and lights by the exported interface's ids, meshlets by their model's meshlet
// group), the optional last number defaults to none, and any other shape is refused with the
// command's form in the message.

#include "editing/selection/DebugSelectionConsole.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace vistrel::renderer::editing::selection {
namespace debugselectionconsoletest {

using Words = std::vector<std::string>;
using Type = SingleSelection::Type;
using Kind = SingleSelection::EntityKind;

// Builds the kind of id the model and light rows expect: the same two numbers as typed, under the
// Api type.
world::EntityId api(std::uint32_t id, std::uint32_t instance)
{
    return world::EntityId(world::EntityIDType::Api, id, instance);
}

// Same numbers as api() but under the Meshlet type. An id of the wrong type would not compare
// equal, so the rows also pin which type the parser picks.
world::EntityId meshlets(std::uint32_t id, std::uint32_t instance)
{
    return world::EntityId(world::EntityIDType::Meshlet, id, instance);
}

TEST(DebugSelectionConsole, EachFormNamesItsSelection)
{
    // One row pairs the typed words with the selection they must give. Fields that a row's type
    // does not use hold fillers such as {} or 0.
    struct Case {
        Words words;
        Type type;
        Kind kind;
        world::EntityId entity;
        world::EntityId meshletEntity;
        std::uint32_t meshlet;
        int index;
    };
    // The same position means different things per form: in "meshlet 5 2" the 2 is the meshlet and
    // the instance becomes 0, while "meshletInstance 5 1 2" has instance 1 and meshlet 2. The last
    // row takes the largest accepted instance, 2^24 - 1, and meshlet, 2^32 - 1, and shows that
    // triangle 0 stays distinct from the default -1.
    const Case cases[] = {
        {{"sel_debugSelect", "model", "5", "1"}, Type::Entity, Kind::Model, api(5, 1), {}, 0, -1},
        {{"sel_debugSelect", "model", "5", "1", "3"}, Type::Entity, Kind::Model, api(5, 1), {}, 0, 3},
        {{"sel_debugHighlight", "light", "9", "0"}, Type::Entity, Kind::Light, api(9, 0), {}, 0, -1},
        {{"sel_debugSelect", "meshlet", "5", "2"}, Type::Meshlet, Kind::None, {}, meshlets(5, 0), 2, -1},
        {{"sel_debugSelect", "meshlet", "5", "2", "7"}, Type::Meshlet, Kind::None, {}, meshlets(5, 0), 2, 7},
        {{"sel_debugSelect", "meshletInstance", "5", "1", "2"},
         Type::MeshletInstance,
         Kind::None,
         {},
         meshlets(5, 1),
         2,
         -1},
        {{"sel_debugSelect", "meshletInstance", "5", "16777215", "4294967295", "0"},
         Type::MeshletInstance,
         Kind::None,
         {},
         meshlets(5, 16777215),
         4294967295u,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[1] + " with " + std::to_string(c.words.size()) + " words");
        const SingleSelection selection = DebugSelectionConsole::ParseSelection(c.words);
        EXPECT_EQ(selection.type, c.type);
        EXPECT_EQ(selection.index, c.index);
        // Only the members belonging to the row's type are compared, so the fillers are never
        // read.
        if (c.type == Type::Entity) {
            EXPECT_EQ(selection.kind, c.kind);
            EXPECT_EQ(selection.entityId, c.entity);
        } else if (c.type == Type::Meshlet) {
            EXPECT_EQ(selection.meshletId.entityId, c.meshletEntity);
            EXPECT_EQ(selection.meshletId.meshletIndex, c.meshlet);
        } else {
            EXPECT_EQ(selection.meshletInstanceId.entityId, c.meshletEntity);
            EXPECT_EQ(selection.meshletInstanceId.meshletIndex, c.meshlet);
        }
    }
}

TEST(DebugSelectionConsole, RefusesOtherWordsWithTheCommandsForm)
{
    // Each row starts with the same command because the message check below expects that name. The
    // rows cover a missing or unknown form, too few or too many words, a triangle after a light,
    // and text that is not wholly a number. The last three are each one past a limit: 2^32 for the
    // id, 2^24 for the instance, 2^31 for the triangle.
    const Words refused[] = {
        {"sel_debugSelect"},
        {"sel_debugSelect", "wall", "5", "1"},
        {"sel_debugSelect", "model", "5"},
        {"sel_debugSelect", "model", "5", "1", "2", "3"},
        {"sel_debugSelect", "light", "5", "1", "0"},
        {"sel_debugSelect", "meshletInstance", "5", "1"},
        {"sel_debugSelect", "model", "five", "1"},
        {"sel_debugSelect", "model", "5", "-1"},
        {"sel_debugSelect", "model", "5", "1x"},
        {"sel_debugSelect", "model", "5", ""},
        {"sel_debugSelect", "model", "4294967296", "0"},
        {"sel_debugSelect", "model", "5", "16777216"},
        {"sel_debugSelect", "model", "5", "1", "2147483648"},
    };
    for (const Words& words : refused) {
        std::string line;
        for (const std::string& word : words) {
            line += word + ' ';
        }
        SCOPED_TRACE(line);
        // Caught by hand because the message is inspected too. An exception of another type is not
        // caught here and fails the test.
        try {
            DebugSelectionConsole::ParseSelection(words);
            // Not fatal, so the remaining rows still run.
            ADD_FAILURE() << "taken";
        } catch (const std::invalid_argument& error) {
            const std::string message = error.what();
            // Searching backwards from position 0 can match only at the start, so 0 means the
            // message begins with the command.
            EXPECT_EQ(message.rfind("sel_debugSelect: ", 0), 0u) << message;
            // Expected for every row, whichever form was tried.
            EXPECT_NE(message.find("meshletInstance <ID> <Instance> <meshlet> [triangle]"), std::string::npos)
                << message;
        }
    }
}

} // namespace debugselectionconsoletest
} // namespace vistrel::renderer::editing::selection
