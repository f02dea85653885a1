#pragma once

// Rows and columns: each definition is a fixed size in pixels, "Auto" (its largest child's
// size) or a share of the space left ("*", "2*"). Children sit in the cell of their attached
// `Grid.Row` and `Grid.Column`, spanning `Grid.RowSpan` and `Grid.ColumnSpan` cells.

#include "rl/gui/kit/Panel.h"

#include <string_view>
#include <optional>
#include <vector>

namespace Noesis {

struct GridLength {
    enum class Unit { Auto, Pixel, Star };
    float value = 1.0f;
    Unit unit = Unit::Star;
    // "Auto", a number, "*" or a number followed by "*"; nothing for other texts.
    static std::optional<GridLength> Parse(std::string_view text);
};

class Grid : public Panel {
    NS_DECLARE_REFLECTION(Grid)
public:
    static const DependencyProperty* RowProperty;
    static const DependencyProperty* ColumnProperty;
    static const DependencyProperty* RowSpanProperty;
    static const DependencyProperty* ColumnSpanProperty;

    std::vector<GridLength>& GetRowDefinitions() noexcept { return m_rows; }
    std::vector<GridLength>& GetColumnDefinitions() noexcept { return m_columns; }
    static void SetRow(UIElement* element, int row) { element->SetValue(RowProperty, row); }
    static void SetColumn(UIElement* element, int column) { element->SetValue(ColumnProperty, column); }

protected:
    Size MeasureOverride(const Size& available) override;
    Size ArrangeOverride(const Rect& rect) override;

private:
    // The sizes of the definitions for the space, from the children's desired sizes.
    std::vector<float> solve(const std::vector<GridLength>& definitions, float space, bool rows) const;

    std::vector<GridLength> m_rows;
    std::vector<GridLength> m_columns;
};

} // namespace Noesis
