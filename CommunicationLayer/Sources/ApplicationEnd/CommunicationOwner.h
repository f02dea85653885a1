#pragma once

// Base of the application's proxies to the plug-in: the link they send through, not owned.
// send queues one task and, when the link logs, writes its send line with the payload as JSON.

#include <string>

#include "Communication/IVistrelLink.h"
#include "Include/Shared/CerealSerialisable.h"
#include "Include/Shared/Link/LinkTasks.h"

// The operations of a proxy, one per task of an interface's list in LinkTasks.h.
#define VISTREL_SEND_TASK(interfaceName, method)                                                                       \
    void method() override                                                                                             \
    {                                                                                                                  \
        send(#interfaceName, #method);                                                                                 \
    }
#define VISTREL_SEND_PAYLOAD_TASK(interfaceName, method, Type, typeText)                                               \
    void method(Type const& value) override                                                                            \
    {                                                                                                                  \
        send(#interfaceName, #method, typeText, value);                                                                \
    }

class CommunicationOwner {
public:
    explicit CommunicationOwner(Vistrel::IVistrelLink* link)
        : m_link(link)
    {
    }
    Vistrel::IVistrelLink* owner() const noexcept { return m_link; }

protected:
    void send(char const* interfaceName, char const* methodName)
    {
        m_link->addTask(Vistrel::IVistrelLink::createTaskBlockType(interfaceName, methodName));
        if (m_link->needLog()) {
            m_link->logSend(interfaceName, methodName, nullptr, nullptr);
        }
    }

    template <class T>
    void send(char const* interfaceName, char const* methodName, char const* logType, T const& value)
    {
        Vistrel::CerealSerialisable<T> const wrapper(value);
        m_link->addTask(Vistrel::IVistrelLink::createTaskBlockType(interfaceName, methodName), wrapper);
        if (m_link->needLog()) {
            m_link->logSend(interfaceName, methodName, logType, wrapper.json().c_str());
        }
    }

private:
    Vistrel::IVistrelLink* m_link;
};
