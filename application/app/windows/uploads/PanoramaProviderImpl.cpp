/*
 * Holds the panorama entries in memory and mirrors them to a JSON file; edits end in stateChanged,
 * which writes the file and then notifies listeners. Uploads and deletions run as web requests
 * whose continuations look the entry up again by its identifier instead of keeping a pointer,
 * because allItems reloads the list in between and would leave such a pointer dangling. The
 * sign-in state is asked at the time of use and selects the account fields or the anonymous ones,
 * so one entry can carry both kinds of cloud copy.
 */
#include "windows/uploads/PanoramaProviderImpl.h"

#include <chrono>
#include <fstream>
#include <set>

#include <QImage>

#include <nlohmann/json.hpp>

#include "SafeFileWrite.h"
#include "gui/QrCode.h"
#include "Utilities/JsonFiles.h"
#include "Utilities/Path.h"
#include "account/IAccessTokenStorage.h"
#include "account/IAuthenticationManager.h"
#include "json/SafeJsonRead.h"
#include "logging/Log.h"
#include "network/HttpRequests.h"
#include "tasks/AfterAll.h"
#include "text/Format.h"
#include "text/StringFunctions.h"
#include "text/Translate.h"
#include "windows/uploads/IUserDataProvider.h"

namespace Vistrel::Panorama {

namespace {

Dependency<Authentication::IAuthenticationManager> s_panoramaAuthentication;
Dependency<IUserDataProvider> s_panoramaUserData;
Dependency<UserAccounts::IAccessTokenStorage> s_panoramaTokens;

std::int64_t PanoramaNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// No token storage and no stored token look the same to callers: an empty optional.
std::optional<std::string> PanoramaAccessToken()
{
    std::shared_ptr<UserAccounts::IAccessTokenStorage> const tokens = s_panoramaTokens.tryLock(false);
    return tokens ? tokens->Load() : std::nullopt;
}

// Moves the file into a folder that is made when missing; across file systems, where a rename
// fails, by a copy and the removal of the source.
bool moveFile(std::filesystem::path const& source, std::filesystem::path const& target)
{
    std::error_code error;
    if (!target.parent_path().empty()) {
        // The result is not tested here, since the rename and the copy below fail by themselves
        // when the folder is still missing.
        std::filesystem::create_directories(target.parent_path(), error);
    }
    std::filesystem::rename(source, target, error);
    if (!error) {
        return true;
    }
    // With copy_options::none an existing target makes the copy fail instead of being overwritten,
    // and the && lets the source be removed only after a successful copy.
    return std::filesystem::copy_file(source, target, std::filesystem::copy_options::none, error)
           && std::filesystem::remove(source, error);
}

} // namespace

PanoramaProviderImpl::PanoramaProviderImpl(std::filesystem::path const& folder)
    : m_statePath((folder.empty() ? Path::UserAppData() : folder) / "PanoramaProvider.json")
    , m_imageFolder(folder.empty() ? Path::UserAppData("panoramas") : Path::WriteableFolder(folder / "panoramas"))
{
    loadState();
}

// Matches the view id or the account identifier, so the same search serves local edits and the
// account merge. Entries that are not in the account have an empty identifier there; without the
// test for an empty key, such a key would match the first of them. The pointer survives appends to
// the list but not loadState, which replaces the list.
PanoramaData* PanoramaProviderImpl::find(std::string const& key)
{
    if (key.empty()) {
        return nullptr;
    }
    for (PanoramaData& item : m_items) {
        if (item.viewId == key || item.accountPanoramaGuid == key) {
            return &item;
        }
    }
    return nullptr;
}

// Replaces the stored entry as a whole, the removed mark included, so callers must pass every
// field they want kept. An entry with an empty view id matches nothing and is appended.
void PanoramaProviderImpl::insert(PanoramaData const& panorama)
{
    if (PanoramaData* stored = find(panorama.viewId)) {
        *stored = panorama;
    } else {
        m_items.push_back(panorama);
    }
    stateChanged();
}

// The file must be written before the event fires: a listener that calls allItems makes it read
// the file again, and would otherwise get the old list back.
void PanoramaProviderImpl::stateChanged()
{
    saveState();
    changedEvent.fire();
}

void PanoramaProviderImpl::loadState()
{
    Json const state = LoadJson(m_statePath);
    if (!state.is_object() || !state.contains("panoramas")) {
        return;
    }
    // Parsed into a local list first, so a missing, malformed or unreadable file leaves the
    // entries in memory as they were.
    std::list<PanoramaData> items;
    if (state["panoramas"] >> items) {
        m_items = std::move(items);
    }
}

void PanoramaProviderImpl::saveState() const
{
    Json state = Json::object();
    // Writes entries marked removed as well; listed() is what hides them.
    state["panoramas"] = m_items;
    SaveJson(state, m_statePath);
}

std::list<PanoramaData> PanoramaProviderImpl::listed() const
{
    std::list<PanoramaData> result;
    for (PanoramaData const& item : m_items) {
        if (!item.toDelete) {
            result.push_back(item);
        }
    }
    return result;
}

void PanoramaProviderImpl::save(String const& destination, PanoramaData const& panorama)
{
    std::error_code error;
    if (panorama.filepath.empty() || !std::filesystem::is_regular_file(panorama.filepath, error)) {
        return;
    }
    std::filesystem::path const target{std::string(destination)};
    std::filesystem::remove(target, error);
    std::filesystem::copy_file(panorama.filepath, target, error);
}

void PanoramaProviderImpl::update(PanoramaData const& panorama)
{
    insert(panorama);
}

Task<PanoramaData> PanoramaProviderImpl::add(String const& imagePath)
{
    std::string const id = CreateGuid();
    std::filesystem::path const source{std::string(imagePath)};
    // The identifier serves as both file name and view id, so images with equal source names do
    // not collide in the folder.
    std::filesystem::path const local = m_imageFolder / (id + ".jpg");
    std::error_code error;
    if (!std::filesystem::is_regular_file(source, error)
        || !std::filesystem::copy_file(source, local, std::filesystem::copy_options::none, error)) {
        return Task<PanoramaData>(Exception("Failed to copy {} to {}", source.string(), local.string()));
    }
    return Task<PanoramaData>(stored(local, id));
}

Task<PanoramaData> PanoramaProviderImpl::keep(String const& imagePath, std::filesystem::path const& keptAs)
{
    std::filesystem::path const source{std::string(imagePath)};
    std::error_code error;
    std::filesystem::path target = keptAs;
    // Each candidate is built from keptAs, not from the previous candidate, so suffixes do not
    // pile up. With "a.jpg" and "a (2).jpg" present, the loop tries "a (2).jpg", then "a (3).jpg",
    // and stops there. A failing existence check counts as absent and ends the loop too.
    for (int copy = 2; std::filesystem::exists(target, error); ++copy) {
        target = keptAs.parent_path()
                 / (keptAs.stem().string() + " (" + std::to_string(copy) + ")" + keptAs.extension().string());
    }
    // The source is checked first, so a missing image does not lead moveFile to create the target
    // folder.
    if (!std::filesystem::is_regular_file(source, error) || !moveFile(source, target)) {
        return Task<PanoramaData>(Exception("Failed to copy {} to {}", source.string(), target.string()));
    }
    return Task<PanoramaData>(stored(target, CreateGuid()));
}

PanoramaData PanoramaProviderImpl::stored(std::filesystem::path const& local, std::string const& id)
{
    PanoramaData entry;
    entry.filepath = local.string();
    entry.viewId = id;
    entry.date = PanoramaNow();
    insert(entry);
    return entry;
}

Task<PanoramaData> PanoramaProviderImpl::upload(PanoramaData const& panorama)
{
    std::shared_ptr<IUserDataProvider> const userData = s_panoramaUserData.lock(false);
    WebStandalone::Client::UserIdentity const identity(userData->getCustomerId(), userData->getUserIdForPanorama());
    Network::HttpRequests& requests = Network::HttpRequests::instance();
    Task<PanoramaData> sent = isLoggedIn() ? requests.uploadAccountPanorama(PanoramaAccessToken(), panorama, identity)
                                           : requests.uploadOnlinePanorama(panorama, identity);
    // Copied because the caller's entry may be gone when the upload settles.
    std::string const key = panorama.viewId;
    return sent.then([this, key](PanoramaData const& uploaded) {
        PanoramaData result = uploaded;
        if (PanoramaData* stored = find(key)) {
            // The local field comes from the entry as it is now, not from the reply. If the entry
            // is no longer in the list, the reply is returned but nothing is stored.
            result.local = stored->local;
            *stored = result;
            stateChanged();
        }
        return result;
    });
}

Task<void> PanoramaProviderImpl::remove(PanoramaData const& panorama)
{
    PanoramaData* stored = find(panorama.viewId);
    if (stored == nullptr || stored->toDelete) {
        return Task<void>(nullptr);
    }
    // Marked before the branch: for an online entry the write is left to the continuation in
    // removeUpload, which saves the mark together with the cleared cloud fields.
    stored->toDelete = true;
    if (isOnline(panorama)) {
        return removeUpload(panorama);
    }
    stateChanged();
    return Task<void>(nullptr);
}

Task<void> PanoramaProviderImpl::removeUpload(PanoramaData const& panorama)
{
    std::string const key = panorama.viewId;
    Network::HttpRequests& requests = Network::HttpRequests::instance();
    if (isLoggedIn()) {
        // Only the account fields are cleared. An entry that was also uploaded anonymously keeps
        // its other links, so it counts as offline while signed in and as online again after
        // signing out.
        return requests.deleteAccountPanorama(PanoramaAccessToken(), panorama.accountPanoramaGuid)
            .then([this, key](bool) {
                if (PanoramaData* stored = find(key)) {
                    stored->accountPanoramaGuid.clear();
                    stored->accountViewLink.clear();
                    stateChanged();
                }
            });
    }
    if (panorama.deleteLink.empty()) {
        return Task<void>(Exception("Can't delete online panorama."));
    }
    return requests.deleteOnlinePanorama(panorama.deleteLink).then([this, key] {
        if (PanoramaData* stored = find(key)) {
            stored->deleteLink.clear();
            stored->viewLink.clear();
            stateChanged();
        }
    });
}

Task<std::list<PanoramaData>> PanoramaProviderImpl::allItems()
{
    // Replaces the entries in memory with those of the file, so pointers obtained from find()
    // earlier are no longer valid.
    loadState();
    if (!isLoggedIn()) {
        return Task<std::list<PanoramaData>>(listed());
    }
    // The callbacks hold copies of this handle, and settling a copy settles the task returned to
    // the caller. The merge is itself a task, so its outcome is forwarded by hand; a failed
    // account request rejects instead of falling back to the local list.
    Task<std::list<PanoramaData>> result;
    Network::HttpRequests::instance()
        .GetAllAccountPanoramasAsync(PanoramaAccessToken())
        .then([this, result](std::list<PanoramaData> const& account) {
            mergeAccount(account)
                .then([result](std::list<PanoramaData> const& merged) { result.resolve(merged); })
                .onReject([result](std::exception const& error) { result.reject(error); });
        })
        .onReject([result](std::exception const& error) {
            Log::Error("Panorama list of the account: {}", error.what());
            result.reject(error);
        });
    return result;
}

// Brings the stored entries in line with the account's list. If entries A and B are stored with
// account identifiers and the account returns B and C, B gets its link refreshed, C is downloaded
// and inserted, and A loses its identifier but stays as a local entry.
Task<std::list<PanoramaData>> PanoramaProviderImpl::mergeAccount(std::list<PanoramaData> const& account)
{
    std::vector<Task<void>> downloads;
    for (PanoramaData const& remote : account) {
        // Entries marked removed match as well, so their images are not downloaded again and they
        // stay hidden.
        if (PanoramaData* stored = find(remote.accountPanoramaGuid)) {
            stored->accountViewLink = remote.accountViewLink;
            continue;
        }
        downloads.push_back(
            Network::HttpRequests::instance()
                .DownloadImageAsync(remote.imageDownloadUrl)
                .then([this, remote](std::vector<unsigned char> const& bytes) {
                    PanoramaData copy = remote;
                    if (!bytes.empty()) {
                        std::filesystem::path const file = Path::TempFilename(".jpg");
                        std::string reason;
                        if (vistrel::filewriting::replaceFileContent(file, bytes.data(), bytes.size(), reason)) {
                            copy.filepath = file.string();
                            copy.viewId = CreateGuid();
                            copy.date = PanoramaNow();
                        } else {
                            Log::Warning("Account panorama not stored: {}", reason);
                        }
                    }
                    // A view id is made above only when an image was stored. An entry that has
                    // none from the service either could not be found again by update or remove,
                    // so it is dropped.
                    if (copy.viewId.empty()) {
                        Log::Warning("Account panorama without image or identifier skipped");
                        return;
                    }
                    insert(copy);
                }));
    }
    std::set<std::string> guids;
    for (PanoramaData const& remote : account) {
        guids.insert(remote.accountPanoramaGuid);
    }
    // Runs after the downloads, so the returned list contains the entries they inserted; the
    // identifiers are captured by value because this function has returned by then.
    return AfterAll(downloads, false).then([this, guids] {
        for (PanoramaData& item : m_items) {
            if (!item.accountPanoramaGuid.empty() && guids.count(item.accountPanoramaGuid) == 0) {
                item.accountPanoramaGuid.clear();
            }
        }
        return listed();
    });
}

bool PanoramaProviderImpl::isLoggedIn() const
{
    // A missing authentication manager counts as signed out.
    std::shared_ptr<Authentication::IAuthenticationManager> const user = s_panoramaAuthentication.tryLock(true);
    return user && user->AuthenticationStatus() == Authentication::AuthenticationStatus::Authenticated;
}

bool PanoramaProviderImpl::isLocal(PanoramaData const& panorama) const
{
    return !panorama.filepath.empty();
}

bool PanoramaProviderImpl::isOnline(PanoramaData const& panorama) const
{
    return isLoggedIn() ? !panorama.accountPanoramaGuid.empty() : !panorama.viewLink.empty();
}

std::string PanoramaProviderImpl::getViewLink(PanoramaData const& panorama)
{
    // Branches on the same state as isOnline, so the link belongs to the copy that isOnline
    // reported.
    return isLoggedIn() ? panorama.accountViewLink : panorama.viewLink;
}

Task<void> PanoramaProvider::remove(std::shared_ptr<PanoramaData> const& panorama)
{
    return panorama ? remove(*panorama) : Task<void>(nullptr);
}

Task<PanoramaData> PanoramaProvider::upload(std::shared_ptr<PanoramaData> const& panorama)
{
    // A null entry is an error here, unlike in the two removals, because there is no entry to
    // resolve the task with.
    return panorama ? upload(*panorama) : Task<PanoramaData>(Exception("Null PanoramaPtr"));
}

Task<void> PanoramaProvider::removeUpload(std::shared_ptr<PanoramaData> const& panorama)
{
    return panorama ? removeUpload(*panorama) : Task<void>(nullptr);
}

std::string PlaceOf(std::string const& filepath)
{
    std::filesystem::path const file = std::filesystem::u8path(filepath);
    std::filesystem::path const folder = file.parent_path();
    bool pictures = false;
    try {
        std::error_code error;
        // Compares the folders on disk rather than their spelling, so a symbolic link to the
        // Pictures folder counts as that folder. An error, such as a folder that does not exist,
        // gives false and the general wording.
        pictures = std::filesystem::equivalent(folder, Path::UserPictures(), error);
    } catch (std::filesystem::filesystem_error const&) {
        // No Pictures folder can be made: the image is elsewhere.
    }
    return Format(pictures ? tr("\"{}\" in your Pictures folder ({})") : tr("\"{}\" in the folder {}"),
                  file.filename().string(), folder.string());
}

QImage GetQrCode(PanoramaData const* panorama)
{
    std::shared_ptr<PanoramaProvider> const provider = Dependency<PanoramaProvider>().lock(false);
    // The null test has to come first, since isOnline takes a reference.
    if (panorama == nullptr || !provider->isOnline(*panorama)) {
        return QImage();
    }
    return Gui::QrCode::Create(provider->getViewLink(*panorama))->toImage(-5);
}

} // namespace Vistrel::Panorama

namespace Vistrel {

template <>
Dependency<Panorama::PanoramaProvider> Instantiate<Panorama::PanoramaProvider>()
{
    // Built without a folder argument, so it works on the per-user data folder, and the list is
    // already read when the first user receives the provider.
    return Dependency<Panorama::PanoramaProvider>(std::make_shared<Panorama::PanoramaProviderImpl>());
}

} // namespace Vistrel
