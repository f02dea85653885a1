#pragma once

// The tokenizer and recursive-descent reader of IES LM-63 files (1986, 1991, 1995 and 2002
// layouts, tilt NONE only). Every count is bounded before values are read: at most
// MAX_ANGLES per axis and MAX_CANDELA_VALUES in the table; negative counts are refused. A file is
// read only when it is a regular file of at most MAX_FILE_BYTES, and a description line ends at
// MAX_LINE_LENGTH characters. Errors are std::runtime_error texts that name the file and the line.

#include "world/ies/IESProfile.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <istream>
#include <string>

namespace vistrel::renderer::world {

class IESParser {
public:
    static constexpr long MAX_ANGLES = 10000;
    static constexpr long MAX_CANDELA_VALUES = 1000000;
    // A full table of the largest size in long decimals fits with room to spare.
    static constexpr std::uint64_t MAX_FILE_BYTES = 64ull << 20;
    static constexpr std::size_t MAX_LINE_LENGTH = 4096;

    enum TokenKind : int {
        EndOfFile = 1,
        LineBreak = 2,
        Blanks = 3,
        Identifier = 4,
        Number = 5,
        OpenBracket = 6,
        CloseBracket = 7,
        Equals = 8,
        Text = 9,
        IESNA91 = 10,
        LM63_1995 = 11,
        LM63_2002 = 12,
        Tilt = 13,
        Include = 14,
        None = 15,
    };

    struct Token {
        int kind = EndOfFile;
        std::string text = "EOF";
    };

    explicit IESParser(IESProfile& profile)
        : m_profile(profile)
    {
    }

    void parseFile(const std::filesystem::path& path);
    // Reads a profile from a stream (the file reader and the fuzz target); `name` is used in errors.
    void parseStream(std::istream& stream, const std::filesystem::path& name);

private:
    void parseIES();
    void parseHeader();
    void parseBody();
    void parseVerion();
    void parseDescription();
    void parseDescriptionLine(std::multimap<std::string, std::string>& description);
    void parseTilt();
    void parseLightInfo();
    void parseBalastFactors();
    void parseVerticalAngles();
    void parseHorizontalAngles();
    void parseCandelaValues();
    std::size_t parseCount(const std::string& label, long maximum);

    void readNextToken();
    void readCData();
    Token lexToken();
    Token lexWhitespace(char first);
    Token lexNewline(char first);
    Token lexNumber(char first);
    Token lexIdentifier(char first);
    int checkKeyword(const std::string& text) const;
    int parseInteger(const std::string& label);
    float parseReal(const std::string& label);
    void expect(int kind, const char* what);
    [[noreturn]] void error(const std::string& message) const;

    IESProfile& m_profile;
    std::istream* m_stream = nullptr;
    std::filesystem::path m_path;
    long m_line = 0;
    Token m_current;
    Token m_lookahead;
    bool m_noVersionLine = false;
};

} // namespace vistrel::renderer::world
