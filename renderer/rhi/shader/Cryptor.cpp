/*
 * Converts shader text to and from its marked, byte-shifted form, and renames identifiers in plain
 * text.
 */
#include "rhi/shader/Cryptor.h"

#include "rhi/shader/GlslKeywords.h"
#include "rhi/shader/GlslObfuscation.h"

namespace vistrel::renderer::rhi::shader {

bool Cryptor::IsCrypted(const std::string& text)
{
    return text.size() >= 3 && text[0] == 'C' && text[1] == 'R';
}

bool Cryptor::Decrypt(const std::string& input, std::string& output)
{
    if (!IsCrypted(input)) {
        return false;
    }
    // Input and output must be different strings, because output is emptied before input is read.
    output.clear();
    output.reserve(input.size() - 2);
    for (size_t i = 2; i < input.size(); ++i) {
        output.push_back(static_cast<char>(static_cast<uint8_t>(input[i]) + ScrambleOffset));
    }
    return true;
}

bool Cryptor::Encrypt(const std::string& input, std::string& output)
{
    if (IsCrypted(input)) {
        return false;
    }
    output.clear();
    output.reserve(input.size() + 2);
    output += "CR";
    for (char character : input) {
        // The result is cut to one byte, so the shift wraps and Decrypt restores every value: 0x41
        // becomes 0x14, and 0x10 becomes 0xE3.
        output.push_back(static_cast<char>(static_cast<uint8_t>(character) - ScrambleOffset));
    }
    return true;
}

void Cryptor::ObfuscateGlsl(std::string& text)
{
    // Works on a copy, since names found in this text are added to the set.
    std::set<std::string> words = glslKeywords;
    addExternVariableNames(text, words);
    removeNonKeywords(text, words);
}

} // namespace vistrel::renderer::rhi::shader
