/*
 * Draws a category title as a fixed-size capsule and measures each distinct title once per
 * process. setTitle() takes the width and the shortened text from a shared map, then fixes the
 * label's size from them. Colours are not kept there: painting reads the fill from the current
 * palette, and a theme change event renews the label's text colour.
 */
#include "QuorvelDarireri/UsagePage/UsageCategoryTag.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFonts.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <cmath>

namespace QuorvelDarireri {
namespace {

struct MeasuredTitle
{
    qreal width = 0;
    /// The title as shown when it is wider than the tag allows.
    QString cut;
};

QFont tagFont()
{
    return WorkbenchFonts::pixelFont(UsageCategoryTag::kTextSize);
}

QHash<QString, MeasuredTitle> &measurements()
{
    static QHash<QString, MeasuredTitle> kept;
    return kept;
}

// The returned reference is for immediate use: inserting another title may move the entries of a
// QHash. The map has no lock, so callers must stay on one thread.
const MeasuredTitle &measured(const QString &title)
{
    auto &kept = measurements();
    auto found = kept.find(title);
    if (found == kept.end()) {
        const QFontMetricsF metrics(tagFont());
        MeasuredTitle made;
        made.width = metrics.horizontalAdvance(title);
        // A title exactly 76 wide is left whole and its cut stays empty. setTitle() repeats this
        // same strict comparison, so it reads the cut only where one was made.
        if (made.width > UsageCategoryTag::kWidestText)
            made.cut = metrics.elidedText(title, Qt::ElideRight, UsageCategoryTag::kWidestText);
        found = kept.insert(title, made);
    }
    return *found;
}

} // namespace

UsageCategoryTag::UsageCategoryTag(const QString &title, const QString &categoryID, QWidget *parent) : QLabel(parent)
{
    // Must be the font measured() uses, or the fixed width would not fit the drawn text.
    setFont(tagFont());
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setContentsMargins(kSideRoom, 0, kSideRoom, 0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setTitle(title, categoryID);
}

qreal UsageCategoryTag::textWidth(const QString &title)
{
    return measured(title).width;
}

int UsageCategoryTag::measuredTitleCount()
{
    return int(measurements().size());
}

void UsageCategoryTag::setTitle(const QString &title, const QString &categoryID)
{
    // Stored ahead of the early return, so a new id under an unchanged title is not lost.
    m_categoryID = categoryID;
    // The check for empty text lets the constructor's first call through even with an empty title,
    // which would otherwise equal the initial m_title and leave the tag unsized.
    if (title == m_title && !text().isEmpty())
        return;
    m_title = title;
    const MeasuredTitle &size = measured(title);
    const bool cut = size.width > kWidestText;
    setText(cut ? size.cut : title);
    setToolTip(title);
    setAccessibleName(title);
    const qreal shown = cut ? kWidestText : size.width;
    // Rounding up keeps a fractional width from clipping the last glyph. A title 50.3 wide gives
    // 51 + 16 = 67; a cut one gives 76 + 16 = 92.
    setFixedSize(int(std::ceil(shown)) + 2 * kSideRoom, kHeight);
    apply();
}

void UsageCategoryTag::apply()
{
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, WorkbenchEnvironment::paletteOf(this).text());
    setPalette(colours);
}

bool UsageCategoryTag::event(QEvent *event)
{
    if (event->type() == WorkbenchEnvironment::changeEventType())
        apply();
    return QLabel::event(event);
}

void UsageCategoryTag::paintEvent(QPaintEvent *event)
{
    {
        // The inner block ends this painter before QLabel opens its own, since a widget takes one
        // active painter at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = WorkbenchEnvironment::paletteOf(this).text();
        fill.setAlphaF(0.13f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        const QRectF capsule = QRectF(rect());
        painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    }
    QLabel::paintEvent(event);
}

} // namespace QuorvelDarireri
