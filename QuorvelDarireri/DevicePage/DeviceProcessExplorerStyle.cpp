#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerStyle.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"

#include <QPalette>
#include <QWidget>

namespace QuorvelDarireri::DeviceProcessExplorerStyle {

QString rawName(ZazovoruVoda::DeviceProcessFilter filter)
{
    const std::string_view raw = ZazovoruVoda::rawValue(filter);
    return QString::fromLatin1(raw.data(), qsizetype(raw.size()));
}

QFont pixelFont(const QFont &base, int pixels, QFont::Weight weight)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

WBRoundedSurface::Style columnCardStyle()
{
    return {15, &ThemePalette::panelBackground, &ThemePalette::separator};
}

} // namespace QuorvelDarireri::DeviceProcessExplorerStyle
