#pragma once

#include <cstddef>

namespace Vistrel {

// A value that the link can carry as a task's payload. The link asks for the size, then lets
// serialise write exactly that many bytes at the cursor; the receiving end reads the value back
// with deSerialise from the payload's bytes.
class ISerialisable {
public:
    virtual ~ISerialisable() = 0;
    virtual std::size_t getSizeOfAllContents() const = 0;
    // Writes getSizeOfAllContents() bytes at *cursor and moves *cursor past them; the caller
    // provides the room.
    virtual void serialise(char** cursor) const = 0;
    // Reads the value from the size bytes at *cursor and moves *cursor on by size. Throws
    // (and leaves *cursor) when the bytes do not hold a value of the type.
    virtual void deSerialise(char** cursor, unsigned long size) = 0;
};

inline ISerialisable::~ISerialisable() = default;

} // namespace Vistrel
