/*
 * Converts floats to text and back without consulting the process locale, as long as the "C"
 * locale object can be created.
 */
#include "cvars/CVarText.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <stdexcept>
#include <system_error>

namespace vistrel::renderer::cvartext {

namespace {

// glibc's "C" locale object for strtof_l; created once, kept for the life of the process.
locale_t classicCLocale()
{
    // A null result makes `parseFloatLikeStof` fall back to `strtof`, which follows the current
    // locale.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

std::string formatFixed(float number)
{
    // The longest fixed text of a float is below 50 characters (39 integer digits, 6 decimals).
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), number, std::chars_format::fixed, 6);
    if (result.ec != std::errc()) {
        return "0.000000";
    }
    return std::string(buffer, result.ptr);
}

std::string formatFixedTrimmed(float number)
{
    std::string text = formatFixed(number);
    if (text.find('.') != std::string::npos) {
        // The point stops the search, so zeros before it survive: "60.000000" becomes "60.". Texts
        // without a point, such as "inf", skip this.
        text.erase(text.find_last_not_of('0') + 1);
    }
    return text;
}

float parseFloatLikeStof(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const int savedErrno = errno;
    // `strtof` sets `errno` only on failure, so an old value must be cleared first; it is put back
    // when the conversion reports no error.
    errno = 0;
    const locale_t locale = classicCLocale();
    const float number =
        locale != static_cast<locale_t>(nullptr) ? strtof_l(begin, &end, locale) : std::strtof(begin, &end);
    const int conversionErrno = errno;
    if (conversionErrno == 0) {
        errno = savedErrno;
    }
    if (end == begin) {
        throw std::invalid_argument("stof");
    }
    // Numbers too small count as well as too large ones: "1e-50" throws like "1e50".
    if (conversionErrno == ERANGE) {
        throw std::out_of_range("stof");
    }
    return number;
}

std::string commasToPoints(std::string text)
{
    for (char& c : text) {
        if (c == ',') {
            c = '.';
        }
    }
    return text;
}

std::string shortened(const std::string& text)
{
    constexpr std::size_t maxLength = 120;
    // A text of exactly 120 bytes stays whole; one of 121 becomes 123 with the dots.
    if (text.size() <= maxLength) {
        return text;
    }
    return text.substr(0, maxLength) + "...";
}

} // namespace vistrel::renderer::cvartext
