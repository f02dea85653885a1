#pragma once

namespace vistrel::link {

// The library's own name, as loaded by the application and the plug-in.
const char* moduleName() noexcept;

} // namespace vistrel::link
