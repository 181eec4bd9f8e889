#pragma once

// Reads what a person must see on a rendered window, as the accessibility guidelines (WCAG 2.1) measure it.
//
// Texts: every text any widget draws, found where Qt draws it (the window is rendered once more into a device that
// keeps each text drawing: its text, font, colour, place and clip), so painted texts, placeholders and the kit's own
// drawn labels count like labels do; so do the outlined greeting (its glyphs' outlines), texts a widget draws
// through a graphics effect (a drop shadow, a fade) and texts a view keeps as a picture on the screen (a kept
// picture is drawn in place on any device but a raster one). A text an opaque fill drawn afterwards lies over is
// not seen. Each text's colour is set against the real pixels behind it in the picture: the pixels of its box that
// lie off its glyphs, so a text over artwork is measured against the artwork where it stands. 4.5:1 below 24 px
// (bold 18.67 px), 3:1 from there (1.4.3).
//
// Controls (1.4.11): a switch's, a check box's and a text field's boundary against what lies around it, 3:1; a
// ticked box's mark 3:1 from its box; a switch's on and off states 3:1 apart (its other state painted over the same
// spot); a selected segment 3:1 from the segments beside it; a navigation bar button's symbol (a page's icon, the
// gear, the cross) 3:1 from the face it lies on.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

namespace QuorvelDarireri::ContrastProbe {

/// One text drawing as Qt made it while rendering a window.
struct PaintedText
{
    QString text;
    QFont font;
    /// The colour the text is drawn in, the painter's opacity folded into its alpha.
    QColor colour;
    /// The glyphs' box and what of it the clip leaves in view, in device pixels of the window.
    QRectF box;
    QRect visible;
    /// The text's size in device-independent pixels, with the painter's scale.
    double pixelSize = 0;
    /// The widget that drew it (none when Qt does not say).
    QPointer<QWidget> widget;
    /// Whether an opaque fill drawn afterwards lies over all of it (a pane over the cards beneath it).
    bool covered = false;
};

/// What a window draws as text: each drawing, and a mask of where their glyphs lie (every glyph drawn again, two
/// device pixels wider on each side, so that what is left of a text's box is what lies behind it).
struct PaintedTexts
{
    std::vector<PaintedText> texts;
    QImage glyphs;
};

/// The texts `root` draws when rendered at `ratio`, in drawing order. Texts a widget draws through a graphics
/// effect (a drop shadow, a fade) are recorded as the widget draws them, the effect's opacity folded into their
/// colour; the outlined greeting's outlines count as its text.
PaintedTexts paintedTexts(QWidget *root, qreal ratio);

/// What fell short, with its measure and the least it needs.
struct Reading
{
    QString what;
    double contrast = 21;
    double needed = 4.5;
};

/// The contrast ratio of two opaque colours (1 to 21).
double contrast(const QColor &first, const QColor &second);
/// 4.5:1 under 24 px, 3:1 from 24 px or from 18.67 px bold.
double neededTextContrast(double pixelSize, int weight);

/// Every text `root` shows in `picture` (root rendered opaque at the picture's pixel ratio), each with its worst
/// contrast over nine tenths of the pixels behind it. Texts of hidden or disabled widgets, and texts clipped out of
/// view, are left out.
std::vector<Reading> readTexts(QWidget *root, const QImage &picture);
/// The same over texts already recorded.
std::vector<Reading> readTexts(QWidget *root, const QImage &picture, const PaintedTexts &texts);

/// Every control beneath `root` whose boundary or states fall short of 3:1 in `picture`, and those that pass.
std::vector<Reading> readControls(QWidget *root, const QImage &picture, const PaintedTexts &texts);

/// The shortfalls of both, "where: what at r:1, needs n:1".
QStringList shortfalls(QWidget *root, const QImage &picture, const QString &where);

/// Every placeholder of a field beneath `root` in view in `picture` (root rendered opaque at the picture's pixel
/// ratio): line edits (an editable combo box's among them), plain combo boxes and text edits that are shown and
/// enabled. An empty field's placeholder is read where it is drawn; a field holding text is not emptied (that
/// would reach the program), and its placeholder colour is read against what stands behind the field's text. The
/// shortfalls, as `shortfalls` words them; `reached` gains each placeholder read, named as a shortfall names it
/// (the field, then its placeholder).
QStringList placeholderShortfalls(QWidget *root, const QImage &picture, const QString &where,
                                  QStringList *reached = nullptr);

} // namespace QuorvelDarireri::ContrastProbe
