/*
 * Gives each buffer role a C++ type of its own, so the compiler rejects a buffer of one role where
 * another is expected. A shared template carries the role as a constant and takes over the buffer
 * object; the named classes add only their names.
 */
#pragma once

// The typed buffer objects: each adds nothing but what the buffer is for, and is built by
// moving a buffer object from the allocator into it.

#include "rhi/BufferObject.h"

#include <utility>

namespace vistrel::renderer::rhi {

template <BufferObject::BufferType TypeValue>
class TypedBufferObject : public BufferObject {
public:
    // Lets generic code read the role from the type alone, without an object.
    static constexpr BufferType Type = TypeValue;

    TypedBufferObject() noexcept = default;
    // Explicit and by rvalue: the caller must write out the conversion and give up its own object,
    // which is left moved-from.
    explicit TypedBufferObject(BufferObject&& buffer) noexcept
        : BufferObject(std::move(buffer))
    {
    }
};

// A class rather than an alias, so it can be forward declared by name. The using line inherits the
// explicit moving constructor; the default constructor is generated implicitly. The classes below
// follow the same pattern.
class UniformBuffer : public TypedBufferObject<BufferObject::BufferType::UNIFORM> {
public:
    using TypedBufferObject::TypedBufferObject;
};
class VBO : public TypedBufferObject<BufferObject::BufferType::VERTEX> {
public:
    using TypedBufferObject::TypedBufferObject;
};
class SSBO : public TypedBufferObject<BufferObject::BufferType::STORAGE> {
public:
    using TypedBufferObject::TypedBufferObject;
};
class IBO : public TypedBufferObject<BufferObject::BufferType::INDEX> {
public:
    using TypedBufferObject::TypedBufferObject;
};
class PixelPackBuffer : public TypedBufferObject<BufferObject::BufferType::PIXEL_PACK> {
public:
    using TypedBufferObject::TypedBufferObject;
};
class PixelUnpackBuffer : public TypedBufferObject<BufferObject::BufferType::PIXEL_UNPACK> {
public:
    using TypedBufferObject::TypedBufferObject;
};
class DrawIndirectBo : public TypedBufferObject<BufferObject::BufferType::DRAW_INDIRECT> {
public:
    using TypedBufferObject::TypedBufferObject;
};
class DispatchIndirectBo : public TypedBufferObject<BufferObject::BufferType::DISPATCH_INDIRECT> {
public:
    using TypedBufferObject::TypedBufferObject;
};

} // namespace vistrel::renderer::rhi
