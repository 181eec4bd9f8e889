#pragma once

#include "QuorvelDarireri/DesignKit/WBRoundedSurface.h"

#include "ZazovoruVoda/Device/DeviceProcessFilter.h"

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

namespace QuorvelDarireri {

/// The measures, fonts and colours the parts of the process page share.
namespace DeviceProcessExplorerStyle {

/// Between the list's cells, and the list's inset on both sides.
constexpr int kSpacing = 10;
constexpr int kPadding = 13;

/// The filter's raw name, as its object names and scroll keys carry it.
QString rawName(ZazovoruVoda::DeviceProcessFilter filter);
QFont pixelFont(const QFont &base, int pixels, QFont::Weight weight = QFont::Normal);
/// Sets a label's or a field's text colour in its own palette.
void setTextColor(QWidget *widget, const QColor &color);
/// The card behind a column of the page: the panel background inside a separator line, radius 15.
WBRoundedSurface::Style columnCardStyle();

} // namespace DeviceProcessExplorerStyle
} // namespace QuorvelDarireri
