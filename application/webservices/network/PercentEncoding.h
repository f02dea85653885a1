#pragma once

// Text from users or replies placed into a web address: every byte outside the unreserved
// characters (letters, digits, "-", ".", "_", "~") as %XX, so that a value cannot end its query
// item or path segment early ("&", "#", "/", "?") or add one.

#include <string>

namespace Vistrel::Network {

std::string PercentEncoded(std::string const& value);

} // namespace Vistrel::Network
