/*
 * Prepares a loaded shader text for protected storage, working in place on the string held in
 * m_buffer. encrypt strips comments first, so the later steps do not have to handle them, then
 * reduces whitespace and passes the result through Cryptor.
 */
#include "foundation/text/StringUtils.h"
#include "rhi/shader/Cryptor.h"
#include "rhi/shader/ShaderSource.h"

namespace vistrel::renderer::rhi::shader {

// Copies the text character by character through three states. A comment is recognised at its
// second character, when its first slash is already in the result and has to be popped again.
void ShaderSource::removeComments()
{
    std::string& text = std::get<std::string>(m_buffer);
    enum class State { Code, LineComment, BlockComment };
    State state = State::Code;
    char previous = '\0';
    std::string result;
    result.reserve(text.size());
    for (char character : text) {
        switch (state) {
        case State::Code:
            if (previous == '/' && character == '*') {
                result.pop_back();
                state = State::BlockComment;
                previous = '\0';
                continue;
            }
            if (previous == '/' && character == '/') {
                result.pop_back();
                state = State::LineComment;
                previous = '\0';
                continue;
            }
            result.push_back(character);
            break;
        case State::LineComment:
            if (character == '\n' || character == '\r') {
                // The line break survives, so a directive or statement before the comment still
                // ends on its own line.
                result.push_back(character);
                state = State::Code;
            }
            break;
        case State::BlockComment:
            if (previous == '*' && character == '/') {
                state = State::Code;
                previous = '\0';
                continue;
            }
            break;
        }
        previous = character;
    }
    text = std::move(result);
}

void ShaderSource::encrypt()
{
    removeComments();
    std::string& text = std::get<std::string>(m_buffer);
    util::RemoveRedundantWhitespaces(text);
    // Renaming works on a copy, so the final call gets two distinct strings.
    std::string renamed = text;
    Cryptor::ObfuscateGlsl(renamed);
    Cryptor::Encrypt(renamed, text);
}

} // namespace vistrel::renderer::rhi::shader
