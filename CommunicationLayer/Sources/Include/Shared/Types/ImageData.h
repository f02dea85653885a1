#pragma once

// An RGBA pixel buffer that somebody else allocated (four bytes per pixel: red, green, blue,
// alpha), shared by reference counting; an optional clean-up runs once, on the thread that
// drops the last holder. The pixels are not guarded.

#include <functional>
#include <memory>
#include <stdexcept>

#define VISTREL_IMAGE_DATA_TEXT(x) #x
#define VISTREL_IMAGE_DATA_LINE(x) VISTREL_IMAGE_DATA_TEXT(x)

namespace Vistrel {

class ImageData {
public:
    struct SharedImageData {
        int width = 0;
        int height = 0;
        // Bytes from one row to the next.
        int pitch = 0;
        // Not owned: only the clean-up frees the pixels, if anything does.
        unsigned char* rgba = nullptr;
    };

    // The empty image.
    ImageData() = default;

    // Width and height above 0, a non-null pixel pointer, and a pitch of 0 (rows packed: four
    // times the width) or at least four bytes per pixel of a row; otherwise throws
    // std::runtime_error "<source file>:<line>".
    ImageData(int width, int height, int pitch, unsigned char* rgba, std::function<void()> const& cleanup)
    {
        if (width <= 0 || height <= 0 || rgba == nullptr || pitch < 0 || (pitch != 0 && pitch / 4 < width)) {
            throw std::runtime_error(__FILE__ ":" VISTREL_IMAGE_DATA_LINE(__LINE__));
        }
        if (cleanup) {
            m_data = std::shared_ptr<SharedImageData>(new SharedImageData(), [cleanup](SharedImageData* data) {
                std::function<void()> const run = cleanup;
                run();
                delete data;
            });
        } else {
            m_data = std::make_shared<SharedImageData>();
        }
        m_data->width = width;
        m_data->height = height;
        m_data->pitch = pitch != 0 ? pitch : 4 * width;
        m_data->rgba = rgba;
    }

    bool isEmpty() const noexcept { return !m_data; }
    unsigned char const* rgba() const noexcept { return m_data ? m_data->rgba : nullptr; }
    int width() const noexcept { return m_data ? m_data->width : 0; }
    int height() const noexcept { return m_data ? m_data->height : 0; }
    int pitch() const noexcept { return m_data ? m_data->pitch : 0; }

private:
    std::shared_ptr<SharedImageData> m_data;
};

} // namespace Vistrel

#undef VISTREL_IMAGE_DATA_LINE
#undef VISTREL_IMAGE_DATA_TEXT
