#pragma once

// What a web export upload carries and hands back.

#include <filesystem>
#include <functional>
#include <string>

namespace Vistrel::WebStandalone::Client {

// The online flavour's package.
struct UploadPackageData {
    std::filesystem::path path;
    std::string projectName;
    std::string productVersion;
};

// The account flavour's description; the package path travels beside it.
struct AccountUploadPackageData {
    std::string projectName;
    std::string productVersion;
    std::string title;
};

// Who uploads in the online flavour and with panoramas: the customer (licence) identifier and
// the local user identifier.
class UserIdentity {
public:
    explicit UserIdentity(std::string userId)
        : m_userId(std::move(userId))
    {
    }
    UserIdentity(std::string licenseId, std::string userId)
        : m_licenseId(std::move(licenseId))
        , m_userId(std::move(userId))
    {
    }
    std::string getLicenseId() const { return m_licenseId; }
    std::string getUserId() const { return m_userId; }

private:
    std::string m_licenseId;
    std::string m_userId;
};

// The upload id is kept as the service's text: ids that are not GUIDs must not fail a finished
// upload.
struct UploadResult {
    UploadResult(std::string id, std::string link)
        : uploadId(std::move(id))
        , viewLink(std::move(link))
    {
    }
    std::string uploadId;
    std::string viewLink;
};

using ProgressCallback = std::function<void(long long bytesSent, long long bytesTotal)>;
using ResultCallback = std::function<void(UploadResult)>;
using ErrorCallback = std::function<void(std::string message)>;

} // namespace Vistrel::WebStandalone::Client
