#pragma once

// Interned names: a symbol is a small number that stands for one text for the life of the
// process, so that property names compare as numbers. Id 0 is the empty symbol.

#include <cstdint>
#include <string>

namespace Noesis {

class Symbol {
public:
    Symbol() noexcept = default;
    explicit Symbol(uint32_t id) noexcept
        : m_id(id)
    {
    }
    // The symbol of the text, made on first use; the text must outlive nothing (it is copied).
    static Symbol IdOfStaticString(const char* text);
    static Symbol IdOf(const std::string& text) { return IdOfStaticString(text.c_str()); }

    uint32_t GetId() const noexcept { return m_id; }
    const char* Str() const;
    bool IsNull() const noexcept { return m_id == 0; }
    bool operator==(const Symbol& other) const noexcept = default;

private:
    uint32_t m_id = 0;
};

// The name of a kit type made of a prefix and a type name, as the enum converters are named.
std::string IdOf(const char* prefix, const char* typeName);

} // namespace Noesis
