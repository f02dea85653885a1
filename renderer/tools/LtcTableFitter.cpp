/*
 * Fits a linearly transformed cosine to the GGX reflection for every cell of a square table over
 * roughness and view angle, and packs the finished cells into texels. `fit` shares the columns out
 * among threads, and `fitCell` works out one cell: it integrates the amplitudes, samples the
 * reflection into a `CellProblem` and lets `minimise` search for the three matrix parameters with
 * the smallest error. Columns do not depend on each other, but the rows of a column must run in
 * order, because each fit starts from the result of the row before. All directions are unit
 * vectors in a frame whose z axis is the surface normal.
 */
#include "tools/LtcTableFitter.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>
#include <thread>

namespace vistrel::renderer::tools {
namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr int Parameters = 3;
constexpr int MaxIterations = 80;

using Point = std::array<double, Parameters>;

// The GGX distribution of half vectors. Along the normal d equals alpha squared, so the peak is 1
// / (Pi * alpha^2): about 1.27 for alpha 0.5, and growing without bound as alpha nears 0.
double ggxDistribution(double cosThetaH, double alpha) noexcept
{
    const double a2 = alpha * alpha;
    const double d = cosThetaH * cosThetaH * (a2 - 1.0) + 1.0;
    return a2 / (Pi * d * d);
}

// Smith's masking term for one direction. With alpha 1 and a cosine of 0.5, tan2 is 3 and the
// result 0.5 * (2 - 1) = 0.5. The floor on c2 keeps the division finite at grazing angles.
double smithLambda(double cosTheta, double alpha) noexcept
{
    const double c2 = std::max(cosTheta * cosTheta, 1e-12);
    const double tan2 = std::max(1.0 - c2, 0.0) / c2;
    return 0.5 * (std::sqrt(1.0 + alpha * alpha * tan2) - 1.0);
}

// The density of the light directions that sampling the half vector from D(h) cos(h) gives.
double ggxSamplingDensity(const glm::dvec3& view, const glm::dvec3& light, double alpha) noexcept
{
    const glm::dvec3 sum = view + light;
    const double length = glm::length(sum);
    // Light exactly opposite to the view has no half vector, and normalising the sum would divide
    // by zero.
    if (length < 1e-12) {
        return 0.0;
    }
    const glm::dvec3 h = sum / length;
    if (h.z <= 0.0) {
        return 0.0;
    }
    // The factor 1 / (4 v.h) turns a density over half vectors into one over light directions.
    return ggxDistribution(h.z, alpha) * h.z / (4.0 * std::max(std::abs(glm::dot(view, h)), 1e-12));
}

// Draws a half vector by inverting the distribution (u2 = 0 gives the normal itself) and mirrors
// the view about it. The light may end up below the surface; callers must expect that.
glm::dvec3 sampleGgxLight(const glm::dvec3& view, double alpha, double u1, double u2) noexcept
{
    const double phi = 2.0 * Pi * u1;
    const double cos2 = (1.0 - u2) / (1.0 + (alpha * alpha - 1.0) * u2);
    const double cosTheta = std::sqrt(cos2);
    const double sinTheta = std::sqrt(std::max(1.0 - cos2, 0.0));
    const glm::dvec3 h(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
    return 2.0 * glm::dot(view, h) * h - view;
}

// Takes a uniform point on the unit disc and lifts it onto the hemisphere, which gives the density
// cos / Pi that `LtcDensity` assumes for untransformed directions.
glm::dvec3 sampleCosine(double u1, double u2) noexcept
{
    const double r = std::sqrt(u1);
    const double phi = 2.0 * Pi * u2;
    return {r * std::cos(phi), r * std::sin(phi), std::sqrt(std::max(1.0 - u1, 0.0))};
}

// Stratified points in the unit square, the centres of a side x side grid.
std::vector<std::array<double, 2>> gridPoints(int side)
{
    // For side 2 the coordinates are 0.25 and 0.75; the edges 0 and 1 never occur.
    std::vector<std::array<double, 2>> points;
    points.reserve(std::size_t(side) * side);
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            points.push_back({(i + 0.5) / side, (j + 0.5) / side});
        }
    }
    return points;
}

// The matrix of parameters (log a, log c, s) in the frame whose z axis is the reflection's
// average direction `z` (in the x-z plane): columns a X, c Y and a s X + Z. The skew is relative
// to a, so that one step size suits narrow and wide lobes alike.
glm::dmat3 matrixOf(const Point& p, const glm::dvec3& z) noexcept
{
    // `z` turned by a quarter in the x-z plane, which is a unit vector at right angles to `z` only
    // if `z` has length 1 and no y part.
    const glm::dvec3 x(z.z, 0.0, -z.x);
    const glm::dvec3 y(0.0, 1.0, 0.0);
    // The exponentials keep both scales positive. The determinant is their product, so the search
    // can take any step without reaching a singular matrix.
    const double a = std::exp(p[0]);
    return glm::dmat3(a * x, std::exp(p[1]) * y, a * p[2] * x + z);
}

// Everything the error of one cell depends on. The three sample vectors run in parallel, one index
// for one sample, and `cosinePoints` is borrowed: it must be set before `error` is called and
// outlive the problem.
struct CellProblem {
    glm::dvec3 view;
    double alpha = 1.0;
    double albedo = 1.0;
    glm::dvec3 averageDirection{0.0, 0.0, 1.0};
    // Samples of the reflection: direction, target density and sampling density.
    std::vector<glm::dvec3> brdfLights;
    std::vector<double> brdfTargets;
    std::vector<double> brdfDensities;
    const std::vector<std::array<double, 2>>* cosinePoints = nullptr;

    double target(const glm::dvec3& light) const noexcept
    {
        // Dividing by the albedo makes the target integrate to about 1, as the fitted density
        // does, so the fit compares shapes only and the strength is stored apart.
        return LtcTableFitter::GgxTimesCosine(view, light, alpha) / albedo;
    }

    // The cubed difference of the two densities, estimated from the samples of both with the
    // balance heuristic.
    double error(const Point& p) const noexcept
    {
        const glm::dmat3 m = matrixOf(p, averageDirection);
        const glm::dmat3 inverse = glm::inverse(m);
        double sum = 0.0;
        for (std::size_t i = 0; i < brdfLights.size(); ++i) {
            const double ltc = LtcTableFitter::LtcDensity(inverse, brdfLights[i]);
            const double difference = std::abs(ltc - brdfTargets[i]);
            // Dividing by the sum of both densities is the balance heuristic for equal numbers of
            // samples, so both sets must come from grids of the same size. The sum is not divided
            // by the count, which is constant within a cell and does not move the minimum.
            sum += difference * difference * difference / (ltc + brdfDensities[i]);
        }
        for (const auto& u : *cosinePoints) {
            const glm::dvec3 light = glm::normalize(m * sampleCosine(u[0], u[1]));
            const double ltc = LtcTableFitter::LtcDensity(inverse, light);
            const double difference = std::abs(ltc - target(light));
            sum += difference * difference * difference / (ltc + ggxSamplingDensity(view, light, alpha));
        }
        return sum;
    }
};

// Nelder-Mead from `start` with steps `step` along each parameter.
Point minimise(const CellProblem& problem, const Point& start, const Point& step)
{
    // Four corners for three parameters: the start itself, and the start moved along one parameter
    // each.
    std::array<Point, Parameters + 1> simplex;
    std::array<double, Parameters + 1> values{};
    for (int i = 0; i <= Parameters; ++i) {
        simplex[i] = start;
        if (i > 0) {
            simplex[i][i - 1] += step[i - 1];
        }
        values[i] = problem.error(simplex[i]);
    }
    // Also used with t outside 0 to 1: with centroid 1 and worst corner 3, t = -1 gives the
    // mirrored point -1 and t = -2 the point -3, twice as far out.
    const auto blend = [](const Point& a, const Point& b, double t) {
        Point out;
        for (int k = 0; k < Parameters; ++k) {
            out[k] = a[k] + (b[k] - a[k]) * t;
        }
        return out;
    };
    for (int iteration = 0; iteration < MaxIterations; ++iteration) {
        std::array<int, Parameters + 1> order{};
        for (int i = 0; i <= Parameters; ++i) {
            order[i] = i;
        }
        std::sort(order.begin(), order.end(), [&](int a, int b) { return values[a] < values[b]; });
        const int best = order[0];
        const int worst = order[Parameters];
        const int second = order[Parameters - 1];
        // Stops once the corners agree to one part in 100000 of the best error; the tiny addend
        // keeps the limit above zero when that error is 0.
        if (values[worst] - values[best] <= 1e-5 * (std::abs(values[best]) + 1e-30)) {
            break;
        }
        Point centroid{};
        for (int i = 0; i <= Parameters; ++i) {
            if (i != worst) {
                for (int k = 0; k < Parameters; ++k) {
                    centroid[k] += simplex[i][k] / Parameters;
                }
            }
        }
        const Point reflected = blend(centroid, simplex[worst], -1.0);
        const double reflectedValue = problem.error(reflected);
        if (reflectedValue < values[best]) {
            const Point expanded = blend(centroid, simplex[worst], -2.0);
            const double expandedValue = problem.error(expanded);
            const bool expand = expandedValue < reflectedValue;
            simplex[worst] = expand ? expanded : reflected;
            values[worst] = expand ? expandedValue : reflectedValue;
            continue;
        }
        if (reflectedValue < values[second]) {
            simplex[worst] = reflected;
            values[worst] = reflectedValue;
            continue;
        }
        // Contracts towards the better of the reflected point and the worst corner, halfway from
        // the centroid. The result is taken only if it beats both.
        const bool outside = reflectedValue < values[worst];
        const Point contracted = blend(centroid, outside ? reflected : simplex[worst], 0.5);
        const double contractedValue = problem.error(contracted);
        if (contractedValue < std::min(reflectedValue, values[worst])) {
            simplex[worst] = contracted;
            values[worst] = contractedValue;
            continue;
        }
        // No trial point helped, so every corner but the best moves halfway towards it and is
        // evaluated again.
        for (int i = 0; i <= Parameters; ++i) {
            if (i != best) {
                simplex[i] = blend(simplex[best], simplex[i], 0.5);
                values[i] = problem.error(simplex[i]);
            }
        }
    }
    // Searched anew because `order` belongs to the start of the last iteration, and that iteration
    // may have replaced a corner.
    return simplex[std::min_element(values.begin(), values.end()) - values.begin()];
}

} // namespace

// At least 2, since the row and column formulas divide by the size minus 1.
LtcTableFitter::LtcTableFitter(int size, int samplesPerSide)
    : m_size(std::max(size, 2))
    , m_samplesPerSide(std::max(samplesPerSide, 2))
{
}

// The lower limit keeps the distribution's peak finite and log(alpha) defined for roughness 0.
double LtcTableFitter::AlphaOfRoughness(double roughness) noexcept
{
    return std::max(roughness * roughness, MinAlpha);
}

double LtcTableFitter::roughnessOfColumn(int column) const noexcept
{
    return double(column) / double(m_size - 1);
}

// Rows are evenly spaced in sqrt(1 - cos), so a lookup has to use that coordinate; t = 0.5 stands
// for a cosine of 0.75. The last row stops at 0.001 instead of 0, because `GgxTimesCosine` divides
// by the view's cosine and answers 0 without one.
double LtcTableFitter::cosThetaOfRow(int row) const noexcept
{
    const double t = double(row) / double(m_size - 1);
    return std::max(1.0 - t * t, 1e-3);
}

// The reflection without its Fresnel term. The light's cosine cancels against the one in the usual
// denominator 4 (n.v)(n.l), so only the view's remains.
double LtcTableFitter::GgxTimesCosine(const glm::dvec3& view, const glm::dvec3& light, double alpha) noexcept
{
    if (light.z <= 0.0 || view.z <= 0.0) {
        return 0.0;
    }
    const glm::dvec3 h = glm::normalize(view + light);
    const double masking = 1.0 / (1.0 + smithLambda(view.z, alpha) + smithLambda(light.z, alpha));
    return ggxDistribution(h.z, alpha) * masking / (4.0 * view.z);
}

// Takes the light back to the untransformed cosine and corrects for the change of solid angle.
// With the identity it gives cos / Pi. Scaling the matrix changes nothing, as determinant and
// cubed length grow alike; `MatrixTexel` relies on that.
double LtcTableFitter::LtcDensity(const glm::dmat3& inverseM, const glm::dvec3& light) noexcept
{
    const glm::dvec3 original = inverseM * light;
    const double length = glm::length(original);
    if (length <= 0.0 || original.z <= 0.0) {
        return 0.0;
    }
    const double jacobian = std::abs(glm::determinant(inverseM)) / (length * length * length);
    return original.z / length / Pi * jacobian;
}

std::array<double, 2> LtcTableFitter::Amplitudes(const glm::dvec3& view, double alpha, int samplesPerSide) noexcept
{
    double albedo = 0.0;
    double weighted = 0.0;
    const auto points = gridPoints(samplesPerSide);
    for (const auto& u : points) {
        const glm::dvec3 light = sampleGgxLight(view, alpha, u[0], u[1]);
        const double density = ggxSamplingDensity(view, light, alpha);
        if (light.z <= 0.0 || density <= 0.0) {
            // Skipped samples still count in the mean below, so they act as zeros and light lost
            // below the surface lowers the albedo.
            continue;
        }
        const double value = GgxTimesCosine(view, light, alpha) / density;
        const double vDotH = std::clamp(glm::dot(view, glm::normalize(view + light)), 0.0, 1.0);
        albedo += value;
        weighted += value * std::pow(1.0 - vDotH, 5.0);
    }
    const double n = double(points.size());
    return {albedo / n, weighted / n};
}

LtcTableFitter::Cell LtcTableFitter::fitCell(double alpha, double cosTheta, const Cell* start) const
{
    const glm::dvec3 view(std::sqrt(std::max(1.0 - cosTheta * cosTheta, 0.0)), 0.0, cosTheta);
    Cell cell;
    // Four times the side means sixteen times the points of the fit. This runs once per cell,
    // while the fit's points are gone through at each step of the search.
    const auto amplitudes = Amplitudes(view, alpha, 4 * m_samplesPerSide);
    cell.albedo = amplitudes[0];
    cell.fresnelWeighted = amplitudes[1];

    // Kept for each thread, so the grid is built once and not for every cell; it is rebuilt when a
    // fitter with another sample count runs on the same thread.
    static thread_local std::vector<std::array<double, 2>> points;
    if (points.size() != std::size_t(m_samplesPerSide) * m_samplesPerSide) {
        points = gridPoints(m_samplesPerSide);
    }
    CellProblem problem;
    problem.view = view;
    problem.alpha = alpha;
    problem.albedo = std::max(cell.albedo, 1e-9);
    problem.cosinePoints = &points;
    glm::dvec3 average(0.0);
    for (const auto& u : points) {
        const glm::dvec3 light = sampleGgxLight(view, alpha, u[0], u[1]);
        const double density = ggxSamplingDensity(view, light, alpha);
        const double target = problem.target(light);
        problem.brdfLights.push_back(light);
        problem.brdfTargets.push_back(target);
        problem.brdfDensities.push_back(density);
        if (density > 0.0) {
            average += light * (target / density);
        }
    }
    // The view lies in the x-z plane and the reflection is symmetric about it, so any y left over
    // is sampling error, and `matrixOf` needs it to be 0.
    average.y = 0.0;
    problem.averageDirection = glm::length(average) > 0.0 ? glm::normalize(average) : glm::dvec3(0.0, 0.0, 1.0);

    Point begin = {std::log(alpha), std::log(alpha), 0.0};
    if (start) {
        begin = {start->parameters[0], start->parameters[1], start->parameters[2]};
    }
    // A neighbour's result is already close, so small steps suffice; without one the search starts
    // from log(alpha) for both scales and takes wider steps.
    const Point step = start ? Point{0.1, 0.1, 0.1} : Point{0.5, 0.5, 0.2};
    const Point best = minimise(problem, begin, step);
    cell.parameters = {best[0], best[1], best[2]};
    cell.m = matrixOf(best, problem.averageDirection);
    return cell;
}

// Cells are stored row by row, at row * size + column. The vector gets its full size before the
// threads start: each writes only its own columns, and the `previous` pointers stay valid.
std::vector<LtcTableFitter::Cell> LtcTableFitter::fit(unsigned threads) const
{
    std::vector<Cell> cells(std::size_t(m_size) * m_size);
    const auto fitColumns = [&](unsigned first, unsigned stride) {
        for (int column = int(first); column < m_size; column += int(stride)) {
            const double alpha = AlphaOfRoughness(roughnessOfColumn(column));
            const Cell* previous = nullptr;
            for (int row = 0; row < m_size; ++row) {
                Cell& cell = cells[std::size_t(row) * m_size + column];
                cell = fitCell(alpha, cosThetaOfRow(row), previous);
                previous = &cell;
            }
        }
    };
    threads = std::max(threads, 1u);
    std::vector<std::thread> workers;
    // With three threads, thread 1 takes columns 1, 4, 7 and so on. The calling thread takes share
    // 0 itself, so one thread starts no worker.
    for (unsigned t = 1; t < threads; ++t) {
        workers.emplace_back(fitColumns, t, threads);
    }
    fitColumns(0, threads);
    // The workers use `cells` and the lambda by reference, so they must end before this function
    // returns.
    for (std::thread& worker : workers) {
        worker.join();
    }
    return cells;
}

std::array<float, 4> LtcTableFitter::MatrixTexel(const Cell& cell)
{
    const glm::dmat3 inverse = glm::inverse(cell.m);
    // Makes the middle element 1 so that it need not be stored. The y axis does not mix with the
    // others, which leaves just the four elements returned here.
    const double scale = 1.0 / inverse[1][1];
    // glm indexes [column][row].
    return {float(inverse[0][0] * scale), float(inverse[2][0] * scale), float(inverse[0][2] * scale),
            float(inverse[2][2] * scale)};
}

// Splits Schlick's Fresnel so that the reflection is F0 * first + second. Albedo 0.9 and weighted
// part 0.1 give 0.8 and 0.1; with F0 = 0.04 that makes 0.132.
std::array<float, 4> LtcTableFitter::AmplitudeTexel(const Cell& cell)
{
    return {float(cell.albedo - cell.fresnelWeighted), float(cell.fresnelWeighted), 0.0f, 1.0f};
}

} // namespace vistrel::renderer::tools
