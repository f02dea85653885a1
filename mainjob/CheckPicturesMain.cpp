// vistrel-check-pictures BEFORE.png AFTER.png
// Checks the main job's pictures of the sample house before and after its edit; prints each
// failed check and ends with 1, or prints "pictures: the house, its sky, shadow and edit show"
// and ends with 0. Ends with 2 on wrong arguments.

#include "PictureChecker.h"

#include <iostream>

int main(int argc, char** argv)
{
    using namespace vistrel::mainjob;
    if (argc != 3) {
        std::cerr << "usage: vistrel-check-pictures BEFORE.png AFTER.png\n";
        return 2;
    }
    std::string error;
    Picture const before = Picture::readPng(argv[1], error);
    if (before.empty()) {
        std::cerr << "pictures: " << error << "\n";
    }
    Picture const after = Picture::readPng(argv[2], error);
    if (after.empty()) {
        std::cerr << "pictures: " << error << "\n";
    }
    PictureChecker const checker(SampleHouseScene::sample(), PictureChecker::RendererClearColour);
    std::vector<std::string> const failures = checker.check(before, after);
    for (std::string const& failure : failures) {
        std::cout << "pictures: " << failure << "\n";
    }
    if (!failures.empty()) {
        return 1;
    }
    std::cout << "pictures: the house, its sky, shadow and edit show\n";
    return 0;
}
