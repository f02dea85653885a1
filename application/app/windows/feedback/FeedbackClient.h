#pragma once

// The feedback service's three requests, each sent and awaited on the main thread (a nested
// event loop): the report's text fields, which yield an identifier and an address; the archive,
// put to that address; the finish, which the archive's success sends. Every failure is thrown.

#include <filesystem>
#include <memory>

#include "windows/feedback/FeedbackData.h"

namespace Vistrel::Feedback::Client {

class IFeedbackClient {
public:
    virtual std::shared_ptr<OngoingFeedbackRequest> UploadMetaDataSync(FeedbackData data) = 0;
    virtual void UploadFileSync(std::shared_ptr<OngoingFeedbackRequest> request, std::filesystem::path archive) = 0;
    virtual void FinishUploadSync(long id) = 0;

protected:
    ~IFeedbackClient() = default;
};

class FeedbackClient : public IFeedbackClient {
public:
    virtual ~FeedbackClient() = default;

    // Throws "feedback endpoint url not found" without a service address, the reply's error
    // text, "Failed to upload archive, status code {0}" for any status but 200, and
    // "Response didn't contain all valid fields: {}" for a reply without "id" or "uploadUrl".
    std::shared_ptr<OngoingFeedbackRequest> UploadMetaDataSync(FeedbackData data) override;
    // An archive that cannot be opened throws "Cannot open the feedback archive: <path>".
    void UploadFileSync(std::shared_ptr<OngoingFeedbackRequest> request, std::filesystem::path archive) override;
    void FinishUploadSync(long id) override;
};

} // namespace Vistrel::Feedback::Client
