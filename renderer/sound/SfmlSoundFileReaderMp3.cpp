/*
 * Turns MPEG audio from an SFML stream into 16-bit samples by feeding chunks to an mpg123 handle.
 * Opening makes three runs over the stream's start: one probes the first frame for the format, one
 * decodes everything to count the samples, and a last rewind leaves stream and decoder ready for
 * reading. A decoder remembers the bytes it was fed, so each rewind pairs a seek to zero with a
 * new handle. Counting and reading share one decode loop and differ in what they do with the
 * decoded bytes and with a format announcement.
 */
#include "sound/SfmlSoundFileReaderMp3.h"

#include "foundation/Log.h"

#include <SFML/System/InputStream.hpp>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace vistrel::renderer::sound {

// Tested and set under libraryMutex() in initializeLibrary. It stays false when initialisation
// fails, so the next reader constructed tries again.
bool SfmlSoundFileReaderMp3::libmpg1234Initialized = false;

namespace {

constexpr std::size_t ProbeChunkBytes = 2048;
// How far past a leading ID3v2 tag the first frame is looked for: a stream of zeros or noise
// would otherwise be read to its end (gigabytes) before it is refused.
constexpr std::uint64_t ProbeLimitBytes = 256 * 1024;

// The bytes of the ID3v2 tag at the start of `head` (header, body and footer), 0 without one.
std::uint64_t id3TagBytes(const unsigned char* head, std::size_t size) noexcept
{
    if (size < 10 || head[0] != 'I' || head[1] != 'D' || head[2] != '3') {
        return 0;
    }
    std::uint64_t body = 0;
    // The size is four bytes of seven bits each, high byte first. Bytes 0, 0, 2, 1 give 2 * 128 +
    // 1 = 257, so the whole tag takes 267 bytes, or 277 with a footer.
    for (int i = 6; i < 10; ++i) {
        body = (body << 7) | (head[i] & 0x7Fu);
    }
    const bool footer = (head[5] & 0x10u) != 0;
    return 10 + body + (footer ? 10 : 0);
}
constexpr std::size_t DecodeChunkBytes = 16000;
constexpr std::size_t ScratchBytes = 160000;
constexpr std::size_t InputBufferBytes = 80000;
// The longest decoded file taken: 2^28 samples (512 MiB, about 50 minutes of 44.1 kHz stereo).
constexpr std::int64_t MaxSamples = std::int64_t(1) << 28;

std::mutex& libraryMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Feeds the stream in chunks and hands every decoded byte to `sink` until the stream ends, the
// decoder fails, `sink` answers false or more than ProbeLimitBytes in a row (past a leading
// ID3v2 tag) decode to nothing: what follows is no audio. `onFormat` is asked at every format
// (re)announcement and may refuse it. Returns false when the decoder met a format that
// `onFormat` refused.
template <typename Sink, typename OnFormat>
bool decodeStream(mpg123_handle* handle, sf::InputStream& stream, std::vector<unsigned char>& input,
                  std::vector<unsigned char>& scratch, Sink&& sink, OnFormat&& onFormat)
{
    // Compressed bytes fed since the decoder last produced output; any output sets it back to
    // zero.
    std::uint64_t silent = 0;
    std::uint64_t silentLimit = ProbeLimitBytes;
    bool first = true;
    for (;;) {
        const sf::Int64 got = stream.read(input.data(), static_cast<sf::Int64>(input.size()));
        // A read error ends the loop just like the end of the stream. The limit is tested before
        // the new chunk is fed: without a tag, 17 chunks of 16000 bytes make 272000, above 262144,
        // so the 18th is read but not decoded.
        if (got <= 0 || silent > silentLimit) {
            return true;
        }
        if (first) {
            silentLimit += id3TagBytes(input.data(), static_cast<std::size_t>(got));
            first = false;
        }
        silent += static_cast<std::uint64_t>(got);
        const unsigned char* in = input.data();
        std::size_t inSize = static_cast<std::size_t>(got);
        for (;;) {
            std::size_t done = 0;
            // Only the first call of the inner loop passes input. The later ones pass null and
            // zero, which drains what the decoder still holds without feeding the same bytes
            // twice.
            const int result = mpg123_decode(handle, in, inSize, scratch.data(), scratch.size(), &done);
            in = nullptr;
            inSize = 0;
            // Output is taken before the result is looked at, because a call can deliver bytes and
            // still ask for more input or report the end.
            if (done > 0) {
                silent = 0;
                silentLimit = ProbeLimitBytes;
                if (!sink(scratch.data(), done)) {
                    return true;
                }
            }
            if (result == MPG123_NEW_FORMAT) {
                if (!onFormat()) {
                    return false;
                }
                continue;
            }
            if (result == MPG123_ERR || result == MPG123_DONE) {
                return true;
            }
            // The test for no output keeps the loop from spinning when the decoder reports success
            // but has nothing to give.
            if (result == MPG123_NEED_MORE || done == 0) {
                break;
            }
        }
    }
}

} // namespace

long getFrameSizeInBytesIncludingHeader(const mpg123_frameinfo& info) noexcept
{
    return static_cast<long>(info.framesize);
}

long getFrameSizeInBytesNoHeader(const mpg123_frameinfo& info) noexcept
{
    return getFrameSizeInBytesIncludingHeader(info) - 4;
}

long getExpectedNumberOfSamples(const mpg123_frameinfo& info) noexcept
{
    return getFrameSizeInBytesNoHeader(info) / 2;
}

long getSamplingRateInHz(const mpg123_frameinfo& info) noexcept
{
    return info.rate;
}

unsigned getNumberOfChannels(const mpg123_frameinfo& info) noexcept
{
    switch (info.mode) {
    case MPG123_M_STEREO:
    case MPG123_M_JOINT:
    case MPG123_M_DUAL:
        return 2;
    case MPG123_M_MONO:
        return 1;
    default:
        return 0;
    }
}

SfmlSoundFileReaderMp3::SfmlSoundFileReaderMp3()
    : inputBuffer(InputBufferBytes, 0)
{
    initializeLibrary();
}

SfmlSoundFileReaderMp3::~SfmlSoundFileReaderMp3()
{
    freeHandle();
}

void SfmlSoundFileReaderMp3::initializeLibrary()
{
    // Readers may be constructed on several threads, so test, initialisation and flag form one
    // step.
    std::lock_guard lock(libraryMutex());
    if (libmpg1234Initialized) {
        return;
    }
    const int result = mpg123_init();
    if (result == MPG123_OK) {
        libmpg1234Initialized = true;
    } else {
        PLOG_WARNING << "Error initializing mp3 library: " << mpg123_plain_strerror(result);
    }
}

bool SfmlSoundFileReaderMp3::createHandle()
{
    // The mutex is not recursive. freeHandle does not take it, so it can be called from here.
    std::lock_guard lock(libraryMutex());
    freeHandle();
    int error = MPG123_OK;
    handle = mpg123_new(nullptr, &error);
    if (handle != nullptr) {
        // Quiet: a damaged file is our caller's error to report, not the library's to print.
        mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
        // Every rate and channel count, always as 16-bit signed samples (what SFML buffers hold).
        error = mpg123_format_none(handle);
        const long* rates = nullptr;
        std::size_t rateCount = 0;
        mpg123_rates(&rates, &rateCount);
        for (std::size_t i = 0; error == MPG123_OK && i < rateCount; ++i) {
            error = mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        }
        if (error == MPG123_OK) {
            // Feed mode has to be opened before mpg123_decode can be given any bytes.
            error = mpg123_open_feed(handle);
        }
    }
    if (handle == nullptr || error != MPG123_OK) {
        PLOG_WARNING << "Error creating or opening mp3 stream: " << mpg123_plain_strerror(error);
        freeHandle();
        return false;
    }
    return true;
}

// Clearing the pointer makes repeated calls harmless, such as the destructor's after a failed
// createHandle.
void SfmlSoundFileReaderMp3::freeHandle() noexcept
{
    if (handle != nullptr) {
        mpg123_close(handle);
        mpg123_delete(handle);
        handle = nullptr;
    }
}

// Needs a fresh handle and a stream at its start, since a tag is looked for only in the first
// chunk. On success it leaves the rate, channels and frame data that determineSize and open go on
// to use.
bool SfmlSoundFileReaderMp3::probeFirstFrame(sf::InputStream& in)
{
    unsigned char chunk[ProbeChunkBytes];
    std::uint64_t probed = 0;
    std::uint64_t limit = ProbeLimitBytes;
    while (probed < limit) {
        const sf::Int64 got = in.read(chunk, sizeof(chunk));
        if (got <= 0) {
            break;
        }
        if (probed == 0) {
            limit += id3TagBytes(chunk, static_cast<std::size_t>(got));
        }
        probed += static_cast<std::uint64_t>(got);
        std::size_t done = 0;
        // No output buffer is given: the call is there to make the decoder parse up to the first
        // frame. Any answer but a request for more input ends the probe, and the queries below
        // decide whether a format was found.
        const int result = mpg123_decode(handle, chunk, static_cast<std::size_t>(got), nullptr, 0, &done);
        if (result != MPG123_NEED_MORE) {
            break;
        }
    }
    if (mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK
        || mpg123_info(handle, &frameInfo) != MPG123_OK) {
        return false;
    }
    return frameInfo.layer > 1 && channels > 0 && rate > 0;
}

// These values are provisional, taken from the first frame alone; open overwrites all three with
// the decoder's format and the counted samples.
void SfmlSoundFileReaderMp3::setSfmlInfoData(Info& info) const
{
    info.channelCount = getNumberOfChannels(frameInfo);
    info.sampleCount = static_cast<sf::Uint64>(std::max<long>(0, getExpectedNumberOfSamples(frameInfo)));
    info.sampleRate = static_cast<unsigned>(getSamplingRateInHz(frameInfo));
}

bool SfmlSoundFileReaderMp3::rewind(sf::InputStream& in)
{
    return in.seek(0) == 0 && createHandle();
}

std::int64_t SfmlSoundFileReaderMp3::determineSize(sf::InputStream& in)
{
    if (!rewind(in)) {
        return -1;
    }
    std::vector<unsigned char> chunk(DecodeChunkBytes, 0);
    std::vector<unsigned char> scratch(ScratchBytes, 0);
    std::int64_t decoded = 0;
    bool tooLong = false;
    const bool sameFormat = decodeStream(
        handle, in, chunk, scratch,
        [&](const unsigned char*, std::size_t bytes) {
            decoded += static_cast<std::int64_t>(bytes);
            // Two bytes make one sample, counted over all channels. Exactly 536870912 bytes still
            // pass; one more sample stops the decoding.
            tooLong = decoded / 2 > MaxSamples;
            return !tooLong;
        },
        [&] {
            long r = 0;
            int c = 0;
            int e = 0;
            // The first announcement comes through here too and is compared with what the probe
            // found.
            return mpg123_getformat(handle, &r, &c, &e) == MPG123_OK && r == rate && c == channels;
        });
    PLOG_DEBUG << "Mp3 file size: " << in.tell() << "; decoded size: " << decoded;
    if (!sameFormat) {
        PLOG_WARNING << "Mp3 file changes its sample rate or channels midway";
        return -1;
    }
    if (tooLong) {
        PLOG_WARNING << "Mp3 file decodes to more than " << MaxSamples << " samples";
        return -1;
    }
    return decoded / 2;
}

// The temporary reader frees its handle on return, but the stream stays where probing left it;
// open therefore seeks to zero itself.
bool SfmlSoundFileReaderMp3::check(sf::InputStream& in)
{
    SfmlSoundFileReaderMp3 reader;
    return reader.createHandle() && reader.probeFirstFrame(in);
}

bool SfmlSoundFileReaderMp3::open(sf::InputStream& in, Info& info)
{
    if (in.seek(0) != 0 || !createHandle()) {
        return false;
    }
    if (!probeFirstFrame(in)) {
        PLOG_WARNING << "Could not open mp3 file";
        return false;
    }
    const std::int64_t samples = determineSize(in);
    // Zero samples are refused along with the -1 of a failed count. The rewind is needed because
    // counting has used up both stream and decoder.
    if (samples <= 0 || !rewind(in)) {
        PLOG_WARNING << "Could not open mp3 file";
        return false;
    }
    // Borrowed, not owned: the stream must outlive the reads. It is set only after every step has
    // succeeded, so a reader whose first open failed yields no samples.
    stream = &in;
    setSfmlInfoData(info);
    info.channelCount = static_cast<unsigned>(channels);
    info.sampleRate = static_cast<unsigned>(rate);
    info.sampleCount = static_cast<sf::Uint64>(samples);
    return true;
}

void SfmlSoundFileReaderMp3::seek(sf::Uint64 /*sampleOffset*/) {}

sf::Uint64 SfmlSoundFileReaderMp3::read(sf::Int16* samples, sf::Uint64 maxCount)
{
    if (stream == nullptr || handle == nullptr) {
        return 0;
    }
    // `maxCount` counts samples over all channels, so one second of 44.1 kHz stereo is 88200
    // samples and 176400 bytes.
    const std::size_t capacity = static_cast<std::size_t>(maxCount) * 2;
    std::size_t filled = 0;
    std::vector<unsigned char> scratch(ScratchBytes, 0);
    // The same chunks as the count, so both passes decode exactly the same samples.
    inputBuffer.resize(DecodeChunkBytes);
    decodeStream(
        handle, *stream, inputBuffer, scratch,
        [&](const unsigned char* bytes, std::size_t count) {
            // The last block is cut to the room left, and a full buffer ends the loop. What was
            // decoded beyond it is dropped, so a single call has to ask for the whole count.
            const std::size_t take = std::min(count, capacity - filled);
            std::memcpy(reinterpret_cast<unsigned char*>(samples) + filled, bytes, take);
            filled += take;
            return filled < capacity;
        },
        [] { return true; });
    // Fewer than `maxCount` when the stream ends first.
    return filled / 2;
}

} // namespace vistrel::renderer::sound
