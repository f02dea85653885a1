#pragma once

// Screenshots read back by the tests of the exported interface: the results and progress the
// render thread reports through the plain function callbacks, and PNG files read with libpng.

#include "ApiTestSupport.h"

#include <gtest/gtest.h>

#include <png.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace vistrel::api_testing {

// What the render thread reported through the plain function callbacks.
struct Reports {
    std::mutex mutex;
    std::vector<int> results;
    std::vector<float> progress;
};

inline Reports& reports()
{
    static Reports instance;
    return instance;
}

inline void onFinished(int result)
{
    std::lock_guard lock(reports().mutex);
    reports().results.push_back(result);
}

inline void onProgress(float value)
{
    std::lock_guard lock(reports().mutex);
    reports().progress.push_back(value);
}

struct Image {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<unsigned char> rgba;

    double meanBrightness() const
    {
        double sum = 0.0;
        for (size_t i = 0; i < rgba.size(); i += 4) {
            sum += rgba[i] + rgba[i + 1] + rgba[i + 2];
        }
        return rgba.empty() ? 0.0 : sum / (3.0 * double(rgba.size() / 4));
    }
};

inline Image readPng(const std::filesystem::path& file)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Image result;
    if (png_image_begin_read_from_file(&image, file.c_str()) == 0) {
        ADD_FAILURE() << "cannot read " << file << ": " << image.message;
        return result;
    }
    image.format = PNG_FORMAT_RGBA;
    result.width = image.width;
    result.height = image.height;
    result.rgba.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, result.rgba.data(), 0, nullptr) == 0) {
        ADD_FAILURE() << "cannot decode " << file << ": " << image.message;
        result.rgba.clear();
    }
    return result;
}

// An engine whose screenshots are taken at once (four frames to converge) and waited for.
class ScreenshotEngine : public RunningEngine {
protected:
    void SetUp() override
    {
        RunningEngine::SetUp();
        {
            std::lock_guard lock(reports().mutex);
            reports().results.clear();
            reports().progress.clear();
        }
        command(L"r_rollingAverageConvergenceFrames 4");
        command(L"api_captureProgressReportInterval 0");
    }
    void command(const wchar_t* text) { ASSERT_EQ(api.Vistrel_ExecuteConsoleCommand(handle, text, true), OK) << text; }

    // The results reported so far, once `count` have arrived or two minutes have passed.
    std::vector<int> waitForResults(size_t count)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (std::chrono::steady_clock::now() < end) {
            {
                std::lock_guard lock(reports().mutex);
                if (reports().results.size() >= count) {
                    return reports().results;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::lock_guard lock(reports().mutex);
        return reports().results;
    }

    VistrelResult screenshot(const std::filesystem::path& path)
    {
        return api.Vistrel_StartScreenshotCapturing(handle, path.wstring().c_str(), &onFinished, &onProgress);
    }
};

} // namespace vistrel::api_testing
