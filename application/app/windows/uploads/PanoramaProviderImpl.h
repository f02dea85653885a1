#pragma once

// The panorama provider over the list file and the panorama service (see PanoramaProvider.h).
// Entries are kept in the order they were added and found by a linear search; an empty key
// never finds an entry, so account entries without an identifier never replace a stored one.

#include <filesystem>

#include "windows/uploads/PanoramaProvider.h"

namespace Vistrel::Panorama {

class PanoramaProviderImpl : public PanoramaProvider {
public:
    // Reads the list file of the folder (default: the per-user data folder).
    explicit PanoramaProviderImpl(std::filesystem::path const& folder = {});

    void save(String const& destination, PanoramaData const& panorama) override;
    void update(PanoramaData const& panorama) override;
    Task<PanoramaData> add(String const& imagePath) override;
    Task<PanoramaData> keep(String const& imagePath, std::filesystem::path const& keptAs) override;
    Task<PanoramaData> upload(PanoramaData const& panorama) override;
    Task<void> remove(PanoramaData const& panorama) override;
    Task<void> removeUpload(PanoramaData const& panorama) override;
    Task<std::list<PanoramaData>> allItems() override;
    bool isLoggedIn() const override;
    bool isLocal(PanoramaData const& panorama) const override;
    bool isOnline(PanoramaData const& panorama) const override;
    std::string getViewLink(PanoramaData const& panorama) override;

    using PanoramaProvider::remove;
    using PanoramaProvider::removeUpload;
    using PanoramaProvider::upload;

    std::filesystem::path const& statePath() const { return m_statePath; }
    std::filesystem::path const& imageFolder() const { return m_imageFolder; }

private:
    PanoramaData* find(std::string const& key);
    void insert(PanoramaData const& panorama);
    void stateChanged();
    void loadState();
    void saveState() const;
    std::list<PanoramaData> listed() const;
    // A new entry of the image at `local` under the identifier, stored.
    PanoramaData stored(std::filesystem::path const& local, std::string const& id);
    Task<std::list<PanoramaData>> mergeAccount(std::list<PanoramaData> const& account);

    std::list<PanoramaData> m_items;
    std::filesystem::path m_statePath;
    std::filesystem::path m_imageFolder;
};

} // namespace Vistrel::Panorama
