#pragma once

// One Vulkan handle of type T with the device that made it. The concrete wrapper releases the
// handle at once in `destroy()` and in its destructor; nothing here waits for the GPU. Keeping
// an object alive while submitted work still uses it is the release queue's task.
//
// Move-only. A moved-from wrapper keeps its device pointer but no handle and releases nothing.

#include "vulkan/memory/Resource.h"

#include <vulkan/vulkan.hpp>

#include <string>
#include <string_view>
#include <utility>

namespace vistrel::renderer::vulkan {

class Device;

namespace detail {
// The one empty label every wrapper answers; labels are not kept.
const std::string& emptyVulkanLabel() noexcept;
} // namespace detail

template <typename T>
class TypedResource : public Resource {
public:
    TypedResource() = default;
    TypedResource(Device* device, T handle) noexcept
        : m_device(device)
        , m_handle(handle)
    {
    }
    TypedResource(const TypedResource&) = delete;
    TypedResource& operator=(const TypedResource&) = delete;
    TypedResource(TypedResource&& other) noexcept
        : m_device(other.m_device)
        , m_handle(std::exchange(other.m_handle, T{}))
    {
    }
    // Releases this object's own handle first (through the virtual `destroy()`).
    TypedResource& operator=(TypedResource&& other) noexcept
    {
        if (this != &other) {
            destroy();
            m_device = other.m_device;
            m_handle = std::exchange(other.m_handle, T{});
        }
        return *this;
    }
    ~TypedResource() override = default;

    // Releases the handle now; a second call does nothing. Never throws.
    virtual void destroy() noexcept = 0;

    T handle() const noexcept { return m_handle; }
    const T* handlePtr() const noexcept { return &m_handle; }
    Device* device() const noexcept { return m_device; }
    bool valid() const noexcept { return m_device != nullptr && static_cast<bool>(m_handle); }
    explicit operator bool() const noexcept { return valid(); }
    operator T() const noexcept { return m_handle; }
    operator vk::ArrayProxy<T>() noexcept { return vk::ArrayProxy<T>(m_handle); }
    operator vk::ArrayProxy<const T>() const noexcept { return vk::ArrayProxy<const T>(m_handle); }

    const std::string& getVulkanLabel() const noexcept { return detail::emptyVulkanLabel(); }
    void setVulkanLabel(std::string_view) const noexcept {}
    // Hook run by some wrappers right before they release their handle.
    void cleanup() noexcept {}
    void assertValid() const noexcept {}

protected:
    Device* m_device = nullptr;
    T m_handle{};
};

} // namespace vistrel::renderer::vulkan
