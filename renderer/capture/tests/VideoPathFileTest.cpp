// Video paths as XML text: what is written for a path, a round trip that keeps the path, older and
// partial documents read with their defaults, and text that is no video path refused with the
// target path left as it was (text the XML reader cannot take safely among it).

#include "capture/videopath/VideoPath.h"
#include "capture/videopath/VideoPathFile.h"

#include "TestEnvironment.h"
#include "foundation/tests/LogCapture.h"
#include "foundation/text/XmlTextCheck.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace vistrel::renderer::capture::video_path_file_test {

// Sets the pose alone; optional values are left for the test to add.
KeyFrame keyframe(glm::vec3 position, glm::vec3 lookAt)
{
    KeyFrame k;
    k.position = position;
    k.lookAt = lookAt;
    return k;
}

// The root's attributes, the version among them, come from the caller. The count is always written
// as 2, whatever the key frames are; the reader does not compare it, so the tests can pass one or
// three elements.
std::string document(const std::string& root, const std::string& keyframes)
{
    return "<?xml version=\"1.0\" ?>\n<VideoPath " + root + ">\n<Keyframes count=\"2\">\n" + keyframes
           + "</Keyframes>\n</VideoPath>\n";
}

const char* const TwoKeyframes =
    "<Keyframe order=\"0\"><Position x=\"0\" y=\"1\" z=\"2\" /><LookAt x=\"0\" y=\"0\" z=\"-1\" /></Keyframe>\n"
    "<Keyframe order=\"1\"><Position x=\"14\" y=\"1\" z=\"2\" /><LookAt x=\"1\" y=\"0\" z=\"0\" /></Keyframe>\n";

// Checks the written text literally and then both ways through the reader, with one plain path and
// one that sets all its optional values.
TEST(VideoPathFile, APathIsWrittenWithItsAttributesAndReadBackEqual)
{
    VideoPath path({keyframe({0, 1, 2}, {0, 0, -1}), keyframe({14, 1, 2}, {1, 0, 0})}, std::nullopt, math::Easing::None,
                   CameraMode::Steady);
    const std::string text = getSerialized(path);
    EXPECT_NE(text.find("<?xml version=\"1.0\" ?>"), std::string::npos) << text;
    // Flags are written as 0 or 1. The tag is matched as a whole, which also shows that a path
    // without an explicit duration gets no attribute for it.
    EXPECT_NE(text.find("<VideoPath version=\"1\" easingInOut=\"0\" shakyCam=\"0\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<Keyframes count=\"2\">"), std::string::npos);
    EXPECT_NE(text.find("<Keyframe order=\"1\">"), std::string::npos);
    EXPECT_NE(text.find("<Position x=\"14\" y=\"1\" z=\"2\" />"), std::string::npos) << text;

    // The coordinates are exact in binary, so their decimal text loses nothing. The 1.2 below is
    // not, and must still come back equal.
    KeyFrame timed = keyframe({1.5f, 2.25f, -3.125f}, {0, 1, 0});
    timed.hour = 13.5f;
    timed.fieldOfView = 1.2f;
    timed.focalPoint = 4.0f;
    timed.timestamp = 2.5f;
    // Easing and camera mode are the opposite of those in the first path, so the two round trips
    // cover both states of each flag.
    const VideoPath rich({keyframe({0, 0, 0}, {0, 0, -1}), timed}, 12.0f, math::Easing::InOut, CameraMode::Shaky);
    VideoPath back;
    ASSERT_EQ(deserializeVideopath(getSerialized(rich), back), OK);
    EXPECT_EQ(back, rich);
    // Emptied, so the second read cannot pass on what the first one left behind.
    back = VideoPath();
    ASSERT_EQ(deserializeVideopath(text, back), OK);
    EXPECT_EQ(back, path);

    // Seeds of the fuzz target.
    const std::filesystem::path corpus = vistrel::testing::fuzzCorpusDir("video_path_file_fuzz");
    std::ofstream(corpus / "plain.xml") << text;
    std::ofstream(corpus / "rich.xml") << getSerialized(rich);
    std::ofstream(corpus / "old.xml") << document("version=\"1\" smoothStartStop=\"yes\"", TwoKeyframes);
}

TEST(VideoPathFile, OlderAndPartialDocumentsReadWithTheirDefaults)
{
    VideoPath path;
    // With no easingInOut present, the older smoothStartStop decides the easing, and it may be
    // spelled "true" instead of 1.
    ASSERT_EQ(
        deserializeVideopath(document("version=\"1\" smoothStartStop=\"true\" shakyCam=\"0\"", TwoKeyframes), path),
        OK);
    EXPECT_EQ(path.getEasingInOut(), math::Easing::InOut);
    // This document has no shakyCam, which reads as Steady, and its negative duration counts as
    // none given.
    ASSERT_EQ(
        deserializeVideopath(document("version=\"1\" easingInOut=\"1\" durationSeconds=\"-1\"", TwoKeyframes), path),
        OK);
    EXPECT_EQ(path.getShakyCam(), CameraMode::Steady);
    EXPECT_FALSE(path.getExplicitDuration());

    // An empty flag is no flag (the XML library's own query would end the process on it).
    const std::string emptyFlags = document("version=\"1\" shakyCam=\"\" easingInOut=\"\"", TwoKeyframes);
    // Written before it is read, so the seed is on disk even if reading it were to end the
    // process.
    std::ofstream(vistrel::testing::fuzzCorpusDir("video_path_file_fuzz") / "empty-flags.xml") << emptyFlags;
    ASSERT_EQ(deserializeVideopath(emptyFlags, path), OK);
    EXPECT_EQ(path.getShakyCam(), CameraMode::Steady);

    // The second key frame lacks its order: the list ends before it. Its count is not checked.
    ASSERT_EQ(deserializeVideopath(document("version=\"1\"",
                                            "<Keyframe order=\"0\"><Position x=\"1\" y=\"2\" z=\"3\" /></Keyframe>"
                                            "<Keyframe><Position x=\"5\" y=\"2\" z=\"3\" /></Keyframe>"
                                            "<Keyframe order=\"2\" />"),
                                   path),
              OK);
    // The third element has an order but comes after the one without, so it is not reached. One
    // key frame results although the count says 2, and the read still succeeds.
    ASSERT_EQ(path.getConstKeyframes().size(), 1u);
    EXPECT_EQ(path.getConstKeyframes()[0].lookAt, glm::vec3(0, 0, -1)) << "no look-at: straight ahead";

    // A look-at before its position is not found; one of no length faces ahead as well.
    ASSERT_EQ(
        deserializeVideopath(document("version=\"1\"",
                                      "<Keyframe order=\"0\"><LookAt x=\"1\" y=\"0\" z=\"0\" /><Position x=\"0\" "
                                      "y=\"0\" z=\"0\" /></Keyframe><Keyframe order=\"1\"><Position x=\"0\" y=\"0\" "
                                      "z=\"0\" /><LookAt x=\"0\" y=\"0\" z=\"0\" /></Keyframe>"),
                             path),
        OK);
    EXPECT_EQ(path.getConstKeyframes()[0].lookAt, glm::vec3(0, 0, -1));
    // A zero vector has no direction, and normalizing it would divide by zero; the default takes
    // its place.
    EXPECT_EQ(path.getConstKeyframes()[1].lookAt, glm::vec3(0, 0, -1));
}

TEST(VideoPathFile, TextThatIsNoVideoPathIsRefusedAndTheTargetKept)
{
    // The target has key frames of its own, so a reader that cleared it before refusing would be
    // noticed.
    const VideoPath original({keyframe({0, 0, 0}, {0, 0, -1}), keyframe({3, 0, 0}, {0, 0, -1})}, std::nullopt,
                             math::Easing::InOut, CameraMode::Steady);
    // What a document needs, each missing in turn: XML that parses, the declaration, the
    // declaration as the very first thing, the version, the list of key frames, the list's count
    // (required although its value is not compared), and any text at all.
    const char* const refused[] = {
        "not xml at all <",
        "<VideoPath version=\"1\"><Keyframes count=\"0\" /></VideoPath>",
        "<!-- first --><?xml version=\"1.0\" ?><VideoPath version=\"1\"><Keyframes count=\"0\" /></VideoPath>",
        "<?xml version=\"1.0\" ?><VideoPath><Keyframes count=\"0\" /></VideoPath>",
        "<?xml version=\"1.0\" ?><VideoPath version=\"1\" />",
        "<?xml version=\"1.0\" ?><VideoPath version=\"1\"><Keyframes /></VideoPath>",
        "",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        // A fresh copy for each text, so a target changed by one case cannot affect the next.
        VideoPath path = original;
        EXPECT_EQ(deserializeVideopath(text, path), INVALID_PARAMETER);
        EXPECT_EQ(path, original);
    }
    // Read, but the times do not rise: the path is taken and says it is not valid.
    VideoPath path = original;
    // The times 5 s and 3 s give GENERIC_ERROR, not INVALID_PARAMETER. The difference matters to a
    // caller: after this result the target holds the new path, after the other it is untouched.
    EXPECT_EQ(deserializeVideopath(
                  document("version=\"1\"",
                           "<Keyframe order=\"0\" timestampSeconds=\"5\"><Position x=\"0\" y=\"0\" z=\"0\" />"
                           "</Keyframe><Keyframe order=\"1\" timestampSeconds=\"3\"><Position x=\"1\" "
                           "y=\"0\" z=\"0\" /></Keyframe>"),
                  path),
              GENERIC_ERROR);
    EXPECT_FALSE(path.isValidForSaving());
    EXPECT_EQ(path.getConstKeyframes().size(), 2u);
    // Numbers that are none count as missing.
    EXPECT_EQ(
        deserializeVideopath(document("version=\"1\"", "<Keyframe order=\"0\" hour=\"nan\"><Position x=\"inf\" y=\"0\" "
                                                       "z=\"0\" /></Keyframe>"),
                             path),
        OK);
    // A missing hour stays unset, while a missing coordinate becomes 0.
    EXPECT_FALSE(path.getConstKeyframes()[0].hour);
    EXPECT_EQ(path.getConstKeyframes()[0].position, glm::vec3(0.0f));
}

// A document whose first key frame holds `extra` elements nested inside each other: the whole
// document nests 3 + extra levels deep.
std::string nested(std::size_t extra)
{
    std::string inner;
    // "<a>" and "</a>" take 7 characters together, so 200,000 levels need 1,400,000, reserved in
    // one go.
    inner.reserve(extra * 7);
    for (std::size_t i = 0; i < extra; ++i) {
        inner += "<a>";
    }
    for (std::size_t i = 0; i < extra; ++i) {
        inner += "</a>";
    }
    // The second key frame comes after the nested elements, so finding it shows that the reader
    // got past them.
    return document("version=\"1\"", "<Keyframe order=\"0\"><Position x=\"1\" y=\"0\" z=\"0\" />" + inner
                                         + "</Keyframe><Keyframe order=\"1\"><Position x=\"2\" y=\"0\" z=\"0\" />"
                                           "</Keyframe>");
}

// Such text must be refused with a logged reason and the target kept, instead of overrunning the
// text or exhausting the stack.
TEST(VideoPathFile, TextTheXmlReaderCannotTakeSafelyIsRefusedWithItsReason)
{
    const VideoPath original({keyframe({0, 0, 0}, {0, 0, -1}), keyframe({3, 0, 0}, {0, 0, -1})}, std::nullopt,
                             math::Easing::InOut, CameraMode::Steady);
    // Valid on its own, so in the first case the appended byte is the one thing wrong.
    const std::string whole = document("version=\"1\"", TwoKeyframes);
    // The expected messages spell out 64, so a change of this bound needs a change of those texts
    // too.
    const std::size_t bound = util::xml::MaxElementDepth;
    struct Case {
        const char* name;
        std::string text;
        // A part of the logged message, not the whole of it.
        const char* reason;
    };
    // A lead byte announces how many bytes belong to its character: F0 four, E2 three. A reader
    // that trusts it skips the closing quote or the end tag that really follows. For the depth,
    // nested(bound - 2) gives 3 + 62 = 65 levels, one too many.
    const Case cases[] = {
        // The reader stepped over the announced four bytes, past the end of the text.
        {"a lead byte at the end", whole + "\xF0", "the text is not UTF-8 at byte"},
        {"a lead byte before the closing quote",
         document("version=\"1\"", "<Keyframe order=\"0\" hour=\"\xE2\"><Position x=\"0\" y=\"0\" z=\"0\" />"
                                   "</Keyframe>"),
         "the text is not UTF-8 at byte"},
        {"a lead byte hiding an end tag", "<?xml version=\"1.0\" ?><VideoPath version=\"1\"><a>\xF0</a></VideoPath>",
         "the text is not UTF-8 at byte"},
        {"one level past the bound", nested(bound - 2), "elements are nested deeper than 64 levels"},
        {"200,000 levels", nested(200000), "elements are nested deeper than 64 levels"},
        {"levels hidden behind quoted end tags",
         "<?xml version=\"1.0\" ?>" +
             [] {
                 // A hundred elements are opened and none is closed. The "/>" and "</a>" stand
                 // inside attribute values, so a depth count that ignores quotes would take each
                 // element for closed and never reach the bound.
                 std::string text;
                 for (int i = 0; i < 100; ++i) {
                     text += "<a x='/>' y=\"</a>\">";
                 }
                 return text;
             }(),
         "elements are nested deeper than 64 levels"},
    };
    const std::filesystem::path corpus = vistrel::testing::fuzzCorpusDir("video_path_file_fuzz");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps the corpus small: the text with 200,000 levels is over a million characters long.
        if (c.text.size() < 4096) {
            // The difference of the addresses is the case's index, which works because c refers
            // into the array itself. Seeds are numbered by position, so reordering the cases
            // renames them. Binary mode keeps the bytes as they are.
            std::ofstream(corpus / (std::string("refused-") + std::to_string(&c - cases) + ".xml"), std::ios::binary)
                << c.text;
        }
        // Made anew for each case and before the read, so a message from an earlier case cannot
        // satisfy the checks.
        foundation_test::LogCapture log(plog::error);
        VideoPath path = original;
        EXPECT_EQ(deserializeVideopath(c.text, path), INVALID_PARAMETER);
        EXPECT_EQ(path, original);
        EXPECT_TRUE(log.contains("Failed to read video path XML document."));
        EXPECT_TRUE(log.contains(c.reason));
    }

    // At the bound the document is read: its extra elements are no key frames' business.
    VideoPath path = original;
    // 3 + 61 = 64 levels, exactly the bound, which is still allowed.
    ASSERT_EQ(deserializeVideopath(nested(bound - 3), path), OK);
    EXPECT_EQ(path.getConstKeyframes().size(), 2u);
    EXPECT_EQ(path.getConstKeyframes()[1].position, glm::vec3(2, 0, 0));
    // Text in other languages stays readable.
    std::string comment = whole;
    // Inserted after the declaration, which has to stay first. The bytes form complete sequences
    // of two, three and four bytes, so the check for UTF-8 must let all these lengths through.
    comment.insert(comment.find("<VideoPath"), "<!-- Kamerafahrt \xC3\xBC\xE2\x82\xAC\xF0\x9F\x8E\xA5 -->");
    ASSERT_EQ(deserializeVideopath(comment, path), OK);
}

} // namespace vistrel::renderer::capture::video_path_file_test
