/*
 * Turns one loaded shader file into a complete GLSL text per stage. The constructor passes the
 * loaded text to CreateTypeDependentBuffers, which settles the set of stages, from the declared
 * type or by scanning for stage markers, and builds one text for each. All stages of a file share
 * the same loaded text; the macros defined in front of it make the preprocessor pick a different
 * part. The query methods read the resulting map, which stays empty for a binary file.
 */
#include "rhi/shader/ShaderSourceDynamic.h"

#include "foundation/text/StringUtils.h"
#include "rhi/shader/ShaderException.h"

namespace vistrel::renderer::rhi::shader {

namespace detail {

constexpr std::string_view StageTestCutCharacters = " ()\r\n";

// Compares whole tokens instead of searching for a substring, so "_MISS_" is not found in a longer
// name such as "_MISS_COUNT_". The line "#if defined(_VERTEX_)" is cut into "#if", "defined" and
// "_VERTEX_". Neighbouring separators give empty tokens, which cannot equal a marker because a
// marker has at least its two underscores.
bool lineNamesMarker(std::string_view line, std::string_view marker)
{
    size_t start = 0;
    while (start <= line.size()) {
        const size_t end = line.find_first_of(StageTestCutCharacters, start);
        const size_t stop = end == std::string_view::npos ? line.size() : end;
        if (line.substr(start, stop - start) == marker) {
            return true;
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = stop + 1;
    }
    return false;
}

// The type must be a real stage: AUTO has the value 15 and lies outside the 14 entries of the name
// table. VERTEX gives "_VERTEX_".
std::string stageMarker(Type type)
{
    return GetTypeDefineString(TYPE_NAME_MAPPING[static_cast<uint32_t>(type)]);
}

} // namespace detail

std::string GetTypeDefineString(std::string_view name)
{
    return "_" + std::string(name) + "_";
}

std::string GetTypeCheckString(std::string_view name)
{
    return "IS_" + std::string(name);
}

bool BufferHasVersionHeader(std::string_view text)
{
    // A match anywhere counts, even inside a comment or an inactive preprocessor branch.
    return text.find("#version") != std::string_view::npos;
}

ShaderSourceDynamic::ShaderSourceDynamic(const ShaderProgramFileIdentifier& file, const UberParams& params,
                                         uint32_t requestedStages, uint64_t baseId, const glm::ivec3& groupSize,
                                         ShaderLoadFlags flags, GraphicsApiMode mode)
    : ShaderSource(file.path, baseId, flags)
{
    // A binary file gets no stage text, so its declared type is the only record of its stage;
    // ShaderUnit::hasShaderType falls back on that type.
    if (isBinary()) {
        if (file.type == Type::AUTO) {
            throw Exception(ExceptionType::SOURCE_ERROR, "AUTO type not allowed for binary shaders.");
        }
        return;
    }
    CreateTypeDependentBuffers(m_stageTexts, file.path, file.type, requestedStages, getSourceBuffer(), params,
                               groupSize, mode, baseId, flags.isSet(ShaderLoadFlagsBits::eFileNamesInLineDirectives));
}

bool ShaderSourceDynamic::hasType(Type type) const
{
    auto found = m_stageTexts.find(type);
    return found != m_stageTexts.end() && !found->second.empty();
}

const std::string& ShaderSourceDynamic::getBufferByType(Type type) const
{
    return m_stageTexts.at(type);
}

bool ShaderSourceDynamic::hasAnyType() const
{
    for (const auto& [type, text] : m_stageTexts) {
        if (!text.empty()) {
            return true;
        }
    }
    return false;
}

std::string ShaderSourceDynamic::GetVersionLine(GraphicsApiMode mode)
{
    // Every mode other than VULKAN gets 4.30, including the NONE that ShaderUnit passes when it
    // has no error state.
    return mode == GraphicsApiMode::VULKAN ? "#version 460 core" : "#version 430 core";
}

std::string ShaderSourceDynamic::GetZBufferLine()
{
    return "#define REVERSE_Z";
}

std::string ShaderSourceDynamic::GetTypeDefineLine(Type type)
{
    return "#define " + detail::stageMarker(type);
}

std::string ShaderSourceDynamic::GetTypeCheckLine(Type type)
{
    return "#define " + GetTypeCheckString(TYPE_NAME_MAPPING[static_cast<uint32_t>(type)]);
}

std::string ShaderSourceDynamic::GetComputeGroupSizeLines(const glm::ivec3& groupSize)
{
    static constexpr std::string_view axes[] = {"#define COMPUTE_GROUP_SIZE_X ", "#define COMPUTE_GROUP_SIZE_Y ",
                                                "#define COMPUTE_GROUP_SIZE_Z "};
    std::string lines;
    for (int axis = 0; axis < 3; ++axis) {
        // Each axis is judged alone, with -1 meaning not requested: (8, 8, -1) defines the X and Y
        // sizes and leaves the Z macro undefined.
        if (groupSize[axis] != -1) {
            lines += axes[axis];
            lines += std::to_string(groupSize[axis]);
            lines += "\n";
        }
    }
    return lines;
}

bool ShaderSourceDynamic::ContainsShaderType(std::string_view text, Type type)
{
    const std::string marker = detail::stageMarker(type);
    for (std::string_view line : util::LineViews(text)) {
        // The prefix also covers "#ifdef" and "#ifndef", but not "#elif", so a stage named only in
        // an "#elif" line is not seen.
        if (line.substr(0, 3) == "#if" && detail::lineNamesMarker(line, marker)) {
            return true;
        }
    }
    return false;
}

// Collects the requested stages whose markers occur in the text. With requestedStages 0x6, a line
// "#ifdef _VERTEX_" sets 0x2 and a later "#ifdef _FRAGMENT_" sets 0x4; the result 0x6 equals the
// request and the scan ends there.
uint32_t ShaderSourceDynamic::DetermineShaderTypes(std::string_view text, uint32_t requestedStages)
{
    uint32_t found = 0;
    // Keeps bits 0 to 13 (mask 0x3FFF). A higher bit could not be found by the loop below, so
    // found would never equal wanted and the early exit would be lost.
    uint32_t wanted = requestedStages & ((1u << NumStageTypes) - 1);
    for (std::string_view line : util::LineViews(text)) {
        if (found == wanted) {
            break;
        }
        if (line.substr(0, 3) != "#if") {
            continue;
        }
        for (uint32_t stage = 0; stage < NumStageTypes; ++stage) {
            const uint32_t bit = 1u << stage;
            if ((wanted & bit) == 0 || (found & bit) != 0) {
                continue;
            }
            if (detail::lineNamesMarker(line, detail::stageMarker(static_cast<Type>(stage)))) {
                found |= bit;
            }
        }
    }
    return found;
}

std::string ShaderSourceDynamic::CreateTypeDependentBuffer(std::string_view text, const std::filesystem::path& path,
                                                           Type type, const UberParams& params,
                                                           const glm::ivec3& groupSize, GraphicsApiMode mode,
                                                           uint64_t baseId, bool namedLines)
{
    // GLSL wants the version directive ahead of all other code, and the prologue already supplies
    // one, so a second one in the file is refused here.
    if (BufferHasVersionHeader(text)) {
        throw Exception(ExceptionType::SOURCE_ERROR,
                        "BufferGetInsertionPoint(): #version tag in shader file, please remove.");
    }
    std::string result;
    // The extra 512 bytes are room for the prologue, not a limit; a longer macro list just makes
    // the string grow.
    result.reserve(text.size() + 512);
    result += GetVersionLine(mode) + "\n";
    result += params.getPreprocessorCode() + "\n";
    result += GetZBufferLine() + "\n";
    result += GetTypeDefineLine(type) + "\n";
    result += GetTypeCheckLine(type) + "\n";
    if (type == Type::COMPUTE && groupSize != glm::ivec3(-1, -1, -1)) {
        result += GetComputeGroupSizeLines(groupSize);
    }
    if (namedLines) {
        result += "#line 1 \"" + util::convertToUtf8String(path) + "\"\n";
    } else {
        // The number is the file's base in the unit-wide numbering, which
        // ShaderUnit::lookupSourceStringById maps back to a source name.
        result += "#line 1 " + std::to_string(baseId) + "\n";
    }
    result += text;
    return result;
}

void ShaderSourceDynamic::CreateTypeDependentBuffers(std::map<Type, std::string>& stageTexts,
                                                     const std::filesystem::path& path, Type fileType,
                                                     uint32_t requestedStages, std::string_view text,
                                                     const UberParams& params, const glm::ivec3& groupSize,
                                                     GraphicsApiMode mode, uint64_t baseId, bool namedLines)
{
    // A declared type decides alone and ignores requestedStages: FRAGMENT gives 1 << 2 = 0x4. An
    // AUTO file without a matching marker gives 0 and adds no text; no exception is thrown, and
    // ShaderUnit reports the lack of stages.
    const uint32_t stages = fileType == Type::AUTO ? DetermineShaderTypes(text, requestedStages) : stageBit(fileType);
    for (uint32_t stage = 0; stage < NumStageTypes; ++stage) {
        if ((stages & (1u << stage)) != 0) {
            const auto type = static_cast<Type>(stage);
            stageTexts[type] = CreateTypeDependentBuffer(text, path, type, params, groupSize, mode, baseId, namedLines);
        }
    }
}

} // namespace vistrel::renderer::rhi::shader
