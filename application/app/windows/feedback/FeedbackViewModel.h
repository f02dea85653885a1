#pragma once

// The logic behind the feedback form: what the user typed, the facts about the product and the
// machine, and the synchronous send: the text fields first, then (when log files go along) the
// archive "feedbackArchive.zip" of the settings file and the chosen log files, which the client
// puts to the service and finishes. The archive holds exactly the files copied into the
// report's "plain" folder. Every failure is thrown to the form. Main thread.

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "windows/feedback/FeedbackClient.h"
#include "windows/feedback/ILogFileCollector.h"

namespace Vistrel::Gui::Feedback {

class FeedbackViewModel {
public:
    FeedbackViewModel(std::vector<std::shared_ptr<Vistrel::Feedback::ILogFileCollector>> collectors,
                      std::shared_ptr<Vistrel::Feedback::Client::IFeedbackClient> client);

    std::string getTitle() const { return title; }
    std::string getMessage() const { return message; }
    std::string getSubject() const { return subject; }
    std::string getName() const { return name; }
    std::string getMailAddress() const { return mailAddress; }
    bool isIncludeLogFiles() const { return includeLogFiles; }
    std::int32_t getRendererErrorCode() const { return rendererErrorCode; }

    void SendFeedbackSync(bool includeLogFiles, std::string name, std::string mailAddress, std::string subject,
                          std::string message);
    Vistrel::Feedback::Client::FeedbackData GetFeedbackData();
    void SendDataSync(Vistrel::Feedback::Client::FeedbackData data);
    void PostFilesSync(std::shared_ptr<Vistrel::Feedback::OngoingFeedbackRequest> request);
    void AddPlainAndZippedFiles(
        std::unordered_map<Vistrel::Feedback::LogFileData, Vistrel::Feedback::LogFileAction> const& actions);
    static std::string FormatByteArray(std::vector<unsigned char>& bytes);

    std::filesystem::path const& folder() const { return feedbackFolder; }
    // The report folder (default: the per-user data folder's "feedback").
    void setFolder(std::filesystem::path folder) { feedbackFolder = std::move(folder); }

private:
    std::filesystem::path feedbackFolder;
    std::vector<std::shared_ptr<Vistrel::Feedback::ILogFileCollector>> logFileCollectors;
    std::shared_ptr<Vistrel::Feedback::Client::IFeedbackClient> feedbackClient;
    std::string title;
    std::string message;
    std::string subject;
    std::string name;
    std::string mailAddress;
    bool includeLogFiles = true;
    std::int32_t rendererErrorCode = 0;
};

} // namespace Vistrel::Gui::Feedback
