#include "rl/gui/kit/Symbol.h"

#include <deque>
#include <mutex>
#include <unordered_map>

namespace Noesis {

namespace {
struct SymbolTable {
    std::mutex mutex;
    std::unordered_map<std::string, uint32_t> ids;
    std::deque<std::string> texts{std::string()};
};

SymbolTable& symbolTable()
{
    static SymbolTable table;
    return table;
}
} // namespace

Symbol Symbol::IdOfStaticString(const char* text)
{
    SymbolTable& table = symbolTable();
    std::lock_guard lock(table.mutex);
    const std::string key(text != nullptr ? text : "");
    if (key.empty()) {
        return Symbol();
    }
    const auto [it, added] = table.ids.try_emplace(key, static_cast<uint32_t>(table.texts.size()));
    if (added) {
        table.texts.push_back(key);
    }
    return Symbol(it->second);
}

const char* Symbol::Str() const
{
    SymbolTable& table = symbolTable();
    std::lock_guard lock(table.mutex);
    return m_id < table.texts.size() ? table.texts[m_id].c_str() : "";
}

std::string IdOf(const char* prefix, const char* typeName)
{
    return std::string(prefix) + "<" + typeName + ">";
}

} // namespace Noesis
