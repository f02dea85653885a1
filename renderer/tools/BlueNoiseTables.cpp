// vistrel-blue-noise-tables <output.cpp>: writes the constant tables of the renderer's blue-noise
// sampler as a C++ source. A Sobol sequence of 256 samples in 256 dimensions (8-bit values) from
// direction numbers of our own (primitive polynomials over GF(2) found by search, odd initial
// direction numbers from a fixed generator), and for 32, 64 and 256 samples per pixel a
// scrambling tile (8-bit values) and a ranking tile (values below the sample count) of 128 x 128
// pixels x 8 dimensions from a fixed generator. All values fit one byte; the source stores them
// as string literals, which compile quickly.

#include "CommandLine.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

uint64_t splitmix(uint64_t& state)
{
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Degree of a polynomial over GF(2) given as bits.
int degree(uint32_t p)
{
    int d = -1;
    while (p != 0) {
        p >>= 1;
        ++d;
    }
    return d;
}

// x^n mod p over GF(2).
uint32_t powerMod(uint64_t n, uint32_t p)
{
    const int d = degree(p);
    uint32_t result = 1;
    uint32_t base = 2;
    const auto mulMod = [&](uint32_t a, uint32_t b) {
        uint64_t product = 0;
        for (int i = 0; i < 32; ++i) {
            if ((b >> i) & 1u) {
                product ^= uint64_t(a) << i;
            }
        }
        for (int i = 63; i >= d; --i) {
            if ((product >> i) & 1u) {
                product ^= uint64_t(p) << (i - d);
            }
        }
        return uint32_t(product);
    };
    while (n != 0) {
        if (n & 1u) {
            result = mulMod(result, base);
        }
        base = mulMod(base, base);
        n >>= 1;
    }
    return result;
}

// A polynomial of degree d is primitive when x has order exactly 2^d - 1: x^(2^d - 1) = 1 and
// x^((2^d - 1) / q) != 1 for every prime factor q of 2^d - 1.
bool isPrimitive(uint32_t p)
{
    const int d = degree(p);
    const uint64_t order = (uint64_t(1) << d) - 1;
    if (d < 1 || powerMod(order, p) != 1) {
        return false;
    }
    uint64_t rest = order;
    for (uint64_t q = 2; q * q <= rest; ++q) {
        if (rest % q == 0) {
            if (powerMod(order / q, p) == 1) {
                return false;
            }
            while (rest % q == 0) {
                rest /= q;
            }
        }
    }
    return rest <= 1 || order == rest || powerMod(order / rest, p) != 1;
}

std::vector<uint8_t> sobol(int samples, int dimensions)
{
    std::vector<uint8_t> table(size_t(samples) * dimensions);
    uint64_t state = 0x5B0B01u;
    uint32_t polynomial = 2; // candidates from degree 1 upwards
    for (int dim = 0; dim < dimensions; ++dim) {
        uint32_t v[32];
        if (dim == 0) {
            for (int i = 0; i < 32; ++i) {
                v[i] = 1u << (31 - i);
            }
        } else {
            do {
                ++polynomial;
            } while (!isPrimitive(polynomial));
            const int s = degree(polynomial);
            const uint32_t a = polynomial;
            uint32_t m[32];
            for (int i = 0; i < s && i < 32; ++i) {
                // An odd number below 2^(i+1).
                m[i] = uint32_t(splitmix(state) % (uint64_t(1) << i)) * 2u + 1u;
            }
            for (int i = s; i < 32; ++i) {
                uint32_t value = m[i - s] ^ (m[i - s] << s);
                for (int k = 1; k < s; ++k) {
                    if ((a >> (s - k)) & 1u) {
                        value ^= m[i - k] << k;
                    }
                }
                m[i] = value;
            }
            for (int i = 0; i < 32; ++i) {
                v[i] = m[i] << (31 - i);
            }
        }
        uint32_t x = 0;
        for (int sample = 0; sample < samples; ++sample) {
            table[size_t(sample) * dimensions + dim] = uint8_t(x >> 24);
            // Gray-code order: flip the direction number of the lowest zero bit of the index.
            int c = 0;
            while ((sample >> c) & 1) {
                ++c;
            }
            x ^= v[c];
        }
    }
    return table;
}

std::vector<uint8_t> tile(uint64_t seed, uint32_t limit)
{
    std::vector<uint8_t> table(128 * 128 * 8);
    uint64_t state = seed;
    for (uint8_t& value : table) {
        value = uint8_t(splitmix(state) % limit);
    }
    return table;
}

void writeTable(std::ofstream& out, const char* name, const std::vector<uint8_t>& table)
{
    // One byte more for the literal's terminating zero.
    out << "extern const unsigned char " << name << "[" << table.size() + 1 << "];\n";
    out << "const unsigned char " << name << "[" << table.size() + 1 << "] =\n";
    for (size_t i = 0; i < table.size(); i += 64) {
        out << "    \"";
        for (size_t j = i; j < i + 64 && j < table.size(); ++j) {
            char text[5];
            std::snprintf(text, sizeof(text), "\\x%02x", table[j]);
            out << text;
        }
        out << "\"\n";
    }
    out << "    ;\n";
}

} // namespace

int main(int argc, char** argv)
{
    vistrel::commandline::CommandLine commandLine(
        "vistrel-blue-noise-tables", "OUTPUT.cpp",
        "Writes the blue-noise sampler's constant tables as the C++ source OUTPUT.cpp.", 1, 1);
    if (const std::optional<int> exit = commandLine.parse(argc, argv)) {
        return *exit;
    }
    const std::string& path = commandLine.operands()[0];
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        return commandLine.fail("cannot write " + path);
    }
    out << "// Generated by vistrel-blue-noise-tables; do not edit.\n";
    out << "namespace vistrel::renderer::rl::bluenoise {\n";
    writeTable(out, "Sobol256spp256d", sobol(256, 256));
    const uint32_t counts[3] = {32, 64, 256};
    const char* scrambling[3] = {"ScramblingTile32spp", "ScramblingTile64spp", "ScramblingTile256spp"};
    const char* ranking[3] = {"RankingTile32spp", "RankingTile64spp", "RankingTile256spp"};
    for (int i = 0; i < 3; ++i) {
        writeTable(out, scrambling[i], tile(0xC0FFEEu + uint64_t(i), 256));
        writeTable(out, ranking[i], tile(0xBEEFu + uint64_t(i), counts[i]));
    }
    out << "} // namespace vistrel::renderer::rl::bluenoise\n";
    return out ? 0 : commandLine.fail("cannot write " + path);
}
