// vistrel-check-pictures BEFORE.png AFTER.png
// Checks the main job's pictures of the sample house before and after its edit; prints each
// failed check and ends with 1, or prints "pictures: the house, its sky, shadow and edit show"
// and ends with 0. Ends with 2 on wrong arguments or a picture that cannot be read.

#include "CommandLine.h"
#include "PictureChecker.h"

#include <iostream>
#include <optional>

int main(int argc, char** argv)
{
    using namespace vistrel::mainjob;
    vistrel::commandline::CommandLine commandLine(
        "vistrel-check-pictures", "BEFORE.png AFTER.png",
        "Checks the main job's pictures of the sample house before and after its edit (the walls,\n"
        "the sky, the house's shadow, the door's move and the walls' new colour). Prints each failed\n"
        "check and ends with 1, or ends with 0 when everything shows.",
        2, 2);
    if (std::optional<int> const exit = commandLine.parse(argc, argv)) {
        return *exit;
    }
    std::vector<Picture> pictures;
    for (std::string const& path : commandLine.operands()) {
        std::string error;
        pictures.push_back(Picture::readPng(path, error));
        if (pictures.back().empty()) {
            return commandLine.refuse(error);
        }
    }
    PictureChecker const checker(SampleHouseScene::sample(), PictureChecker::RendererClearColour);
    std::vector<std::string> const failures = checker.check(pictures[0], pictures[1]);
    for (std::string const& failure : failures) {
        std::cout << "pictures: " << failure << "\n";
    }
    if (!failures.empty()) {
        return 1;
    }
    std::cout << "pictures: the house, its sky, shadow and edit show\n";
    return 0;
}
