#include "io/Base64.h"

#include <algorithm>

namespace Vistrel::Base64 {

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c)
{
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    return c == '+' ? 62 : c == '/' ? 63 : -1;
}

} // namespace

std::string encode(const std::vector<char>& bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        unsigned group = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            group = (group << 8) | (k < count ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        }
        for (std::size_t k = 0; k < 4; ++k) {
            text.push_back(k <= count ? Alphabet[(group >> (18 - 6 * k)) & 63u] : '=');
        }
    }
    return text;
}

std::vector<char> decode(const std::string& text)
{
    std::vector<char> bytes;
    bytes.reserve(text.size() / 4 * 3);
    unsigned group = 0;
    int collected = 0;
    for (const char c : text) {
        const int value = sextet(c);
        if (value < 0) {
            break;
        }
        group = (group << 6) | static_cast<unsigned>(value);
        if (++collected == 4) {
            bytes.push_back(static_cast<char>(group >> 16));
            bytes.push_back(static_cast<char>(group >> 8));
            bytes.push_back(static_cast<char>(group));
            group = 0;
            collected = 0;
        }
    }
    if (collected >= 2) {
        group <<= 6 * (4 - collected);
        for (int k = 0; k < collected - 1; ++k) {
            bytes.push_back(static_cast<char>(group >> (16 - 8 * k)));
        }
    }
    return bytes;
}

} // namespace Vistrel::Base64
