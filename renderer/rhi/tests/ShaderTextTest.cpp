/*
 * Checks the two kinds of work done on loaded shader text. ShaderSourceDynamic finds out which
 * stages a file serves and builds one text per stage, with a prologue of version and macros in
 * front. Cryptor and its helpers turn a text into the protected form, by renaming local
 * identifiers and scrambling the result, and back. The last test joins both halves: it protects
 * shaders, loads them through ShaderSourceDynamic and compiles the stage texts, which shows that
 * renaming leaves the stage tests and built-in names intact.
 */
#include "RhiTestSupport.h"
#include "ShaderTestSupport.h"

#include "rhi/shader/Cryptor.h"
#include "rhi/shader/GlslKeywords.h"
#include "rhi/shader/GlslObfuscation.h"
#include "rhi/shader/ShaderException.h"
#include "rhi/shader/ShaderSourceDynamic.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace rhi_test::shader_text {

using namespace vistrel::renderer::rhi::shader;

// The stages an AUTO file is examined for; a stage outside this mask is not reported even if the
// text tests for it.
const uint32_t VertexFragmentCompute = stageBit(Type::VERTEX) | stageBit(Type::FRAGMENT) | stageBit(Type::COMPUTE);

ShaderProgramFileIdentifier fileOf(const std::filesystem::path& path, Type type = Type::AUTO)
{
    return ShaderProgramFileIdentifier{type, path, "main", NoShaderGroup};
}

// The stages come from the preprocessor tests in the text. Compute is in the mask but not tested
// for, so it gets no text, and asking for that text throws.
TEST(ShaderSourceDynamicTest, AutomaticFilesGetTheStagesTheyTestFor)
{
    const auto folder = scratchFolder();
    writeFile(folder / "both.glsl",
              "#if defined(_VERTEX_)\nvoid main() {}\n#endif\n#ifdef _FRAGMENT_\nvoid main() {}\n#endif\n");
    const ShaderSourceDynamic source(fileOf(folder / "both.glsl"), UberParams(), VertexFragmentCompute, 0,
                                     glm::ivec3(-1), ShaderLoadFlags(), GraphicsApiMode::VULKAN);
    EXPECT_TRUE(source.hasType(Type::VERTEX));
    EXPECT_TRUE(source.hasType(Type::FRAGMENT));
    EXPECT_FALSE(source.hasType(Type::COMPUTE));
    EXPECT_THROW(source.getBufferByType(Type::COMPUTE), std::out_of_range);
}

// The scan cuts a test line into words at blanks and parentheses and compares whole words.
// "_VERTEX_||_FRAGMENT_" without blanks stays one word and matches nothing, while "(_VERTEX_) ||
// defined(_FRAGMENT_)" yields both. #elif, an indented line and a tab after #ifdef do not count,
// but #ifndef does.
TEST(ShaderSourceDynamicTest, OnlyCutTestLinesAtTheFirstColumnCount)
{
    const uint32_t both = stageBit(Type::VERTEX) | stageBit(Type::FRAGMENT);
    EXPECT_EQ(ShaderSourceDynamic::DetermineShaderTypes("#if _VERTEX_||_FRAGMENT_\n", both), 0u);
    EXPECT_EQ(ShaderSourceDynamic::DetermineShaderTypes("#elif defined(_VERTEX_)\n", both), 0u);
    EXPECT_EQ(ShaderSourceDynamic::DetermineShaderTypes(" #ifdef _VERTEX_\n", both), 0u);
    EXPECT_EQ(ShaderSourceDynamic::DetermineShaderTypes("#ifdef\t_VERTEX_\n", both), 0u);
    EXPECT_EQ(ShaderSourceDynamic::DetermineShaderTypes("#if (_VERTEX_) || defined(_FRAGMENT_)\r\n", both), both);
    EXPECT_EQ(ShaderSourceDynamic::DetermineShaderTypes("#ifdef _VERTEX_\n", stageBit(Type::FRAGMENT)), 0u);
    EXPECT_TRUE(ShaderSourceDynamic::ContainsShaderType("#ifndef _COMPUTE_\n", Type::COMPUTE));
}

TEST(ShaderSourceDynamicTest, PrologueInFront)
{
    const auto folder = scratchFolder();
    writeFile(folder / "only.frag", "void main() {}\n");
    const ShaderSourceDynamic source(fileOf(folder / "only.frag", Type::FRAGMENT), UberParams("FLAG"), 0, 3,
                                     glm::ivec3(8, 8, 1), ShaderLoadFlags(), GraphicsApiMode::VULKAN);
    EXPECT_EQ(source.getBufferByType(Type::FRAGMENT),
              "#version 460 core\n#define FLAG\n\n#define REVERSE_Z\n#define _FRAGMENT_\n#define IS_FRAGMENT\n"
              "#line 1 3\nvoid main() {}\n");

    // The graphics API chooses the version line: 460 for VULKAN, 430 for NONE.
    const ShaderSourceDynamic named(fileOf(folder / "only.frag", Type::FRAGMENT), UberParams(), 0, 3, glm::ivec3(-1),
                                    ShaderLoadFlagsBits::eFileNamesInLineDirectives, GraphicsApiMode::NONE);
    EXPECT_NE(named.getBufferByType(Type::FRAGMENT).find("#version 430 core\n"), std::string::npos);
    EXPECT_NE(named.getBufferByType(Type::FRAGMENT).find("#line 1 \"" + (folder / "only.frag").string() + "\"\n"),
              std::string::npos);
}

// A component of -1 means not given and is skipped, so (8, -1, 1) defines X and Z but no Y.
TEST(ShaderSourceDynamicTest, ComputeGroupSizeLines)
{
    EXPECT_EQ(ShaderSourceDynamic::GetComputeGroupSizeLines(glm::ivec3(8, -1, 1)),
              "#define COMPUTE_GROUP_SIZE_X 8\n#define COMPUTE_GROUP_SIZE_Z 1\n");
    EXPECT_EQ(ShaderSourceDynamic::GetComputeGroupSizeLines(glm::ivec3(-1)), "");
    const std::string compute = ShaderSourceDynamic::CreateTypeDependentBuffer(
        "", "x.comp", Type::COMPUTE, UberParams(), glm::ivec3(8, -1, 1), GraphicsApiMode::VULKAN, 0, false);
    EXPECT_NE(compute.find("#define COMPUTE_GROUP_SIZE_X 8\n"), std::string::npos);
    const std::string fragment = ShaderSourceDynamic::CreateTypeDependentBuffer(
        "", "x.frag", Type::FRAGMENT, UberParams(), glm::ivec3(8, -1, 1), GraphicsApiMode::VULKAN, 0, false);
    EXPECT_EQ(fragment.find("COMPUTE_GROUP_SIZE"), std::string::npos);
}

// The prologue brings its own version line, so a second one is refused. The search does not read
// GLSL: a #version inside a comment is refused as well.
TEST(ShaderSourceDynamicTest, RefusesVersionLinesAndAutomaticBinaries)
{
    const auto folder = scratchFolder();
    writeFile(folder / "versioned.frag", "// needs #version 450\nvoid main() {}\n");
    try {
        ShaderSourceDynamic source(fileOf(folder / "versioned.frag", Type::FRAGMENT), UberParams(), 0, 0,
                                   glm::ivec3(-1), ShaderLoadFlags(), GraphicsApiMode::VULKAN);
        FAIL() << "no exception";
    } catch (const Exception& error) {
        EXPECT_EQ(std::string(error.what()), "BufferGetInsertionPoint(): #version tag in shader file, please remove.");
    }
    writeFile(folder / "auto.spirv", "1234");
    try {
        ShaderSourceDynamic source(fileOf(folder / "auto.spirv"), UberParams(), 0, 0, glm::ivec3(-1), ShaderLoadFlags(),
                                   GraphicsApiMode::VULKAN);
        FAIL() << "no exception";
    } catch (const Exception& error) {
        EXPECT_EQ(std::string(error.what()), "AUTO type not allowed for binary shaders.");
    }
    // The stages of an AUTO file are found in its text, which a binary does not have, so its type
    // must be named. Even then it holds no stage texts, hence hasAnyType() is false.
    const ShaderSourceDynamic binary(fileOf(folder / "auto.spirv", Type::COMPUTE), UberParams(), 0, 0, glm::ivec3(-1),
                                     ShaderLoadFlags(), GraphicsApiMode::VULKAN);
    EXPECT_FALSE(binary.hasAnyType());

    // Finding none of the stages is no error at this level; ShaderUnit is what turns it into a
    // failed load.
    writeFile(folder / "nothing.glsl", "#ifdef _MESH_\n#endif\n");
    const ShaderSourceDynamic none(fileOf(folder / "nothing.glsl"), UberParams(), VertexFragmentCompute, 0,
                                   glm::ivec3(-1), ShaderLoadFlags(), GraphicsApiMode::VULKAN);
    EXPECT_FALSE(none.hasAnyType());
}

TEST(ShaderProtectionTest, CommentsAreRemoved)
{
    const auto folder = scratchFolder();
    writeFile(folder / "commented.glsl", "a // line\nb /* block\nspans */c\nd/*/ still */e/* x *//f\n");
    ShaderSource source(folder / "commented.glsl", 0, ShaderLoadFlags());
    source.removeComments();
    EXPECT_EQ(source.getSourceBuffer(), "a \nb c\nde/f\n");
}

// The uniform keeps its name, since the program sets it from outside by that name; the local tmp
// becomes EX_0. In the second run EX_0 is recognized as a replacement already made, and only a
// trailing blank is added.
TEST(ShaderProtectionTest, RenamingKeepsDeclaredAndBuiltInNames)
{
    std::string text =
        "uniform sampler2D uColor;\nvoid main()\n{\nfloat tmp = 1.0;\ngl_FragColor = texture(uColor, vec2(tmp));\n}";
    Cryptor::ObfuscateGlsl(text);
    EXPECT_NE(text.find("uniform sampler2D uColor;"), std::string::npos);
    EXPECT_NE(text.find("float EX_0 = 1.0;"), std::string::npos);
    EXPECT_NE(text.find("texture(uColor, vec2(EX_0))"), std::string::npos);
    const std::string once = text;
    Cryptor::ObfuscateGlsl(text);
    EXPECT_EQ(text, once + " ") << "a second run renames nothing";
}

// The uniform line has no semicolon, so the declaration stays open and the names of the next line
// are kept too. "member;" closes it, which leaves local free to be renamed. A #define keeps its
// own name but does not carry over to the line below.
TEST(ShaderProtectionTest, DeclarationsLeftOpenProtectTheNextLine)
{
    std::set<std::string> words;
    addExternVariableNames("layout(std140) uniform Block\n{ vec4 member;\nvec4 local;\n#define MY_COUNT 4\nfloat x;",
                           words);
    EXPECT_TRUE(words.count("Block"));
    EXPECT_TRUE(words.count("member"));
    EXPECT_FALSE(words.count("local"));
    EXPECT_TRUE(words.count("MY_COUNT"));
    EXPECT_FALSE(words.count("x"));
}

// The number check is generous: words made of hexadecimal letters, such as face, pass as well. A
// swizzle must stay within one letter set, so "xg" is none. The keyword count is a lower bound,
// which lets the set grow but not shrink.
TEST(ShaderProtectionTest, WordClasses)
{
    for (const char* number : {"face", "bad", "0x1Fu", "1e"}) {
        EXPECT_TRUE(canContainNumber(number)) << number;
    }
    for (const char* swizzle : {"rgb", "xy", "stp"}) {
        EXPECT_TRUE(isSwizzleMask(swizzle)) << swizzle;
    }
    EXPECT_FALSE(isSwizzleMask("xg"));
    EXPECT_FALSE(isReplaceCode("EX"));
    EXPECT_TRUE(isReplaceCode("EX_3"));
    EXPECT_FALSE(isWordSeparator('_'));
    EXPECT_TRUE(isWordSeparator('^'));
    EXPECT_TRUE(glslKeywords.count("dFdxCoarse"));
    EXPECT_TRUE(glslKeywords.count("traceRayEXT"));
    EXPECT_GE(glslKeywords.size(), 683u);
}

// An empty text yields the bare mark, which does not count as protected. Input that already starts
// with the mark is refused and the output argument is left as it was, so a text is not scrambled
// twice.
TEST(ShaderProtectionTest, EncryptMarksAndScramblesOnce)
{
    std::string output = "untouched";
    ASSERT_TRUE(Cryptor::Encrypt("", output));
    EXPECT_EQ(output, "CR");
    EXPECT_FALSE(Cryptor::IsCrypted(output));
    output = "untouched";
    EXPECT_FALSE(Cryptor::Encrypt("CRalready", output));
    EXPECT_EQ(output, "untouched");
    std::string plain;
    EXPECT_FALSE(Cryptor::Decrypt("plain text", plain));
    std::string scrambled;
    Cryptor::Encrypt("void main() {}", scrambled);
    ASSERT_TRUE(Cryptor::Decrypt(scrambled, plain));
    EXPECT_EQ(plain, "void main() {}");
}

// Protects the installed test shaders, writes them in the protected form, loads them back and
// compiles every stage of the original and of the protected text with glslc.
TEST(ShaderProtectionTest, ProtectedShadersRoundTripAndStillCompile)
{
    const auto folder = scratchFolder();
    const auto originals = sourceShaderFolder() / "Vistrel" / "Test";
    for (const char* name : {"Constants.glsl", "Common.glsl", "Gradient.glsl", "Fill.comp"}) {
        ShaderSource source(originals / name, 0, ShaderLoadFlags());
        const std::string plain = readFile(originals / name);
        source.encrypt();
        ASSERT_TRUE(Cryptor::IsCrypted(source.getSourceBuffer())) << name;
        EXPECT_EQ(source.getSourceBuffer().find("scaledColor"), std::string::npos) << "the text is scrambled";
        writeFile(folder / name, source.getSourceBuffer());
    }
    // Without glslc the text checks still run and only the compile step is skipped.
    const bool haveCompiler = std::system("glslc --version > /dev/null 2>&1") == 0;
    struct Program {
        const char* file;
        Type type;
        // Used for AUTO files only; a program with a named type passes 0.
        uint32_t stages;
    };
    for (const Program& program :
         {Program{"Gradient.glsl", Type::AUTO, stageBit(Type::VERTEX) | stageBit(Type::FRAGMENT)},
          Program{"Fill.comp", Type::COMPUTE, 0}}) {
        const ShaderSourceDynamic original(fileOf(originals / program.file, program.type), UberParams(), program.stages,
                                           0, glm::ivec3(4, 4, 1), ShaderLoadFlags(), GraphicsApiMode::VULKAN);
        const ShaderSourceDynamic restored(fileOf(folder / program.file, program.type), UberParams(), program.stages, 0,
                                           glm::ivec3(4, 4, 1), ShaderLoadFlags(), GraphicsApiMode::VULKAN);
        // An AUTO file finds its stages by names such as _VERTEX_. Had renaming touched them, the
        // protected copy would report fewer stages than the original.
        ASSERT_EQ(original.getStageTexts().size(), restored.getStageTexts().size());
        for (const auto& [type, text] : restored.getStageTexts()) {
            EXPECT_EQ(text.find("scaledColor"), std::string::npos) << "helper names are renamed";
            if (!haveCompiler) {
                continue;
            }
            // glslc takes the stage without the dot of the file type.
            const std::string stage = std::string(TYPE_FILETYPE[static_cast<uint32_t>(type)]).substr(1);
            for (const auto& [label, stageText] :
                 {std::pair{"original", original.getBufferByType(type)}, std::pair{"protected", text}}) {
                // The label keeps the original and the protected text of one stage in separate
                // files. Compiling both tells a shader that was broken from the start from one
                // broken by the protection.
                const auto input = folder / (std::string(label) + "_" + program.file + "." + stage + ".glsl");
                writeFile(input, stageText);
                const std::string command = "glslc --target-env=vulkan1.2 -fshader-stage=" + stage + " -o /dev/null '"
                                            + input.string() + "' 2>&1";
                EXPECT_EQ(std::system(command.c_str()), 0) << label << " " << program.file << " stage " << stage;
            }
        }
    }
}

} // namespace rhi_test::shader_text
