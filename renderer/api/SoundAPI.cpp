// Sound sources: checked, then recorded in the world (which hands them to the sound system). A
// source whose file is missing is recorded all the same and answered with INVALID_FILE.

#include "api/ApiBoundary.h"

#include "api/public/Vistrel.h"
#include "foundation/filesystem/Filesystem.h"
#include "foundation/text/StringUtils.h"
#include "world/World.h"

using namespace vistrel::renderer;
using world::EntityId;
using world::EntityIDType;

namespace {

enum class Change { Add, Update };

// The checks in order; OK or INVALID_FILE let the record through.
VistrelResult check(IVistrel* handle, const SoundSourceParamsAPI& source, Change change, std::filesystem::path& file)
{
    if (source.id == 0) {
        return api::fail(handle, INVALID_PARAMETER, "Sound source has no ID");
    }
    const EntityId id(EntityIDType::Api, source.id, 0);
    if (change == Change::Add && handle->getWorld().existsSoundSourceInFutureWorld(id)) {
        return api::fail(handle, INVALID_PARAMETER,
                         "AddSoundSource: Sound source with id " + id.toString() + " already exists");
    }
    if (change == Change::Update && !handle->getWorld().existsSoundSourceInFutureWorld(id)) {
        return api::fail(handle, SOUND_SOURCE_DOES_NOT_EXIST,
                         "UpdateSoundSource: Unknown sound source " + id.toString());
    }
    if (source.filePath == nullptr) {
        return api::fail(handle, INVALID_PARAMETER, "Sound file path is NULL");
    }
    file = handle->getFilesystem().getFullPath(FileType::Sound, std::filesystem::path(std::wstring(source.filePath)));
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return api::fail(handle, INVALID_FILE, "The sound file " + util::convertToUtf8String(file) + " does not exist");
    }
    return OK;
}

sound::SoundSourceParams toRecord(const SoundSourceParamsAPI& source)
{
    sound::SoundSourceParams record(EntityId(EntityIDType::Api, source.id, 0), source.filePath,
                                    glm::vec3(source.position[0], source.position[1], source.position[2]));
    record.setMaxDist(source.maxDist);
    record.setMinDist(source.minDist);
    record.setMaxVolume(source.maxVolume);
    return record;
}

} // namespace

extern "C" VistrelResult Vistrel_AddSoundSource(IVistrel* handle, SoundSourceParamsAPI source)
{
    return api::guarded("Vistrel_AddSoundSource", handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        std::filesystem::path file;
        const VistrelResult result = check(handle, source, Change::Add, file);
        if (result == OK || result == INVALID_FILE) {
            handle->getWorld().addSoundSource(toRecord(source));
        }
        return result;
    });
}

extern "C" VistrelResult Vistrel_UpdateSoundSource(IVistrel* handle, SoundSourceParamsAPI source)
{
    return api::guarded("Vistrel_UpdateSoundSource", handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        std::filesystem::path file;
        const VistrelResult result = check(handle, source, Change::Update, file);
        if (result == OK || result == INVALID_FILE) {
            handle->getWorld().updateSoundSource(toRecord(source), result == OK);
        }
        return result;
    });
}

extern "C" VistrelResult Vistrel_RemoveSoundSource(IVistrel* handle, uint32_t id)
{
    return api::guarded("Vistrel_RemoveSoundSource", handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        handle->getWorld().removeSoundSource(EntityId(EntityIDType::Api, id, 0));
        return OK;
    });
}

extern "C" VistrelResult Vistrel_RemoveAllSoundSources(IVistrel* handle)
{
    return api::guarded("Vistrel_RemoveAllSoundSources", handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        handle->getWorld().removeAllSoundSources();
        return OK;
    });
}
