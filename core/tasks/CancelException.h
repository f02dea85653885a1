#pragma once

#include "base/Exception.h"

namespace Vistrel {

// A cancellation: a rejection that code can tell from a failure by its type. Everything in the
// system makes it with the text "Cancelled".
class CancelException : public Exception {
public:
    using Exception::Exception;
};

} // namespace Vistrel
