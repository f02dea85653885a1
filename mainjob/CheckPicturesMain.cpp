// vistrel-check-pictures BEFORE.png AFTER.png [AREA]
// Checks the main job's pictures of the sample house before and after its edit (within AREA,
// "WxH+X+Y", the render view's place in pictures of the whole main window); prints each
// failed check and ends with 1, or prints "pictures: the house, its windows, sky, shadow and edit show"
// and ends with 0. Ends with 2 on wrong arguments or a picture that cannot be read.

#include "CommandLine.h"
#include "PictureChecker.h"

#include <iostream>
#include <optional>

int main(int argc, char** argv)
{
    using namespace vistrel::mainjob;
    vistrel::commandline::CommandLine commandLine(
        "vistrel-check-pictures", "BEFORE.png AFTER.png [AREA]",
        "Checks the main job's pictures of the sample house before and after its edit (the walls,\n"
        "the room behind the windows' glass, the sky, the house's shadow, the door's move and the\n"
        "walls' new colour). AREA, as WxH+X+Y, is where the render view lies in the pictures (the\n"
        "job writes it to render-area.txt beside them); without it the whole picture is the view.\n"
        "Prints each failed check and ends with 1, or ends with 0 when everything shows.",
        2, 3);
    if (std::optional<int> const exit = commandLine.parse(argc, argv)) {
        return *exit;
    }
    std::vector<std::string> const& operands = commandLine.operands();
    int x = 0, y = 0, width = 0, height = 0;
    bool const cropped = operands.size() == 3;
    if (cropped && !Picture::parseArea(operands[2], x, y, width, height)) {
        return commandLine.refuse("'" + operands[2] + "' is no area (WxH+X+Y)");
    }
    std::vector<Picture> pictures;
    for (std::size_t i = 0; i < 2; ++i) {
        std::string error;
        pictures.push_back(Picture::readPng(operands[i], error));
        if (pictures.back().empty()) {
            return commandLine.refuse(error);
        }
        if (cropped) {
            pictures.back() = pictures.back().crop(x, y, width, height);
            if (pictures.back().empty()) {
                return commandLine.refuse("the area " + operands[2] + " lies outside " + operands[i]);
            }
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
    std::cout << "pictures: the house, its windows, sky, shadow and edit show\n";
    return 0;
}
