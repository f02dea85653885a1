#pragma once

// Number texts of the console variables. Every form is independent of the process's locale
// (the application may switch the C locale to one with a decimal comma), so values written
// into files read back the same everywhere.

#include <string>

namespace vistrel::renderer::cvartext {

// Fixed notation with six decimals, as printf's "%f" in the C locale ("1.500000", "-0.000000").
std::string formatFixed(float number);

// `formatFixed` with every trailing "0" removed; the point stays ("60.", "0.15", "0.").
std::string formatFixedTrimmed(float number);

// Reads a float as std::stof does, in the C locale: leading white space, an optional sign, a
// decimal or hexadecimal number, "inf" or "nan"; the rest of the text is ignored. Throws
// std::invalid_argument when the text holds no number at its start and std::out_of_range when
// the number lies outside the float range.
float parseFloatLikeStof(const std::string& text);

// Every "," replaced by "." (console texts may carry a decimal comma).
std::string commasToPoints(std::string text);

// The text itself when it is short, else its first characters followed by "..." (for log lines
// that quote console input of any length).
std::string shortened(const std::string& text);

} // namespace vistrel::renderer::cvartext
