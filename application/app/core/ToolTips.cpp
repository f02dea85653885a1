/*
 * An event filter on the application object takes a widget's help event and shows a plain tip
 * itself, returning true; for an empty or rich tip it returns false.
 */
#include "core/ToolTips.h"

#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

#include "core/EventFilter.h"
#include "text/Format.h"
#include "text/String.h"

namespace Vistrel::Gui {

void ShowToolTipsAsRichText(QObject* application)
{
    EventFilter::Create<QHelpEvent, QWidget>(application, [](QWidget* widget, QHelpEvent* help) {
        QString const tip = widget->toolTip();
        if (tip.isEmpty() || Qt::mightBeRichText(tip)) {
            return false;
        }
        QToolTip::showText(help->globalPos(), Format("<qt>{}</qt>", String(tip)), widget);
        return true;
    });
}

} // namespace Vistrel::Gui
