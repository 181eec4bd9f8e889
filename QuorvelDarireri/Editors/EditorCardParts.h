#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QLabel;
class QScrollArea;
class QWidget;

namespace QuorvelDarireri {

/// Small pieces the editor cards share besides their labels and buttons (`EditorControls`).
namespace EditorCardParts {

/// Gives a label another colour (a hint that becomes an error and back).
void setLabelColour(QLabel *label, const QColor &colour);
/// A borderless scroll view without a background of its own (the card's glass shows through), vertical only with
/// the launcher's scroller, holding `document`, whose width it keeps.
QScrollArea *scrollView(QWidget *parent, const QRect &frame, QWidget *document);

} // namespace EditorCardParts
} // namespace QuorvelDarireri
