#pragma once

// The preprocessor macros that choose one variant of an uber shader. The list stays sorted by
// name and then value (byte-wise), so that equal sets give equal texts, cache keys and hashes.
// A macro with an empty value is defined without a value.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vistrel::renderer::rhi::shader {

class UberParams {
public:
    using Macro = std::pair<std::string, std::string>;

    UberParams() = default;
    // One macro named by the whole text, without value; the text is not parsed.
    UberParams(const std::string& name);
    UberParams(const char* name);
    // Copies and sorts the pairs; duplicate names are kept.
    UberParams(const std::vector<Macro>& macros);
    // One macro without value per name, sorted; duplicate names are kept.
    UberParams(const std::vector<std::string>& names);

    // Defines name with value; an empty name does nothing. An existing macro keeps its place.
    void setMacro(std::string_view name, std::string value);
    void setEmptyMacro(std::string_view name, bool defined);
    // Removes the first macro of that name, if any.
    void removeMacro(std::string_view name);
    void setConstant(std::string_view name, unsigned int value);
    void setConstant(std::string_view name, int value);
    // Fixed notation with six decimals in the classic locale ("%f").
    void setConstant(std::string_view name, float value);

    // One "#define NAME[ VALUE]\n" line per macro with a non-empty name.
    std::string getPreprocessorCode() const;
    // The macros joined with "&", each "NAME" or "NAME=VALUE".
    std::string getDescriptiveLine() const;

    // The macros of other win over macros of the same name here.
    void merge(const UberParams& other);
    UberParams merged(const UberParams& other) const;

    const std::vector<Macro>& getMacros() const noexcept { return m_macros; }
    bool operator==(const UberParams& other) const = default;

private:
    std::vector<Macro> m_macros;
};

} // namespace vistrel::renderer::rhi::shader
