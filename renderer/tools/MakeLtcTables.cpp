// vistrel-make-ltc-tables <folder>: fits the area lights' tables of linearly transformed cosines
// (LtcTableFitter) and writes them into the folder as 64 x 64 half-float RGBA DDS files of one
// level: "ltc_mat64.dds" (the normalised inverse matrices) and "ltc_amp64.dds" (the amplitude
// terms). Roughness runs along a row, sqrt(1 - cos(view angle)) down the columns.

#include "CommandLine.h"
#include "textures/DdsFile.h"
#include "tools/LtcTableFitter.h"

#include <glm/gtc/packing.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using vistrel::renderer::TextureUtils::DdsFile;
using vistrel::renderer::tools::LtcTableFitter;

template <typename Texel>
bool writeTable(const std::vector<LtcTableFitter::Cell>& cells, int size, Texel texel,
                const std::filesystem::path& path)
{
    std::vector<uint8_t> data(cells.size() * 4 * sizeof(uint16_t));
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const auto values = texel(cells[i]);
        for (int channel = 0; channel < 4; ++channel) {
            const uint16_t half = glm::packHalf1x16(values[channel]);
            std::memcpy(&data[(i * 4 + channel) * sizeof(uint16_t)], &half, sizeof(half));
        }
    }
    const std::vector<uint8_t> file = DdsFile::write(DdsFile::Layout::RGBA16F, glm::uvec2(size), 1, data);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

// The program's work on its operands; the exit code.
int make(const std::vector<std::string>& operands)
{
    const std::filesystem::path folder = operands[0];
    std::filesystem::create_directories(folder);
    const LtcTableFitter fitter(64);
    const std::vector<LtcTableFitter::Cell> cells = fitter.fit(std::max(std::thread::hardware_concurrency(), 1u));
    const bool written =
        writeTable(cells, fitter.getSize(), &LtcTableFitter::MatrixTexel, folder / "ltc_mat64.dds")
        && writeTable(cells, fitter.getSize(), &LtcTableFitter::AmplitudeTexel, folder / "ltc_amp64.dds");
    if (!written) {
        throw std::runtime_error("could not write the tables into " + folder.string());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return vistrel::commandline::CommandLine(
               "vistrel-make-ltc-tables", "FOLDER",
               "Fits the area lights' tables of linearly transformed cosines and writes them as\nltc_mat64.dds and "
               "ltc_amp64.dds into FOLDER (created when missing).",
               1, 1)
        .execute(argc, argv, make);
}
