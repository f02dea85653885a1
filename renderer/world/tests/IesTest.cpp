#include "world/ies/IESParser.h"
#include "world/ies/IESProfile.h"

#include <TestEnvironment.h>
#include <UnreadableFiles.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vistrel::renderer::world {
namespace {

// The photometric part after the description: one lamp, the counts, the angles and values.
std::string body(const std::string& verticalAngles, const std::string& horizontalAngles, const std::string& values,
                 int vertical, int horizontal, const std::string& lumens = "1000")
{
    return "TILT=NONE\n1 " + lumens + " 1 " + std::to_string(vertical) + " " + std::to_string(horizontal)
           + " 1 2 0.1 0.1 0.1\n1 1 50\n" + verticalAngles + "\n" + horizontalAngles + "\n" + values + "\n";
}

const std::string SIMPLE_BODY = body("0 45 90", "0", "100 50 10", 3, 1);

class IesTest : public ::testing::Test {
protected:
    std::filesystem::path write(const std::string& name, const std::string& content)
    {
        const auto folder = vistrel::testing::runRoot() / "ies";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / name, std::ios::binary) << content;
        std::ofstream(vistrel::testing::fuzzCorpusDir("ies_fuzz") / name, std::ios::binary) << content;
        return folder / name;
    }

    // The error text of reading the content, empty when it reads.
    std::string errorOf(const std::string& name, const std::string& content)
    {
        IESProfile profile;
        try {
            profile.readFile(write(name, content));
        } catch (const std::exception& error) {
            return error.what();
        }
        return "";
    }

    IESProfile read(const std::string& name, const std::string& content)
    {
        IESProfile profile;
        profile.readFile(write(name, content));
        return profile;
    }
};

TEST_F(IesTest, EmptyFileGivesAnEmptyProfile)
{
    const IESProfile profile = read("empty.ies", "");
    EXPECT_TRUE(profile.getIsFileEmpty());
}

TEST_F(IesTest, KeywordLinesBecomeTheDescription)
{
    const IESProfile profile =
        read("lm63-2002.ies", "IESNA:LM-63-2002\n[TEST] ABC 123\n[TEST LAB] Lab\n[MANUFAC]\n" + SIMPLE_BODY);
    const auto& description = profile.getDescription();
    EXPECT_EQ(description.find("TEST")->second, "ABC 123");
    EXPECT_EQ(description.find("TEST LAB")->second, "Lab");
    EXPECT_EQ(description.find("MANUFAC")->second, "");
    EXPECT_EQ(profile.getCandelaValues(), (std::vector<float>{100, 50, 10}));
}

TEST_F(IesTest, UnknownVersionTagIsReadAsTheOldestLayout)
{
    const IESProfile profile = read("lm63-2019.ies", "IESNA:LM-63-2019\n[TEST] one\n" + SIMPLE_BODY);
    EXPECT_EQ(profile.getDescription().count(""), 2u);
    EXPECT_EQ(profile.getDescription().find("")->second, "IESNA:LM-63-2019");
    EXPECT_EQ(profile.getVerticalAngles().size(), 3u);
}

TEST_F(IesTest, DataWithoutKeywordLinesIsStillValidated)
{
    const IESProfile good = read("no-keywords.ies", "IESNA:LM-63-2002\n" + SIMPLE_BODY);
    EXPECT_FALSE(good.getIsFileEmpty()) << "a profile with data is not empty";
    EXPECT_NE(errorOf("no-keywords-bad.ies", "IESNA:LM-63-2002\n" + body("0 90 45", "0", "1 1 1", 3, 1))
                  .find("not in ascending order"),
              std::string::npos);
}

TEST_F(IesTest, TiltAcrossLinesIsAcceptedAndIncludeRefused)
{
    const IESProfile profile =
        read("tilt.ies", "IESNA91\n[TEST] x\nTILT  \n =  NONE\n1 1000 1 3 1 1 2 0 0 0\n1 1 50\n0 45 90\n0\n3 2 1\n");
    EXPECT_EQ(profile.getCandelaValues().size(), 3u);
    const std::string error = errorOf("include.ies", "IESNA91\n[TEST] x\nTILT=INCLUDE\n");
    EXPECT_TRUE(error.ends_with("Expected NONE but got INCLUDE.")) << error;
}

TEST_F(IesTest, ErrorsNameTheFileAndTheLineOfTheLookahead)
{
    const std::string exponent = errorOf("exponent.ies", "IESNA91\n[TEST] x\nTILT=NONE\n1 1.5E+03 1 3 1 1 2 0 0 0\n");
    EXPECT_NE(exponent.find("Invalid number: Candela Multiplier"), std::string::npos) << exponent;
    EXPECT_EQ(exponent.find('"'), 0u);
    const std::string badToken = errorOf("line.ies", "IESNA91\n[A] a\n[B] b\n[C] c\nx y\n");
    EXPECT_NE(badToken.find("(4): Expected [ but got x."), std::string::npos) << badToken;
    IESProfile profile;
    EXPECT_THROW(profile.readFile(vistrel::testing::runRoot() / "no-such.ies"), std::runtime_error);
}

TEST_F(IesTest, CountsAreBoundedBeforeValuesAreRead)
{
    const std::string huge = errorOf("huge.ies", "IESNA91\n[T] x\nTILT=NONE\n1 1000 1 2000000000 1 1 2 0 0 0\n");
    EXPECT_NE(huge.find("Number of Vertical Angles"), std::string::npos) << huge;
    const std::string negative = errorOf("negative.ies", "IESNA91\n[T] x\nTILT=NONE\n1 1000 1 -3 1 1 2 0 0 0\n");
    EXPECT_NE(negative.find("outside 0 to"), std::string::npos) << negative;
    const std::string table = errorOf("table.ies", "IESNA91\n[T] x\nTILT=NONE\n1 1000 1 10000 10000 1 2 0 0 0\n");
    EXPECT_NE(table.find("larger than"), std::string::npos) << table;
    const std::string shortFile =
        errorOf("short.ies", "IESNA91\n[T] x\nTILT=NONE\n1 1000 1 9000 1 1 2 0 0 0\n1 1 1\n0 1 2\n");
    EXPECT_NE(shortFile.find("Invalid number: Vertical Angle"), std::string::npos) << shortFile;
}

TEST_F(IesTest, MissingLumensFallBackToTheDescriptionOrAThousand)
{
    const IESProfile plain = read("lumens.ies", "IESNA91\n[T] x\n" + body("0 45 90", "0", "1 1 1", 3, 1, "-1"));
    EXPECT_EQ(plain.getLumensPerLamp(), 1000.0f);
    EXPECT_EQ(plain.getNumberOfLamps(), 1);
    const IESProfile described =
        read("lumens2.ies", "IESNA91\n[_ABSOLUTELUMENS] 1234\n" + body("0 45 90", "0", "1 1 1", 3, 1, "-1"));
    EXPECT_EQ(described.getLumensPerLamp(), 1234.0f);
}

TEST_F(IesTest, QuadrantSymmetricProfilesAreMirrored)
{
    const IESProfile profile = read("quadrant.ies", "IESNA91\n[T] x\n" + body("0 90", "0 90", "10 20 30 40", 2, 2));
    for (float v : {0.0f, 30.0f}) {
        EXPECT_FLOAT_EQ(profile.getFilteredCandelaValue2D({100.0f, v}), profile.getFilteredCandelaValue2D({80.0f, v}));
        EXPECT_FLOAT_EQ(profile.getFilteredCandelaValue2D({190.0f, v}), profile.getFilteredCandelaValue2D({10.0f, v}));
    }
    EXPECT_EQ(profile.getFilteredCandelaValue2D({0.0f, 120.0f}), 0.0f);
}

TEST_F(IesTest, DownwardProfilesLightOnlyTheLowerHemisphere)
{
    const auto down =
        read("down.ies", "IESNA91\n[T] x\n" + body("0 45 90", "0", "100 50 10", 3, 1)).getCandelaTextureData();
    EXPECT_LT(down.highestLitVerticalAngle, 90.01f);
    EXPECT_EQ(down.lowestLitVerticalAngle, 0.0f);
    EXPECT_EQ(down.values.size(), 512u * 256u);
    EXPECT_FLOAT_EQ(down.values[0], 1.0f);
    EXPECT_GT(down.peakToMeanRatio, 1.0f);
    const auto all =
        read("all.ies", "IESNA91\n[T] x\n" + body("0 90 180", "0", "10 10 10", 3, 1)).getCandelaTextureData();
    EXPECT_GT(all.highestLitVerticalAngle, 90.01f);
}

TEST(IesHash, KeywordsDependOnCase)
{
    EXPECT_NE(detail::hash("TILT", 0), detail::hash("tilt", 0));
    EXPECT_EQ(detail::hash("", 0), 5381u);
    EXPECT_EQ(detail::computeFilterPos(50.0f, {0.0f, 100.0f}), 0.5f);
    EXPECT_EQ(detail::computeFilterPos(150.0f, {0.0f, 100.0f}), 1.0f);
    EXPECT_EQ(detail::computeFilterPos(5.0f, {}), 0.0f);
}

} // namespace
} // namespace vistrel::renderer::world

namespace vistrel::renderer::world {
namespace {

// A profile is read only from a regular file within the bound: a FIFO, a folder, a device or a
// huge file is refused before a byte is read, naming the file.
TEST_F(IesTest, WhatIsNoRegularFileWithinTheBoundIsRefusedBeforeItIsRead)
{
    const auto folder = vistrel::testing::runRoot() / "unreadable-ies";
    for (const auto& unreadable : vistrel::testing::makeUnreadableFiles(folder, "lamp", IESParser::MAX_FILE_BYTES)) {
        SCOPED_TRACE(unreadable.kind);
        IESProfile profile;
        try {
            profile.readFile(unreadable.path);
            ADD_FAILURE() << "the profile was read";
        } catch (const std::runtime_error& error) {
            const std::string text = error.what();
            EXPECT_NE(text.find("Unable to read IES file: " + unreadable.path.string()), std::string::npos) << text;
        }
    }
}

// A description line ends within its bound, also when the file has no line end at all; the
// longest line allowed still reads.
TEST_F(IesTest, DescriptionLinesAreBounded)
{
    const std::string longest(IESParser::MAX_LINE_LENGTH - 4, 'x');
    EXPECT_EQ(errorOf("longest-line.ies", "IESNA91\n[T] " + longest + "\n" + SIMPLE_BODY), "");
    const std::string tooLong(IESParser::MAX_LINE_LENGTH + 1, 'x');
    for (const std::string& content :
         {"IESNA91\n[T] " + tooLong + "\n" + SIMPLE_BODY, "IESNA91\n[T] " + tooLong, "no version line " + tooLong}) {
        SCOPED_TRACE(content.substr(0, 20));
        EXPECT_NE(errorOf("long-line.ies", content).find("longer than 4096 characters"), std::string::npos);
    }
}

} // namespace
} // namespace vistrel::renderer::world
