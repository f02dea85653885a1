#pragma once

// The protected form of shader text: the two characters "CR" followed by the text, each byte
// lowered by a fixed one-byte offset. It hides the text from casual reading; it is not
// encryption. Obfuscation renames identifiers that nothing outside the shader refers to.

#include <cstdint>
#include <string>

namespace vistrel::renderer::rhi::shader {

class Cryptor {
public:
    static constexpr uint8_t ScrambleOffset = 0x2D;

    // At least three bytes beginning with "CR".
    static bool IsCrypted(const std::string& text);
    // False, output untouched, for text without the mark.
    static bool Decrypt(const std::string& input, std::string& output);
    // False, output untouched, for text that already carries the mark.
    static bool Encrypt(const std::string& input, std::string& output);
    // Renames, in place, every identifier that the GLSL keyword set, the declaration lines and
    // the preprocessor lines of the text do not protect.
    static void ObfuscateGlsl(std::string& text);
};

} // namespace vistrel::renderer::rhi::shader
