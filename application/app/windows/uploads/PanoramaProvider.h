#pragma once

// The one service that owns the user's captured panoramas: the list of entries in
// "PanoramaProvider.json" of the per-user data folder, every captured image (kept by the capture
// beside the stills; images added without a place are copied into the data folder's "panoramas"
// folder), their uploads to the panorama service (into the signed-in account, or
// anonymously) and the removal of their cloud copies. Removing an entry only marks it; entries
// and images stay on disk. changedEvent fires after every write of the list file. Main thread:
// the web calls settle their tasks there, and so every continuation runs there.

#include <filesystem>
#include <list>
#include <memory>
#include <string>

#include "panorama/PanoramaData.h"
#include "services/Dependency.h"
#include "tasks/Event.h"
#include "tasks/Task.h"
#include "text/String.h"

class QImage;

namespace Vistrel::Panorama {

class PanoramaProvider {
public:
    virtual ~PanoramaProvider() = default;

    // Copies the entry's image to the destination (replacing a file there); silent when the
    // entry has no image or the copy fails.
    virtual void save(String const& destination, PanoramaData const& panorama) = 0;
    // Stores the entry (found by its view id, else appended).
    virtual void update(PanoramaData const& panorama) = 0;
    // Copies a captured image into the panorama folder as a new entry; rejected with
    // "Failed to copy {} to {}" when it cannot be copied (nothing is stored).
    virtual Task<PanoramaData> add(String const& imagePath) = 0;
    // Moves a captured image to `keptAs`, a file of the person's own (beside the stills), as a new
    // entry whose image is that file; a file already there is kept, and the image then takes the
    // name with " (2)", " (3)"... before its extension. Rejected with "Failed to copy {} to {}"
    // when it cannot be moved there (nothing is stored; the captured image stays).
    virtual Task<PanoramaData> keep(String const& imagePath, std::filesystem::path const& keptAs) = 0;
    // Uploads the image (to the account when signed in) and stores the cloud fields of the
    // reply; a failure leaves the stored entry as it was. Progress comes from the web call.
    virtual Task<PanoramaData> upload(PanoramaData const& panorama) = 0;
    // Marks the entry removed; an online entry loses its cloud copy first.
    virtual Task<void> remove(PanoramaData const& panorama) = 0;
    // Removes the cloud copy that counts for the sign-in state.
    virtual Task<void> removeUpload(PanoramaData const& panorama) = 0;
    // The stored entries not marked removed, merged with the account's list when signed in.
    virtual Task<std::list<PanoramaData>> allItems() = 0;
    virtual bool isLoggedIn() const = 0;
    virtual bool isLocal(PanoramaData const& panorama) const = 0;
    virtual bool isOnline(PanoramaData const& panorama) const = 0;
    virtual std::string getViewLink(PanoramaData const& panorama) = 0;

    Task<void> remove(std::shared_ptr<PanoramaData> const& panorama);
    Task<PanoramaData> upload(std::shared_ptr<PanoramaData> const& panorama);
    Task<void> removeUpload(std::shared_ptr<PanoramaData> const& panorama);

    Event<> changedEvent;
};

// Where a person finds an image, in words: "\"<file name>\" in your Pictures folder (<folder>)",
// or "... in the folder <folder>" elsewhere.
std::string PlaceOf(std::string const& filepath);

// The QR code of the entry's view link, 5 pixels per module with a one-module border; the null
// image for no entry or one that is not online.
QImage GetQrCode(PanoramaData const* panorama);

} // namespace Vistrel::Panorama

namespace Vistrel {

template <>
Dependency<Panorama::PanoramaProvider> Instantiate<Panorama::PanoramaProvider>();

} // namespace Vistrel
