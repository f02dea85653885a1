#pragma once

// Event loops with their nesting rules, over a per-thread loop depth. Exported by the link
// library.

namespace Vistrel {

// Runs the calling thread's loop (the application's on the main thread) until it is told to
// exit; throws Exception "Can't nest event loops." inside another loop function.
int RunEventLoop();

// Processes pending events once without waiting. With withinLoop false it works only outside
// every loop of this family; with true also directly inside the outermost one, without user
// input and socket notifications.
void ProcessEvents(bool withinLoop);
void WaitForEvents(bool withinLoop);

// The calling thread runs one of the loop functions above.
bool InEventLoop() noexcept;

} // namespace Vistrel
