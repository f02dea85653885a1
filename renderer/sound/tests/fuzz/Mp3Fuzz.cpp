// Fuzz target of the MP3 reader: any bytes are either refused by the format test or by opening,
// or decode to exactly the number of samples opening reported; nothing else may happen.

#include "sound/SfmlSoundFileReaderMp3.h"

#include <SFML/System/MemoryInputStream.hpp>

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using vistrel::renderer::sound::SfmlSoundFileReaderMp3;
    sf::MemoryInputStream stream;
    stream.open(data, size);
    if (!SfmlSoundFileReaderMp3::check(stream)) {
        return 0;
    }
    stream.seek(0);
    SfmlSoundFileReaderMp3 reader;
    sf::SoundFileReader::Info info{};
    if (!reader.open(stream, info)) {
        return 0;
    }
    std::vector<sf::Int16> samples(static_cast<std::size_t>(info.sampleCount));
    if (reader.read(samples.data(), info.sampleCount) != info.sampleCount) {
        std::abort();
    }
    return 0;
}
