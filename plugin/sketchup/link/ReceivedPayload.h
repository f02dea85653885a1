#pragma once

// How the plug-in reads the payload of a task that the application sent.

#include "Include/Shared/CerealSerialisable.h"
#include "SharedMemoryHandlers/IPayload.h"

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

namespace Vistrel {

// Decodes a task's payload as one value of T; a task without payload gives the default value.
// A payload that holds no T throws, naming the task interfaceName::methodName and the
// serialiser's reason.
template <class T>
T LoadReceivedPayload(std::unique_ptr<IPayload>& payload, const char* interfaceName, const char* methodName)
{
    T value{};
    if (payload && payload->size() > 0) {
        try {
            char* cursor = const_cast<char*>(payload->data());
            CerealSerialisable<T>(value).deSerialise(&cursor, payload->size());
        } catch (const std::exception& error) {
            throw std::runtime_error(std::string("The payload of ") + interfaceName + "::" + methodName
                                     + " cannot be read: " + error.what());
        }
    }
    return value;
}

} // namespace Vistrel
