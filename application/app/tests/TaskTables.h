#pragma once

// The two task tables of the plug-in interface as the tests see them, from the link's one list
// (LinkTasks.h): type, and the type text of the payload (empty: none). "Guid" payloads are texts.
// The tests check the list against the glue: each task reaches its same-named operation.

#include <string>
#include <vector>

#include "Include/Shared/Link/LinkTasks.h"

namespace Vistrel::testing {

struct TaskRow {
    std::string type;
    std::string payload;
};

#define VISTREL_TEST_TASK_ROW(interfaceName, method) {#interfaceName "::" #method, ""},
#define VISTREL_TEST_PAYLOAD_TASK_ROW(interfaceName, method, Type, typeText) {#interfaceName "::" #method, typeText},

// Plug-in to application, in the application's registration order.
inline std::vector<TaskRow> const& AcceptedTasks()
{
    static std::vector<TaskRow> const rows = {
        VISTREL_APPLICATION_TASKS(VISTREL_TEST_TASK_ROW, VISTREL_TEST_PAYLOAD_TASK_ROW)};
    return rows;
}

// Application to plug-in, in slot order.
inline std::vector<TaskRow> const& SentTasks()
{
    static std::vector<TaskRow> const rows = {
        VISTREL_PLUGIN_TASKS(VISTREL_TEST_TASK_ROW, VISTREL_TEST_PAYLOAD_TASK_ROW)};
    return rows;
}

#undef VISTREL_TEST_TASK_ROW
#undef VISTREL_TEST_PAYLOAD_TASK_ROW

} // namespace Vistrel::testing
