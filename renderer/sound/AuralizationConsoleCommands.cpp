// The sound console commands: s_spawnSound, s_removeSound and s_translation make, remove and
// move sources of the console's own entity kind, each applied at once.

#include "sound/Auralization.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/text/StringUtils.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace vistrel::renderer::sound {

namespace {

// The same number gives the same id in all three commands, which is how s_removeSound and
// s_translation find what s_spawnSound made. The cast wraps negative numbers: -1 becomes
// 4294967295.
world::EntityId consoleSourceId(int number)
{
    return world::EntityId(world::EntityIDType::Internal, static_cast<std::uint32_t>(number), 0);
}

// The whole word as a float; false for anything else (trailing text, no number, out of range).
bool parseCoordinate(const std::string& word, float& value)
{
    if (word.empty()) {
        return false;
    }
    char* end = nullptr;
    // strtof reports a value out of range through errno but does not reset it on success, so a
    // stale code from an earlier call must be cleared first. `end` then shows how far the number
    // went: for "1.5x" it stops at the x, short of the word's end, and the word is refused.
    errno = 0;
    value = std::strtof(word.c_str(), &end);
    return errno == 0 && end == word.c_str() + word.size();
}

} // namespace

void Auralization::initCVars()
{
    m_registry.s_spawnSound.getTriggeredSignal().create_connection(
        [this](const CVarBase& variable) { onSpawnSound(variable); }, obtainSlot());
    m_registry.s_removeSound.getTriggeredSignal().create_connection(
        [this](const CVarBase& variable) { onRemoveSound(variable); }, obtainSlot());
    m_registry.s_translation.getTriggeredSignal().create_connection(
        [this](const CVarBase& variable) { onTranslation(variable); }, obtainSlot());
}

void Auralization::onSpawnSound(const CVarBase& variable)
{
    const std::vector<std::string>& params = variable.getConsoleParams();
    // Word 0 is the command itself, word 1 the number and word 2 the file; further words are
    // ignored.
    if (params.size() < 3) {
        PLOG_ERROR << "Please specify a name for the sound source to be added!";
        return;
    }
    const int number = std::stoi(params[1], nullptr, 10);
    // Console lines are UTF-8.
    const std::wstring path = util::StringToWidestring(params[2]);
    addSoundSource(SoundSourceParams(consoleSourceId(number), path, 0.0f, 1.8f, 0.0f));
    // Adding only queues the source: the batch has to be finished before the switch can apply it,
    // so the order of these two calls matters.
    finishUpdate();
    switchBuffer();
}

void Auralization::onRemoveSound(const CVarBase& variable)
{
    const std::vector<std::string>& params = variable.getConsoleParams();
    if (params.size() < 2) {
        PLOG_ERROR << "Please specify a name for the sound source to be removed!";
        return;
    }
    const int number = std::stoi(params[1], nullptr, 10);
    try {
        removeSoundSource(consoleSourceId(number));
        finishUpdate();
        switchBuffer();
    } catch (const std::exception&) {
        PLOG_ERROR << "Sound source not found. Could not remove sound source with id "
                   << static_cast<std::uint32_t>(number);
    }
}

void Auralization::onTranslation(const CVarBase& variable)
{
    const std::vector<std::string>& params = variable.getConsoleParams();
    glm::vec3 position(0.0f);
    // The count is tested first, so the words are indexed only when all five exist. A bad y leaves
    // x already set, but the position is dropped with the return.
    if (params.size() != 5 || !parseCoordinate(params[2], position.x) || !parseCoordinate(params[3], position.y)
        || !parseCoordinate(params[4], position.z)) {
        PLOG_ERROR << "Syntax: s_translation [sound_name] x y z";
        return;
    }
    const int number = std::stoi(params[1], nullptr, 10);
    const world::EntityId id = consoleSourceId(number);
    std::shared_ptr<SoundPackage> package;
    {
        // The lock covers just the lookup; the shared pointer keeps the package alive after the
        // lock is released, even if the source is removed meanwhile.
        std::lock_guard lock(m_lock);
        package = m_soundRenderer.getSoundSource(id);
    }
    if (!package) {
        return;
    }
    try {
        updateSoundPackagePosition(position, package, id);
        finishUpdate();
        switchBuffer();
    } catch (const std::exception&) {
        PLOG_ERROR << "Sound source not found. Could not move sound source with id "
                   << static_cast<std::uint32_t>(number);
    }
}

} // namespace vistrel::renderer::sound
