/*
 * Reads IES photometric text into m_profile with a recursive-descent parser that looks one token
 * ahead. The lexer turns characters into tokens, readNextToken drops blanks and line breaks and
 * shifts the lookahead into m_current, and the grammar methods decide on m_lookahead before they
 * consume it. Description text bypasses the lexer: readCData takes the rest of the line straight
 * from the stream. The body is read in file order, because the angle counts set how many numbers
 * the later tables take. Errors are thrown, and profile values set before one stay set.
 */
#include "world/ies/IESParser.h"

#include "foundation/filesystem/FileUtils.h"
#include "foundation/text/StringUtils.h"

#include <cctype>
#include <iomanip>
#include <sstream>
#include <stdexcept>

namespace vistrel::renderer::world {

namespace {

// These tests take the int that get and peek return, so end of file can be passed in and simply
// fails them. Line breaks are not blanks, since they must reach readNextToken to be counted.
bool isBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\v';
}
bool isNumberChar(int c)
{
    return c == '+' || c == '-' || c == '.' || std::isdigit(c) != 0;
}
bool isIdentifierStart(int c)
{
    return std::isalpha(c) != 0 || c == '_';
}
// Hyphen, colon and digits belong here so that "IESNA:LM-63-2002" arrives as one token and can
// match its keyword.
bool isIdentifierChar(int c)
{
    return std::isalnum(c) != 0 || c == '_' || c == '-' || c == ':';
}

} // namespace

// ---- Entry ---------------------------------------------------------------------------------------

void IESParser::parseFile(const std::filesystem::path& path)
{
    std::string bytes;
    std::string reason;
    if (!util::filesystem::ReadRegularFile(path, MAX_FILE_BYTES, bytes, reason)) {
        throw std::runtime_error("Unable to read IES file: " + util::convertToUtf8String(path) + " (" + reason + ")");
    }
    std::istringstream stream(std::move(bytes));
    parseStream(stream, path);
}

void IESParser::parseStream(std::istream& stream, const std::filesystem::path& name)
{
    // The stream is borrowed, so it must outlive the parse.
    m_stream = &stream;
    m_path = name;
    m_line = 0;
    m_noVersionLine = false;
    // Fills the lookahead, which the grammar methods expect to find loaded.
    readNextToken();
    // Input with nothing but blanks and line breaks is accepted without an error and leaves the
    // profile untouched.
    if (m_lookahead.kind == EndOfFile) {
        return;
    }
    parseIES();
}

void IESParser::parseIES()
{
    parseHeader();
    parseBody();
}

void IESParser::parseHeader()
{
    parseVerion();
    parseDescription();
}

void IESParser::parseBody()
{
    parseTilt();
    parseLightInfo();
    parseBalastFactors();
    m_profile.setHasPhotometricData(true);
    parseVerticalAngles();
    parseHorizontalAngles();
    parseCandelaValues();
}

// ---- Grammar ----------------------------------------------------------------------------------------

void IESParser::parseVerion()
{
    const int kind = m_lookahead.kind;
    if (kind == IESNA91 || kind == LM63_1995 || kind == LM63_2002) {
        readNextToken();
    } else {
        // Nothing is consumed: the token stays in the lookahead and becomes the start of the first
        // description line. The flag makes parseDescriptionLine take whole lines as plain text
        // instead of bracketed keywords.
        m_noVersionLine = true;
    }
}

void IESParser::parseDescription()
{
    std::multimap<std::string, std::string> description;
    // A file that ends before TILT does not loop forever, because both forms of description line
    // raise an error at the end of file.
    while (m_lookahead.kind != Tilt) {
        parseDescriptionLine(description);
    }
    m_profile.setDescription(description);
}

void IESParser::parseDescriptionLine(std::multimap<std::string, std::string>& description)
{
    if (m_noVersionLine) {
        readCData();
        if (m_current.kind != Text) {
            error("Expected CDATA but got " + m_current.text + ".");
        }
        // Plain lines share the empty key; the multimap keeps equal keys in insertion order, so
        // they stay in file order.
        description.emplace("", m_current.text);
        return;
    }
    expect(OpenBracket, "[");
    if (m_lookahead.kind != Identifier) {
        error("Expected identifier but got " + m_lookahead.text + ".");
    }
    std::string key;
    // Words of a key are joined by one space, whatever stood between them: "[LAMP   CAT]" gives
    // "LAMP CAT".
    while (m_lookahead.kind == Identifier) {
        readNextToken();
        key += (key.empty() ? "" : " ") + m_current.text;
    }
    expect(CloseBracket, "]");
    // Line breaks have been skipped by now, so a bracket or TILT here may stand on the next line.
    // Without this case a keyword with no value would swallow that line as its text.
    if (m_lookahead.kind == OpenBracket || m_lookahead.kind == Tilt) {
        description.emplace(key, "");
        return;
    }
    readCData();
    if (m_current.kind != Text) {
        error("Expected CDATA but got " + m_current.text + ".");
    }
    description.emplace(key, m_current.text);
}

// Only TILT=NONE gets through; INCLUDE or a file name after the equals sign raises an error.
void IESParser::parseTilt()
{
    expect(Tilt, "TILT");
    expect(Equals, "=");
    expect(None, "NONE");
}

void IESParser::parseLightInfo()
{
    m_profile.setNumberOfLamps(parseInteger("Number of lamps"));
    m_profile.setLumensPerLamp(parseReal("Lumen per Lamp"));
    m_profile.setCandelaMultiplyier(parseReal("Candela Multiplier"));
    const std::size_t vertical = parseCount("Number of Vertical Angles", MAX_ANGLES);
    const std::size_t horizontal = parseCount("Number of Horizontal Angles", MAX_ANGLES);
    // Two counts that each pass their own limit can still multiply to too large a table, so the
    // product is checked before either count is stored.
    if (static_cast<long>(vertical * horizontal) > MAX_CANDELA_VALUES) {
        error("The candela table of " + std::to_string(vertical) + " x " + std::to_string(horizontal)
              + " values is larger than " + std::to_string(MAX_CANDELA_VALUES) + ".");
    }
    m_profile.setNumberOfVerticalAngles(vertical);
    m_profile.setNumberOfHorizontalAngles(horizontal);
    m_profile.setPhotometricType(parseInteger("Photometric type"));
    m_profile.setUnitType(parseInteger("Unit type"));
    m_profile.setWidth(parseReal("Width"));
    m_profile.setLength(parseReal("Length"));
    m_profile.setHeight(parseReal("Height"));
}

void IESParser::parseBalastFactors()
{
    m_profile.setBalastFactor(parseReal("Ballast Factor"));
    m_profile.setBalastPhotometricFactor(parseReal("Ballast Photometric Factor"));
    m_profile.setInputWatts(parseReal("Input watts"));
}

void IESParser::parseVerticalAngles()
{
    std::vector<float> angles;
    for (std::size_t i = 0; i < m_profile.getNumberOfVerticalAngles(); ++i) {
        angles.push_back(parseReal("Vertical Angle"));
    }
    m_profile.setVerticalAngles(angles);
}

void IESParser::parseHorizontalAngles()
{
    std::vector<float> angles;
    for (std::size_t i = 0; i < m_profile.getNumberOfHorizontalAngles(); ++i) {
        angles.push_back(parseReal("Horizontal Angle"));
    }
    m_profile.setHorizontalAngles(angles);
}

void IESParser::parseCandelaValues()
{
    // Values are appended as they are read, so a count the file does not back ends at its end
    // with an error instead of a large allocation.
    std::vector<float> values;
    for (std::size_t i = 0; i < m_profile.getNumberOfCandelaValues(); ++i) {
        values.push_back(parseReal("Candela Value"));
    }
    m_profile.setCandelaValues(values);
}

std::size_t IESParser::parseCount(const std::string& label, long maximum)
{
    const int value = parseInteger(label);
    // The sign is checked before the cast, as -1 would turn into a huge unsigned loop bound. Zero
    // is allowed and makes the matching loop read nothing.
    if (value < 0 || value > maximum) {
        error("Invalid number: " + label + "\n" + std::to_string(value) + " is outside 0 to "
              + std::to_string(maximum));
    }
    return static_cast<std::size_t>(value);
}

int IESParser::parseInteger(const std::string& label)
{
    if (m_lookahead.kind != Number) {
        error("Invalid number: " + label);
    }
    readNextToken();
    try {
        // stoi stops at the first character that does not fit, so "1.0" is read as 1. Text without
        // a leading number, or a value out of range, throws and is reported with the label.
        return std::stoi(m_current.text, nullptr, 10);
    } catch (const std::exception& conversion) {
        error("Invalid number: " + label + "\n" + conversion.what());
    }
}

float IESParser::parseReal(const std::string& label)
{
    if (m_lookahead.kind != Number) {
        error("Invalid number: " + label);
    }
    readNextToken();
    try {
        return std::stof(m_current.text);
    } catch (const std::exception& conversion) {
        error("Invalid number: " + label + "\n" + conversion.what());
    }
}

void IESParser::expect(int kind, const char* what)
{
    if (m_lookahead.kind != kind) {
        error(std::string("Expected ") + what + " but got " + m_lookahead.text + ".");
    }
    readNextToken();
}

// Throws every time, so callers need no return after it. The text looks like "lamp.ies"(3):
// Expected = but got EOF.
void IESParser::error(const std::string& message) const
{
    std::ostringstream text;
    text << std::quoted(util::convertToUtf8String(m_path)) << '(' << m_line << "): " << message;
    throw std::runtime_error(text.str());
}

// ---- Tokens ------------------------------------------------------------------------------------------

void IESParser::readNextToken()
{
    // With TILT=NONE ahead and TILT in the lookahead, one call leaves TILT in m_current and "=" in
    // the lookahead. m_line therefore belongs to the lookahead, not to m_current.
    Token token = lexToken();
    while (token.kind == Blanks || token.kind == LineBreak) {
        if (token.kind == LineBreak) {
            ++m_line;
        }
        token = lexToken();
    }
    m_current = std::move(m_lookahead);
    m_lookahead = std::move(token);
}

// Works because the stream stands right behind the lookahead. For "Down light 60 W" the lookahead
// holds "Down", the loop appends " light 60 W" with its blanks intact, and the final readNextToken
// moves the whole into m_current. At the end of file m_current gets that token instead, which
// callers reject as not being Text.
void IESParser::readCData()
{
    if (m_lookahead.kind == EndOfFile) {
        m_current = m_lookahead;
        return;
    }
    std::string text = m_lookahead.text;
    const auto tooLong = [this] {
        error("The line is longer than " + std::to_string(MAX_LINE_LENGTH) + " characters.");
    };
    if (text.size() > MAX_LINE_LENGTH) {
        tooLong();
    }
    // The line break stays in the stream so that readNextToken counts it.
    for (int c = m_stream->peek(); c != std::char_traits<char>::eof() && c != '\n' && c != '\r'; c = m_stream->peek()) {
        if (text.size() >= MAX_LINE_LENGTH) {
            tooLong();
        }
        text.push_back(static_cast<char>(m_stream->get()));
    }
    m_lookahead = Token{Text, std::move(text)};
    readNextToken();
}

IESParser::Token IESParser::lexToken()
{
    const int c = m_stream->get();
    if (c == std::char_traits<char>::eof()) {
        return Token{EndOfFile, "EOF"};
    }
    const char ch = static_cast<char>(c);
    if (isBlank(c)) {
        return lexWhitespace(ch);
    }
    if (c == '\n' || c == '\r') {
        return lexNewline(ch);
    }
    if (isNumberChar(c)) {
        return lexNumber(ch);
    }
    if (isIdentifierStart(c)) {
        return lexIdentifier(ch);
    }
    switch (c) {
    case '=':
        return Token{Equals, "="};
    case '[':
        return Token{OpenBracket, "["};
    case ']':
        return Token{CloseBracket, "]"};
    default:
        // An unknown character is no error here, so a description line may start with one, such as
        // "(", and readCData completes it.
        return Token{Text, std::string(1, ch)};
    }
}

IESParser::Token IESParser::lexWhitespace(char first)
{
    std::string text(1, first);
    while (isBlank(m_stream->peek())) {
        text.push_back(static_cast<char>(m_stream->get()));
    }
    return Token{Blanks, text};
}

IESParser::Token IESParser::lexNewline(char first)
{
    // A mixed pair counts as one break, so "\r\n\r\n" is two lines and "\n\n" is two as well.
    const int next = m_stream->peek();
    if ((first == '\r' && next == '\n') || (first == '\n' && next == '\r')) {
        m_stream->get();
    }
    return Token{LineBreak, "\n"};
}

// Gathers characters without checking their order; "+-" passes as a Number and fails later in the
// conversion.
IESParser::Token IESParser::lexNumber(char first)
{
    std::string text(1, first);
    while (isNumberChar(m_stream->peek())) {
        text.push_back(static_cast<char>(m_stream->get()));
    }
    return Token{Number, text};
}

IESParser::Token IESParser::lexIdentifier(char first)
{
    std::string text(1, first);
    while (isIdentifierChar(m_stream->peek())) {
        text.push_back(static_cast<char>(m_stream->get()));
    }
    return Token{checkKeyword(text), text};
}

int IESParser::checkKeyword(const std::string& text) const
{
    static const std::pair<std::uint32_t, int> keywords[] = {
        {detail::hash("IESNA91", 0), IESNA91},
        {detail::hash("IESNA:LM-63-1995", 0), LM63_1995},
        {detail::hash("IESNA:LM-63-2002", 0), LM63_2002},
        {detail::hash("TILT", 0), Tilt},
        {detail::hash("INCLUDE", 0), Include},
        {detail::hash("NONE", 0), None},
    };
    // The second argument must match the one used in the table, or no keyword would be found.
    const std::uint32_t h = detail::hash(text, 0);
    for (const auto& [keywordHash, kind] : keywords) {
        if (h == keywordHash) {
            return kind;
        }
    }
    return Identifier;
}

} // namespace vistrel::renderer::world
