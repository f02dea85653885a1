/*
 * Keeps the macro list of a shader variant and writes it out as preprocessor code or as one
 * descriptive line. Changes by name go through setMacro and removeMacro, and setMacro sorts again
 * after an insertion, so the order in which macros were set does not show in the output. Both
 * output methods follow the stored order, and ShaderUnit hashes the preprocessor code, so that
 * order is part of a variant's identity.
 */
#include "rhi/shader/UberParams.h"

#include <algorithm>
#include <iomanip>
#include <locale>
#include <sstream>

namespace vistrel::renderer::rhi::shader {

UberParams::UberParams(const std::string& name)
    : m_macros{Macro(name, std::string())}
{
}

// Lets a string literal convert to UberParams implicitly; by way of std::string it would take two
// user-defined conversions, which C++ does not chain. The pointer must not be null.
UberParams::UberParams(const char* name)
    : UberParams(std::string(name))
{
}

UberParams::UberParams(const std::vector<Macro>& macros)
    : m_macros(macros)
{
    std::sort(m_macros.begin(), m_macros.end());
}

UberParams::UberParams(const std::vector<std::string>& names)
{
    m_macros.reserve(names.size());
    for (const std::string& name : names) {
        m_macros.emplace_back(name, std::string());
    }
    std::sort(m_macros.begin(), m_macros.end());
}

void UberParams::setMacro(std::string_view name, std::string value)
{
    if (name.empty()) {
        return;
    }
    auto found =
        std::find_if(m_macros.begin(), m_macros.end(), [&](const Macro& macro) { return macro.first == name; });
    if (found != m_macros.end()) {
        // The list is ordered by name first, so with unique names a new value cannot change a
        // macro's position and no sort is needed.
        if (found->second != value) {
            found->second = std::move(value);
        }
        return;
    }
    m_macros.emplace_back(std::string(name), std::move(value));
    std::sort(m_macros.begin(), m_macros.end());
}

void UberParams::setEmptyMacro(std::string_view name, bool defined)
{
    if (defined) {
        // This also clears an existing value: "A=2" becomes plain "A".
        setMacro(name, std::string());
    } else {
        removeMacro(name);
    }
}

void UberParams::removeMacro(std::string_view name)
{
    auto found =
        std::find_if(m_macros.begin(), m_macros.end(), [&](const Macro& macro) { return macro.first == name; });
    if (found != m_macros.end()) {
        m_macros.erase(found);
    }
}

void UberParams::setConstant(std::string_view name, unsigned int value)
{
    // The text carries no "u" suffix, so 4u is written as "4", which GLSL reads as a signed
    // literal.
    setMacro(name, std::to_string(value));
}

void UberParams::setConstant(std::string_view name, int value)
{
    setMacro(name, std::to_string(value));
}

void UberParams::setConstant(std::string_view name, float value)
{
    // What "%f" gives in the classic locale, whatever locale the process has set.
    std::ostringstream stream;
    // Under a locale with a decimal comma, 0.5 would come out as "0,500000", which GLSL does not
    // read as one number.
    stream.imbue(std::locale::classic());
    // Values that agree after rounding to six decimals give the same text and therefore the same
    // variant.
    stream << std::fixed << std::setprecision(6) << static_cast<double>(value);
    setMacro(name, stream.str());
}

std::string UberParams::getPreprocessorCode() const
{
    std::string code;
    for (const Macro& macro : m_macros) {
        // The constructors accept empty names, and a "#define" without a name would not compile.
        if (macro.first.empty()) {
            continue;
        }
        code += "#define ";
        code += macro.first;
        if (!macro.second.empty()) {
            code += ' ';
            code += macro.second;
        }
        code += '\n';
    }
    return code;
}

// For A without value and B with value 2 the line is "A&B=2". Unlike in getPreprocessorCode, a
// macro with an empty name is not skipped.
std::string UberParams::getDescriptiveLine() const
{
    std::string line;
    bool first = true;
    for (const Macro& macro : m_macros) {
        if (!first) {
            line += '&';
        }
        first = false;
        line += macro.first;
        if (!macro.second.empty()) {
            line += '=';
            line += macro.second;
        }
    }
    return line;
}

void UberParams::merge(const UberParams& other)
{
    for (const Macro& macro : other.m_macros) {
        // Going through setMacro keeps the list sorted and ignores empty names; if other holds a
        // name twice, its later value wins.
        setMacro(macro.first, macro.second);
    }
}

UberParams UberParams::merged(const UberParams& other) const
{
    // Works on a copy, so both operands stay unchanged.
    UberParams result(*this);
    result.merge(other);
    return result;
}

} // namespace vistrel::renderer::rhi::shader
