#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QWidget;

namespace QuorvelDarireri {

class ActionButton;
class PassthroughLabel;

/// The labels, buttons and text fields of the editor cards, made the one way every card makes them.
namespace EditorControls {

/// A label that never takes the mouse: the interface font of `size` and `weight` in `color`, tail-truncated on one
/// line, or word-wrapped over up to `lines` lines.
PassthroughLabel *makeLabel(QWidget *parent, const QString &text, const QRect &frame, qreal size, const QColor &color,
                            QFont::Weight weight = QFont::Normal, Qt::Alignment alignment = Qt::AlignLeft,
                            int lines = 1);
/// A one-line label made by `makeLabel` shows `text` in its place, cut at the tail as `makeLabel` cuts it; the whole
/// text stays its tooltip when cut, and is what a screen reader says for it.
void setLineText(QLabel *label, const QString &text);
/// `label`'s text set to `text` wrapped anywhere over at most `lines` lines of the label's width; a longer text
/// loses its middle to an ellipsis, so that both the start and the end of a long path stay readable.
void setMiddleTruncatedText(PassthroughLabel *label, const QString &text, int lines);
/// An `ActionButton` with a title, an optional symbol, the primary and border looks, a frame and an action.
ActionButton *makeButton(QWidget *parent, const QString &title, const QString &symbol, const QRect &frame, bool primary,
                         bool border, std::function<void()> action);
/// Names a button that shows a symbol alone: `label` is what a screen reader says and the tooltip a pointer finds,
/// read once.
void nameIconButton(ActionButton *button, const QString &label);
/// A borderless icon button with an accessibility label and the same text as tool tip.
ActionButton *makeIconButton(QWidget *parent, const QString &symbol, const QString &label, const QRect &frame,
                             std::function<void()> action);
/// A card text field: frame, placeholder, 13-point ink text on a faint fill, rounded, no focus ring.
void styleTextField(QLineEdit *field, const QRect &frame, const QString &placeholder);

/// Counts characters as the user sees them typed: user-perceived characters (an emoji with its skin tone or a
/// family joined by zero-width joiners is one), not scalars or UTF-16 units.
int characterCount(const QString &text);

} // namespace EditorControls

} // namespace QuorvelDarireri
