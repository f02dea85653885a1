#pragma once

// Tasks that a misbehaving peer writes into the task area, each with the text that the
// receiver's refusal must contain. The peer program makes them; the tests check the refusals.

#include <ostream>

namespace Vistrel::testing {

struct MalformedTaskCase {
    const char* name;
    const char* expectedReport;
};

// How test names show a case.
inline void PrintTo(const MalformedTaskCase& malformedCase, std::ostream* stream)
{
    *stream << malformedCase.name;
}

inline constexpr MalformedTaskCase MalformedTaskCases[] = {
    {"invalid-payload-flag", "has the invalid payload flag 7"},
    // A real, well-formed area under a name that is not one of this link's payload areas.
    {"foreign-area-name", "names no payload area of this link"},
    {"unterminated-area-name", "names no payload area of this link"},
    {"missing-area", "failed, with type: 1. With error number: 2."},
    {"full-size-below-header", "of 10 bytes is not a valid payload area size"},
    {"full-size-beyond-limit", "is not a valid payload area size"},
    {"area-smaller-than-claimed", "failed, with type: 3. With error number: 22."},
    {"payload-size-beyond-area", "claims 1000 payload bytes but holds only 4"},
};

} // namespace Vistrel::testing
