#pragma once

// The renderer's file layout: for each kind of file (`FileType`) a folder on the read-only
// installation side and one on the writable user side (`DirType`), plus additional data
// folders that searches fall back to.
//
//     <read-only root>/SystemData/Textures/...    <writable root>/Data/Textures/...
//     <read-only root>/Shaders/...                <writable root>/Shaders/...
//     <additional data folder>/Textures/...
//
// Copyable; the copy has its own list of additional folders. The additional folders may be
// changed while other threads resolve paths.

#include <filesystem>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

enum class FileType : int {
    Root = 0,
    Log = 1,
    Data = 3,
    Font = 4,
    Map = 6,
    Model = 8,
    Script = 9,
    Shader = 10,
    Sound = 11,
    Texture = 13,
    IesProfile = 14,
    Localization = 15,
    UI = 16,
};

enum class DirType : int {
    // Search: the writable side, the read-only side, then the additional data folders.
    Any = -1,
    ReadOnly = 0,
    Writable = 1,
};

class FilesystemBase {
public:
    static constexpr const char* DIRNAME_SYSTEM_DATA = "SystemData";
    static constexpr const char* DIRNAME_USER_DATA = "Data";
    static constexpr const char* DIRNAME_LOG = "Logs";
    static constexpr const char* DIRNAME_SHADER = "Shaders";
    static constexpr const char* DIRNAME_DATA_FONT = "Fonts";
    static constexpr const char* DIRNAME_DATA_MAP = "Maps";
    static constexpr const char* DIRNAME_DATA_MODEL = "Models";
    static constexpr const char* DIRNAME_DATA_SCRIPT = "Scripts";
    static constexpr const char* DIRNAME_DATA_SOUND = "Sounds";
    static constexpr const char* DIRNAME_DATA_TEXTURE = "Textures";
    static constexpr const char* DIRNAME_DATA_IES = "IES";
    static constexpr const char* DIRNAME_DATA_LOCALIZATION = "Localization";
    static constexpr const char* DIRNAME_DATA_UI = "UI";

    // `config` is the caller's configuration number, kept for `getConfig()`.
    FilesystemBase(const std::filesystem::path& readOnlyRoot, const std::filesystem::path& writableRoot, int config);
    FilesystemBase(const FilesystemBase& other);
    FilesystemBase& operator=(const FilesystemBase& other);
    virtual ~FilesystemBase();

    int getConfig() const noexcept { return m_config; }

    // The folder of the type on one side (`Any` answers the writable side). With `create` and
    // the writable side, a missing folder is made first. A failure to make it is logged.
    std::filesystem::path getDirectory(FileType type, DirType dir, bool create = false) const;

    // The full path of a data file of the type.
    // Extension: a name with an extension keeps it; a name without one whose text holds no
    // dot gets "." + `extension`, or the type's default extension when `extension` is empty
    // (world files "vwf"); a name with a dot elsewhere (".hidden") gets none. Dots in folder
    // names do not count.
    // An absolute name is then answered as it stands. Otherwise with `Any` the first existing
    // of: the writable folder's file, the read-only folder's file, the additional data
    // folders' file; else the writable folder's file. With `ReadOnly` or `Writable` the file in
    // that folder (the writable folder is made when missing).
    std::filesystem::path getFullPath(FileType type, const std::filesystem::path& file,
                                      const std::wstring& extension = std::wstring(), DirType dir = DirType::Any) const;

    // Whether `file` is the file of its own name in the type's writable folder: a world saved
    // again where it was saved finds its earlier copies so.
    bool isInWritableFolder(FileType type, const std::filesystem::path& file) const;

    // The folder of the type on that side relative to the side's root, joined with `file`; an
    // absolute `file` comes back unchanged.
    std::filesystem::path getRelativePath(FileType type, const std::filesystem::path& file, DirType dir) const;

    // The first additional data folder that holds `file` in the type's sub-folder.
    std::optional<std::filesystem::path> SearchFileInAdditionalDataDirectories(FileType type,
                                                                               const std::filesystem::path& file) const;

    // Adds folders (each a data folder like "<root>/Data") to the end of the search list;
    // folders already listed are skipped.
    void addAdditionalDataDirs(const std::vector<std::filesystem::path>& folders);
    std::vector<std::filesystem::path> getAdditionalDataDirs() const;

    // The name of the type's folder below its side's data folder ("Textures"), empty for the
    // types that lie directly below the root or the data folder.
    static std::string_view GetFolderName(FileType type) noexcept;
    // The extension given to names of the type that have none ("vwf" for world files).
    static std::wstring GetDefaultExtension(FileType type);
    // The writable root a file system uses when it is given none: $XDG_DATA_HOME/Vistrel, or
    // ~/.local/share/Vistrel.
    static std::filesystem::path GetDefaultWritableRoot();

private:
    std::filesystem::path folderOf(FileType type, DirType dir) const;
    std::filesystem::path rootOf(DirType dir) const;

    std::filesystem::path m_readOnlyRoot;
    std::filesystem::path m_writableRoot;
    int m_config = 0;

    mutable std::shared_mutex m_additionalDirsMutex;
    std::vector<std::filesystem::path> m_additionalDirs;
};
