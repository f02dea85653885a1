#pragma once

// Native window functions that work without Qt (the plug-in lives in the host's process):
// process identifiers, bringing a process's window to the front, finding its window, and a
// native pop-up menu at the mouse. On Linux they talk to the X server (EWMH properties) and
// answer 0 or -1 when there is no display. Call them on the main thread.

#include <cstdint>
#include <functional>
#include <list>
#include <string>

namespace Vistrel::Gui {

struct MenuItem {
    // What PopupMenu returns when the entry is chosen; -1 for none.
    std::int32_t id = -1;
    // An empty text makes the entry a separator line.
    std::string text;
    bool checked = false;
    // Run when the entry is chosen; may be empty.
    std::function<void()> action;

    explicit operator bool() const { return !text.empty(); }
};

std::uint64_t CurrentProcessId();

// Asks the window manager to activate the process's window (0 = this process). Answers the
// process that was active before, so the caller can give the focus back; 0 when the target has
// no window, is already active, or no process is active.
std::uint64_t ActivateProcess(std::uint64_t processId);

// The window of the process's first normal on-screen window, front to back; 0 when none.
int WindowIdFromProcessId(std::uint64_t processId);

// Shows the items at the mouse and returns the chosen entry's id, or -1 when the menu was
// dismissed, the entry's id is -1, or there is no display.
std::int32_t PopupMenu(std::list<MenuItem> const& items);

namespace detail {

// Whether an entry can be chosen at all: a separator cannot, nor an entry with neither an id
// nor an action (shown disabled).
bool IsChoosable(MenuItem const& item);

// The choice of the entry at the index: runs its action and answers its id (-1 for an entry
// that cannot be chosen or an index past the end).
std::int32_t ChooseMenuEntry(std::list<MenuItem> const& items, std::size_t index);

} // namespace detail

} // namespace Vistrel::Gui
