/*
 * Builds a standalone bundle in a staging folder beside the target and moves it into place once it
 * is complete. CreateStandalone leads the way: it checks the target, saves the world, gathers file
 * trees for the chosen mode, copies them and writes the configuration files. The tree functions
 * only list files and log what is missing; copying happens in CopyFiles, which passes each file to
 * ProcessFile. Helpers report failure by throwing, often with the cause nested, and
 * CreateStandalone turns that into a result code, a log entry and a callback. The console
 * variables reach the same path through the command queue.
 */
#include "standalone/StandaloneExport.h"

#include "standalone/StandaloneApiCommand.h"
#include "standalone/StandaloneConfig.h"

#include "system/CommandHandler.h"
#include "system/IVistrel.h"
#include "system/RenderWindow.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/filesystem/FileUtils.h"
#include "foundation/filesystem/Filesystem.h"
#include "foundation/signals/SignalContainer.h"
#include "foundation/text/StringUtils.h"
#include "textures/ImageLoader.h"
#include "textures/TextureFiles.h"
#include "textures/cubemaps/CubemapLoader.h"

#include <unistd.h>

#include <exception>
#include <stdexcept>
#include <system_error>

namespace vistrel::renderer::standalone {

namespace {

constexpr const char* DISPLAY_TEXT = "displayText.csv";

// Links are followed, so a link that leads nowhere counts as missing. A status that cannot be read
// does too, and nothing is thrown.
bool present(const std::filesystem::path& path)
{
    std::error_code error;
    const auto type = std::filesystem::status(path, error).type();
    return type != std::filesystem::file_type::none && type != std::filesystem::file_type::not_found;
}

bool isDirectory(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// A texture's place in the bundle: its path below the writable textures folder; a value that
// names a file anywhere else (an absolute path) is stored there under its file name alone.
std::filesystem::path textureDestination(const FilesystemBase& filesystem, const std::filesystem::path& value)
{
    std::filesystem::path relative = filesystem.getRelativePath(FileType::Texture, value, DirType::Writable);
    // A result that is still absolute lies outside the textures folder. For "/data/skins/a.png"
    // only "a.png" is then placed below that folder, since DestinationInside refuses absolute
    // destinations.
    if (relative.is_absolute()) {
        relative = filesystem.getRelativePath(FileType::Texture, value.filename(), DirType::Writable);
    }
    return relative;
}

// Names a hidden sibling of the target: "/out/Demo" in process 4711 gives
// "/out/.Demo.partial-4711". Sharing the parent lets the finished entries be renamed into place
// instead of copied, and the process id keeps two running programs apart.
std::filesystem::path stagingFolder(const std::filesystem::path& target)
{
    const std::filesystem::path clean = target.lexically_normal();
    // "/out/Demo/" has an empty file name after its last slash, so the name and the parent are
    // each taken one level higher. Both spellings give the same staging folder.
    const std::filesystem::path name = clean.has_filename() ? clean.filename() : clean.parent_path().filename();
    const std::filesystem::path parent = clean.has_filename() ? clean.parent_path() : clean.parent_path().parent_path();
    return parent / ("." + name.string() + ".partial-" + std::to_string(::getpid()));
}

// Files of the plain trees that lie in the bundle being written are left out (a bundle inside
// the user's folder would otherwise copy itself).
void dropFilesBelow(FileTree& tree, const std::vector<std::filesystem::path>& folders)
{
    std::vector<std::filesystem::path> kept;
    for (const std::filesystem::path& file : tree.relativeFiles) {
        const std::filesystem::path full = (tree.rootDirectory / file).lexically_normal();
        bool inside = false;
        for (const std::filesystem::path& folder : folders) {
            // Compares path text only, without following links. Against the folder "/u/b", the
            // file "/u/b/x.cfg" gives "x.cfg" and is inside, while "/u/c/x.cfg" gives "../c/x.cfg"
            // and is outside. An empty result means the two paths cannot be related, which counts
            // as outside.
            const std::filesystem::path rest = full.lexically_relative(folder.lexically_normal());
            inside = inside || (!rest.empty() && *rest.begin() != "..");
        }
        if (!inside) {
            kept.push_back(file);
        }
    }
    tree.relativeFiles = std::move(kept);
}

// Web bundles get no icon. A custom icon is taken from the writable side, the standard one from
// the read-only side, and the file is not looked for here, so a missing one makes the later copy
// throw.
void addCaptionIcon(FileTree& tree, const FilesystemBase& filesystem, const CVarRegistry& registry, bool forWeb)
{
    if (!forWeb) {
        const bool custom = registry.w_captionIcon.value;
        const std::string name = custom ? registry.w_captionIconFile.value : std::string("Vistrel.ico");
        tree.entries.push_back({filesystem.getFullPath(FileType::Texture, name, std::wstring(),
                                                       custom ? DirType::Writable : DirType::ReadOnly),
                                textureDestination(filesystem, name), FileCopyOperation::Copy, FileCopyParam()});
    }
}

void saveWorld(const StandaloneParams& params, const std::filesystem::path& bundle)
{
    IVistrel& engine = *params.engine;
    const std::shared_ptr<system::RenderWindow> window = engine.getRenderWindow();
    if (!window) {
        throw std::runtime_error("CreateStandAlone(): no render window");
    }
    switch (params.mode) {
    case StandaloneMode::Slim:
    case StandaloneMode::Web: {
        // The temporary layout has the bundle as its writable root, so the world is saved there
        // and not in the user's folder. Both data folders of the engine are added so that the
        // world's files can still be found.
        Filesystem layout(engine.getFilesystem().getDirectory(FileType::Root, DirType::ReadOnly), bundle, 0);
        layout.addAdditionalDataDirs({engine.getFilesystem().getDirectory(FileType::Data, DirType::ReadOnly),
                                      engine.getFilesystem().getDirectory(FileType::Data, DirType::Writable)});
        window->saveWorld(params.worldName, layout, params.mode);
        break;
    }
    case StandaloneMode::Plain:
        // No bundle layout is passed here. CreateStandalone calls this before GetFilePaths, so
        // whatever the save leaves in the engine's folders is there to be listed.
        window->saveWorld(params.worldName, params.mode);
        break;
    default:
        throw std::runtime_error("CreateStandAlone(): Invalid Mode: "
                                 + std::to_string(static_cast<std::uint32_t>(params.mode)));
    }
}

} // namespace

// Needs a non-null engine, which must still exist when the command runs. The parameters are copied
// into the command, so the caller's own object may go away at once. The call returns before the
// export has started; its outcome is told only by the callback and the log.
void CreateStandaloneAsync(const StandaloneParams& params)
{
    params.engine->getCommandHandler().enqueue(std::make_unique<StandaloneApiCommand>(params),
                                               system::CommandHandler::QueueType::AfterPresent);
}

// Returns 0 and reports "OK", or returns 2 and reports the error text; standard exceptions from
// the export steps are caught. The callback may be null. Its text belongs to this call, so a
// callback that needs it later must copy it.
std::int32_t CreateStandalone(const StandaloneParams& params)
{
    std::string text = "OK";
    std::int32_t result = 0;
    // Named outside the try block because the handler needs it for cleaning up.
    const std::filesystem::path staging = stagingFolder(params.outputDirectory);
    try {
        if (params.engine == nullptr) {
            throw std::runtime_error("CreateStandAlone(): no engine");
        }
        // Must come before any folder is emptied, as the target's content is deleted further down.
        if (const std::optional<std::string> refused =
                CheckBundleFolderKeepsTheLayout(params.outputDirectory, params.engine->getFilesystem())) {
            throw std::runtime_error(*refused);
        }
        EnsureCleanDirectory(staging);
        saveWorld(params, staging);
        std::vector<FileTree> trees = GetFilePaths(params);
        // Only plain mode lists whole root folders, and both the target and the staging folder may
        // lie inside them.
        if (params.mode == StandaloneMode::Plain) {
            for (FileTree& tree : trees) {
                dropFilesBelow(tree, {params.outputDirectory, staging});
            }
        }
        CopyFiles(trees, staging);

        std::vector<std::string> post = params.additionalPostLines;
        // Both insertions go to the front, so the later one ends up first: camera lines, then the
        // map line, then the caller's lines.
        post.insert(post.begin(), "map " + params.worldName.string());
        const std::vector<std::string> camera = params.engine->getRenderWindow()->getCameraStateAsCVarLinesForExport();
        post.insert(post.begin(), camera.begin(), camera.end());
        // Must follow CopyFiles. The slim list holds both configuration files, and copying refuses
        // a destination that already exists; in this order the generated files replace the copied
        // ones.
        WriteCfg(*params.engine, params.mode, staging / "systemPre.cfg", staging / "systemPost.cfg",
                 params.additionalPreLines, post);

        // Only a whole bundle replaces what the folder held.
        EnsureCleanDirectory(params.outputDirectory);
        // Moves each top-level entry with everything below it, so "Bin64" arrives as a whole
        // without its files being copied again.
        for (const auto& entry : std::filesystem::directory_iterator(staging)) {
            std::filesystem::rename(entry.path(), params.outputDirectory / entry.path().filename());
        }
        RemoveAll(staging);
    } catch (const std::exception& error) {
        text = util::formatException(error);
        result = 2;
        PLOG_ERROR << text;
        // The overload with an error code does not throw on a failed removal, so the original
        // error stays the one that is reported.
        std::error_code ignored;
        std::filesystem::remove_all(staging, ignored);
    }
    if (params.callback != nullptr) {
        params.callback(result, text.c_str());
    }
    return result;
}

// Returns the reason for a refusal, or nothing when the target is acceptable. The name is checked
// before the folder, and "." and ".." are refused because they would name the folder itself or its
// parent.
std::optional<std::string> CheckStandaloneTarget(const std::filesystem::path& folder, const std::filesystem::path& name)
{
    if (util::filesystem::FileNameContainsInvalidChars(name) || name.empty() || name == "." || name == "..") {
        return "standaloneName parameter contains invalid chars";
    }
    if (util::filesystem::PathContainsInvalidChars(folder)) {
        return "dir parameter contains invalid chars";
    }
    if (!folder.has_root_directory()) {
        return "dir parameter must be an absolute path.";
    }
    return std::nullopt;
}

// Refuses a bundle folder that is, or contains, one of the engine's two root folders, since
// CreateStandalone empties it. A bundle folder inside a root is allowed; plain mode then leaves it
// out of its own file list.
std::optional<std::string> CheckBundleFolderKeepsTheLayout(const std::filesystem::path& folder,
                                                           const FilesystemBase& layout)
{
    // Canonical where the folders exist, so that links and ".." name what they lead to.
    const auto resolved = [](const std::filesystem::path& path) {
        std::error_code error;
        std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
        return error ? path.lexically_normal() : canonical;
    };
    const std::filesystem::path bundle = resolved(folder);
    for (const DirType side : {DirType::ReadOnly, DirType::Writable}) {
        const std::filesystem::path root = resolved(layout.getDirectory(FileType::Root, side));
        // With the root "/opt/v", the bundle "/opt" gives "v" and the bundle "/opt/v" gives ".",
        // and both are refused. The bundle "/opt/v/out" gives ".." and passes.
        const std::filesystem::path rest = root.lexically_relative(bundle);
        if (!rest.empty() && *rest.begin() != "..") {
            return "CreateStandAlone(): the bundle folder '" + folder.string()
                   + "' holds the renderer's own files and is not emptied for a bundle";
        }
    }
    return std::nullopt;
}

// Ties both bundle variables to a queued export, using slots of the owner. The handlers keep
// references to the engine and its registry, so both must outlive the connections.
void ConnectStandaloneConsoleVariables(IVistrel& engine, SignalContainer& owner)
{
    const auto start = [&engine](const std::string& folder, StandaloneMode mode, const char* what) {
        if (const std::optional<std::string> refused = CheckStandaloneTarget(folder, "Standalone")) {
            PLOG_ERROR << "Error creating " << what << " bundle: " << *refused;
            return;
        }
        // Without a callback, a failure of the export shows only in the log.
        CreateStandaloneAsync(StandaloneParams(&engine, folder, "Standalone", mode, nullptr));
    };
    CVarRegistry& registry = engine.getCVarRegistry();
    registry.createWebBundle.getTriggeredSignal().create_connection(
        [start, &registry](const CVarBase&) { start(registry.createWebBundle.value, StandaloneMode::Web, "web"); },
        owner.obtainSlot());
    registry.createDesktopBundle.getTriggeredSignal().create_connection(
        [start, &registry](const CVarBase&) {
            start(registry.createDesktopBundle.value, StandaloneMode::Slim, "desktop");
        },
        owner.obtainSlot());
}

std::vector<FileTree> GetFilePaths(const StandaloneParams& params)
{
    const FilesystemBase& filesystem = params.engine->getFilesystem();
    switch (params.mode) {
    case StandaloneMode::Plain:
        return GetFilePaths_Plain(filesystem);
    case StandaloneMode::Slim:
        return {CreateFileTreeForSlim_Readonly(filesystem, params.engine->getCVarRegistry())};
    case StandaloneMode::Web:
        return {GetFilePaths_Web(filesystem, params.engine->getCVarRegistry())};
    }
    // Reached only by a mode that has no case above.
    throw std::runtime_error("GetFilePaths(): Invalid standalone mode: "
                             + std::to_string(static_cast<std::uint32_t>(params.mode)));
}

std::vector<FileTree> GetFilePaths_Plain(const FilesystemBase& filesystem)
{
    // The writable tree comes first because ProcessFile keeps the first file for each destination:
    // a user's file wins over the installed one at the same relative path.
    return {CreateFileTreeFromDirectoryTree(filesystem.getDirectory(FileType::Root, DirType::Writable)),
            CreateFileTreeFromDirectoryTree(filesystem.getDirectory(FileType::Root, DirType::ReadOnly))};
}

// Paths are relative to the read-only root and are not checked here. Each file has to exist there,
// since a failed copy ends the export. The list is built on the first call and shared after that.
const std::vector<std::filesystem::path>& SlimProgramFiles()
{
    static const std::vector<std::filesystem::path> files = {
        "systemPre.cfg",
        "systemPost.cfg",
        "Bin64/vistrel.dll",
        "Bin64/VistrelClient.exe",
        "Bin64/version.txt",
        "Bin64/openvr_api.dll",
        "Bin64/openal32.dll",
        "Bin64/libmpg123.dll",
        "Bin64/Noesis.dll",
        "Bin64/NoesisApp.dll",
        "Bin64/sfml-audio-2.dll",
        "Bin64/sfml-system-2.dll",
        "Bin64/shaderc_shared.dll",
        "Bin64/avcodec-58.dll",
        "Bin64/avdevice-58.dll",
        "Bin64/avfilter-7.dll",
        "Bin64/avformat-58.dll",
        "Bin64/avutil-56.dll",
        "Bin64/swresample-3.dll",
        "Bin64/swscale-5.dll",
        "Bin64/cudart64_110.dll",
        "Bin64/nvngx_dlss.dll",
        "Bin64/TDx.SpaceMouse.Navigation3D.dll",
    };
    return files;
}

FileTree CreateFileTreeForSlim_Readonly(const FilesystemBase& filesystem, const CVarRegistry& registry)
{
    FileTree tree;
    tree.rootDirectory = filesystem.getDirectory(FileType::Root, DirType::ReadOnly);
    // Assigning replaces the whole list, so this has to stay ahead of the calls that append to it.
    tree.relativeFiles = SlimProgramFiles();
    AddCustomFilesToFileTree(tree, filesystem, registry, false);
    AddLocalizationToFileTree(tree, filesystem);
    // Fonts and shaders are taken from the top level of their folders only. The root is passed as
    // the base so that each path starts at the root and CopyFiles can join it to the root again.
    PushBackFilesFromDir(tree, filesystem.getDirectory(FileType::Font, DirType::ReadOnly), tree.rootDirectory);
    PushBackFilesFromDir(tree, filesystem.getDirectory(FileType::Shader, DirType::ReadOnly), tree.rootDirectory);
    const std::filesystem::path textures = filesystem.getDirectory(FileType::Texture, DirType::ReadOnly);
    // Of the installed textures only these subfolders go in; textures chosen by console variables
    // were added as single entries above.
    PushBackFilesFromDir_Recursive(tree, textures / "Vistrel", tree.rootDirectory, {});
    PushBackFilesFromDir_Recursive(tree, textures / "Razovavo", tree.rootDirectory, {});
    PushBackFilesFromDir_Recursive(tree, filesystem.getDirectory(FileType::Model, DirType::ReadOnly) / "Vistrel",
                                   tree.rootDirectory, {});
    PushBackFilesFromDir_Recursive(tree, filesystem.getDirectory(FileType::UI, DirType::ReadOnly), tree.rootDirectory,
                                   {});
    return tree;
}

FileTree GetFilePaths_Web(const FilesystemBase& filesystem, const CVarRegistry& registry)
{
    // The root folder stays empty, as this tree holds single entries with full source paths and no
    // relative files.
    FileTree tree;
    AddCustomFilesToFileTree(tree, filesystem, registry, true);
    return tree;
}

void CopyFiles(const std::vector<FileTree>& trees, const std::filesystem::path& outputDirectory)
{
    // One set serves all trees, so duplicates are found across trees too. Earlier trees win over
    // later ones, and within a tree the relative files win over the entries.
    std::set<std::filesystem::path> seen;
    for (const FileTree& tree : trees) {
        for (const std::filesystem::path& file : tree.relativeFiles) {
            ProcessFile(tree.rootDirectory / file, DestinationInside(outputDirectory, file), FileCopyOperation::Copy,
                        FileCopyParam(), seen);
        }
        for (const FileEntry& entry : tree.entries) {
            ProcessFile(entry.source, DestinationInside(outputDirectory, entry.destination), entry.operation,
                        entry.parameter, seen);
        }
    }
}

std::filesystem::path DestinationInside(const std::filesystem::path& outputDirectory,
                                        const std::filesystem::path& relative)
{
    // Normalising first exposes hidden steps upward: "a/../b.png" becomes "b.png" and passes,
    // while "a/../../x" becomes "../x" and is refused. An empty path, an absolute one and "a/..",
    // which names the bundle folder itself, are refused too. Only the text is examined; links are
    // not followed.
    const std::filesystem::path clean = relative.lexically_normal();
    if (clean.empty() || clean.has_root_path() || *clean.begin() == ".." || clean == ".") {
        throw std::runtime_error("The bundle file '" + relative.string() + "' would lie outside the bundle folder");
    }
    return outputDirectory / clean;
}

void ProcessFile(const std::filesystem::path& source, const std::filesystem::path& destination,
                 FileCopyOperation operation, const FileCopyParam& parameter, std::set<std::filesystem::path>& seen)
{
    // A repeated destination is skipped with a warning, whatever its source. The destination is
    // recorded before the copy is tried.
    if (!seen.insert(destination).second) {
        PLOG_WARNING << "CopyFiles: Duplicate file entry in list: dstPath '" << destination.string()
                     << "' occurred more than once.";
        return;
    }
    if (!isDirectory(destination.parent_path())) {
        CreateDirectories(destination.parent_path());
    }
    try {
        const auto copy = [&] {
            std::error_code error;
            // Without copy options an existing destination is an error, so a file already in the
            // staging folder is not silently replaced.
            if (!std::filesystem::copy_file(source, destination, error) || error) {
                throw std::runtime_error("Error copying file: LastError=" + error.message());
            }
        };
        switch (operation) {
        case FileCopyOperation::Copy:
            copy();
            break;
        case FileCopyOperation::Scale:
            // The type held by the parameter picks the kind of scaling: a target size is met
            // exactly, while a maximum size is passed as a frame to fit inside. An entry with
            // neither is copied unscaled.
            if (const auto* size = std::get_if<TargetSize>(&parameter)) {
                TextureUtils::TextureFiles::postprocessTextureForExport(
                    source, destination, {size->width, size->height},
                    TextureUtils::TextureFiles::PostprocessMode::ExactSize, false);
            } else if (const auto* limit = std::get_if<MaxSizeConstraint>(&parameter)) {
                TextureUtils::TextureFiles::postprocessTextureForExport(
                    source, destination, {limit->width, limit->height},
                    TextureUtils::TextureFiles::PostprocessMode::FitInside, false);
            } else {
                PLOG_WARNING << "Invalid parameter for " << source.string() << " -> " << destination.string()
                             << ", not scaling file.";
                copy();
            }
            break;
        // An unknown operation is only logged; no file is written and the export goes on.
        default:
            PLOG_WARNING << "Unsupported operation(" << static_cast<std::uint32_t>(operation) << " for "
                         << source.string() << " -> " << destination.string() << ".";
            break;
        }
    } catch (const std::exception& error) {
        const std::string text = "Error copying " + source.string() + " -> " + destination.string();
        PLOG_ERROR << text << "\nmessage: " << error.what();
        // Names both paths and keeps the cause nested inside, so the log can tell which file
        // failed and why.
        std::throw_with_nested(std::runtime_error(text));
    }
}

FileTree CreateFileTreeFromDirectoryTree(const std::filesystem::path& directory)
{
    FileTree tree;
    tree.rootDirectory = directory;
    PushBackFilesFromDir_Recursive(tree, directory, directory, {});
    return tree;
}

void PushBackFilesFromDir(FileTree& tree, const std::filesystem::path& directory, std::filesystem::path base)
{
    // Without a base, paths are relative to the listed folder itself.
    if (base.empty()) {
        base = directory;
    }
    std::error_code error;
    // A folder that cannot be opened adds nothing, since the error code turns the failure into an
    // empty listing.
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        if (!entry.is_directory()) {
            tree.relativeFiles.push_back(util::filesystem::CreateRelativePath(base, entry.path(), true));
        }
    }
}

void PushBackFilesFromDir_Recursive(FileTree& tree, const std::filesystem::path& directory, std::filesystem::path base,
                                    const std::vector<std::string>& excludes)
{
    if (base.empty()) {
        base = directory;
    }
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory, error)) {
        // Folders are not listed themselves, so an empty one leaves no trace in the bundle. A link
        // to a folder is skipped here as well, and the iterator does not descend into it by
        // default.
        if (entry.is_directory()) {
            continue;
        }
        const std::filesystem::path relative = util::filesystem::CreateRelativePath(base, entry.path(), true);
        const std::string text = relative.string();
        bool excluded = false;
        for (const std::string& exclude : excludes) {
            // Matches anywhere in the relative path, not just whole names: "tmp" leaves out
            // "tmp/a.png" and also "Data/tmpl.txt".
            excluded = excluded || text.find(exclude) != std::string::npos;
        }
        if (!excluded) {
            tree.relativeFiles.push_back(relative);
        }
    }
}

void AddCustomFilesToFileTree(FileTree& tree, const FilesystemBase& filesystem, const CVarRegistry& registry,
                              bool forWeb)
{
    const auto fullPath = [&](const std::string& value, DirType side) {
        return filesystem.getFullPath(FileType::Texture, value, std::wstring(), side);
    };
    // The file is not looked for here, so a missing loading screen makes the later copy throw; a
    // missing overlay or sky box below is only logged and left out.
    if (!forWeb && !registry.g_loadingScreenCustom.value.empty()) {
        const std::string& value = registry.g_loadingScreenCustom.value;
        tree.entries.push_back({fullPath(value, DirType::Writable), textureDestination(filesystem, value),
                                FileCopyOperation::Copy, FileCopyParam()});
    }
    if (registry.g_customOverlay.value && !registry.g_customOverlayTexture.value.empty()) {
        const std::string& value = registry.g_customOverlayTexture.value;
        const std::filesystem::path full = fullPath(value, DirType::Writable);
        if (present(full)) {
            tree.entries.push_back(
                {full, textureDestination(filesystem, value), FileCopyOperation::Copy, FileCopyParam()});
        } else {
            PLOG_WARNING << "Overlay texture is missing: " << full.string();
        }
    }
    if (registry.r_skyBoxFromFile.value && !registry.r_skyBoxFile.value.empty()) {
        const std::string& value = registry.r_skyBoxFile.value;
        const std::filesystem::path full = fullPath(value, DirType::Writable);
        if (!present(full)) {
            PLOG_WARNING << "Skybox file " << full.string() << " not found, will not be copied to standalone.";
        } else {
            const std::filesystem::path destination = filesystem.getRelativePath(
                FileType::Texture, std::filesystem::path(value).filename(), DirType::Writable);
            TextureUtils::ImageLoader image;
            // Reads just the header, as only the image size is needed. A failure is logged, and
            // the face size below then decides how the file is added.
            if (!image.loadImage(full, TextureUtils::ImageLoader::LoadOptions::HeaderOnly)) {
                PLOG_WARNING << "The sky box " << full.string()
                             << " could not be measured: " << image.getAndFlushErrorMessages();
            }
            const glm::uvec2 size = image.getResolution();
            const unsigned face = CubemapLoader::GetVerticalFaceResolution(CubemapLoader::GetCubemapType(size), size);
            if (face == 0) {
                // A size the image reader does not take (or no cube-map layout at all) leaves
                // nothing to scale by: the file goes in as it is.
                tree.entries.push_back({full, destination, FileCopyOperation::Copy, FileCopyParam()});
                // This return passes by the end of the function, so the icon has to be added here
                // too.
                return addCaptionIcon(tree, filesystem, registry, forWeb);
            }
            const float limit = forWeb ? 2048.0f : 4096.0f;
            // The limit applies to one cube face, and the whole image is scaled by the same
            // factor. An image of 16384 by 12288 with a face of 4096 has the factor 0.5 for the
            // web and becomes 8192 by 6144. On the desktop the factor is 1 and the size stays;
            // smaller images are never enlarged.
            const float factor = limit / static_cast<float>(face);
            TargetSize target{size.x, size.y};
            if (factor < 1.0f) {
                target = {static_cast<std::uint32_t>(static_cast<float>(size.x) * factor),
                          static_cast<std::uint32_t>(static_cast<float>(size.y) * factor)};
            }
            tree.entries.push_back({full, destination, FileCopyOperation::Scale, target});
        }
    }
    addCaptionIcon(tree, filesystem, registry, forWeb);
}

// Adds at most one display text file. The writable copy is preferred, the read-only one stands in
// with a warning, and with neither the export goes on without the file.
void AddLocalizationToFileTree(FileTree& tree, const FilesystemBase& filesystem)
{
    const std::filesystem::path writable =
        filesystem.getFullPath(FileType::Localization, DISPLAY_TEXT, std::wstring(), DirType::Writable);
    if (present(writable)) {
        tree.entries.push_back({writable,
                                filesystem.getRelativePath(FileType::Localization, DISPLAY_TEXT, DirType::Writable),
                                FileCopyOperation::Copy, FileCopyParam()});
        return;
    }
    const std::filesystem::path readOnly =
        filesystem.getFullPath(FileType::Localization, DISPLAY_TEXT, std::wstring(), DirType::ReadOnly);
    if (present(readOnly)) {
        PLOG_WARNING << "Unable to locate " << DISPLAY_TEXT
                     << " in writeable folder, using readonly folder version as fallback.";
        tree.entries.push_back({readOnly,
                                filesystem.getRelativePath(FileType::Localization, DISPLAY_TEXT, DirType::ReadOnly),
                                FileCopyOperation::Copy, FileCopyParam()});
        return;
    }
    PLOG_WARNING << "Unable to locate " << DISPLAY_TEXT
                 << " in either writeable or readonly folder, cannot copy file for standalone.";
}

// Leaves an existing, empty folder. The folder itself is kept when it was already there; only its
// content is removed.
void EnsureCleanDirectory(const std::filesystem::path& path)
{
    if (!isDirectory(path)) {
        CreateDirectories(path);
    }
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
        RemoveAll(entry.path());
    }
}

// Creates missing parents too, and a folder that already exists is no error.
void CreateDirectories(const std::filesystem::path& path)
{
    try {
        std::filesystem::create_directories(path);
    } catch (const std::exception&) {
        std::throw_with_nested(std::runtime_error("Unable to create directory: '" + path.string() + "'"));
    }
}

// Deletes a file or a whole folder tree; a path that does not exist is no error. A link is removed
// itself, not what it points to.
void RemoveAll(const std::filesystem::path& path)
{
    try {
        std::filesystem::remove_all(path);
    } catch (const std::exception&) {
        std::throw_with_nested(std::runtime_error("Unable to delete: '" + path.string() + "'"));
    }
}

} // namespace vistrel::renderer::standalone
