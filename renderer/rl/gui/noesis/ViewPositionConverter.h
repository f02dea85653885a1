#pragma once

// Places one thumbnail of the headset's view carousel from the carousel's scroll position: the
// converter's value is the position (a boxed float), its parameter the entry's number (a boxed
// int), and the entry's place relative to the centre, in entries, wraps around the carousel when
// it has 4 or more entries. The three kinds give the thumbnail's scale and place on a strip 492
// pixels wide (a matrix transform), its stacking order (the centre on top) and its opacity.
// Converting back is not offered.

#include "rl/gui/kit/IValueConverter.h"

namespace vistrel::renderer::rl::gui::noesis {

class ViewPositionConverter : public Noesis::BaseValueConverter {
public:
    explicit ViewPositionConverter(int wrapCount = 0)
        : m_wrapCount(wrapCount)
    {
    }
    void setWrapCount(int wrapCount) noexcept { m_wrapCount = wrapCount; }
    int getWrapCount() const noexcept { return m_wrapCount; }

    bool TryConvert(Noesis::BaseComponent* value, const Noesis::TypeClass* targetType, Noesis::BaseComponent* parameter,
                    Noesis::Ptr<Noesis::BaseComponent>& result) override;
    virtual void Calculate(float position, Noesis::Ptr<Noesis::BaseComponent>& result) const = 0;

    // The entry's place relative to the centre (in entries) for the entry number and scroll
    // position, wrapped with the converter's wrap count.
    float RelativePosition(int entry, float scrollPosition) const;

    static float CalcWidth(float position);
    static float CalcHeight(float position);
    static float CalcLeft(float position);
    static float CalcTop(float position);
    static int CalcZIndex(float position);
    static float CalcOpacity(float position);

private:
    int m_wrapCount;
};

class ViewPositionLayoutConverter final : public ViewPositionConverter {
public:
    using ViewPositionConverter::ViewPositionConverter;
    void Calculate(float position, Noesis::Ptr<Noesis::BaseComponent>& result) const override;
};

class ViewPositionZIndexConverter final : public ViewPositionConverter {
public:
    using ViewPositionConverter::ViewPositionConverter;
    void Calculate(float position, Noesis::Ptr<Noesis::BaseComponent>& result) const override;
};

class ViewPositionOpacityConverter final : public ViewPositionConverter {
public:
    using ViewPositionConverter::ViewPositionConverter;
    void Calculate(float position, Noesis::Ptr<Noesis::BaseComponent>& result) const override;
};

} // namespace vistrel::renderer::rl::gui::noesis
