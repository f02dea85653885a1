// The console: command files and their order against start commands and nested files, line
// editing with the renderer's key codes, history browsing, completion, scrolling, the help
// command and Escape, which closes the console.

#include "SystemTestSupport.h"

#include "system/CommandHandler.h"
#include "system/Console.h"

#include "cvars/CVarRegistry.h"
#include "system/ConsoleCommand.h"

#include <UnreadableFiles.h>

namespace vistrel::renderer::system::testing {
namespace {

using Queue = CommandHandler::QueueType;

// Gives each test an install and a user folder of its own, with a registry, filesystem and command
// queue over them, and leaves building the console to the test, because the constructor already
// runs the command files and start commands handed to it. Tests write their files first, build the
// console, pass the queue as often as the lines need and then read the variables, the log or the
// console's history. The editing tests derive from this and start with an open console that was
// given no files or commands.
class ConsoleFiles : public ::testing::Test {
protected:
    ConsoleFiles()
        : folder(freshTestFolder())
        , filesystem(folder / "install", folder / "user", 0)
    {
    }
    // The first list in `lists` names command files, the second holds start commands. Files must
    // be written before this call, since the constructor reads them.
    std::unique_ptr<Console> makeConsole(const ConsoleConfigLists& lists)
    {
        return std::make_unique<Console>(registry, filesystem, commands, lists);
    }
    void runFrames(int count)
    {
        // One pass over the AfterPresent queue plays the part of one presented frame, so a test
        // counts frames without a window.
        for (int i = 0; i < count; ++i) {
            commands.processQueue(Queue::AfterPresent);
        }
    }

    LogLines log;
    std::filesystem::path folder;
    CVarRegistry registry;
    // Initialised from `folder`, so it has to stay declared after it: members are built in
    // declaration order, whatever the initialiser list says.
    FilesystemBase filesystem;
    CommandHandler commands;
};

TEST_F(ConsoleFiles, PreStartFilesRunBeforeStartCommandsAndNestedFilesRunLast)
{
    // Each line appends a word to the text variable's console parameters; the order of the
    // values that g_delay receives shows the order the lines ran in.
    writeText(folder / "install/first.cfg", "g_delay 1\nloadConfig nested.cfg\ng_delay 2\n");
    // No line feed at the end, so this also covers a last line that is closed by the end of the
    // file.
    writeText(folder / "install/second.cfg", "g_delay 3");
    writeText(folder / "install/nested.cfg", "g_delay 9\r\n");
    std::vector<int> values;
    // Declared after `values`, so it is destroyed first, while the vector that the callback writes
    // to still exists.
    lsignal::slot slot;
    registry.g_delay.getTriggeredSignal().create_connection(
        [&](const CVarBase&) { values.push_back(registry.g_delay.value); }, &slot);
    // One file is given by its full path, the other by a bare name found in the install folder. No
    // frame is run afterwards: the five values must already have arrived during construction. The
    // nested file's 9 comes after the start command's 4 because loadConfig puts lines at the end
    // of the queue instead of running them in place.
    auto console = makeConsole({{folder / "install/first.cfg", "second.cfg"}, {"g_delay 4"}});
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 4, 9})) << "the Windows line end is not part of the value";
    for (const char* name : {"first.cfg", "second.cfg", "nested.cfg"}) {
        // Keeps the files as seeds for the command-file fuzz target. Without overwrite_existing,
        // copy_file throws on the second run, when the seeds are already there.
        std::filesystem::copy_file(folder / "install" / name,
                                   vistrel::testing::fuzzCorpusDir("command_file_fuzz") / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    EXPECT_TRUE(log.contains("Executing config file '"));
}

TEST_F(ConsoleFiles, CommandFilesAreFoundByPathsWithBlanksQuotedOrNot)
{
    std::filesystem::create_directories(folder / "install/my files");
    // The file name itself begins with a blank and has another before the dot, so splitting at
    // blanks or trimming the path would miss it.
    writeText(folder / "install/my files/ nested .cfg", "g_delay 7\n");
    writeText(folder / "install/my files/plain name.cfg", "g_delay 8\n");
    std::vector<int> values;
    lsignal::slot slot;
    registry.g_delay.getTriggeredSignal().create_connection(
        [&](const CVarBase&) { values.push_back(registry.g_delay.value); }, &slot);
    auto console = makeConsole({{}, {"loadConfig \"my files/ nested .cfg\"", "loadConfig my files/plain name.cfg"}});
    runFrames(2);
    EXPECT_EQ(values, (std::vector<int>{7, 8})) << "the quoted path keeps its blanks, the unquoted one works as before";
}

TEST_F(ConsoleFiles, AMissingFileIsReportedAndNotQueued)
{
    auto console = makeConsole({});
    EXPECT_FALSE(console->loadConfig("absent.cfg", false));
    EXPECT_TRUE(log.contains("could not load config "));
    // Without clearing, the message of the first call would still be in the log and the silent
    // call could not be told apart.
    log.clear();
    EXPECT_FALSE(console->loadConfig("absent.cfg", true));
    EXPECT_FALSE(log.contains("could not load config ")) << "silent";
    EXPECT_TRUE(commands.checkIfDrained());
}

// A command file is read only from a regular file within the bound: nothing waits on a FIFO or
// reads a device, and nothing of it is queued.
TEST_F(ConsoleFiles, WhatIsNoRegularFileWithinTheBoundIsRefusedUnread)
{
    auto console = makeConsole({});
    for (const auto& unreadable : vistrel::testing::makeUnreadableFiles(folder, "commands", Console::MaxFileBytes)) {
        SCOPED_TRACE(unreadable.kind);
        // Cleared for each kind, so that every refusal has to log its own message.
        log.clear();
        EXPECT_FALSE(console->loadConfig(unreadable.path, false));
        EXPECT_TRUE(log.contains("could not load config "));
        EXPECT_TRUE(commands.checkIfDrained());
    }
}

// A line up to the bound runs; a longer one, from a file or as one command, fails as too long
// without being parsed, and the lines around it still run.
TEST_F(ConsoleFiles, LinesLongerThanTheBoundFailWithoutRunning)
{
    auto console = makeConsole({});
    // "g_delay 5" has 9 characters, so with a bound of 65536 the 65527 blanks fill the line to
    // exactly 65536 bytes. The next line gets one blank more and is 65537 long. Blanks as filling
    // leave the value itself unchanged.
    const std::string longest = "g_delay 5" + std::string(ConsoleCommand::MaxLineBytes - 9, ' ');
    const std::string tooLong = "g_delay 6" + std::string(ConsoleCommand::MaxLineBytes - 8, ' ');
    for (const auto& [line, ran] : {std::pair{longest, true}, std::pair{tooLong, false}}) {
        // Back to zero, so that a value other than zero means this round's command ran; otherwise
        // the 5 of the first round would still stand in the second.
        registry.g_delay.set(0, SignalingMode::Silent);
        // Shared with the command, which the queue takes over, so the error text can still be read
        // here once the command is gone.
        auto failure = std::make_shared<std::string>();
        commands.enqueue(std::make_unique<ConsoleCommand>(*console, registry, line, true, false, nullptr, failure),
                         Queue::AfterPresent);
        runFrames(1);
        EXPECT_EQ(registry.g_delay.value != 0, ran) << line.size();
        EXPECT_EQ(failure->find("is longer than 65536") != std::string::npos, !ran) << *failure;
    }
    // A 6 between the 1 and the 2 would show that the long line ran; a missing 2 would show that
    // it stopped the rest of the file.
    writeText(folder / "install/long.cfg", "g_delay 1\n" + tooLong + "\ng_delay 2\n");
    std::vector<int> values;
    lsignal::slot slot;
    registry.g_delay.getTriggeredSignal().create_connection(
        [&](const CVarBase&) { values.push_back(registry.g_delay.value); }, &slot);
    ASSERT_TRUE(console->loadConfig("long.cfg", false));
    runFrames(3);
    EXPECT_EQ(values, (std::vector<int>{1, 2}));
}

TEST_F(ConsoleFiles, AWaitLineInAStartFileLeavesTheRestForTheRenderLoop)
{
    writeText(folder / "install/wait.cfg", "g_delay 1\nwaitfor_n_frames 2\ng_delay 2\n");
    auto console = makeConsole({{"wait.cfg"}, {}});
    EXPECT_EQ(registry.g_delay.value, 1);
    // The wait of 2 uses up these two passes, and the line behind it runs in the third.
    runFrames(2);
    EXPECT_EQ(registry.g_delay.value, 1);
    runFrames(1);
    EXPECT_EQ(registry.g_delay.value, 2);
}

TEST_F(ConsoleFiles, ScriptLoadLooksInTheScriptsFolder)
{
    // The command names just run.cfg; the file lies in Data/Scripts below the user folder, not in
    // the install folder where the other tests put theirs.
    writeText(folder / "user/Data/Scripts/run.cfg", "g_delay 12\n");
    auto console = makeConsole({{}, {"script_load run.cfg"}});
    runFrames(1);
    EXPECT_EQ(registry.g_delay.value, 12);
}

TEST_F(ConsoleFiles, ALastLineWithoutLineFeedStillRuns)
{
    // The first line sets 1, so a lost last line would leave 1 and not 5.
    writeText(folder / "install/tail.cfg", "g_delay 1\ng_delay 5");
    auto console = makeConsole({{"tail.cfg"}, {}});
    EXPECT_EQ(registry.g_delay.value, 5);
}

TEST_F(ConsoleFiles, FilesThatLoadThemselvesRunOnceAndNestingIsBounded)
{
    writeText(folder / "install/self.cfg", "g_delay 1\nloadConfig self.cfg\n");
    writeText(folder / "install/ping.cfg", "g_day 1\nloadConfig pong.cfg\n");
    // Written as ./ping.cfg on purpose: the loop must be noticed although the path is spelled
    // differently from the one that started it.
    writeText(folder / "install/pong.cfg", "g_month 2\nloadConfig ./ping.cfg\n");
    // Writes MaxFileNesting + 1 files, each loading the next, so the chain runs past the bound.
    // The last one names a file that is never written.
    for (size_t i = 0; i <= Console::MaxFileNesting; ++i) {
        writeText(folder / ("install/deep" + std::to_string(i) + ".cfg"),
                  "loadConfig deep" + std::to_string(i + 1) + ".cfg\n");
    }
    auto console = makeConsole({{"self.cfg", "ping.cfg", "deep0.cfg"}, {}});
    runFrames(3);
    // A file that kept reloading itself would leave new lines in the queue after each pass.
    EXPECT_TRUE(commands.checkIfDrained()) << "the queue ran empty";
    EXPECT_EQ(registry.g_delay.value, 1);
    EXPECT_EQ(registry.g_month.value, 2);
    // One refusal from self.cfg and one from pong.cfg, which leads back to ping.cfg.
    EXPECT_EQ(log.count("loads itself; not executed again."), 2u);
    EXPECT_TRUE(log.contains("is nested too deeply; not executed."));
    // The seeds of the command-file fuzz target.
    for (const char* name : {"self.cfg", "ping.cfg", "deep0.cfg"}) {
        std::filesystem::copy_file(folder / "install" / name,
                                   vistrel::testing::fuzzCorpusDir("command_file_fuzz") / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

class ConsoleEditing : public ConsoleFiles {
protected:
    void SetUp() override
    {
        console = makeConsole({});
        // Has to come before toggle(), which does not open a disabled console.
        console->setEnabled(true);
        console->toggle();
        ASSERT_TRUE(console->isActive());
    }
    void type(const std::string& text)
    {
        // Sends characters, not key codes, so Return, Tab and the arrows have to go through
        // processKey. The cast suits the plain ASCII texts used here.
        for (char c : text) {
            console->processTypedCharacter(static_cast<wchar_t>(c));
        }
    }
    // As a member of the derived class it is destroyed before the registry, filesystem and queue
    // it was built with.
    std::unique_ptr<Console> console;
};

// The cursor counts back from the end of the line: 0 is behind the last character, minus the
// length is the start. In "abc" one step left gives -1, and Backspace takes the "b". In "ac" Home
// gives -2, where a further step left stays. ForwardDelete then takes the "a", and the cursor
// becomes -1 because the line got shorter behind it.
TEST_F(ConsoleEditing, CursorKeysEditTheInputLine)
{
    type("abc");
    console->processKey(Console::LeftArrow);
    console->processKey(Console::Backspace);
    EXPECT_EQ(console->getInputLine(), "ac");
    console->processKey(Console::Home);
    console->processKey(Console::Backspace);
    EXPECT_EQ(console->getInputLine(), "ac") << "nothing before the start";
    console->processKey(Console::LeftArrow);
    EXPECT_EQ(console->getCursor(), -2);
    console->processKey(Console::ForwardDelete);
    EXPECT_EQ(console->getInputLine(), "c");
    EXPECT_EQ(console->getCursor(), -1) << "the cursor keeps its place from the start";
    type("^`x");
    EXPECT_EQ(console->getInputLine(), "xc") << "caret and grave accent toggle the console, never typed";
}

TEST_F(ConsoleEditing, TheCursorStaysWithinALineThatChangedUnderIt)
{
    // A cursor left at the start of a longer line: the line emptied by closing and opening the
    // console, or replaced by a shorter typed line, is typed into and edited without a fault.
    type("abcdef");
    // Six steps bring the cursor to -6, a place that an empty line or "ab" does not have.
    for (int i = 0; i < 6; ++i) {
        console->processKey(Console::LeftArrow);
    }
    console->toggle();
    console->toggle();
    EXPECT_EQ(console->getCursor(), 0);
    console->processKey(Console::Backspace);
    console->processKey(Console::ForwardDelete);
    type("ab");
    EXPECT_EQ(console->getInputLine(), "ab");
    console->processReturn();
    type("abcdef");
    console->processKey(Console::Home);
    // Browsing swaps the six-character line for "ab" while the cursor is at -6, so it has to be
    // brought back to -2 or more.
    console->processKey(Console::UpArrow);
    EXPECT_EQ(console->getInputLine(), "ab");
    EXPECT_GE(console->getCursor(), -2);
    type("x");
    console->processKey(Console::Backspace);
    EXPECT_EQ(console->getInputLine(), "ab");
    // libstdc++ names basic_string in the text of its string range errors, so one that was caught
    // and logged would show up here.
    EXPECT_EQ(log.count("basic_string"), 0u);
}

TEST_F(ConsoleEditing, AWordTheConsoleDoesNotKnowIsAnsweredWithOneRedLine)
{
    // "helpme" is no variable or command: the answer is the red error line alone, nothing before
    // or after it.
    const size_t before = console->getHistory().size();
    type("helpme");
    console->processKey(Console::Return);
    runFrames(1);
    const std::vector<Console::Line> lines = console->getHistory();
    // A known command is echoed, as ReturnQueuesACheckedEchoedCommand shows, but here a single
    // line is added, so the unknown word gets no echo.
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_EQ(lines.back().text, "exception: CVar 'helpme' not found");
    EXPECT_EQ(glm::vec4(lines.back().colour), glm::vec4(0.8f, 0.0f, 0.0f, 1.0f)) << "red";
    // A command file's unknown line is only logged.
    const size_t shown = console->getHistory().size();
    const auto script = folder / "install" / "unknown.cfg";
    writeText(script, "helpme\n");
    console->loadConfig(script, false);
    runFrames(1);
    EXPECT_EQ(console->getHistory().size(), shown);
}

// The texts of the lines added since `from`.
std::vector<std::string> linesSince(const Console& console, size_t from)
{
    std::vector<std::string> texts;
    const std::vector<Console::Line> lines = console.getHistory();
    // `from` is a history size taken earlier. It marks the first new line only as long as the
    // history has not reached MaxLines and dropped lines from its front. With nothing added the
    // result is empty.
    for (size_t i = from; i < lines.size(); ++i) {
        texts.push_back(lines[i].text);
    }
    return texts;
}

TEST_F(ConsoleEditing, HelpListsWhatOneCanTypeAndNarrowsItByTheBeginningOfNames)
{
    const auto help = [&](const std::string& line) {
        // Taken before Return and compared after the queue has run, since Return merely queues the
        // command.
        const size_t before = console->getHistory().size();
        type(line);
        console->processKey(Console::Return);
        runFrames(1);
        return linesSince(*console, before);
    };
    // Every command and variable a typed line may name, one line each between the echo with a
    // blank line and the closing count with two lines of how to type them, each short enough for
    // the view; the protected ones (typed, they are refused) left out.
    const std::vector<std::string> all = help("help");
    size_t typeable = 0;
    for (const CVarBase* variable : registry.getRegisteredCVars()) {
        typeable += variable->hasFlag(CVarFlags::Protected) ? 0 : 1;
    }
    // The five are the echo, the blank line, the count and the two lines on typing.
    ASSERT_EQ(all.size(), typeable + 5);
    EXPECT_EQ(all.front(), "help") << "the echo above the list";
    EXPECT_EQ(all[all.size() - 3], std::to_string(typeable) + " commands and variables.");
    for (size_t closing = all.size() - 3; closing < all.size(); ++closing) {
        EXPECT_LE(all[closing].size(), 80u) << all[closing];
    }
    EXPECT_NE(std::find(all.begin(), all.end(), "exit (command): Quits the application."), all.end());
    // rfind with position 0 tests whether the line begins with the text, without searching
    // further.
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const std::string& l) { return l.rfind("showGui ", 0) == 0; }),
              0)
        << "protected";

    // A beginning narrows the list, whatever its case; a variable shows its value.
    registry.sp_height.set(1.75f, SignalingMode::Silent);
    const std::vector<std::string> walking = help("help SP_HEI");
    // Echo, blank line, the one match and the count; the two lines on typing are absent from a
    // narrowed list.
    ASSERT_EQ(walking.size(), 4u);
    EXPECT_EQ(walking[2].rfind("sp_height (float 1.75", 0), 0u) << walking[2];
    EXPECT_EQ(walking[3], "1 command or variable begins with \"SP_HEI\".");

    const std::vector<std::string> none = help("help zzq");
    // Echo and answer alone, without the blank line that comes before a list.
    ASSERT_EQ(none.size(), 2u);
    EXPECT_EQ(none[1], "No command or variable begins with \"zzq\"; help alone lists them all.");
}

TEST_F(ConsoleEditing, EscapeClosesTheOpenConsoleAndLeavesAClosedOneClosed)
{
    type("abc");
    // The result tells whether the console used the key: true when Escape closed it, false when it
    // was closed already.
    EXPECT_TRUE(console->processKey(Console::Escape));
    EXPECT_FALSE(console->isActive());
    EXPECT_FALSE(console->processKey(Console::Escape));
    EXPECT_FALSE(console->isActive()) << "Escape never opens it";
    console->toggle();
    EXPECT_EQ(console->getInputLine(), "") << "opened again with an empty line";
}

TEST_F(ConsoleEditing, ClosedConsoleIgnoresTypingAndDisabledStaysClosed)
{
    console->toggle();
    type("abc");
    EXPECT_EQ(console->getInputLine(), "");
    console->setEnabled(false);
    console->toggle();
    EXPECT_FALSE(console->isActive());
}

TEST_F(ConsoleEditing, ReturnQueuesACheckedEchoedCommand)
{
    type("g_delay 3");
    console->processKey(Console::Return);
    EXPECT_EQ(console->getInputLine(), "");
    runFrames(1);
    EXPECT_EQ(registry.g_delay.value, 3);
    // The echo is the last line, so setting a variable adds no answer behind it. The protected
    // showGui below ends with its refusal instead.
    EXPECT_EQ(console->getHistory().back().text, "g_delay 3");
    type("showGui 0");
    console->processKey(Console::Return);
    runFrames(1);
    EXPECT_EQ(console->getHistory().back().text, "showGui is protected.");
}

// Both ends hold. From the empty line, four steps up give c, b, a and a again; three steps down
// give b, c and c again, not an empty line. No frame is run, so the queued words never execute and
// add nothing to the console.
TEST_F(ConsoleEditing, UpAndDownBrowseTheTypedLines)
{
    for (const char* text : {"a", "b", "c"}) {
        type(text);
        console->processReturn();
    }
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        console->processKey(Console::UpArrow);
        seen.push_back(console->getInputLine());
    }
    for (int i = 0; i < 3; ++i) {
        console->processKey(Console::DownArrow);
        seen.push_back(console->getInputLine());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"c", "b", "a", "a", "b", "c", "c"}));
}

TEST_F(ConsoleEditing, TabCompletesTheLongestCommonStart)
{
    type("waitf");
    console->processKey(Console::Tab);
    EXPECT_EQ(console->getInputLine(), "waitfor_");
    const auto lines = console->getHistory();
    // The blank line and three matches, whose common beginning "waitfor_" is what the input line
    // was completed to. The exact count relies on the fixture's console starting with an empty
    // history.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, " ");
    // Matching ignores case, and a single match replaces the typed text with the name as
    // registered.
    console->setInputLine("WAITFOR_S");
    console->processTab();
    EXPECT_EQ(console->getInputLine(), "waitfor_switch_buffer") << "written as the match is";
    console->setInputLine("nosuchprefix");
    const size_t before = console->getHistory().size();
    // Without a match neither the line nor the history changes, so not even the blank line is
    // added.
    console->processTab();
    EXPECT_EQ(console->getInputLine(), "nosuchprefix");
    EXPECT_EQ(console->getHistory().size(), before);
}

TEST_F(ConsoleEditing, TabOnAnEmptyLineListsEveryVariable)
{
    console->processTab();
    // One line per registered variable after a blank one. Unlike help, this list includes the
    // protected variables.
    EXPECT_EQ(console->getHistory().size(), registry.getRegisteredCVars().size() + 1);
}

TEST_F(ConsoleEditing, ScrollingStaysWithinTheLines)
{
    for (int i = 0; i < 10; ++i) {
        console->addLine("line");
    }
    // Ten lines in four rows leave six to scroll, so the value runs from 0 down to -6: -3 and then
    // -10 more stops at -6, and 20 back stops at 0. With 40 rows everything fits and the value
    // stays 0.
    console->setDrawnRows(4);
    console->processScroll(-3);
    EXPECT_EQ(console->getScrollValue(), -3);
    console->processScroll(-10);
    EXPECT_EQ(console->getScrollValue(), -6);
    console->processScroll(20);
    EXPECT_EQ(console->getScrollValue(), 0);
    console->setDrawnRows(40);
    console->processScroll(-1);
    EXPECT_EQ(console->getScrollValue(), 0);
}

TEST_F(ConsoleEditing, LinesAreKeptUpToTheLimit)
{
    // Adds "0" onwards, five lines over the limit; the oldest, "0" to "4", are dropped, which
    // leaves "5" in front.
    for (size_t i = 0; i < Console::MaxLines + 5; ++i) {
        console->addLine(std::to_string(i));
    }
    const auto lines = console->getHistory();
    ASSERT_EQ(lines.size(), Console::MaxLines);
    EXPECT_EQ(lines.front().text, "5");
}

TEST_F(ConsoleEditing, ParametersAreTheNonEmptyWordsBetweenBlanks)
{
    // Only the blank separates words. A tab stays inside its word, and runs of blanks produce no
    // empty words.
    EXPECT_EQ(console->parseLineToParameters("  a  b\tc "), (std::vector<std::string>{"a", "b\tc"}));
    EXPECT_TRUE(console->parseLineToParameters("   ").empty());
}

TEST_F(ConsoleEditing, QuotedWordsKeepTheirBlanks)
{
    const struct {
        // A quote counts only at the beginning of a word and only if it is closed later. Text
        // directly behind the closing quote joins the word, so "b c"d gives b cd. An unclosed
        // quote, or one in the middle of a word, is an ordinary character and the blanks after it
        // separate as usual. A pair with nothing between gives an empty word, the one way to pass
        // one.
        const char* line;
        std::vector<std::string> words;
    } cases[] = {{"em_load \"My Models/a  b.gltf\" 2", {"em_load", "My Models/a  b.gltf", "2"}},
                 {"a \"\" b", {"a", "", "b"}},
                 {"a \"b c\"d e", {"a", "b cd", "e"}},
                 {"a \"unclosed b", {"a", "\"unclosed", "b"}},
                 {"a b\"c d\"", {"a", "b\"c", "d\""}}};
    for (const auto& c : cases) {
        EXPECT_EQ(console->parseLineToParameters(c.line), c.words) << c.line;
    }
}

} // namespace
} // namespace vistrel::renderer::system::testing
