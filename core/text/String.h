#pragma once

// The system's one text type: UTF-8 bytes in a std::string, with conversions to the types the
// application meets. The non-template members are exported by the link library.

#include <filesystem>
#include <list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class QString;
class QVariant;
class QByteArray;
class QUrl;

namespace Vistrel {

class String : public std::string {
public:
    // A wide copy of a String, one wchar_t per code point, for interfaces that take wide text.
    class WStr {
    public:
        explicit WStr(std::wstring text)
            : m_text(std::move(text))
        {
        }
        operator wchar_t const*() const noexcept { return m_text.c_str(); }
        std::wstring const& str() const noexcept { return m_text; }

    private:
        std::wstring m_text;
    };

    String() = default;
    String(String const&) = default;
    String(String&&) noexcept = default;
    String& operator=(String const&) = default;
    String& operator=(String&&) noexcept = default;

    // A null pointer gives the empty text.
    String(char const* text);
    String(char* text);
    String(std::string const& text);
    String(std::string&& text) noexcept;
    explicit String(std::string_view text);
    // Decimal digits, as std::to_string.
    explicit String(int value);
    // An enumeration that has a text form, a ToString found beside it, gives that text (not
    // its number, which the int form above would give).
    template <class E>
    requires(std::is_enum_v<E>&& requires(E e) { ToString(e); }) explicit String(E value)
        : String(ToString(value))
    {
    }
    // Fixed notation with six decimals, as std::to_string.
    explicit String(float value);
    explicit String(double value);
    // Throws std::range_error when the text holds an invalid code point.
    String(std::wstring const& text);
    // The path's native text.
    String(std::filesystem::path const& path);
    // The text of a JSON string; the empty text for any other kind of value.
    explicit String(nlohmann::json const& value);
    // "<demangled class name>: <what()>".
    String(std::exception const& error);

    // Qt conversions (need the Qt type complete at the call site). A QVariant gives its text,
    // a QUrl its decoded text; a QByteArray stops at its first NUL byte and malformed UTF-8
    // comes back as U+FFFD. Templates, so that no other argument type makes the compiler look
    // at these Qt types.
    template <class Q>
    requires(std::is_same_v<
                 Q, QString> || std::is_same_v<Q, QVariant> || std::is_same_v<Q, QByteArray> || std::is_same_v<Q, QUrl>)
        String(Q const& value)
        : String(FromQt(value))
    {
    }
    operator QString() const;
    operator QVariant() const;
    operator QUrl() const;

    operator char const*() const noexcept { return c_str(); }
    // std::filesystem::path accepts no class derived from std::string directly.
    operator std::filesystem::path() const { return std::filesystem::path(static_cast<std::string const&>(*this)); }
    explicit operator bool() const noexcept { return !empty(); }
    bool operator!() const noexcept { return empty(); }

    // atoi / atof of the text: 0 when it is not a number.
    explicit operator int() const;
    explicit operator float() const;
    explicit operator double() const;
    explicit operator std::wstring() const;

    // Throws std::range_error when the bytes are not valid UTF-8.
    WStr wide() const;

    // ASCII letters only, as the C locale maps them; other bytes stay.
    String toLower() const;
    String toUpper() const;

    // Parts between separators (empty parts kept); an empty text gives no part, an empty
    // separator the whole text. The text ends at its first NUL byte.
    static std::vector<String> Split(String const& text, String const& separator);
    // The items (each up to its first NUL byte) with the separator between neighbours.
    static String Join(std::list<String> const& items, String const& separator);
    static String Join(std::vector<String> const& items, String const& separator);

private:
    static String FromQt(QString const& text);
    static String FromQt(QVariant const& value);
    static String FromQt(QByteArray const& bytes);
    static String FromQt(QUrl const& url);
};

// Same length and equal bytes after C-locale tolower.
bool icompare(std::string const& a, std::string const& b);

} // namespace Vistrel

template <>
struct std::hash<Vistrel::String> : std::hash<std::string> {
};
