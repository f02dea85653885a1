// Fuzz target of the payloads of the tasks that the application accepts, read as its end of the
// link reads them: the value or the reader's error naming the task, and for a value the JSON of
// the receive log line; nothing else may happen.
//
// Input: one byte choosing the task among those with a payload (modulo their count), then the
// payload's bytes.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

#include "Include/Shared/Link/LinkTasks.h"
#include "ApplicationEnd/VistrelLink.h"

namespace {

using namespace Vistrel;

class Bytes final : public IPayload {
public:
    Bytes(std::uint8_t const* data, std::size_t size)
        : m_bytes(data, data + size)
    {
    }
    char const* data() const override { return reinterpret_cast<char const*>(m_bytes.data()); }
    std::size_t size() const override { return m_bytes.size(); }

private:
    std::vector<std::uint8_t> m_bytes;
};

using Read = void (*)(std::unique_ptr<IPayload>&);

template <class T>
void readAndLog(std::unique_ptr<IPayload>& payload, char const* interfaceName, char const* methodName,
                char const* typeText)
{
    try {
        T const value = VistrelLink<IVistrelApplication>::load<T>(payload, interfaceName, methodName, typeText);
        (void)CerealSerialisable<T>(value).json();
    } catch (std::runtime_error const&) {
        // The error the consumer's caller logs.
    }
}

#define VISTREL_FUZZ_NO_PAYLOAD(interfaceName, method)
#define VISTREL_FUZZ_PAYLOAD(interfaceName, method, Type, typeText)                                                    \
    [](std::unique_ptr<IPayload>& payload) { readAndLog<Type>(payload, #interfaceName, #method, typeText); },

Read const Readers[] = {VISTREL_APPLICATION_TASKS(VISTREL_FUZZ_NO_PAYLOAD, VISTREL_FUZZ_PAYLOAD)};

#undef VISTREL_FUZZ_NO_PAYLOAD
#undef VISTREL_FUZZ_PAYLOAD

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    std::unique_ptr<IPayload> payload = std::make_unique<Bytes>(data + 1, size - 1);
    Readers[data[0] % std::size(Readers)](payload);
    return 0;
}
