#pragma once

// Reads a glm vector from console text: everything up to and including the first "(" is
// skipped, the rest must hold exactly N words separated by white space, and each word must
// begin with a number of the component type (what follows the number in the same word is
// ignored, so "ivec2(1. 2)" and "1 2" both read). Throws std::invalid_argument otherwise.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace util {

template <std::size_t... I>
using indices = std::index_sequence<I...>;

namespace parse_vector_detail {

template <typename T>
T parseVectorElement(const std::string& word)
{
    std::istringstream stream(word);
    stream.imbue(std::locale::classic());
    T element{};
    stream >> element;
    if (stream.fail()) {
        throw std::invalid_argument("Cannot parse vector element");
    }
    return element;
}

} // namespace parse_vector_detail

template <typename T, int N, std::size_t... I>
glm::vec<N, T, glm::packed_highp> ParseVectorImpl(std::vector<std::string> words, indices<I...>)
{
    return glm::vec<N, T, glm::packed_highp>(parse_vector_detail::parseVectorElement<T>(words[I])...);
}

template <typename T, int N>
glm::vec<N, T, glm::packed_highp> ParseVector(std::string text)
{
    const std::size_t open = text.find('(');
    if (open != std::string::npos) {
        text.erase(0, open + 1);
    }
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    std::vector<std::string> words;
    std::string word;
    // One word more than needed is enough to tell a mismatch; huge texts are not split whole.
    while (words.size() <= static_cast<std::size_t>(N) && stream >> word) {
        words.push_back(std::move(word));
    }
    if (words.size() != static_cast<std::size_t>(N)) {
        throw std::invalid_argument("Vector size mismatch");
    }
    return ParseVectorImpl<T, N>(std::move(words), std::make_index_sequence<N>{});
}

} // namespace util
