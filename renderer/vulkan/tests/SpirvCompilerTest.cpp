// GLSL to SPIR-V through shaderc: stages, targets, failures and texts that would be cut short.

#include "vulkan/shader/SpirvCompiler.h"

#include "rhi/shader/UberParams.h"

#include <gtest/gtest.h>

namespace vistrel::renderer::vulkan::testing {
namespace {

using shader::CompilerException;
using shader::ShaderTargetEnvironment;
using shader::ShaderTargetVersion;
using shader::SpirvCompiler;

constexpr const char* VertexShader = R"(#version 450
layout(location = 0) in vec3 position;
void main() { gl_Position = vec4(position, 1.0); }
)";

constexpr const char* ComputeShader = R"(#version 450
layout(local_size_x = 4) in;
layout(std430, binding = 0) buffer Data { float values[]; };
void main() { values[gl_GlobalInvocationID.x] *= 2.0; }
)";

uint32_t firstWord(const std::vector<char>& code)
{
    uint32_t word = 0;
    std::memcpy(&word, code.data(), sizeof(word));
    return word;
}

uint32_t spirvVersion(const std::vector<char>& code)
{
    uint32_t word = 0;
    std::memcpy(&word, code.data() + 4, sizeof(word));
    return word;
}

TEST(SpirvCompiler, CompilesEachStageToWholeWords)
{
    SpirvCompiler compiler;
    compiler.setTargetEnvironmentAndVersion(ShaderTargetEnvironment::Vulkan11, ShaderTargetVersion::Spirv13);
    for (const auto& [text, type] :
         {std::pair{VertexShader, rhi::shader::Type::VERTEX}, std::pair{ComputeShader, rhi::shader::Type::COMPUTE}}) {
        const std::vector<char> code = compiler.compileGlslSource(text, type, "main", "stage.glsl");
        ASSERT_GE(code.size(), 20u);
        EXPECT_EQ(code.size() % 4, 0u);
        EXPECT_EQ(firstWord(code), 0x07230203u) << "the SPIR-V magic number";
        EXPECT_EQ(spirvVersion(code), 0x00010300u);
    }
}

TEST(SpirvCompiler, TheModuleCarriesItsStage)
{
    SpirvCompiler compiler;
    compiler.setTargetEnvironmentAndVersion(ShaderTargetEnvironment::Vulkan11, ShaderTargetVersion::Spirv14);
    const SpirvCompiler::Module module =
        compiler.compileModule(ComputeShader, rhi::shader::Type::COMPUTE, "main", "c.comp", rhi::shader::UberParams());
    EXPECT_EQ(module.stage, vk::ShaderStageFlagBits::eCompute);
    EXPECT_EQ(spirvVersion(module.code), 0x00010400u);
}

TEST(SpirvCompiler, AFailureCarriesShadercsMessageAndTheFileName)
{
    SpirvCompiler compiler;
    try {
        compiler.compileGlslSource("#version 450\nvoid main() { undeclared = 1; }\n", rhi::shader::Type::FRAGMENT,
                                   "main", "broken.frag");
        FAIL() << "the text does not compile";
    } catch (const CompilerException& e) {
        EXPECT_EQ(e.getType(), rhi::shader::ExceptionType::COMPILE_ERROR);
        EXPECT_EQ(e.fileName(), "broken.frag");
        EXPECT_NE(std::string(e.what()).find("broken.frag"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("undeclared"), std::string::npos);
    }
}

TEST(SpirvCompiler, ATextWithANulCharacterIsRefusedRatherThanCutShort)
{
    SpirvCompiler compiler;
    std::string text = ComputeShader;
    text += std::string(1, '\0') + "garbage that would never be compiled";
    EXPECT_THROW(compiler.compileGlslSource(text, rhi::shader::Type::COMPUTE, "main", "nul.comp"), CompilerException);
}

TEST(SpirvCompiler, DebugInformationStartsFromFreshOptions)
{
    SpirvCompiler compiler;
    compiler.setTargetEnvironmentAndVersion(ShaderTargetEnvironment::Vulkan11, ShaderTargetVersion::Spirv13);
    compiler.setGenerateDebugInfo(true);
    EXPECT_TRUE(compiler.generatesDebugInfo());
    const std::vector<char> code =
        compiler.compileGlslSource(ComputeShader, rhi::shader::Type::COMPUTE, "main", "d.comp");
    EXPECT_EQ(spirvVersion(code), 0x00010000u) << "the earlier target went with the old options";
    compiler.setGenerateDebugInfo(true);
    compiler.setTargetEnvironmentAndVersion(ShaderTargetEnvironment::Vulkan11, ShaderTargetVersion::Spirv13);
    EXPECT_EQ(spirvVersion(compiler.compileGlslSource(ComputeShader, rhi::shader::Type::COMPUTE, "main", "d.comp")),
              0x00010300u);
}

TEST(SpirvCompilerTables, TargetsAndKinds)
{
    using shader::detail::toShaderKind;
    using shader::detail::toShaderSpirvVersion;
    using shader::detail::toShaderTargetEnvironment;
    EXPECT_EQ(toShaderTargetEnvironment(ShaderTargetEnvironment::OpenGL45), (std::pair<uint32_t, uint32_t>{1, 450}));
    EXPECT_EQ(toShaderTargetEnvironment(ShaderTargetEnvironment::Vulkan12),
              (std::pair<uint32_t, uint32_t>{0, 0x402000}));
    EXPECT_EQ(toShaderTargetEnvironment(static_cast<ShaderTargetEnvironment>(4)),
              (std::pair<uint32_t, uint32_t>{0, 0}));
    EXPECT_EQ(toShaderSpirvVersion(ShaderTargetVersion::Spirv15), 0x10500u);
    EXPECT_EQ(toShaderSpirvVersion(static_cast<ShaderTargetVersion>(0)), 0x10000u);
    EXPECT_EQ(toShaderSpirvVersion(static_cast<ShaderTargetVersion>(6)), 0x10000u);
    EXPECT_EQ(toShaderKind(vk::ShaderStageFlagBits::eVertex), 7u);
    EXPECT_EQ(toShaderKind(vk::ShaderStageFlagBits::eCompute), 9u);
    EXPECT_EQ(toShaderKind(vk::ShaderStageFlagBits::eRaygenKHR), 20u);
    EXPECT_EQ(toShaderKind(vk::ShaderStageFlagBits::eMeshNV), 29u);
    EXPECT_EQ(toShaderKind(vk::ShaderStageFlagBits::eAll), 0xFFFFFFFFu);
    EXPECT_EQ(toShaderKind(rhi::shader::Type::CALLABLE), 9u) << "callable shaders map to the compute stage first";
}

} // namespace
} // namespace vistrel::renderer::vulkan::testing
