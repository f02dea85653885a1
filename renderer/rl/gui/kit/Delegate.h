#pragma once

// A multicast callback list: handlers are added with `+=` (each answering a token) and removed
// with `Remove(token)`; invoking calls every handler in the order added. A handler may add or
// remove handlers while it runs; those take effect from the next invocation.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Noesis {

template <typename Signature>
class Delegate;

template <typename... Args>
class Delegate<void(Args...)> {
public:
    using Handler = std::function<void(Args...)>;

    uint64_t operator+=(Handler handler)
    {
        m_handlers.emplace_back(++m_lastToken, std::move(handler));
        return m_lastToken;
    }
    void Remove(uint64_t token)
    {
        std::erase_if(m_handlers, [token](const auto& entry) { return entry.first == token; });
    }
    void Clear() noexcept { m_handlers.clear(); }
    bool Empty() const noexcept { return m_handlers.empty(); }
    size_t Count() const noexcept { return m_handlers.size(); }

    void operator()(Args... args) const
    {
        const auto handlers = m_handlers;
        for (const auto& entry : handlers) {
            entry.second(args...);
        }
    }

private:
    std::vector<std::pair<uint64_t, Handler>> m_handlers;
    uint64_t m_lastToken = 0;
};

} // namespace Noesis
