#pragma once

#include <QColor>
#include <QRect>
#include <QString>

#include <functional>

class QLabel;
class QScrollArea;
class QWidget;

namespace QuorvelDarireri {

class ActionButton;

/// The labels and buttons the editor cards are built from, made the one way every card makes them.
namespace EditorCardParts {

/// A one-line label that never takes the mouse: system font of `size`, left aligned, cut at the tail.
QLabel *label(QWidget *parent, const QString &text, const QRect &frame, int size, const QColor &colour,
              int weight = 400);
/// Gives a label another colour (a hint that becomes an error and back).
void setLabelColour(QLabel *label, const QColor &colour);
/// A borderless scroll view without a background of its own (the card's glass shows through), vertical only,
/// holding `document`, whose width it keeps.
QScrollArea *scrollView(QWidget *parent, const QRect &frame, QWidget *document);
/// An `ActionButton` with a title or a symbol; `primary` is the confirming button, `bordered` the others.
ActionButton *button(QWidget *parent, const QString &title, const QString &symbol, const QRect &frame,
                     bool primary, bool bordered, std::function<void()> action);

} // namespace EditorCardParts
} // namespace QuorvelDarireri
