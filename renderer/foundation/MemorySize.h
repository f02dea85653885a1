#pragma once

// Byte counts of the renderer. `MemoryAmount` (also `MemorySize`) is a size or budget,
// `MemoryOffset` a position inside a buffer; both are unsigned 64-bit counts that do not mix
// by accident: each kind converts from a plain number but not into the other kind.
//
//     MemoryAmount size = 4096;
//     PLOG_INFO << "allocated " << toString(size);

#include <compare>
#include <cstdint>
#include <ostream>
#include <string>

namespace vistrel {

template <int Kind>
class MemorySizeImpl {
public:
    constexpr MemorySizeImpl() noexcept = default;
    constexpr MemorySizeImpl(std::uint64_t bytes) noexcept
        : m_bytes(bytes)
    {
    }

    constexpr std::uint64_t getBytes() const noexcept { return m_bytes; }
    constexpr explicit operator std::uint64_t() const noexcept { return m_bytes; }

    constexpr MemorySizeImpl& operator+=(MemorySizeImpl other) noexcept
    {
        m_bytes += other.m_bytes;
        return *this;
    }
    // Unsigned arithmetic: subtracting a larger count wraps, as with std::uint64_t.
    constexpr MemorySizeImpl& operator-=(MemorySizeImpl other) noexcept
    {
        m_bytes -= other.m_bytes;
        return *this;
    }
    constexpr MemorySizeImpl& operator*=(std::uint64_t factor) noexcept
    {
        m_bytes *= factor;
        return *this;
    }
    constexpr MemorySizeImpl& operator/=(std::uint64_t divisor) noexcept
    {
        m_bytes /= divisor;
        return *this;
    }

    friend constexpr MemorySizeImpl operator+(MemorySizeImpl a, MemorySizeImpl b) noexcept { return a += b; }
    friend constexpr MemorySizeImpl operator-(MemorySizeImpl a, MemorySizeImpl b) noexcept { return a -= b; }
    friend constexpr MemorySizeImpl operator*(MemorySizeImpl a, std::uint64_t f) noexcept { return a *= f; }
    friend constexpr MemorySizeImpl operator*(std::uint64_t f, MemorySizeImpl a) noexcept { return a *= f; }
    friend constexpr MemorySizeImpl operator/(MemorySizeImpl a, std::uint64_t d) noexcept { return a /= d; }
    // How many times `b` fits into `a`.
    friend constexpr std::uint64_t operator/(MemorySizeImpl a, MemorySizeImpl b) noexcept
    {
        return a.m_bytes / b.m_bytes;
    }
    friend constexpr MemorySizeImpl operator%(MemorySizeImpl a, MemorySizeImpl b) noexcept
    {
        return MemorySizeImpl(a.m_bytes % b.m_bytes);
    }

    friend constexpr bool operator==(MemorySizeImpl, MemorySizeImpl) noexcept = default;
    friend constexpr auto operator<=>(MemorySizeImpl, MemorySizeImpl) noexcept = default;

private:
    std::uint64_t m_bytes = 0;
};

using MemoryAmount = MemorySizeImpl<0>;
using MemoryOffset = MemorySizeImpl<1>;
using MemorySize = MemoryAmount;

// Readable text through util::byteSizeString ("1.50 MiB", "512 Bytes"). A count that has
// wrapped below zero (a difference taken the wrong way round) reads as negative: "-1.00 KiB".
std::string toString(MemoryAmount amount);
std::string toString(MemoryOffset offset);

template <int Kind>
std::ostream& operator<<(std::ostream& stream, MemorySizeImpl<Kind> size)
{
    return stream << toString(size);
}

} // namespace vistrel
