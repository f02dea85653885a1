#pragma once

// A shader source with the complete GLSL text of each stage its file holds: a generated
// prologue (version line, the uber parameters' macros, the depth convention, the stage macros,
// the compute work-group size and a "#line" directive) in front of the loaded text. A
// multi-stage file (stage AUTO) separates its stages with preprocessor tests on the stage
// markers (_VERTEX_ and the like); only "#if..." lines at the first column count.

#include "rhi/GraphicsApiMode.h"
#include "rhi/shader/ShaderProgramIdentifier.h"
#include "rhi/shader/ShaderSource.h"
#include "rhi/shader/UberParams.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace vistrel::renderer::rhi::shader {

class ShaderSourceDynamic : public ShaderSource {
public:
    // Throws shader::Exception (SOURCE_ERROR) for a "#version" line in the file or an AUTO
    // precompiled file, and the load errors of ShaderSource.
    ShaderSourceDynamic(const ShaderProgramFileIdentifier& file, const UberParams& params, uint32_t requestedStages,
                        uint64_t baseId, const glm::ivec3& groupSize, ShaderLoadFlags flags, GraphicsApiMode mode);

    // The stage has a non-empty text.
    bool hasType(Type type) const;
    // Throws std::out_of_range when the stage has no text.
    const std::string& getBufferByType(Type type) const;
    bool hasAnyType() const;
    const std::map<Type, std::string>& getStageTexts() const noexcept { return m_stageTexts; }

    static std::string GetVersionLine(GraphicsApiMode mode);
    static std::string GetZBufferLine();
    static std::string GetTypeDefineLine(Type type);
    static std::string GetTypeCheckLine(Type type);
    static std::string GetComputeGroupSizeLines(const glm::ivec3& groupSize);
    static bool ContainsShaderType(std::string_view text, Type type);
    static uint32_t DetermineShaderTypes(std::string_view text, uint32_t requestedStages);
    static std::string CreateTypeDependentBuffer(std::string_view text, const std::filesystem::path& path, Type type,
                                                 const UberParams& params, const glm::ivec3& groupSize,
                                                 GraphicsApiMode mode, uint64_t baseId, bool namedLines);
    static void CreateTypeDependentBuffers(std::map<Type, std::string>& stageTexts, const std::filesystem::path& path,
                                           Type fileType, uint32_t requestedStages, std::string_view text,
                                           const UberParams& params, const glm::ivec3& groupSize, GraphicsApiMode mode,
                                           uint64_t baseId, bool namedLines);

private:
    std::map<Type, std::string> m_stageTexts;
};

// "_" + name + "_" and "IS_" + name.
std::string GetTypeDefineString(std::string_view name);
std::string GetTypeCheckString(std::string_view name);
bool BufferHasVersionHeader(std::string_view text);

} // namespace vistrel::renderer::rhi::shader
