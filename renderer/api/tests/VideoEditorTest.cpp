// The video path and its key frames through the exported interface: key frames created where the
// index says, changed and deleted, each change seen in the path's XML text and, a frame later, in
// the path that videos record; changes that would make the path invalid refused, changing
// nothing; entering and leaving a key frame in the next frame, with the application's callback;
// the whole path replaced from its text, malformed text installing the empty path, text nested
// too deeply or ending inside a UTF-8 sequence refused by both entries that read it; the safe frame
// and the selection mode refused while the editor is open.

#include "ApiTestSupport.h"
#include "UnreadableFiles.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>

namespace vistrel::api_testing {
namespace video_editor_test {

std::atomic<int> enteredCalls{0};
std::atomic<uint32_t> enteredIndex{0};

void onEntered(uint32_t index)
{
    enteredIndex = index;
    ++enteredCalls;
}

KeyframeParameters keyframeAt(float x, float timestamp = -1.0f)
{
    KeyframeParameters record{};
    record.position[0] = x;
    record.lookAt[2] = -1.0f;
    record.timestampSeconds = timestamp;
    record.hour = -1.0f;
    record.fieldOfViewRad = -1.0f;
    record.focalPoint = -1.0f;
    return record;
}

class VideoEditor : public RunningEngine {
protected:
    int32_t count()
    {
        int32_t value = -1;
        EXPECT_EQ(api.Vistrel_GetVideoPathKeyframeCount(handle, &value), OK);
        return value;
    }
    float xOf(int32_t index)
    {
        KeyframeParameters record = keyframeAt(0.0f);
        EXPECT_EQ(api.Vistrel_GetKeyframeParameters(handle, index, &record), OK);
        return record.position[0];
    }
    std::string pathText()
    {
        char* data = nullptr;
        int32_t size = -1;
        EXPECT_EQ(api.Vistrel_GetVideopath(handle, &data, &size), OK);
        std::string text(data, data + std::max(0, size));
        std::free(data);
        return text;
    }
    // The path that videos record, as rec_savePath writes it.
    std::string recordedPath()
    {
        EXPECT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 1), OK);
        const std::filesystem::path file = installation / "recorded.xml";
        std::filesystem::remove(file);
        const std::wstring line = L"rec_savePath " + file.wstring();
        EXPECT_EQ(api.Vistrel_ExecuteConsoleCommand(handle, line.c_str(), true), OK);
        return readFile(file);
    }
};

TEST_F(VideoEditor, KeyFramesAreCreatedChangedAndDeletedWhereTheIndexSays)
{
    EXPECT_EQ(count(), 0);
    for (const auto& [x, index] : {std::pair{1.0f, -1}, {2.0f, -5}, {3.0f, 7}, {0.0f, 0}, {4.0f, 4}}) {
        const KeyframeParameters record = keyframeAt(x);
        ASSERT_EQ(api.Vistrel_CreateKeyframe(handle, &record, index), OK) << "index " << index;
    }
    ASSERT_EQ(count(), 5);
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(xOf(i), float(i)) << "appended for -1, -5 and beyond the count; first for 0; last for count";
    }

    // A change of a key frame is the path's: in its text at once and in the recorded path a frame later.
    const KeyframeParameters moved = keyframeAt(17.5f);
    ASSERT_EQ(api.Vistrel_UpdateKeyframe(handle, &moved, 2), OK);
    EXPECT_FLOAT_EQ(xOf(2), 17.5f);
    EXPECT_NE(pathText().find("17.5"), std::string::npos);
    EXPECT_NE(recordedPath().find("17.5"), std::string::npos) << "the path that videos record";

    // Changes that leave no valid path change nothing.
    KeyframeParameters blind = keyframeAt(9.0f);
    blind.lookAt[2] = 0.0f;
    EXPECT_EQ(api.Vistrel_UpdateKeyframe(handle, &blind, 1), INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_CreateKeyframe(handle, &blind, -1), INVALID_PARAMETER);
    const KeyframeParameters late = keyframeAt(5.0f, 4.0f);
    const KeyframeParameters early = keyframeAt(6.0f, 2.0f);
    ASSERT_EQ(api.Vistrel_CreateKeyframe(handle, &late, -1), OK);
    EXPECT_EQ(api.Vistrel_CreateKeyframe(handle, &early, -1), INVALID_PARAMETER) << "timestamps must increase";
    EXPECT_EQ(count(), 6);
    EXPECT_FLOAT_EQ(xOf(1), 1.0f);

    KeyframeParameters read = keyframeAt(0.0f);
    read.hour = 33.0f;
    ASSERT_EQ(api.Vistrel_GetKeyframeParameters(handle, 5, &read), OK);
    EXPECT_FLOAT_EQ(read.timestampSeconds, 4.0f);
    EXPECT_FLOAT_EQ(read.effectiveTimestampSeconds, 4.0f);
    EXPECT_FLOAT_EQ(read.hour, 33.0f) << "an unset hour leaves the caller's value";
    EXPECT_FLOAT_EQ(read.effectiveHour, -1.0f) << "the path has no time of day";
    EXPECT_EQ(api.Vistrel_GetKeyframeParameters(handle, 6, &read), INVALID_ID);
    EXPECT_EQ(api.Vistrel_GetKeyframeParameters(handle, 0, nullptr), INVALID_PARAMETER);

    VideoPathParameters parameters{};
    ASSERT_EQ(api.Vistrel_GetVideoPathParameters(handle, &parameters), OK);
    EXPECT_FLOAT_EQ(parameters.durationSeconds, 4.0f);
    EXPECT_TRUE(parameters.easingInOut);
    const VideoPathParameters switches{0.0f, true, false};
    ASSERT_EQ(api.Vistrel_SetVideoPathParameters(handle, &switches), OK);
    ASSERT_EQ(api.Vistrel_GetVideoPathParameters(handle, &parameters), OK);
    EXPECT_FLOAT_EQ(parameters.durationSeconds, 4.0f) << "a duration of 0 keeps the path's";
    EXPECT_TRUE(parameters.shakyCam);
    EXPECT_FALSE(parameters.easingInOut);

    EXPECT_EQ(api.Vistrel_DeleteKeyframe(handle, 6), INVALID_ID);
    ASSERT_EQ(api.Vistrel_DeleteKeyframe(handle, 0), OK);
    EXPECT_EQ(count(), 5);
    EXPECT_FLOAT_EQ(xOf(0), 1.0f);
    ASSERT_EQ(api.Vistrel_DeleteAllKeyframes(handle), OK);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(api.Vistrel_DeleteAllKeyframes(handle), OK) << "also without key frames";
}

TEST_F(VideoEditor, AKeyFrameIsEnteredAndLeftInTheNextFrame)
{
    for (float x : {0.0f, 1.0f, 2.0f}) {
        const KeyframeParameters record = keyframeAt(x);
        ASSERT_EQ(api.Vistrel_CreateKeyframe(handle, &record, -1), OK);
    }
    ASSERT_EQ(api.Vistrel_RegisterOnKeyframeEnteredInteractivelyCallback(handle, &onEntered), OK);
    EXPECT_EQ(api.Vistrel_EnterKeyframe(handle, -1), INVALID_ID);
    EXPECT_EQ(api.Vistrel_EnterKeyframe(handle, 3), INVALID_ID);
    ASSERT_EQ(api.Vistrel_EnterKeyframe(handle, 1), OK);
    ASSERT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 2), OK);
    int32_t entered = -1;
    ASSERT_EQ(api.Vistrel_GetEnteredKeyframe(handle, &entered), OK);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(enteredCalls.load(), 1);
    EXPECT_EQ(enteredIndex.load(), 1u);
    bool enabled = false;
    ASSERT_EQ(api.Vistrel_GetVideoEditorState(handle, &enabled), OK);
    EXPECT_TRUE(enabled) << "entering a key frame shows the editor";

    // While a key frame is entered the path keeps its key frames; the entered one may change.
    const KeyframeParameters other = keyframeAt(8.0f);
    EXPECT_EQ(api.Vistrel_CreateKeyframe(handle, &other, -1), INVALID_OPERATION);
    EXPECT_EQ(api.Vistrel_DeleteKeyframe(handle, 0), INVALID_OPERATION);
    EXPECT_EQ(api.Vistrel_DeleteAllKeyframes(handle), INVALID_OPERATION);
    EXPECT_EQ(api.Vistrel_SetVideopath(handle, nullptr, 0), INVALID_OPERATION);
    ASSERT_EQ(api.Vistrel_UpdateKeyframe(handle, &other, 1), OK);
    EXPECT_FLOAT_EQ(xOf(1), 8.0f);

    ASSERT_EQ(api.Vistrel_LeaveKeyframe(handle), OK);
    ASSERT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 2), OK);
    ASSERT_EQ(api.Vistrel_GetEnteredKeyframe(handle, &entered), OK);
    EXPECT_EQ(entered, -1);
    ASSERT_EQ(api.Vistrel_SetVideoEditorState(handle, false), OK);
    ASSERT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 1), OK);
    ASSERT_EQ(api.Vistrel_GetVideoEditorState(handle, &enabled), OK);
    EXPECT_FALSE(enabled);
    ASSERT_EQ(api.Vistrel_RegisterOnKeyframeEnteredInteractivelyCallback(handle, nullptr), OK);
}

TEST_F(VideoEditor, TheSafeFrameAndTheSelectionModeWaitWhileTheEditorIsOpen)
{
    ASSERT_EQ(api.Vistrel_SetVideoEditorState(handle, true), OK);
    ASSERT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 1), OK);
    bool enabled = false;
    ASSERT_EQ(api.Vistrel_GetVideoEditorState(handle, &enabled), OK);
    ASSERT_TRUE(enabled);
    EXPECT_EQ(api.Vistrel_ShowCaptureSafeFrame(handle, true, nullptr), INVALID_OPERATION);
    EXPECT_EQ(api.Vistrel_SetSelectionModeEnabled(handle, true), INVALID_OPERATION);

    ASSERT_EQ(api.Vistrel_SetVideoEditorState(handle, false), OK);
    ASSERT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 1), OK);
    EXPECT_EQ(api.Vistrel_ShowCaptureSafeFrame(handle, true, nullptr), OK) << "allowed once it is closed";
    EXPECT_EQ(api.Vistrel_ShowCaptureSafeFrame(handle, false, nullptr), OK);
    EXPECT_EQ(api.Vistrel_SetSelectionModeEnabled(handle, true), OK);
    ASSERT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 1), OK);
    EXPECT_EQ(api.Vistrel_SetSelectionModeEnabled(handle, false), OK);
}

TEST_F(VideoEditor, ThePathIsReplacedFromItsText)
{
    for (float x : {0.0f, 3.0f}) {
        const KeyframeParameters record = keyframeAt(x);
        ASSERT_EQ(api.Vistrel_CreateKeyframe(handle, &record, -1), OK);
    }
    const std::string text = pathText();
    ASSERT_FALSE(text.empty());
    ASSERT_EQ(api.Vistrel_SetVideopath(handle, nullptr, 0), OK) << "length 0 clears the path";
    EXPECT_EQ(count(), 0);
    ASSERT_EQ(api.Vistrel_SetVideopath(handle, text.data(), uint32_t(text.size())), OK) << "no terminating zero";
    EXPECT_EQ(count(), 2);
    EXPECT_FLOAT_EQ(xOf(1), 3.0f);

    const std::string broken = "<VideoPath><Keyframes";
    EXPECT_EQ(api.Vistrel_SetVideopath(handle, broken.data(), uint32_t(broken.size())), INVALID_PARAMETER);
    EXPECT_EQ(lastError(), "Failed to load video path: malformed data.");
    EXPECT_EQ(count(), 0) << "the empty path is installed";
    EXPECT_EQ(api.Vistrel_SetVideopath(handle, nullptr, 5), INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_GetVideopath(handle, nullptr, nullptr), INVALID_PARAMETER);
}

// A video path file that is no regular file within the bound (a FIFO would hold the console until
// a writer came, /dev/zero never end) is refused at once: the path stays as it was.
TEST_F(VideoEditor, AVideoPathFileThatIsNoRegularFileIsRefusedAtOnce)
{
    for (float x : {0.0f, 3.0f}) {
        const KeyframeParameters record = keyframeAt(x);
        ASSERT_EQ(api.Vistrel_CreateKeyframe(handle, &record, -1), OK);
    }
    for (const auto& file : vistrel::testing::makeUnreadableFiles(installation / "hostile", "path", 64 << 20)) {
        SCOPED_TRACE(file.kind);
        const std::wstring line = L"rec_loadPath " + file.path.wstring();
        ASSERT_EQ(api.Vistrel_ExecuteConsoleCommand(handle, line.c_str(), true), OK);
        ASSERT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 1), OK);
        EXPECT_EQ(count(), 2);
    }
}

TEST_F(VideoEditor, TextNestedTooDeeplyOrEndingInsideACharacterIsRefusedByBothEntries)
{
    std::string deep = "<?xml version=\"1.0\" ?><VideoPath version=\"1\"><Keyframes count=\"0\">";
    for (int i = 0; i < 200000; ++i) {
        deep += "<k>";
    }
    const std::string truncated = "<?xml version=\"1.0\" ?><VideoPath version=\"1\"><Keyframes count=\"0\" />"
                                  "</VideoPath>\xF0";
    for (const std::string* text : std::initializer_list<const std::string*>{&deep, &truncated}) {
        for (float x : {0.0f, 3.0f}) {
            const KeyframeParameters record = keyframeAt(x);
            ASSERT_EQ(api.Vistrel_CreateKeyframe(handle, &record, -1), OK);
        }
        // From a file: the path stays as it was.
        const std::filesystem::path file = installation / "hostile.xml";
        std::ofstream(file, std::ios::binary) << *text;
        const std::wstring line = L"rec_loadPath " + file.wstring();
        ASSERT_EQ(api.Vistrel_ExecuteConsoleCommand(handle, line.c_str(), true), OK);
        ASSERT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 1), OK);
        EXPECT_EQ(count(), 2);
        // Through the interface: as for any malformed text, the empty path is installed.
        EXPECT_EQ(api.Vistrel_SetVideopath(handle, text->data(), uint32_t(text->size())), INVALID_PARAMETER);
        EXPECT_EQ(lastError(), "Failed to load video path: malformed data.");
        EXPECT_EQ(count(), 0);
        ASSERT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 1), OK) << "the renderer still renders";
    }
}

} // namespace video_editor_test
} // namespace vistrel::api_testing
