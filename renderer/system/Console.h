#pragma once

// The render window's text console and the reader of command files. It keeps the lines shown,
// the line being typed with its cursor, the lines typed before and the scroll position; turns
// keys and characters into edits, completes variable names on Tab and sends each entered line
// as a console command to queue 0. Command files are read line by line into the same queue.
// Building the console loads the pre-start files, queues the start commands and runs queue 0 at
// once, on the constructing thread.
//
// Key codes are the renderer's own key code space (the numbers of the macOS virtual key codes).
// Once the render window attaches its input (`setInput`), the console's editing keys are bound on
// that input mapping and typed characters reach it through the mapping's character signal; while
// open, the console holds a say on the mouse pointer.
//
// Threads: the render thread (and the engine's constructing thread before it exists); keys and
// characters arrive where the window's input dispatches them, under the render window's gui
// mutex; `loadConfig` may come from the application's thread (it only reads and enqueues), and
// `setEnabled` is an atomic store.

#include "system/CommandHandler.h"

#include "control/handlers/IConsoleInput.h"

#include "foundation/math/Color.h"
#include "foundation/signals/SignalContainer.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class FilesystemBase;

namespace vistrel::renderer {
class CVarRegistry;
}
namespace vistrel::renderer::input {
class InputMapping;
class MousePointerControl;
} // namespace vistrel::renderer::input

namespace vistrel::renderer::system {

struct ConsoleConfigLists {
    std::vector<std::filesystem::path> preStartFiles;
    std::vector<std::string> startCommands;
};

class Console : public SignalContainer, public input::IConsoleInput {
public:
    struct Line {
        std::string text;
        Color colour = Color::WHITE;
    };

    // Keys the console acts on, in the renderer's key code space.
    enum Key : uint16_t {
        Backspace = 51,
        ForwardDelete = 117,
        Return = 36,
        RightArrow = 124,
        LeftArrow = 123,
        Tab = 48,
        UpArrow = 126,
        DownArrow = 125,
        PageUp = 116,
        PageDown = 121,
        Home = 115,
        End = 119,
        Escape = 53,
    };
    // Characters the input layer sends for copy and paste of the input line.
    static constexpr wchar_t CopyCharacter = 241;
    static constexpr wchar_t PasteCharacter = 242;
    // The shown lines and the typed lines are kept up to these counts, the oldest dropped first.
    static constexpr size_t MaxLines = 5000;
    static constexpr size_t MaxTypedLines = 1000;
    // Command files loading command files: at most this many files deep.
    static constexpr size_t MaxFileNesting = 16;
    // The largest command file read (a regular file only: a FIFO or device is refused unread).
    static constexpr std::uint64_t MaxFileBytes = 16ull << 20;

    Console(CVarRegistry& registry, FilesystemBase& filesystem, CommandHandler& commands,
            const ConsoleConfigLists& config);
    ~Console() override;

    // Queues the lines of a command file on queue 0 (nothing runs here); true when it opened.
    bool loadConfig(const std::filesystem::path& file, bool silent);
    // The non-empty words of the line split at blanks (0x20 only); a word that opens with a
    // double quote runs to the closing one, blanks included, without the quotes.
    virtual std::vector<std::string> parseLineToParameters(const std::string& line) const;
    // Connects the console's own variables (loadConfig, script_load, waitfor_n_frames).
    virtual void initialize();

    void setEnabled(bool enabled) { m_enabled.store(enabled); }
    bool getEnabled() const { return m_enabled.load(); }
    void setExitHandler(const std::function<void()>& handler);
    void triggerExitHandler() const;

    // Keeps the input (weakly) and binds the console's keys and typed characters on it; an
    // expired input binds nothing. Each call binds once more: call it once per input.
    void setInput(std::weak_ptr<input::InputMapping> input);
    void registerKeys();
    bool areKeysRegistered() const { return m_keysRegistered; }

    // Opens or closes the console (only while enabled). The input forgets its pressed keys; an
    // open console takes a say on the mouse pointer ("Console") and gives it back on closing.
    void toggle() override;
    // Handles one key press; false for keys the console does not use.
    bool processKey(uint16_t key);
    // A typed character: inserted while the console is open (not the caret or the grave accent,
    // which toggle the console), after the copy and paste characters are handled.
    void processTypedCharacter(wchar_t character);
    void processReturn();
    // Inserts the character at the cursor, whatever the console's state.
    void processChar(wchar_t character);
    bool processControlKeyCombination(wchar_t character);
    void processTab();
    void processScroll(int rows) override;
    // The answer to the console's word "help": a line for each command and variable a typed line
    // may name (the protected ones left out) whose name begins with `prefix` (all for an empty
    // one), sorted by name, then a line that says how many there are and how to narrow the list.
    void listCommands(const std::string& prefix);

    void addLine(const std::string& text, Color colour = Color::WHITE);

    bool isActive() const override { return m_active; }
    std::string getInputLine() const;
    std::vector<Line> getHistory() const;
    std::vector<std::string> getTypedLines() const;
    int32_t getCursor() const { return m_cursor; }
    int32_t getScrollValue() const { return m_scroll; }
    float getVerticalSizePercent() const { return m_verticalSize; }
    void setDrawnRows(size_t rows) { m_drawnRows = rows; }
    void setInputLine(const std::string& line);

private:
    void insertAtCursor(char character);
    // The cursor back within the input line after the line changed under it (the lines mutex held).
    void keepCursorInLine();
    void browseTypedLines(int direction);

    CVarRegistry& m_registry;
    FilesystemBase& m_filesystem;
    CommandHandler& m_commands;
    std::weak_ptr<input::InputMapping> m_input;
    bool m_keysRegistered = false;
    std::shared_ptr<input::MousePointerControl> m_pointerControl;
    std::function<void()> m_exitHandler;
    std::atomic<bool> m_enabled{false};
    bool m_active = false;
    int32_t m_historyIndex = -1;
    int32_t m_cursor = 0;
    float m_verticalSize = 0.0f;
    size_t m_drawnRows = 0;
    int32_t m_scroll = 0;
    // Guards the lines, the input line and the typed lines: the renderer and the interface read
    // them while commands add lines.
    mutable std::mutex m_linesMutex;
    std::vector<Line> m_lines;
    std::string m_inputLine;
    std::vector<std::string> m_typedLines;
};

} // namespace vistrel::renderer::system
