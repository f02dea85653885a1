/*
 * Lays children out in rows and columns whose sizes one solver works out, for measure and arrange
 * alike. Measure first asks the children for their desired sizes, because the solver reads these
 * for automatic definitions; arrange solves again with the final rectangle and turns the sizes
 * into cell edges. Arrange therefore relies on the desired sizes left by the last measure.
 * Out-of-range cells are clamped into the grid rather than rejected.
 */
#include "rl/gui/kit/Grid.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace Noesis {

// The property definitions below call this during static initialisation; the local static makes
// sure the type exists by then, whichever runs first.
const TypeClass* Grid::StaticGetClassType()
{
    static const TypeClass* type = TypeBuilder<Grid>("Grid", Panel::StaticGetClassType()).Build();
    return type;
}

const DependencyProperty* Grid::RowProperty =
    DependencyProperty::Register("Row", Grid::StaticGetClassType(), 0, PropertyFlags::AffectsMeasure);
const DependencyProperty* Grid::ColumnProperty =
    DependencyProperty::Register("Column", Grid::StaticGetClassType(), 0, PropertyFlags::AffectsMeasure);
const DependencyProperty* Grid::RowSpanProperty =
    DependencyProperty::Register("RowSpan", Grid::StaticGetClassType(), 1, PropertyFlags::AffectsMeasure);
const DependencyProperty* Grid::ColumnSpanProperty =
    DependencyProperty::Register("ColumnSpan", Grid::StaticGetClassType(), 1, PropertyFlags::AffectsMeasure);

// "2*" loses its star and gives 2 with unit Star, a bare "*" gives weight 1, and "40" gives 40
// pixels. "Auto" must match exactly, including case.
std::optional<GridLength> GridLength::Parse(std::string_view text)
{
    if (text == "Auto") {
        return GridLength{0.0f, Unit::Auto};
    }
    const bool star = !text.empty() && text.back() == '*';
    if (star) {
        text.remove_suffix(1);
        if (text.empty()) {
            return GridLength{1.0f, Unit::Star};
        }
    }
    float value = 0.0f;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be consumed, so "40px" fails. The negated comparison refuses NaN as
    // well as negative numbers.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !(value >= 0.0f)) {
        return std::nullopt;
    }
    return GridLength{value, star ? Unit::Star : Unit::Pixel};
}

// Fixed sizes come first, then automatic ones, and star definitions share what is left. With 400
// of space and "100", "*", "2*", 300 is left for 3 shares, giving 100, 100 and 200.
std::vector<float> Grid::solve(const std::vector<GridLength>& definitions, float space, bool rows) const
{
    // No definitions means a single star cell, so the list is never empty and `last` is at least
    // 0.
    const std::vector<GridLength> lengths = definitions.empty() ? std::vector<GridLength>{GridLength{}} : definitions;
    std::vector<float> sizes(lengths.size(), 0.0f);
    const int last = int(lengths.size()) - 1;
    for (size_t i = 0; i < lengths.size(); ++i) {
        if (lengths[i].unit == GridLength::Unit::Pixel) {
            sizes[i] = lengths[i].value;
        }
    }
    // Auto definitions take the largest desired size of the children that sit in them alone.
    for (size_t c = 0; c < GetVisualChildrenCount(); ++c) {
        const auto* child = dynamic_cast<const FrameworkElement*>(GetVisualChild(c));
        if (child == nullptr) {
            continue;
        }
        const int index = std::clamp(child->GetValue<int>(rows ? RowProperty : ColumnProperty), 0, last);
        const int span = child->GetValue<int>(rows ? RowSpanProperty : ColumnSpanProperty);
        // A spanning child is left out, as its size belongs to no single definition.
        if (span == 1 && lengths[size_t(index)].unit == GridLength::Unit::Auto) {
            const Size& d = child->GetDesiredSize();
            sizes[size_t(index)] = std::max(sizes[size_t(index)], rows ? d.height : d.width);
        }
    }
    float used = 0.0f;
    float stars = 0.0f;
    for (size_t i = 0; i < lengths.size(); ++i) {
        if (lengths[i].unit == GridLength::Unit::Star) {
            stars += lengths[i].value;
        } else {
            used += sizes[i];
        }
    }
    // Unbounded space has no remainder to share, so stars get 0 here and `MeasureOverride` makes
    // up for it from the children. Fixed sizes larger than the space also leave 0, never a
    // negative share.
    const float left = std::isfinite(space) ? std::max(0.0f, space - used) : 0.0f;
    for (size_t i = 0; i < lengths.size(); ++i) {
        // The check on `stars` avoids dividing by zero when every weight is "0*".
        if (lengths[i].unit == GridLength::Unit::Star && stars > 0.0f) {
            sizes[i] = left * lengths[i].value / stars;
        }
    }
    return sizes;
}

Size Grid::MeasureOverride(const Size& available)
{
    const float infinity = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < GetVisualChildrenCount(); ++i) {
        if (auto* child = dynamic_cast<FrameworkElement*>(GetVisualChild(i))) {
            // Children are measured without bounds, so their desired size is their natural one,
            // whatever cell they end up in.
            child->Measure(Size{infinity, infinity});
        }
    }
    const std::vector<float> columns = solve(m_columns, available.width, false);
    const std::vector<float> rows = solve(m_rows, available.height, true);
    Size wanted;
    for (float w : columns) {
        wanted.width += w;
    }
    for (float h : rows) {
        wanted.height += h;
    }
    // Children in star cells of an unbounded grid ask for their own size.
    for (size_t i = 0; i < GetVisualChildrenCount(); ++i) {
        if (const auto* child = dynamic_cast<const FrameworkElement*>(GetVisualChild(i))) {
            // On a bounded axis the sum of the definitions stands, so a star with positive weight
            // makes the grid ask for at least the whole space.
            wanted.width =
                std::max(wanted.width, std::isfinite(available.width) ? 0.0f : child->GetDesiredSize().width);
            wanted.height =
                std::max(wanted.height, std::isfinite(available.height) ? 0.0f : child->GetDesiredSize().height);
        }
    }
    return wanted;
}

Size Grid::ArrangeOverride(const Rect& rect)
{
    const std::vector<float> columns = solve(m_columns, rect.width, false);
    const std::vector<float> rows = solve(m_rows, rect.height, true);
    // Gives one more edge than there are sizes: 100, 100, 200 become 0, 100, 200, 400. A cell
    // range is then the difference of two edges.
    const auto offsets = [](const std::vector<float>& sizes) {
        std::vector<float> result(sizes.size() + 1, 0.0f);
        for (size_t i = 0; i < sizes.size(); ++i) {
            result[i + 1] = result[i] + sizes[i];
        }
        return result;
    };
    const std::vector<float> x = offsets(columns);
    const std::vector<float> y = offsets(rows);
    for (size_t i = 0; i < GetVisualChildrenCount(); ++i) {
        auto* child = dynamic_cast<FrameworkElement*>(GetVisualChild(i));
        if (child == nullptr) {
            continue;
        }
        const int column = std::clamp(child->GetValue<int>(ColumnProperty), 0, int(columns.size()) - 1);
        const int row = std::clamp(child->GetValue<int>(RowProperty), 0, int(rows.size()) - 1);
        // The end is exclusive and lies at least one past the start. With three columns, column 1
        // with span 2 ends at 3; column 2 with span 5 is cut to 3 too. As `column` is already
        // below the count, the lower bound never exceeds the upper, which `std::clamp` requires.
        const int columnEnd =
            std::clamp(column + std::max(1, child->GetValue<int>(ColumnSpanProperty)), column + 1, int(columns.size()));
        const int rowEnd =
            std::clamp(row + std::max(1, child->GetValue<int>(RowSpanProperty)), row + 1, int(rows.size()));
        child->Arrange(Rect{rect.x + x[size_t(column)], rect.y + y[size_t(row)],
                            x[size_t(columnEnd)] - x[size_t(column)], y[size_t(rowEnd)] - y[size_t(row)]});
    }
    return Size{rect.width, rect.height};
}

} // namespace Noesis
