#pragma once

// One shader program variant: a list of shader files, one set of uber parameters, a requested
// compute work-group size and the stage types the requester allows. The base loads the
// per-stage text of each file, computes the unit's hash, keeps its validity and reports its
// failures to the renderer error state; the graphics-interface unit (Vulkan) derives from it,
// compiles and reflects every stage and fills the reflection results held here.
//
// A unit that cannot be built is still a complete object, returned invalid; the constructor
// never throws for a bad shader. Built on the requesting (render) thread.

#include "rhi/RendererErrorState.h"
#include "rhi/shader/ShaderInterfaceSpecification.h"
#include "rhi/shader/ShaderLoadFlags.h"
#include "rhi/shader/ShaderProgramIdentifier.h"
#include "rhi/shader/ShaderSourceDynamic.h"
#include "rhi/shader/UberParams.h"
#include "rhi/shader/UniformSetSpecification.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vistrel::renderer::rhi::shader {

class ShaderUnit {
public:
    // typeMask has bit (1 << stage) for every stage the requester accepts.
    ShaderUnit(const ShaderFileList& files, const UberParams& params, const glm::ivec3& groupSize, uint32_t typeMask,
               RendererErrorState* errorState, ShaderLoadFlags loadFlags);
    virtual ~ShaderUnit();
    ShaderUnit(const ShaderUnit&) = delete;
    ShaderUnit& operator=(const ShaderUnit&) = delete;

    // Over the case-folded paths, types and entry points of the files (not their shader
    // groups), the stage mask, the parameters' preprocessor code and the group size.
    static uint64_t CalculateHash(const ShaderFileList& files, const UberParams& params, uint32_t typeMask,
                                  const glm::ivec3& groupSize);

    const ShaderFileList& getShaderFiles() const noexcept { return m_files; }
    const std::filesystem::path& getMainFilePath() const { return m_files.front().path; }
    uint64_t getHash() const noexcept { return m_hash; }
    const UberParams& getUberParams() const noexcept { return m_uberParams; }
    const glm::ivec3& getGroupSize() const noexcept { return m_groupSize; }

    bool isValid() const noexcept { return m_valid; }
    // Becoming invalid logs the error state's last error and drops the reflection results.
    void setValid(bool valid);
    // Set by the shader manager to ask for a rebuild at the next request.
    bool isOutdated() const noexcept { return m_outdated; }
    void setOutdated(bool outdated) noexcept { m_outdated = outdated; }

    bool hasShaderType(Type type) const;
    // The stage text of the first source that has the stage; empty when none has.
    std::string getShaderCode(Type type) const;
    // The name of the source file with a unit-wide source number.
    std::string lookupSourceStringById(size_t id) const;
    const std::vector<std::unique_ptr<ShaderSourceDynamic>>& getSources() const noexcept { return m_sources; }

    void setShaderFixedComputeGroupsize(const glm::uvec3& size) { m_fixedGroupSize = size; }
    const std::optional<glm::uvec3>& getShaderFixedComputeGroupsize() const noexcept { return m_fixedGroupSize; }
    void addShaderInput(UniformType type, const std::string& name, uint32_t location, uint64_t count);
    void addShaderOutput(UniformType type, const std::string& name, uint32_t location, uint64_t count);
    void setShaderInputs(ShaderInterfaceSpecification&& inputs) { m_inputs = std::move(inputs); }
    void setShaderOutputs(ShaderInterfaceSpecification&& outputs) { m_outputs = std::move(outputs); }
    const ShaderInterfaceSpecification& getShaderInputs() const noexcept { return m_inputs; }
    const ShaderInterfaceSpecification& getShaderOutputs() const noexcept { return m_outputs; }
    // Sorts the outputs, then the inputs.
    void finalizeShaderReflection();
    const std::vector<std::unique_ptr<UniformSetSpecification>>& getUniformSets() const noexcept
    {
        return m_uniformSets;
    }

    // The first non-null answer of the uniform sets, in order.
    Uniform* lookupUniform(std::string_view name);
    const Uniform* lookupUniform(std::string_view name) const;

    // Records "Shader '<main file name>': <message>" in the error state.
    void setError(RendererErrorState::ErrorStateType type, std::string_view message) const;
    // Records the text in the error state; only logs it without an error state.
    void setErrorRaw(RendererErrorState::ErrorStateType type, std::string_view text) const;

protected:
    ShaderFileList m_files;
    std::vector<std::unique_ptr<ShaderSourceDynamic>> m_sources;
    std::vector<uint64_t> m_baseIds;
    UberParams m_uberParams;
    glm::ivec3 m_groupSize;
    uint64_t m_hash = 0;
    bool m_valid = false;
    bool m_outdated = false;
    RendererErrorState* m_errorState = nullptr;
    std::vector<std::unique_ptr<UniformSetSpecification>> m_uniformSets;
    ShaderInterfaceSpecification m_inputs;
    ShaderInterfaceSpecification m_outputs;
    std::optional<glm::uvec3> m_fixedGroupSize;
};

namespace detail {
// The unit hash with a given text in place of the parameters' preprocessor code.
uint64_t hashShaderKey(const ShaderFileList& files, std::string_view code, uint32_t typeMask,
                       const glm::ivec3& groupSize);
} // namespace detail

} // namespace vistrel::renderer::rhi::shader
