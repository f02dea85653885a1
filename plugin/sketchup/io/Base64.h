#pragma once

// Base64 of the plug-in (standard alphabet, "=" padding), for bytes kept as text in host models.

#include <string>
#include <vector>

namespace Vistrel::Base64 {

// RFC 4648 with padding; no bytes give the empty text.
std::string encode(const std::vector<char>& bytes);
// Decodes up to the end, the first "=" or the first character outside the alphabet, whichever
// comes first, without error; a trailing group of two or three characters gives one or two bytes.
std::vector<char> decode(const std::string& text);

} // namespace Vistrel::Base64
