#pragma once

// Compiles one self-contained GLSL text per stage to SPIR-V through shaderc's C interface.
// The text arrives complete (includes expanded, uber parameters written in as "#define" lines),
// so no include resolver or macro definitions are set. One compiler belongs to each Vulkan
// shader manager, which configures it once when the device is created.
//
// The compile operations are const but share one shaderc compiler and option set: they are
// called from the one thread that builds shader units. SPIR-V compiled before from the same text
// and settings is taken from the SPIR-V folder (SpirvDiskCache::fromEnvironment); the compiler's
// first record written trims the folder to its bound.

#include "vulkan/shader/SpirvDiskCache.h"

#include "rhi/shader/ShaderException.h"
#include "rhi/shader/ShaderType.h"

#include <vulkan/vulkan.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct shaderc_compiler;
struct shaderc_compile_options;

namespace vistrel::renderer::rhi::shader {
class UberParams;
}

namespace vistrel::renderer::vulkan::shader {

// The flavour of SPIR-V asked for.
enum class ShaderTargetEnvironment : uint32_t {
    OpenGL45 = 0,
    Vulkan10 = 1,
    Vulkan11 = 2,
    Vulkan12 = 3,
};

// The SPIR-V version asked for: value v from 1 to 5 is SPIR-V 1.v; everything else 1.0.
enum class ShaderTargetVersion : uint32_t {
    Spirv10 = 0,
    Spirv11 = 1,
    Spirv12 = 2,
    Spirv13 = 3,
    Spirv14 = 4,
    Spirv15 = 5,
};

// A failed compilation: shaderc's message (empty when it gave no result) and the file name.
class CompilerException : public rhi::shader::Exception {
public:
    CompilerException(const std::string& message, std::string fileName)
        : rhi::shader::Exception(rhi::shader::ExceptionType::COMPILE_ERROR, message)
        , m_fileName(std::move(fileName))
    {
    }
    const std::string& fileName() const noexcept { return m_fileName; }

private:
    std::string m_fileName;
};

namespace detail {
// (shaderc target environment, environment version) of an environment value.
std::pair<uint32_t, uint32_t> toShaderTargetEnvironment(ShaderTargetEnvironment environment) noexcept;
uint32_t toShaderSpirvVersion(ShaderTargetVersion version) noexcept;
// shaderc's default shader kind of a Vulkan stage; 0xFFFFFFFF for a stage without one.
uint32_t toShaderKind(vk::ShaderStageFlagBits stage) noexcept;
uint32_t toShaderKind(rhi::shader::Type type) noexcept;
} // namespace detail

class SpirvCompiler {
public:
    struct Module {
        vk::ShaderStageFlagBits stage;
        std::vector<char> code;
    };

    SpirvCompiler();
    SpirvCompiler(const SpirvCompiler&) = delete;
    SpirvCompiler& operator=(const SpirvCompiler&) = delete;
    ~SpirvCompiler();

    // Changing the flag starts from fresh default options: set the target afterwards.
    void setGenerateDebugInfo(bool enable);
    void setTargetEnvironmentAndVersion(ShaderTargetEnvironment environment, ShaderTargetVersion version) const;
    bool generatesDebugInfo() const noexcept { return m_generateDebugInfo; }

    // How many stages this compiler compiled from GLSL and how many it took from the SPIR-V folder.
    struct Counts {
        uint64_t compiled = 0;
        uint64_t fromFolder = 0;
    };
    Counts counts() const noexcept { return m_counts; }
    const SpirvDiskCache& diskCache() const noexcept { return m_diskCache; }

    // The SPIR-V of one stage, cut to whole 32-bit words. Throws CompilerException on a failed
    // compilation, and for a text that holds a NUL character (which would otherwise end the text
    // there and compile only its front).
    std::vector<char> compileGlslSource(const std::string& source, rhi::shader::Type type, std::string_view entryPoint,
                                        const std::filesystem::path& file) const;
    // The same with the stage; registers the module for crash diagnostics when debug information
    // is on.
    Module compileModule(const std::string& source, rhi::shader::Type type, std::string_view entryPoint,
                         const std::filesystem::path& file, const rhi::shader::UberParams& uberParams) const;

private:
    // Everything the SPIR-V of a compilation depends on, the text last. Without debug information
    // the SPIR-V carries no file names: the key leaves out the shader's and those of the text's
    // #line directives, so that the same shaders in another folder (each renderer test copies the
    // shader folder into one of its own) take the same records.
    std::string cacheKey(const std::string& source, uint32_t kind, const std::string& entry,
                         const std::string& fileName) const;

    shaderc_compiler* m_compiler;
    shaderc_compile_options* m_options;
    bool m_generateDebugInfo = false;
    // The target last set on the options; none after fresh options.
    mutable std::optional<std::pair<ShaderTargetEnvironment, ShaderTargetVersion>> m_target;
    SpirvDiskCache m_diskCache = SpirvDiskCache::fromEnvironment();
    mutable Counts m_counts;
    mutable bool m_folderTrimmed = false;
};

} // namespace vistrel::renderer::vulkan::shader
