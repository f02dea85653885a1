/*
 * Checks how a shader file on disk becomes one text or one binary buffer. A typical test writes
 * small files into its scratch folder, constructs a ShaderSource on the main one and compares the
 * buffer or the exception. Loading happens in the constructor, so the files must be in place
 * first. Newlines matter in the expected texts, because compiler messages lead back to a file and
 * line through the #line directives.
 */
#include "RhiTestSupport.h"
#include "ShaderTestSupport.h"

#include "rhi/shader/Cryptor.h"
#include "rhi/shader/ShaderException.h"
#include "rhi/shader/ShaderSource.h"
#include "rhi/shader/ShaderType.h"

#include <gtest/gtest.h>

namespace rhi_test::shader_source {

using namespace vistrel::renderer::rhi::shader;

// Without flags, #line directives carry file numbers and a missing include turns into an #error
// line.
const ShaderLoadFlags NoFlags;

// The second constructor argument numbers the main file, and new includes count up from it: with
// 10, a.glsl becomes 11 and b.glsl 12. Included again from b.glsl, a.glsl keeps its 11, so three
// files are counted and not four.
TEST(ShaderSourceTest, IncludesAreFramedWithLineDirectivesAndNumbered)
{
    const auto folder = scratchFolder();
    writeFile(folder / "a.glsl", "float a;\n");
    writeFile(folder / "b.glsl", "#include \"a.glsl\"\nfloat b;\n");
    writeFile(folder / "main.glsl", "// main\n#include \"a.glsl\"\n#include \"b.glsl\"\nvoid main() {}\n");
    const ShaderSource source(folder / "main.glsl", 10, NoFlags);
    EXPECT_EQ(source.getSourceBuffer(), "// main\n"
                                        "\n#line 1 11\nfloat a;\n\n#line 3 10\n"
                                        "\n#line 1 12\n\n#line 1 11\nfloat a;\n\n#line 2 12\nfloat b;\n\n#line 4 10\n"
                                        "void main() {}\n");
    ASSERT_EQ(source.getSourceFileCount(), 3u);
    // Names are looked up by position from 0, not by the directive's number; a position past the
    // end comes back as its digits.
    EXPECT_EQ(source.getSourceName(0), (folder / "main.glsl").lexically_normal().string());
    EXPECT_EQ(source.getSourceName(2), (folder / "b.glsl").lexically_normal().string());
    EXPECT_EQ(source.getSourceName(7), "7");
}

// inc.glsl has no newline at its end; without the added one the directive would stick to the x.
TEST(ShaderSourceTest, IncludeOnLineSevenResumesAtLineEight)
{
    const auto folder = scratchFolder();
    writeFile(folder / "inc.glsl", "x");
    writeFile(folder / "main.glsl", "1\n2\n3\n4\n5\n6\n#include \"inc.glsl\"\n8\n");
    const ShaderSource source(folder / "main.glsl", 0, NoFlags);
    EXPECT_NE(source.getSourceBuffer().find("x\n#line 8 0\n8\n"), std::string::npos);
}

// The file is written and included with the backslash in its name; only the directive shows it as
// a slash.
TEST(ShaderSourceTest, NamedLineDirectivesUseSlashes)
{
    const auto folder = scratchFolder();
    writeFile(folder / "sub\\odd.glsl", "float odd;\n");
    writeFile(folder / "main.glsl", "#include \"sub\\odd.glsl\"\n");
    const ShaderSource source(folder / "main.glsl", 0, ShaderLoadFlagsBits::eFileNamesInLineDirectives);
    const std::string slashed = (folder / "sub/odd.glsl").lexically_normal().string();
    EXPECT_NE(source.getSourceBuffer().find("#line 1 \"" + slashed + "\"\n"), std::string::npos);
    EXPECT_NE(source.getSourceBuffer().find("#line 2 \"" + (folder / "main.glsl").lexically_normal().string() + "\"\n"),
              std::string::npos);
}

// A missing include does not throw: an error line takes its place, so the failure shows when the
// text is compiled.
TEST(ShaderSourceTest, MissingIncludesBecomeCompileErrors)
{
    const auto folder = scratchFolder();
    writeFile(folder / "main.glsl", "#include \"missing.glsl\"\n#include <angled.glsl>\nvoid main() {}\n");
    const ShaderSource plain(folder / "main.glsl", 0, NoFlags);
    EXPECT_NE(plain.getSourceBuffer().find("#error Include file " + (folder / "missing.glsl").string()
                                           + " could not be loaded\n"),
              std::string::npos);
    EXPECT_NE(plain.getSourceBuffer().find("angled.glsl>\n could not be loaded"), std::string::npos)
        << "an angle-bracket name runs to the end of the line";
    EXPECT_NE(plain.getSourceBuffer().find("void main() {}"), std::string::npos) << "the load goes on";

    // Here the failure is an undeclared name that carries a file number: the main file is 4, so
    // the first missing include gets 5.
    const ShaderSource constant(folder / "main.glsl", 4, ShaderLoadFlagsBits::eIncludeErrorAsConstant);
    EXPECT_NE(constant.getSourceBuffer().find("const int error = INCLUDE_NOT_FOUND_5;\n"), std::string::npos);
}

TEST(ShaderSourceTest, OnlyExactIncludeLinesInclude)
{
    const auto folder = scratchFolder();
    writeFile(folder / "a.glsl", "INCLUDED");
    const std::string text = "#include\t\"a.glsl\"\n #include \"a.glsl\"\n#Include \"a.glsl\"\n";
    writeFile(folder / "main.glsl", text);
    const ShaderSource source(folder / "main.glsl", 0, NoFlags);
    EXPECT_EQ(source.getSourceBuffer(), text);

    writeFile(folder / "bare.glsl", "float x;\n#include ");
    EXPECT_THROW(ShaderSource(folder / "bare.glsl", 0, NoFlags), std::out_of_range);
}

// The main file counts as the first level, so f0 to f127 load and a chain of 129 files is one too
// deep. A file that includes itself ends in an exception too.
TEST(ShaderSourceTest, IncludeDepthIsBoundedAt128)
{
    const auto folder = scratchFolder();
    const auto makeChain = [&folder](int length) {
        for (int i = 0; i < length; ++i) {
            const std::string next = i + 1 < length ? "#include \"f" + std::to_string(i + 1) + ".glsl\"\n" : "";
            writeFile(folder / ("f" + std::to_string(i) + ".glsl"), next + "// " + std::to_string(i) + "\n");
        }
    };
    makeChain(128);
    EXPECT_NO_THROW(ShaderSource(folder / "f0.glsl", 0, NoFlags));
    makeChain(129);
    try {
        ShaderSource source(folder / "f0.glsl", 0, NoFlags);
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what())
                      .find("Shader::Source::LoadFile reached INCLUDE_MAX_RECURSION_LEVEL of 128 in file: "),
                  std::string::npos);
    }

    writeFile(folder / "self.glsl", "#include \"self.glsl\"\n");
    EXPECT_THROW(ShaderSource(folder / "self.glsl", 0, NoFlags), std::runtime_error);
}

// Unlike a missing include, a missing main file throws.
TEST(ShaderSourceTest, MissingMainFileIsASourceError)
{
    const auto folder = scratchFolder();
    try {
        ShaderSource source(folder / "nothing.glsl", 0, NoFlags);
        FAIL() << "no exception";
    } catch (const Exception& error) {
        EXPECT_EQ(error.getType(), ExceptionType::SOURCE_ERROR);
        EXPECT_EQ(std::string(error.what()), "Shader::Source::Source(): Error loading Shader Source File: \""
                                                 + (folder / "nothing.glsl").string() + "\"\n");
    }
}

// The extension is compared with its case: .spirv is read as bytes, .SPIRV as text. The test
// therefore needs a file system that tells the two names apart.
TEST(ShaderSourceTest, PrecompiledAndTextFilesByExactExtension)
{
    const auto folder = scratchFolder();
    writeFile(folder / "shader.spirv", std::string("\x03\x02\x23\x07", 4));
    writeFile(folder / "shader.SPIRV", "float x;");
    const ShaderSource binary(folder / "shader.spirv", 0, NoFlags);
    EXPECT_TRUE(binary.isBinary());
    EXPECT_EQ(binary.getBinaryBuffer().size(), 4u);
    // A binary has no numbered source files, so name 0 falls back to its digits. Asking it for
    // text throws, because the buffer is a variant that holds bytes.
    EXPECT_EQ(binary.getSourceFileCount(), 0u);
    EXPECT_EQ(binary.getSourceName(0), "0");
    EXPECT_THROW(binary.getSourceBuffer(), std::bad_variant_access);
    const ShaderSource text(folder / "shader.SPIRV", 0, NoFlags);
    EXPECT_FALSE(text.isBinary());
    EXPECT_THROW(ShaderSource(folder / "missing.spirv", 0, NoFlags), std::filesystem::filesystem_error);

    writeFile(folder / "empty.glsl", "");
    EXPECT_EQ(ShaderSource(folder / "empty.glsl", 0, NoFlags).getSourceBuffer(), "");
}

// The mark CR alone is ordinary text; something must follow it before a file counts as protected.
// Scrambling "x" gives 3 characters, the mark of 2 plus 1 of text.
TEST(ShaderSourceTest, ProtectedFilesAreOpenedOnLoad)
{
    const auto folder = scratchFolder();
    writeFile(folder / "two.glsl", "CR");
    EXPECT_EQ(ShaderSource(folder / "two.glsl", 0, NoFlags).getSourceBuffer(), "CR");
    std::string scrambled;
    ASSERT_TRUE(Cryptor::Encrypt("x", scrambled));
    EXPECT_EQ(scrambled.size(), 3u);
    writeFile(folder / "three.glsl", scrambled);
    EXPECT_EQ(ShaderSource(folder / "three.glsl", 0, NoFlags).getSourceBuffer(), "x");

    std::string includedProtected;
    Cryptor::Encrypt("float fromProtected;\n", includedProtected);
    writeFile(folder / "secret.glsl", includedProtected);
    writeFile(folder / "main.glsl", "#include \"secret.glsl\"\n");
    EXPECT_NE(ShaderSource(folder / "main.glsl", 0, NoFlags).getSourceBuffer().find("float fromProtected;"),
              std::string::npos);
}

// A trailing .spv or .spirv is dropped before the stage is read, so blur.comp.spv counts as .comp.
// The lookup takes .geom and refuses .geo, although TYPE_FILETYPE lists geometry as .geo.
TEST(ShaderTypeTest, StagesFromFileNames)
{
    EXPECT_EQ(shader::detail::determineShaderStageBitsFromExtension("blur.comp.spv"), 0x20u);
    EXPECT_EQ(shader::detail::determineShaderStageBitsFromExtension("x.geom.spirv"), 0x8u);
    EXPECT_EQ(shader::detail::determineShaderStageBitsFromExtension("x.rgen"), 0x100u);
    EXPECT_EQ(shader::detail::determineShaderStageBitsFromExtension("x.spv"), std::nullopt);
    EXPECT_EQ(shader::detail::determineShaderStageBitsFromExtension("x.geo"), std::nullopt);
    EXPECT_EQ(shader::detail::determineShaderStageBitsFromExtension("x.VERT"), std::nullopt);
    EXPECT_EQ(shader::detail::baseName("./shaders/a.comp"), "");
    EXPECT_EQ(shader::detail::baseName("a.b.c"), "a");
    EXPECT_EQ(shader::detail::baseName("noextension"), "noextension");
    EXPECT_EQ(TYPE_NAME_MAPPING[static_cast<uint32_t>(Type::TESSELATION_CONTROL)], "TESSELATION_CONTROL");
    EXPECT_EQ(TYPE_FILETYPE[static_cast<uint32_t>(Type::GEOMETRY)], ".geo");
}

} // namespace rhi_test::shader_source
