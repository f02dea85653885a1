#pragma once

// The code of CerealSerialisable<T>, compiled into the link library for its payload types, and
// the archive passes it shares with the handshake record.

#include "Include/Shared/CerealSerialisable.h"
#include "Include/Shared/Serialisation/PayloadInputArchive.h"
#include "Include/Shared/Serialisation/PayloadOutputArchive.h"

#include <cereal/archives/binary.hpp>
#include <cereal/archives/json.hpp>

#include <cstring>
#include <ostream>
#include <sstream>
#include <stdexcept>

namespace Vistrel::detail {

template <class T>
std::uint64_t PayloadSize(const T& value)
{
    PayloadOutputArchive archive(nullptr);
    archive(value);
    return archive.written();
}

template <class T>
void WritePayload(const T& value, char** cursor)
{
    PayloadOutputArchive archive(*cursor);
    archive(value);
    *cursor = archive.cursor();
}

template <class T>
void ReadPayload(T& value, char** cursor, std::uint64_t size)
{
    PayloadInputArchive archive(*cursor, size);
    archive(value);
    *cursor += size;
}

// 64-bit integers that are not the platform's std::int64_t or std::uint64_t would reach
// cereal's JSON archive as quoted text; logs show them as numbers.
template <class T>
const T& JsonValue(const T& value)
{
    return value;
}
inline std::uint64_t JsonValue(const unsigned long long& value)
{
    return static_cast<std::uint64_t>(value);
}
inline std::int64_t JsonValue(const long long& value)
{
    return static_cast<std::int64_t>(value);
}

template <class T>
std::string PayloadJson(const T& value)
{
    std::ostringstream stream;
    cereal::JSONOutputArchive archive(
        stream, cereal::JSONOutputArchive::Options(324, cereal::JSONOutputArchive::Options::IndentChar::space, 4));
    archive(JsonValue(value));
    // Taken before the archive closes the root object.
    return stream.str();
}

} // namespace Vistrel::detail

namespace Vistrel {

template <class T>
CerealSerialisable<T>::CerealSerialisable(const T& value)
    : m_value(const_cast<T*>(&value))
    , m_writable(false)
{
}

template <class T>
CerealSerialisable<T>::CerealSerialisable(T& value)
    : m_value(&value)
    , m_writable(true)
{
}

template <class T>
std::size_t CerealSerialisable<T>::getSizeOfAllContents() const
{
    return detail::PayloadSize(*m_value);
}

template <class T>
void CerealSerialisable<T>::serialise(char** cursor) const
{
    detail::WritePayload(*m_value, cursor);
}

template <class T>
void CerealSerialisable<T>::deSerialise(char** cursor, unsigned long size)
{
    if (!m_writable) {
        throw std::logic_error("CerealSerialisable::deSerialise: the wrapper is bound to a constant value");
    }
    detail::ReadPayload(*m_value, cursor, size);
}

template <class T>
std::string CerealSerialisable<T>::json() const
{
    return detail::PayloadJson(*m_value);
}

} // namespace Vistrel
