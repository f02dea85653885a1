#include "foundation/signals/Signal.h"

#include <algorithm>

namespace lsignal {

namespace detail {

void ConnectionState::disconnect() noexcept
{
    if (std::shared_ptr<SignalCore> core = m_signal.lock()) {
        core->remove(*this);
    } else {
        m_connected.store(false, std::memory_order_release);
    }
}

SignalCore::~SignalCore() = default;

void SignalCore::add(const std::shared_ptr<ConnectionState>& connection)
{
    connection->m_signal = weak_from_this();
    std::lock_guard lock(m_mutex);
    m_connections.push_back(connection);
}

void SignalCore::remove(ConnectionState& connection) noexcept
{
    std::lock_guard lock(m_mutex);
    connection.m_connected.store(false, std::memory_order_release);
    compact();
}

void SignalCore::removeAll() noexcept
{
    std::lock_guard lock(m_mutex);
    for (const auto& c : m_connections) {
        c->m_connected.store(false, std::memory_order_release);
    }
    compact();
}

void SignalCore::compact() noexcept
{
    if (m_callDepth > 0) {
        return;
    }
    // The dead functions are destroyed after the list is consistent again: their captures may
    // run destructors that touch this signal.
    std::vector<std::shared_ptr<ConnectionState>> dead;
    for (const auto& c : m_connections) {
        if (!c->isConnected()) {
            dead.push_back(c);
        }
    }
    if (dead.empty()) {
        return;
    }
    std::erase_if(m_connections, [](const std::shared_ptr<ConnectionState>& c) { return !c->isConnected(); });
    for (const auto& c : dead) {
        c->releaseFunction();
    }
}

} // namespace detail

slot::~slot()
{
    disconnect_all();
}

void slot::disconnect_all() noexcept
{
    std::vector<connection> connections;
    {
        std::lock_guard lock(m_connectionsMutex);
        connections.swap(m_connections);
    }
    for (connection& c : connections) {
        c.disconnect();
    }
}

void slot::adopt(const connection& c)
{
    std::lock_guard lock(m_connectionsMutex);
    std::erase_if(m_connections, [](const connection& held) { return !held.connected(); });
    m_connections.push_back(c);
}

} // namespace lsignal
