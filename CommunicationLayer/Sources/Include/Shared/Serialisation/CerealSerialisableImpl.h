#pragma once

// The code of CerealSerialisable<T>, compiled into the link library for its payload types, and
// the archive passes it shares with the handshake record.

#include "Include/Shared/CerealSerialisable.h"
#include "Include/Shared/Serialisation/PayloadInputArchive.h"

#include <cereal/archives/binary.hpp>
#include <cereal/archives/json.hpp>

#include <cstring>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <streambuf>

namespace Vistrel::detail {

// Counts the bytes an archive writes without keeping them.
class PayloadCountingBuffer final : public std::streambuf {
public:
    std::uint64_t count() const noexcept { return m_count; }

protected:
    std::streamsize xsputn(const char*, std::streamsize size) override
    {
        m_count += static_cast<std::uint64_t>(size);
        return size;
    }
    int_type overflow(int_type character) override
    {
        if (!traits_type::eq_int_type(character, traits_type::eof())) {
            ++m_count;
        }
        return traits_type::not_eof(character);
    }

private:
    std::uint64_t m_count = 0;
};

// Writes an archive's bytes straight to the payload memory at a cursor.
class PayloadWritingBuffer final : public std::streambuf {
public:
    explicit PayloadWritingBuffer(char* cursor) noexcept
        : m_cursor(cursor)
    {
    }
    char* cursor() const noexcept { return m_cursor; }

protected:
    std::streamsize xsputn(const char* bytes, std::streamsize size) override
    {
        if (size > 0) {
            std::memcpy(m_cursor, bytes, static_cast<std::size_t>(size));
            m_cursor += size;
        }
        return size;
    }
    int_type overflow(int_type character) override
    {
        if (!traits_type::eq_int_type(character, traits_type::eof())) {
            *m_cursor++ = traits_type::to_char_type(character);
        }
        return traits_type::not_eof(character);
    }

private:
    char* m_cursor;
};

template <class T>
std::uint64_t PayloadSize(const T& value)
{
    PayloadCountingBuffer buffer;
    std::ostream stream(&buffer);
    cereal::BinaryOutputArchive archive(stream);
    archive(value);
    return buffer.count();
}

template <class T>
void WritePayload(const T& value, char** cursor)
{
    PayloadWritingBuffer buffer(*cursor);
    std::ostream stream(&buffer);
    {
        cereal::BinaryOutputArchive archive(stream);
        archive(value);
    }
    *cursor = buffer.cursor();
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
    cereal::JSONOutputArchive archive(stream, cereal::JSONOutputArchive::Options(
                                                  324, cereal::JSONOutputArchive::Options::IndentChar::space, 4));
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
