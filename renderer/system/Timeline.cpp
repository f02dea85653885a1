#include "system/Timeline.h"

#include "foundation/Log.h"
#include "foundation/filesystem/FileUtils.h"

#include <cstdio>
#include <sstream>

namespace vistrel::renderer::system {

namespace detail {

std::string quoted(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\'' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out;
}

std::string getRowShapeString(unsigned fromRow, unsigned toRow, bool shaded)
{
    const std::string in9(9, '\t');
    const std::string in10(10, '\t');
    const std::string in7(7, '\t');
    char y0[32];
    char y1[32];
    std::snprintf(y0, sizeof y0, "%f", static_cast<double>(fromRow) - 0.5);
    std::snprintf(y1, sizeof y1, "%f", static_cast<double>(toRow) - 0.5);
    std::ostringstream out;
    out << "\n\t\t\t\t\t\t\t{\n"
        << in9 << "type: 'rect',\n"
        << in9 << "layer: 'below',\n"
        << in9 << "xref: 'paper',\n"
        << in9 << "x0: -1,\n"
        << in9 << "x1: 1,\n"
        << in9 << "yref: 'y',\n"
        << in9 << "y0: " << y0 << ",\n"
        << in9 << "y1: " << y1 << ",\n"
        << in9 << "fillcolor: '" << (shaded ? "#c7eae5" : "#eaeae5") << "',\n"
        << in9 << "line: {\n"
        << in10 << "color: '#00000000'\n"
        << in9 << "}\n"
        << in7 << "},\n"
        << in7;
    return out.str();
}

std::string getAnnotationString(const std::string& text, int microseconds)
{
    return "\n\t\t{\n\t\t\tx: " + std::to_string(microseconds)
           + ",\n\t\t\ty: 0,\n\t\t\txref : 'x',\n\t\t\tyref : 'paper',\n\t\t\tshowarrow: true,\n\t\t\tarrowhead: "
             "0,\n\t\t\ttext : '"
           + text + "',\n\t\t\tax : 0,\n\t\t\tay : -650\n\t\t},\n\t\t";
}

} // namespace detail

namespace {

using Micro = std::chrono::microseconds;

long long micros(Timeline::TimePoint::duration d)
{
    return std::chrono::duration_cast<Micro>(d).count();
}

std::string traces(Timeline::TimePoint start, Timeline::TimePoint end, size_t seriesCount,
                   const Timeline::SeriesName& seriesName, const Timeline::IntervalSource& interval)
{
    std::ostringstream out;
    const Timeline::TimePoint zero{};
    for (size_t j = 0; j < seriesCount; ++j) {
        std::ostringstream rows;
        std::ostringstream lengths;
        std::ostringstream bases;
        Timeline::Interval entry;
        for (size_t i = 0; interval(j, i, entry); ++i) {
            const Timeline::TimePoint from = entry.first.first == zero ? start : entry.first.first;
            const Timeline::TimePoint to = entry.first.second == zero ? end : entry.first.second;
            const char* comma = i == 0 ? "" : ",";
            rows << comma << entry.second;
            lengths << comma << micros(to - from);
            bases << comma << (entry.first.first == zero ? 0 : micros(from - start));
        }
        out << (j == 0 ? "" : ",\n") << "\n\t\t{\n\t\t  type: 'bar',\n\t\t  orientation: 'h',\n\t\t"
            << "name:'" << detail::quoted(seriesName(j)) << "',\n"
            << "y : [" << rows.str() << "],\n"
            << "x : [" << lengths.str() << "],\n"
            << "base : [" << bases.str() << "]\n"
            << "}\n";
    }
    return out.str();
}

std::string bands(size_t rowCount, const Timeline::RowInfo& rowInfo)
{
    std::string out = "\n\t\tshapes : [\n\t\t";
    unsigned bandStart = 0;
    bool shaded = true;
    for (size_t j = 0; j < rowCount; ++j) {
        const bool rowShaded = rowInfo(j).second;
        if (rowShaded != shaded) {
            out += detail::getRowShapeString(bandStart, static_cast<unsigned>(j), shaded);
            bandStart = static_cast<unsigned>(j);
            shaded = !shaded;
        }
    }
    out += detail::getRowShapeString(bandStart, static_cast<unsigned>(rowCount), shaded);
    return out + "\n\t\t],\n\t\t";
}

} // namespace

std::string Timeline::text(TimePoint start, TimePoint end, size_t rowCount, const RowInfo& rowInfo, size_t seriesCount,
                           const SeriesName& seriesName, const IntervalSource& interval, size_t annotationCount,
                           const Annotation& annotation)
{
    std::string page =
        "\n<html>\n<head>\n  <script src=\"https://cdn.plot.ly/plotly-latest.min.js\"></script>\n</head>\n"
        "<body>\n  <div id=\"graph\" style=\"height:800px\"></div>\n</body>\n<script >Plotly.plot('graph', [\n";
    page += traces(start, end, seriesCount, seriesName, interval);
    page += "]\n\t, {\n\t";
    if (annotationCount > 0) {
        page += "\n\t\tannotations : [\n\t\t";
        std::string previous;
        for (size_t i = 0; i < annotationCount; ++i) {
            const auto [time, label] = annotation(i);
            const std::string shown = (i > 0 && label == previous) ? std::string() : label;
            previous = label;
            page += detail::getAnnotationString(detail::quoted(shown), static_cast<int>(micros(time - start)));
        }
        page += "\n\t\t],\n\t\t";
    }
    if (rowCount > 0) {
        page += bands(rowCount, rowInfo);
    }
    page += "\n\t\txaxis : {\n\t\t\t'title' : 'Time (us)'\n\t\t},\n\t\tyaxis : {\n\t\t\t'title' : "
            "'Textures',\n\t\t\t'automargin': "
            "true,\n\t";
    page += "'tickvals' : [";
    for (size_t j = 0; j < rowCount; ++j) {
        page += (j == 0 ? "" : ",") + std::to_string(j);
    }
    page += "],\n'ticktext' : [";
    for (size_t j = 0; j < rowCount; ++j) {
        page += (j == 0 ? "'" : ",'") + detail::quoted(rowInfo(j).first) + "'";
    }
    page += "]\n}\n});\n\n</script>\n</body></html>";
    return page;
}

void Timeline::write(TimePoint start, TimePoint end, const std::filesystem::path& file, size_t rowCount,
                     const RowInfo& rowInfo, size_t seriesCount, const SeriesName& seriesName,
                     const IntervalSource& interval, size_t annotationCount, const Annotation& annotation)
{
    const std::string page =
        text(start, end, rowCount, rowInfo, seriesCount, seriesName, interval, annotationCount, annotation);
    // Replaced whole: a failed write keeps an earlier timeline of the name.
    std::string reason;
    if (!util::filesystem::WriteToFile(file, page.size(), page.data(), reason)) {
        PLOG_ERROR << "The timeline could not be written: " << reason;
    }
}

} // namespace vistrel::renderer::system
