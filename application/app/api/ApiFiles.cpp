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

// Moves a file, by copying when it lies on another file system.
void moveFile(std::filesystem::path const& from, std::filesystem::path const& to)
{
    std::error_code crossed;
    std::filesystem::rename(from, to, crossed);
    if (crossed) {
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(from);
    }
}

} // namespace

Task<void> SaveConfig(std::filesystem::path const& path)
{
    // The renderer writes its dump into the working folder; the file is moved from there rather
    // than the working folder changed, since the renderer's thread resolves relative paths
    // against it at any time.
    Task<void> result;
    try {
        std::filesystem::path const dump = std::filesystem::current_path() / "CMDValues.txt";
        std::optional<Vistrel::Exception> failure;
        ConsoleCommand("g_dumpValues", true).onReject([&failure](std::exception const& error) { failure = error; });
        if (failure) {
            throw *failure;
        }
        moveFile(dump, std::filesystem::absolute(path));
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

// An asset's model and its instances come when the asset's file has arrived, whatever the
// renderer is doing then: like the world's other changes they are made at once, never refused
// because a capture or another task is running (the asset would be lost for good).
Task<void> CreateModelFromAssetFile(int modelId, String const& file)
{
    return settle(Task<void>(), [&] {
        Check("Vistrel_CreateModelFromAssetFile", Vistrel_CreateModelFromAssetFile, static_cast<uint32_t>(modelId),
              static_cast<wchar_t const*>(file.wide()));
    });
}

Task<void> AddModelInstance(int modelId, int instanceId, ModelInstanceParams const& params)
{
    ModelInstanceParams copy = params;
    return settle(Task<void>(), [&] {
        Check("Vistrel_AddModelInstance", Vistrel_AddModelInstance, static_cast<uint32_t>(modelId),
              static_cast<uint32_t>(instanceId), &copy);
    });
}

} // namespace Vistrel::Api
