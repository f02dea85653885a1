// The exported members of String and Exception, and the free text functions.
#include "text/String.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <stdexcept>
#include <sstream>

#include <nlohmann/json.hpp>
#include <uuid/uuid.h>

#include "base/Exception.h"
#include "base/TypeName.h"
#include "tasks/MainThread.h"
#include "text/Format.h"
#include "text/StringFunctions.h"

namespace Vistrel {

namespace {

bool IsValidCodePoint(char32_t code) noexcept
{
    return code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}

// One wchar_t per code point to UTF-8; throws std::range_error for an invalid code point.
std::string EncodeUtf8(std::wstring const& text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (wchar_t element : text) {
        auto code = static_cast<char32_t>(element);
        if (!IsValidCodePoint(code)) {
            throw std::range_error("Invalid code point in wide text");
        }
        if (code < 0x80) {
            bytes.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            bytes.push_back(static_cast<char>(0xC0 | (code >> 6)));
            bytes.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            bytes.push_back(static_cast<char>(0xE0 | (code >> 12)));
            bytes.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            bytes.push_back(static_cast<char>(0xF0 | (code >> 18)));
            bytes.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return bytes;
}

// Standard UTF-8 decoding; throws std::range_error for malformed, overlong or out-of-range
// sequences.
std::wstring DecodeUtf8(std::string const& bytes)
{
    std::wstring text;
    text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        char32_t code = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
            minimum = 0x10000;
        } else {
            throw std::range_error("Invalid UTF-8 text");
        }
        if (i + length > bytes.size()) {
            throw std::range_error("Invalid UTF-8 text");
        }
        for (std::size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) {
                throw std::range_error("Invalid UTF-8 text");
            }
            code = (code << 6) | (next & 0x3F);
        }
        if (code < minimum || !IsValidCodePoint(code)) {
            throw std::range_error("Invalid UTF-8 text");
        }
        text.push_back(static_cast<wchar_t>(code));
        i += length;
    }
    return text;
}

char const* UpToFirstNul(std::string const& text)
{
    return text.c_str();
}

} // namespace

String::String(char const* text)
    : std::string(text != nullptr ? text : "")
{
}
String::String(char* text)
    : std::string(text != nullptr ? text : "")
{
}
String::String(std::string const& text)
    : std::string(text)
{
}
String::String(std::string&& text) noexcept
    : std::string(std::move(text))
{
}
String::String(std::string_view text)
    : std::string(text)
{
}
String::String(int value)
    : std::string(std::to_string(value))
{
}
String::String(float value)
    : std::string(std::to_string(value))
{
}
String::String(double value)
    : std::string(std::to_string(value))
{
}
String::String(std::wstring const& text)
    : std::string(EncodeUtf8(text))
{
}
String::String(std::filesystem::path const& path)
    : std::string(path.native())
{
}

String::String(nlohmann::json const& value)
{
    if (value.is_string()) {
        assign(value.get_ref<std::string const&>());
    }
}

String::String(std::exception const& error)
    : String(Format("{}: {}", GetTypeDisplayName(typeid(error)), error.what()))
{
}

String::operator int() const
{
    return std::atoi(c_str());
}

String::operator float() const
{
    return static_cast<float>(std::atof(c_str()));
}

String::operator double() const
{
    return std::atof(c_str());
}

String::operator std::wstring() const
{
    return wide().str();
}

String::WStr String::wide() const
{
    return WStr(DecodeUtf8(*this));
}

String String::toLower() const
{
    String result(*this);
    for (char& c : result) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return result;
}

String String::toUpper() const
{
    String result(*this);
    for (char& c : result) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return result;
}

std::vector<String> String::Split(String const& text, String const& separator)
{
    std::vector<String> parts;
    std::string_view whole(UpToFirstNul(text));
    if (whole.empty()) {
        return parts;
    }
    std::string_view sep(UpToFirstNul(separator));
    if (sep.empty()) {
        parts.emplace_back(whole);
        return parts;
    }
    std::size_t start = 0;
    for (std::size_t at = whole.find(sep); at != std::string_view::npos; at = whole.find(sep, start)) {
        parts.emplace_back(whole.substr(start, at - start));
        start = at + sep.size();
    }
    parts.emplace_back(whole.substr(start));
    return parts;
}

namespace {

template <class Container>
String JoinStringItems(Container const& items, String const& separator)
{
    String result;
    bool first = true;
    for (String const& item : items) {
        if (!first) {
            result += separator;
        }
        first = false;
        result += UpToFirstNul(item);
    }
    return result;
}

} // namespace

String String::Join(std::list<String> const& items, String const& separator)
{
    return JoinStringItems(items, separator);
}

String String::Join(std::vector<String> const& items, String const& separator)
{
    return JoinStringItems(items, separator);
}

bool icompare(std::string const& a, std::string const& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

Exception::Exception(std::exception const& error)
{
    if (auto const* exception = dynamic_cast<Exception const*>(&error)) {
        m_record.type = exception->m_record.type;
        m_record.message = exception->m_record.message;
        return;
    }
    m_record.type = &typeid(error);
    m_record.message = String(error.what());
}

Exception Exception::FromText(String text)
{
    Exception exception("");
    exception.m_record.message = std::move(text);
    return exception;
}

template <>
int Parse<int>(char const* text, int defaultValue)
{
    return (text == nullptr || *text == '\0') ? defaultValue : std::atoi(text);
}

template <>
double Parse<double>(char const* text, double defaultValue)
{
    return (text == nullptr || *text == '\0') ? defaultValue : std::atof(text);
}

template <>
bool Parse<bool>(char const* text, bool defaultValue)
{
    return (text == nullptr || *text == '\0') ? defaultValue : std::atoi(text) != 0;
}

String FormatTime(std::time_t seconds, String const& format, bool local)
{
    std::tm broken{};
    if (local) {
        localtime_r(&seconds, &broken);
    } else {
        gmtime_r(&seconds, &broken);
    }
    char buffer[128] = {};
    if (std::strftime(buffer, sizeof buffer, format.c_str(), &broken) == 0) {
        return String();
    }
    return String(buffer);
}

std::time_t ParseTime(String const& text, String const& format, bool local)
{
    std::tm broken{};
    broken.tm_isdst = 0;
    std::istringstream stream(text);
    stream >> std::get_time(&broken, format.c_str());
    if (stream.fail()) {
        return 0;
    }
    return local ? std::mktime(&broken) : timegm(&broken);
}

String CreateGuid()
{
    uuid_t id;
    uuid_generate(id);
    char text[37] = {};
    uuid_unparse_lower(id, text);
    return String(text);
}

double TimeNow()
{
    auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

} // namespace Vistrel
