#pragma once

// The abstract base of every console variable: its name, description, type word and flags,
// the words of the console line that last invoked it, and its two untyped signals.
//
// Variables live as members of `CVarRegistry` and are never copied or moved. Neither a variable
// nor its signals take a lock around the value: a set stores the value and runs the observers
// synchronously on the thread that sets.

#include "cvars/CVarFlags.h"
#include "foundation/signals/Signal.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace vistrel::renderer {

class CVarBase {
public:
    virtual ~CVarBase();

    CVarBase(const CVarBase&) = delete;
    CVarBase& operator=(const CVarBase&) = delete;
    CVarBase(CVarBase&&) = delete;
    CVarBase& operator=(CVarBase&&) = delete;

    const std::string& getName() const noexcept { return m_name; }
    const std::string& getDescription() const noexcept { return m_description; }
    CVarFlags getFlags() const noexcept { return m_flags; }
    bool hasFlag(CVarFlags bits) const noexcept { return hasFlags(m_flags, bits); }

    // "bool", "int", "float", "string", "vector" or "void".
    virtual std::string getTypeName() const;
    // "name(type): description"; bounded variables add a line "Range: min..max".
    virtual std::string getManualString() const;
    // Sets the default through the variable's own set, with signals; does nothing for commands.
    virtual void resetToDefault();
    virtual std::string getValueAsString() const = 0;
    virtual std::string getDefaultValueAsString() const = 0;
    virtual bool hasDefaultValue() const = 0;
    // Reads console text and sets the variable from it, with signals. Scalar numbers throw
    // std::invalid_argument or std::out_of_range for text that holds no number; the caller
    // (the console) catches and reports them. Nothing is set in that case.
    virtual void parseAndSet(const std::string& text) = 0;

    // The words of the console line that invokes the variable, its typed name first; handlers of
    // command variables read their arguments here when `triggeredSignal` fires.
    void setConsoleParams(const std::vector<std::string>& words);
    const std::vector<std::string>& getConsoleParams() const noexcept { return m_consoleParams; }

    lsignal::signal<void()>& getChangedSignal() const noexcept { return changedSignal; }
    lsignal::signal<void(const CVarBase&)>& getTriggeredSignal() const noexcept { return triggeredSignal; }

    // Fires `triggeredSignal` without touching the value: runs a variable's handlers without a
    // console line.
    void trigger() const;

    // Fires without arguments after a signalling set that changed the value.
    mutable lsignal::signal<void()> changedSignal;
    // Fires with the variable after every signalling set, changed or not, on `trigger`, and when
    // a command variable is invoked.
    mutable lsignal::signal<void(const CVarBase&)> triggeredSignal;

protected:
    CVarBase(const std::string& name, const std::string& description, const std::string& typeName, CVarFlags flags);

private:
    std::string m_name;
    std::string m_description;
    std::string m_typeName;
    CVarFlags m_flags;
    std::vector<std::string> m_consoleParams;
};

// "name value": the console's echo of a set and a line of the value dump.
std::ostream& operator<<(std::ostream& stream, const CVarBase& variable);
// The same on a wide stream, name and value converted from UTF-8.
std::wostream& operator<<(std::wostream& stream, const CVarBase& variable);

// Writes `text` as the next item of a list: `delimiter` first unless it is the first item
// (`count` 0 before the call); counts the item.
std::ostream& AddWithDelimiter(std::ostream& stream, const std::string& text, int& count, const std::string& delimiter);

// The order in which variables are listed: names ascending byte by byte (unsigned), a name
// before every longer name that begins with it.
bool CompareCVarPtr(const CVarBase* a, const CVarBase* b);

} // namespace vistrel::renderer
