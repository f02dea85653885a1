// Renderer operations on files and on the world through the bridge: variable dumps and command
// files, world files, the world switch and models from asset files.

#include "api/Api.h"

#include <optional>

#include "logging/Log.h"
#include "text/Format.h"
#include "text/Translate.h"

namespace Vistrel::Api {

namespace {

void runCommand(String const& command)
{
    String const text(command);
    Check("Vistrel_ExecuteConsoleCommand", Vistrel_ExecuteConsoleCommand, static_cast<wchar_t const*>(text.wide()),
          true);
}

// Runs the renderer calls of a begun task and settles it with their outcome.
Task<void> settle(Task<void> task, std::function<void()> const& calls)
{
    try {
        calls();
        task.resolve();
    } catch (std::exception const& error) {
        task.reject(error);
    }
    return task;
}

// The working folder given back however the operation ends.
class WorkingFolder {
public:
    WorkingFolder()
        : m_before(std::filesystem::current_path())
    {
    }
    ~WorkingFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(m_before, ignored);
    }
    WorkingFolder(WorkingFolder const&) = delete;
    WorkingFolder& operator=(WorkingFolder const&) = delete;

private:
    std::filesystem::path m_before;
};

} // namespace

Task<void> SaveConfig(std::filesystem::path const& path)
{
    Task<void> result;
    try {
        WorkingFolder const restore;
        if (path.has_parent_path()) {
            std::filesystem::current_path(path.parent_path());
        }
        std::optional<Vistrel::Exception> failure;
        ConsoleCommand("g_dumpValues", true).onReject([&failure](std::exception const& error) { failure = error; });
        if (failure) {
            throw *failure;
        }
        std::filesystem::rename("CMDValues.txt", path.filename());
        result.resolve();
    } catch (std::exception const& error) {
        result.reject(error);
    }
    return result;
}

Task<void> LoadConfig(std::filesystem::path const& path)
{
    return settle(Task<void>(), [&] {
        Check("Vistrel_LoadConfig", Vistrel_LoadConfig, path.wstring().c_str(), true);
        Flush(true);
    });
}

Task<void> LoadVur(std::filesystem::path const& path)
{
    Task<void> task = BeginTask(tr("Load VUR"), {}, nullptr);
    if (!task.isPending()) {
        return task;
    }
    return settle(task, [&] {
        std::error_code missing;
        if (std::filesystem::exists(path, missing)) {
            std::filesystem::path const folder = path.parent_path();
            if (folder.stem() == "Maps" && folder.parent_path().stem() == "Data") {
                runCommand(Format("addDataDir {}", folder.parent_path().string()));
            }
        }
        runCommand(Format("map {}", path.string()));
    });
}

Task<void> UpdateWorld(bool immediate)
{
    Task<void> task = BeginTask(tr("Update World"), {}, nullptr);
    if (!task.isPending()) {
        return task;
    }
    try {
        if (immediate) {
            Check("Vistrel_UpdateWorld", Vistrel_UpdateWorld, nullptr);
            task.resolve();
        } else {
            Check("Vistrel_UpdateWorld", Vistrel_UpdateWorld, &StaticCallback::Result);
        }
    } catch (std::exception const& error) {
        task.reject(error);
    }
    return task;
}

Task<void> CreateModelFromAssetFile(int modelId, String const& file)
{
    Task<void> task = BeginTask(tr("CreateModelFromAssetFile"), {}, nullptr);
    if (!task.isPending()) {
        return task;
    }
    return settle(task, [&] {
        Check("Vistrel_CreateModelFromAssetFile", Vistrel_CreateModelFromAssetFile, static_cast<uint32_t>(modelId),
              static_cast<wchar_t const*>(file.wide()));
    });
}

Task<void> AddModelInstance(int modelId, int instanceId, ModelInstanceParams const& params)
{
    Task<void> task = BeginTask(tr("AddModelInstance"), {}, nullptr);
    if (!task.isPending()) {
        return task;
    }
    ModelInstanceParams copy = params;
    return settle(task, [&] {
        Check("Vistrel_AddModelInstance", Vistrel_AddModelInstance, static_cast<uint32_t>(modelId),
              static_cast<uint32_t>(instanceId), &copy);
    });
}

} // namespace Vistrel::Api
