#pragma once

// Lenient Base64 (standard alphabet, "=" padding). The strict form with format errors is
// System::Convert.

#include <string>
#include <vector>

namespace Vistrel::Base64 {

// RFC 4648 with padding; no bytes give the empty text.
std::string encode(std::vector<char> const& bytes);
// Decodes up to the end, the first "=" or the first character outside the alphabet (white
// space included), whichever comes first, without error. A last group of two or three
// characters gives one or two bytes; a single leftover character gives none.
std::vector<char> decode(std::string const& text);

} // namespace Vistrel::Base64

namespace Vistrel::detail {

// The Base64 text of the bytes with padding, shared by both encoders.
std::string EncodeBase64(unsigned char const* bytes, std::size_t size);
// The 6-bit value of an alphabet character, or -1.
int Base64Value(char c) noexcept;

} // namespace Vistrel::detail
