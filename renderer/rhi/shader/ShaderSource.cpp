#include "rhi/shader/ShaderSource.h"

#include "foundation/filesystem/FileUtils.h"
#include "foundation/text/StringUtils.h"
#include "rhi/shader/Cryptor.h"
#include "rhi/shader/ShaderException.h"

#include <algorithm>
#include <stdexcept>

namespace vistrel::renderer::rhi::shader {

namespace detail {

std::string sourceLoadErrorText(const std::filesystem::path& path)
{
    return "Shader::Source::Source(): Error loading Shader Source File: " + util::Quote(util::convertToUtf8String(path))
           + "\n";
}

std::string quotedSlashedPath(const std::filesystem::path& path)
{
    std::string text = util::convertToUtf8String(path);
    std::replace(text.begin(), text.end(), '\\', '/');
    return "\"" + text + "\"";
}

} // namespace detail

ShaderSource::ShaderSource(const std::filesystem::path& path, uint64_t baseId, ShaderLoadFlags flags)
{
    if (path.extension() == ".spirv") {
        const auto size = static_cast<size_t>(std::filesystem::file_size(path));
        std::vector<char> bytes(size, 0);
        if (size != 0 && !util::filesystem::ReadFromFile(path, size, bytes.data())) {
            throw Exception(ExceptionType::SOURCE_ERROR, detail::sourceLoadErrorText(path));
        }
        m_buffer = std::move(bytes);
        return;
    }
    std::string text;
    LoadParams state(flags, baseId);
    if (!LoadFile(path.lexically_normal(), text, state)) {
        throw Exception(ExceptionType::SOURCE_ERROR, detail::sourceLoadErrorText(path));
    }
    m_buffer = std::move(text);
    m_sourceFiles = std::move(state.files);
}

bool ShaderSource::LoadFile(const std::filesystem::path& path, std::string& text, LoadParams& state)
{
    if (state.level == INCLUDE_MAX_RECURSION_LEVEL) {
        throw std::runtime_error("Shader::Source::LoadFile reached INCLUDE_MAX_RECURSION_LEVEL of "
                                 + std::to_string(INCLUDE_MAX_RECURSION_LEVEL)
                                 + " in file: " + util::Quote(util::convertToUtf8String(path)));
    }
    if (!util::ReadFileToString(text, path)) {
        return false;
    }
    if (Cryptor::IsCrypted(text)) {
        const std::string scrambled = text;
        text.clear();
        Cryptor::Decrypt(scrambled, text);
    }
    if (state.files.empty()) {
        state.files.push_back(path);
    }
    LoadIncludes(path, text, state);
    return true;
}

void ShaderSource::LoadIncludes(const std::filesystem::path& path, std::string& text, LoadParams& state)
{
    static constexpr std::string_view includeMark = "#include ";
    const bool namedLines = state.flags.isSet(ShaderLoadFlagsBits::eFileNamesInLineDirectives);
    const auto sourceIdOf = [&](const std::filesystem::path& file, bool appendWhenAbsent) {
        if (namedLines) {
            return detail::quotedSlashedPath(file);
        }
        auto found = std::find(state.files.begin(), state.files.end(), file);
        const auto index = static_cast<uint64_t>(found - state.files.begin());
        if (found == state.files.end() && appendWhenAbsent) {
            state.files.push_back(file);
        }
        return std::to_string(state.baseId + index);
    };

    const std::vector<std::string_view> lines = util::LineViews(text);
    std::string result;
    result.reserve(text.size());
    const std::string thisId = sourceIdOf(path, false);

    for (size_t lineIndex = 0; lineIndex < lines.size(); ++lineIndex) {
        const std::string_view line = lines[lineIndex];
        if (line.substr(0, includeMark.size()) != includeMark) {
            result.append(line);
            continue;
        }
        std::string_view name = line.substr(includeMark.size() + 1);
        const size_t quote = name.find('"');
        if (quote != std::string_view::npos) {
            name = name.substr(0, quote);
        }
        const std::filesystem::path includedPath =
            (path.parent_path() / std::filesystem::path(name)).lexically_normal();
        const std::string includedId = sourceIdOf(includedPath, true);

        std::string includedText;
        state.level += 1;
        const bool loaded = LoadFile(includedPath, includedText, state);
        state.level -= 1;

        if (loaded) {
            result += "\n#line 1 ";
            result += includedId;
            result += "\n";
            result += includedText;
            result += "\n#line ";
            result += std::to_string(lineIndex + 2);
            result += " ";
            result += thisId;
            result += "\n";
        } else if (state.flags.isSet(ShaderLoadFlagsBits::eIncludeErrorAsConstant)) {
            std::string constantName = includedId;
            std::replace(constantName.begin(), constantName.end(), '\\', '_');
            std::replace(constantName.begin(), constantName.end(), '.', '_');
            result += "const int error = INCLUDE_NOT_FOUND_" + constantName + ";\n";
        } else {
            result += "#error Include file " + util::convertToUtf8String(includedPath) + " could not be loaded\n";
        }
    }
    text = std::move(result);
}

std::string ShaderSource::getSourceName(uint64_t localNumber) const
{
    if (localNumber < m_sourceFiles.size()) {
        return m_sourceFiles[localNumber].string();
    }
    return std::to_string(localNumber);
}

} // namespace vistrel::renderer::rhi::shader
