#pragma once

// What both ends' glue share: the link object and the consumer that carries received tasks out.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "Communication/IVistrelLink.h"
#include "Include/Shared/CerealSerialisable.h"

template <class I>
class VistrelLink {
public:
    VistrelLink(I* consumer)
        : m_link(Vistrel::IVistrelLink::create(consumer))
        , m_consumer(consumer)
    {
    }
    virtual ~VistrelLink() = default;
    VistrelLink(VistrelLink const&) = delete;
    VistrelLink& operator=(VistrelLink const&) = delete;

    Vistrel::IVistrelLink* impl() const noexcept { return m_link.get(); }
    I* consumer() const noexcept { return m_consumer; }

    void registerConsumerMethod(std::string const& type, Vistrel::IVistrelLink::ConsumerMethod consumer)
    {
        m_link->registerConsumerMethod(type, std::move(consumer));
    }
    void startAsVistrel(std::string const& channelId) { m_link->startAsVistrel(channelId); }
    bool consumeNextTask() { return m_link->consumeNextTask(); }
    // notifier runs on the link's receiving thread when a task arrives while none waits.
    void setTaskArrivedNotifier(std::function<void()> notifier) { m_link->setTaskArrivedNotifier(std::move(notifier)); }
    bool needLog() const { return m_link->needLog(); }
    void logReceive(char const* interfaceName, char const* methodName, char const* typeName, char const* json)
    {
        m_link->logReceive(interfaceName, methodName, typeName, json);
    }
    Vistrel::IHostVersionReader const& getHostVersionReader() const { return m_link->getHostVersionReader(); }
    std::string getCompileVersion() const { return m_link->getCompileVersion(); }

    // A value of T read from a received payload; a default T without one. A payload that does not
    // hold a T throws the serialiser's exception.
    template <class T>
    static T load(std::unique_ptr<Vistrel::IPayload>& payload)
    {
        T value{};
        if (payload == nullptr) {
            return value;
        }
        char* const begin = const_cast<char*>(payload->data());
        char* cursor = begin;
        Vistrel::CerealSerialisable<T> wrapper(value);
        wrapper.deSerialise(&cursor, static_cast<unsigned long>(payload->size()));
        if (static_cast<std::size_t>(cursor - begin) != payload->size()) {
            throw std::runtime_error("payload not read to its end");
        }
        return value;
    }

    // load for the task interfaceName::methodName, whose payload is a typeText; a failure's text
    // names the task and the type, then the serialiser's reason.
    template <class T>
    static T load(std::unique_ptr<Vistrel::IPayload>& payload, char const* interfaceName, char const* methodName,
                  char const* typeText)
    {
        try {
            return load<T>(payload);
        } catch (std::exception const& error) {
            throw std::runtime_error(std::string("The payload of ") + interfaceName + "::" + methodName + " holds no "
                                     + typeText + ": " + error.what());
        }
    }

private:
    std::shared_ptr<Vistrel::IVistrelLink> m_link;
    I* m_consumer;
};
