#pragma once

// The system clipboard's text. With an X display (DISPLAY set) the text goes through the
// X CLIPBOARD selection, which the renderer serves from a small background thread while it
// owns it; without a display the clipboard is private to the process.

#include <chrono>
#include <string>

namespace vistrel::system::clipboard {

// Puts the text on the clipboard (replacing what was there). Never throws.
void putString(const std::wstring& text);

// The clipboard's text; empty when it holds none, the owner does not answer within `timeout`,
// or the text is not valid UTF-8. Never throws.
std::wstring getString(std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));

} // namespace vistrel::system::clipboard
