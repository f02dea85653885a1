#pragma once

// A typed set of bits over an enumeration whose enumerators are single bits (or masks),
// stored as `Storage`. Sets combine with `|`, `&` and `^` bitwise and compare by value.
//
//     Flags<BindingFlagBits, uint32_t> flags = BindingFlagBits::Vertex;
//     flags |= BindingFlagBits::Fragment;
//     if (flags & BindingFlagBits::Vertex) { ... }
//
// Two bits combine into a set where the enumeration's namespace declares the operators:
//     VISTREL_FLAGS_OPERATORS(BindingFlagBits, uint32_t)   // beside the enumeration
//     BindingFlags both = BindingFlagBits::Vertex | BindingFlagBits::Fragment;

#include <type_traits>

template <typename Bits, typename Storage = std::underlying_type_t<Bits>>
class Flags {
    static_assert(std::is_enum_v<Bits>, "Flags are built over an enumeration");
    static_assert(std::is_integral_v<Storage>, "Flags are stored in an integer");

public:
    using BitType = Bits;
    using StorageType = Storage;

    constexpr Flags() noexcept = default;
    constexpr Flags(Bits bit) noexcept
        : m_value(static_cast<Storage>(bit))
    {
    }
    constexpr explicit Flags(Storage value) noexcept
        : m_value(value)
    {
    }

    constexpr Storage getValue() const noexcept { return m_value; }
    constexpr explicit operator Storage() const noexcept { return m_value; }
    constexpr explicit operator bool() const noexcept { return m_value != 0; }
    constexpr bool isEmpty() const noexcept { return m_value == 0; }

    // True when every bit of `bits` is set.
    constexpr bool isSet(Flags bits) const noexcept { return (m_value & bits.m_value) == bits.m_value; }
    // True when any bit of `bits` is set.
    constexpr bool isAnySet(Flags bits) const noexcept { return (m_value & bits.m_value) != 0; }

    constexpr Flags& set(Flags bits, bool enabled = true) noexcept
    {
        m_value = static_cast<Storage>(enabled ? (m_value | bits.m_value) : (m_value & ~bits.m_value));
        return *this;
    }
    constexpr Flags& reset(Flags bits) noexcept { return set(bits, false); }

    constexpr Flags& operator|=(Flags other) noexcept
    {
        m_value = static_cast<Storage>(m_value | other.m_value);
        return *this;
    }
    constexpr Flags& operator&=(Flags other) noexcept
    {
        m_value = static_cast<Storage>(m_value & other.m_value);
        return *this;
    }
    constexpr Flags& operator^=(Flags other) noexcept
    {
        m_value = static_cast<Storage>(m_value ^ other.m_value);
        return *this;
    }

    friend constexpr Flags operator|(Flags a, Flags b) noexcept { return a |= b; }
    friend constexpr Flags operator&(Flags a, Flags b) noexcept { return a &= b; }
    friend constexpr Flags operator^(Flags a, Flags b) noexcept { return a ^= b; }
    friend constexpr Flags operator|(Flags a, Bits b) noexcept { return a |= Flags(b); }
    friend constexpr Flags operator&(Flags a, Bits b) noexcept { return a &= Flags(b); }
    friend constexpr Flags operator^(Flags a, Bits b) noexcept { return a ^= Flags(b); }
    friend constexpr Flags operator|(Bits a, Flags b) noexcept { return Flags(a) |= b; }
    friend constexpr Flags operator&(Bits a, Flags b) noexcept { return Flags(a) &= b; }
    friend constexpr Flags operator^(Bits a, Flags b) noexcept { return Flags(a) ^= b; }

    friend constexpr bool operator==(Flags, Flags) noexcept = default;

private:
    Storage m_value = 0;
};

// Declares `|`, `&` and `^` of two bits of `Bits`, answering Flags<Bits, Storage>. Use it in
// the namespace of the enumeration, so that argument-dependent lookup finds the operators.
#define VISTREL_FLAGS_OPERATORS(Bits, Storage)                                                                         \
    [[maybe_unused]] constexpr Flags<Bits, Storage> operator|(Bits a, Bits b) noexcept                                 \
    {                                                                                                                  \
        return Flags<Bits, Storage>(a) | b;                                                                            \
    }                                                                                                                  \
    [[maybe_unused]] constexpr Flags<Bits, Storage> operator&(Bits a, Bits b) noexcept                                 \
    {                                                                                                                  \
        return Flags<Bits, Storage>(a) & b;                                                                            \
    }                                                                                                                  \
    [[maybe_unused]] constexpr Flags<Bits, Storage> operator^(Bits a, Bits b) noexcept                                 \
    {                                                                                                                  \
        return Flags<Bits, Storage>(a) ^ b;                                                                            \
    }
