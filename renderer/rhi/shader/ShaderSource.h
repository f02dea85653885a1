#pragma once

// One shader file as loaded: the text of a GLSL file (a protected file opened, its "#include"
// lines expanded recursively and framed with "#line" directives so that compiler messages name
// the right file and line), or the bytes of a precompiled ".spirv" file. The source keeps the
// files that went into it so that a source number can be turned back into a file name.
//
// Built and read on one thread.

#include "rhi/shader/ShaderLoadFlags.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace vistrel::renderer::rhi::shader {

class ShaderSource {
public:
    static constexpr uint64_t INCLUDE_MAX_RECURSION_LEVEL = 128;

    // The state of one load, passed through the recursion.
    struct LoadParams {
        LoadParams(ShaderLoadFlags loadFlags, uint64_t mainBaseId)
            : flags(loadFlags)
            , baseId(mainBaseId)
        {
        }

        // The main file first, then each included file in the order of its first inclusion; the
        // file at index k has the source number baseId + k.
        std::vector<std::filesystem::path> files;
        uint64_t level = 0;
        ShaderLoadFlags flags;
        uint64_t baseId = 0;
    };

    // Loads the file; throws shader::Exception (SOURCE_ERROR) when the main file cannot be
    // read, std::runtime_error when includes nest 128 deep.
    ShaderSource(const std::filesystem::path& path, uint64_t baseId, ShaderLoadFlags flags);
    virtual ~ShaderSource() = default;

    // Reads one file, opens it if protected, records it as the main file when it is the first,
    // expands its includes. False when the file cannot be read.
    static bool LoadFile(const std::filesystem::path& path, std::string& text, LoadParams& state);
    // Replaces every include line of text (read from path) by the included file's expanded text.
    static void LoadIncludes(const std::filesystem::path& path, std::string& text, LoadParams& state);

    // Throw std::bad_variant_access for the other kind of source.
    const std::string& getSourceBuffer() const { return std::get<std::string>(m_buffer); }
    const std::vector<char>& getBinaryBuffer() const { return std::get<std::vector<char>>(m_buffer); }
    bool isBinary() const noexcept { return std::holds_alternative<std::vector<char>>(m_buffer); }
    // The path of the file with that local source number; the number in decimal when outside.
    std::string getSourceName(uint64_t localNumber) const;
    size_t getSourceFileCount() const noexcept { return m_sourceFiles.size(); }
    const std::vector<std::filesystem::path>& getSourceFiles() const noexcept { return m_sourceFiles; }

    // Removes comments from the text; throws std::bad_variant_access for a precompiled source.
    void removeComments();
    // Turns the text into its protected form in place (comments removed, whitespace reduced,
    // identifiers renamed, scrambled behind the mark).
    void encrypt();

private:
    std::variant<std::string, std::vector<char>> m_buffer;
    std::vector<std::filesystem::path> m_sourceFiles;
};

} // namespace vistrel::renderer::rhi::shader
