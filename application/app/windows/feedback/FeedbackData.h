#pragma once

// A feedback report's text fields (each a member of the first request's JSON body, named in
// FeedbackClient.cpp) and the state of a report between its three requests.

#include <cstdint>
#include <string>

namespace Vistrel::Feedback {

struct MinimalFeedbackData {
    std::string vistrelVersion;
    std::string customerEmail;
    std::string subject;
};

struct OngoingFeedbackRequest {
    std::int64_t id = 0;
    std::string uploadUrl;
};

namespace Client {

struct FeedbackData : MinimalFeedbackData {
    std::string rendererVersion;
    std::string customerName;
    std::string message;
    std::string versionBuildDate;
    std::string defaultGpu;
    std::string gpuInfo;
    std::string cpuInfo;
    std::string memoryInfo;
    std::string osVersion;
    std::string userName;
    std::string machine;
    std::string programVersion;
    std::string language;
    std::string machineFingerprint;
    std::string accountId;
    std::string rendererErrorCode;
};

} // namespace Client

} // namespace Vistrel::Feedback
