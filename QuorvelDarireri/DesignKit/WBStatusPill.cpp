/*
 * Paints a short word on a rounded capsule, tinted with the accent when the state is good and with
 * the text colour otherwise. The setters store their field and schedule a repaint, and only a new
 * title also asks for a new size. `sizeHint()` and `paintEvent()` share `titleFont()`, so the word
 * is drawn in the font it was measured in.
 */
#include "QuorvelDarireri/DesignKit/WBStatusPill.h"

#include "QuorvelDarireri/DesignKit/PaintLayerCache.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchColourMix.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace QuorvelDarireri {

namespace {
constexpr double kHeight = 20;
constexpr double kHorizontalPadding = 8;
} // namespace

WBStatusPill::WBStatusPill(const QString &title, bool good, QWidget *parent)
    : QWidget(parent), m_title(title), m_good(good)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Clicks and hovering go to the widget underneath, as if the pill were not there.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The word is painted: a screen reader reads it as the pill's name.
    setAccessibleName(title);
}

void WBStatusPill::setTitle(const QString &title)
{
    m_title = title;
    setAccessibleName(title);
    // The width follows the word, and with a fixed size policy the layout must be told to ask for
    // it again.
    updateGeometry();
    update();
}

void WBStatusPill::setGood(bool good)
{
    m_good = good;
    update();
}

QFont WBStatusPill::titleFont() const
{
    QFont result = font();
    result.setPixelSize(11);
    result.setWeight(QFont::Normal);
    return result;
}

QSize WBStatusPill::sizeHint() const
{
    const double textWidth = QFontMetricsF(titleFont()).horizontalAdvance(m_title);
    // Rounded up so the word keeps its padding: text 30.4 wide gives 46.4 and so 47 by 20.
    return QSize(static_cast<int>(std::ceil(textWidth + 2 * kHorizontalPadding)), static_cast<int>(kHeight));
}

void WBStatusPill::paintEvent(QPaintEvent *)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The capsule keeps its height of 20 and is centred if the widget is taller; at 24 it starts
    // at 2.
    const QRectF capsule(0, (height() - kHeight) / 2, width(), kHeight);
    QColor fill = m_good ? palette.accent() : palette.text();
    // The alpha is scaled, so a colour that is already translucent gives a fainter wash.
    fill.setAlphaF(fill.alphaF() * (m_good ? 0.1 : 0.13));
    // The key names the rect and the fill colour, the two things this layer depends on, so a good
    // pill and a plain one do not share a layer.
    PaintLayerCache::draw(painter, capsule,
                          QStringLiteral("pill|") + PaintLayerCache::rectKey(capsule) + QLatin1Char('|') +
                              PaintLayerCache::colourKey(fill),
                          [&capsule, &fill](QPainter &layer) {
                              // A radius of half the height, here 10, makes both ends fully round.
                              layer.fillPath(WorkbenchShapes::continuousRoundedRect(capsule, kHeight / 2), fill);
                          });
    painter.setFont(titleFont());
    // The good title is the accent taken a third of the way to the ink: the accent alone over its own wash on a
    // card stood under 4.5:1 in the warm light looks.
    QColor title = palette.text();
    if (m_good)
        title = workbenchColourMix(palette.accent(), palette.ink(), 0.33f);
    painter.setPen(title);
    // Single-line drawing treats a line break in the title as a space, so the word stays inside
    // the capsule's height.
    painter.drawText(capsule, Qt::AlignCenter | Qt::TextSingleLine, m_title);
}

} // namespace QuorvelDarireri
