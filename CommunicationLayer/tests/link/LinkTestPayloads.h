#pragma once

// One sample value of every payload type the link carries, with the byte count its archive
// must have, shared by the link tests and the peer program that echoes payloads back.

#include "Include/Shared/CerealSerialisable.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace Vistrel::testing {

using Bytes = std::vector<char>;

struct PayloadCase {
    // The payload type's name, as the link's log lines give it.
    std::string name;
    // The sample's archive size.
    std::uint64_t expectedSize;
    // The sample value's archive.
    std::function<Bytes()> sampleBytes;
    // Reads the bytes into a default value of the type and archives that value again.
    std::function<Bytes(const Bytes&)> roundTrip;
    // The sample value's JSON text.
    std::function<std::string()> sampleJson;
};

const std::vector<PayloadCase>& PayloadCases();

// The value's payload archive, as the link's sender makes it.
template <class T>
Bytes ArchiveOf(const T& value)
{
    CerealSerialisable<T> wrapper(value);
    Bytes bytes(wrapper.getSizeOfAllContents());
    char* cursor = bytes.data();
    wrapper.serialise(&cursor);
    return bytes;
}

// Payload bytes sent as they are; the bytes must outlive the call that sends them.
class RawBytes final : public ISerialisable {
public:
    RawBytes(const char* data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    explicit RawBytes(const Bytes& bytes)
        : RawBytes(bytes.data(), bytes.size())
    {
    }
    std::size_t getSizeOfAllContents() const override { return m_size; }
    void serialise(char** cursor) const override
    {
        if (m_size > 0) {
            std::memcpy(*cursor, m_data, m_size);
        }
        *cursor += m_size;
    }
    void deSerialise(char**, unsigned long) override {}

private:
    const char* m_data;
    std::size_t m_size;
};

// How test names show a case.
inline void PrintTo(const PayloadCase& payloadCase, std::ostream* stream)
{
    *stream << payloadCase.name;
}
const PayloadCase* FindPayloadCase(const std::string& name);

} // namespace Vistrel::testing
