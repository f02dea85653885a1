#pragma once

#include "SharedMemoryHandlers/SharedMemoryHandler.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Vistrel {

// The task area of one direction: 207 bytes, the header and a body holding the one task being
// handed over. Body: the type name (128 bytes, at most 127 of text, zero-filled), the
// has-payload flag (1 byte), the payload area's 31-byte name field and its full size (8 bytes).
// Between two tasks the body is all zero.
class SharedMemoryHandler_IPC_TaskBlock : public SharedMemoryHandler {
public:
    static constexpr std::uint64_t TypeFieldSize = 128;
    static constexpr std::uint64_t MaxTypeLength = TypeFieldSize - 1;
    static constexpr std::uint64_t TypeOffset = 39;
    static constexpr std::uint64_t HasPayloadOffset = 167;
    static constexpr std::uint64_t PayloadNameOffset = 168;
    static constexpr std::uint64_t PayloadSizeOffset = 199;
    static constexpr std::uint64_t FullSize = 207;

    // The creating end clears the body; throws what SharedMemoryHandler throws.
    SharedMemoryHandler_IPC_TaskBlock(bool create, const std::string& name, std::uint64_t fullSize);

    static std::uint64_t GetFullSharedMemorySize() { return FullSize; }

    // Writes the first 127 bytes of the type and zeros over the rest of the field, so that no
    // byte of an earlier, longer type can remain.
    void setType(std::string_view type);
    // The type field's text up to its first zero byte, at most 127 bytes.
    std::string getType() const;

    void setHasSharedData(bool hasSharedData);
    bool getHasSharedData() const;
    // The flag byte as the area holds it; a sound task holds 0 or 1.
    std::uint8_t getHasSharedDataByte() const;

    // Throws VistrelLinkExceptionWarning when length is above 31; copies length bytes of the
    // name and zeros over the rest of the 31-byte field.
    void setSharedDataPath(const char* name, std::uint64_t length);
    // The 31-byte payload area name field.
    const char* getSharedDataPath() const;

    void setSharedDataSize(std::uint64_t size);
    std::uint64_t getSharedDataSize() const;

    // Zeros over the whole body; the header stays.
    void reset();

private:
    char* m_type = nullptr;
    char* m_hasPayload = nullptr;
    char* m_payloadName = nullptr;
    char* m_payloadSize = nullptr;
};

} // namespace Vistrel
