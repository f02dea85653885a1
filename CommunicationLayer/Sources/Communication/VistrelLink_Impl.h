#pragma once

#include "Communication/IHostVersionReader.h"
#include "Communication/IVistrelLink.h"

#include <map>
#include <vector>

namespace Vistrel {

class Client;
class Server;
class VistrelLinkException;

// The link object of one end. Destroying it stops the receiver, then the sender (unsent tasks
// are dropped); at the plug-in end this removes every shared object of the channel.
class VistrelLink_Impl final : public IVistrelLink {
public:
    static constexpr const char* CompileVersion = "0.0.43";
    static constexpr int ConnectAttempts = 50;
    static constexpr int ConnectAttemptPauseMs = 10;

    // Holds the host's name and version that the handshake brought.
    class HostVersionReaderProxy final : public IHostVersionReader {
    public:
        std::string HostName() const override { return m_hostName; }
        std::string ReadHostVersion() const override { return m_hostVersion; }
        void set(std::string hostName, std::string hostVersion);

    private:
        std::string m_hostName;
        std::string m_hostVersion;
    };

    explicit VistrelLink_Impl(ICommunicationMessages* messages);
    ~VistrelLink_Impl() override;

    void registerConsumerMethod(const std::string& type, ConsumerMethod consumer) override;
    void registerHook(Hook hook) override;
    std::string thisModulePath() const override;
    std::string getCompileVersion() const override;
    const IHostVersionReader& getHostVersionReader() const override;
    void startAsVistrel(const std::string& channelId) override;
    void startAsPlugin(const std::string& channelId, const IHostVersionReader& reader) override;
    bool waitOutputQueueEmpty(int milliseconds) const override;
    void addTask(const std::string& type, const ISerialisable& payload) override;
    void addTask(const std::string& type) override;
    bool consumeNextTask() override;
    bool needLog() const override;
    void logSend(const char* interfaceName, const char* methodName, const char* typeName, const char* json) override;
    void logReceive(const char* interfaceName, const char* methodName, const char* typeName, const char* json) override;

    // interfaceName::methodName(typeName), then, for a non-empty json, a line break, the JSON
    // text, a line break and "}".
    void setTaskArrivedNotifier(std::function<void()> notifier) override;

    static std::string log(const char* interfaceName, const char* methodName, const char* typeName, const char* json);

private:
    // Hands the failures recorded by the sender and the receiver to the sink.
    void reportThreadExceptions();
    void sendMessages(const std::string& prefix, const std::vector<VistrelLinkException>& exceptions);

    ICommunicationMessages* m_messages;
    std::unique_ptr<Client> m_sender;
    std::unique_ptr<Server> m_receiver;
    std::map<std::string, ConsumerMethod> m_consumerCalls;
    Hook m_hook;
    std::function<void()> m_taskArrivedNotifier;
    HostVersionReaderProxy m_hostVersion;
    bool m_startedAsPlugin = false;
    // Started, and at the application end its handshake taken.
    bool m_started = false;
};

} // namespace Vistrel
