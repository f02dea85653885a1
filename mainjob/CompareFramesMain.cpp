// vistrel-compare-frames check|accept STORED.png NEW.png [AREA]
// Holds a whole picture of the job (within AREA, "WxH+X+Y") against its stored, scaled-down
// copy, or stores it as the new copy. check: prints whether it matches; where it does not, writes
// the stored picture, the new one and their difference side by side beside NEW as
// NEW-difference.png (removed again once it matches), names it and ends with 1. accept: writes
// NEW scaled down over STORED. Ends with 2 on wrong arguments or a picture that cannot be read or
// written.

#include "CommandLine.h"
#include "FrameComparison.h"

#include <iostream>
#include <optional>

int main(int argc, char** argv)
{
    using namespace vistrel::mainjob;
    vistrel::commandline::CommandLine commandLine(
        "vistrel-compare-frames", "check|accept STORED.png NEW.png [AREA]",
        "Holds a picture of the main job or of the picture quality report against its stored copy,\n"
        "which is kept scaled down to a quarter of its width and height. AREA, as WxH+X+Y, is the part\n"
        "of NEW that is compared (the whole picture without it).\n"
        "  check   prints whether NEW matches (no channel of a pixel differs by more than the\n"
        "          renderer's own noise); where it does not, writes the stored picture, the new one\n"
        "          and their difference (magenta beyond the tolerance) side by side beside NEW as\n"
        "          NEW-difference.png, names it and ends with 1\n"
        "  accept  writes NEW, scaled down, over STORED",
        3, 4);
    if (std::optional<int> const exit = commandLine.parse(argc, argv)) {
        return *exit;
    }
    std::vector<std::string> const& operands = commandLine.operands();
    std::string const& verb = operands[0];
    if (verb != "check" && verb != "accept") {
        return commandLine.refuse("'" + verb + "' is neither check nor accept");
    }
    std::filesystem::path const stored = operands[1];
    std::filesystem::path const fresh = operands[2];
    std::string error;
    Picture picture = Picture::readPng(fresh, error);
    if (picture.empty()) {
        return commandLine.refuse(error);
    }
    if (operands.size() == 4) {
        int x = 0, y = 0, width = 0, height = 0;
        if (!Picture::parseArea(operands[3], x, y, width, height)) {
            return commandLine.refuse("'" + operands[3] + "' is no area (WxH+X+Y)");
        }
        picture = picture.crop(x, y, width, height);
        if (picture.empty()) {
            return commandLine.refuse("the area " + operands[3] + " lies outside " + fresh.string());
        }
    }
    Picture const small = FrameComparison::scaledDown(picture);
    if (small.empty()) {
        return commandLine.refuse(fresh.string() + " is too small to be scaled down");
    }
    if (verb == "accept") {
        if (!small.writePng(stored, error)) {
            return commandLine.refuse(error);
        }
        std::cout << "frames: " << fresh.string() << " is stored as " << stored.string() << "\n";
        return 0;
    }
    if (!std::filesystem::exists(stored)) {
        std::cout << "frames: no stored picture " << stored.string() << " for " << fresh.string() << "\n";
        return 1;
    }
    Picture const kept = Picture::readPng(stored, error);
    if (kept.empty()) {
        return commandLine.refuse(error);
    }
    FrameComparison const comparison(kept, small);
    std::filesystem::path difference = fresh;
    difference.replace_filename(fresh.stem().string() + "-difference.png");
    if (comparison.matches()) {
        // A difference an earlier check wrote is not this picture's.
        std::error_code ignored;
        std::filesystem::remove(difference, ignored);
        std::cout << "frames: " << fresh.string() << " matches " << stored.string() << " ("
                  << "the largest difference of a channel is " << comparison.largestDifference() << ")\n";
        return 0;
    }
    if (!comparison.differencePicture().writePng(difference, error)) {
        return commandLine.refuse(error);
    }
    std::cout << "frames: " << fresh.string() << " differs from " << stored.string() << ": " << comparison.summary()
              << "; the difference: " << difference.string() << "\n";
    return 1;
}
