/*
 * Draws a one-line disclosure header by hand: a symbol, a title, a subtitle and a chevron at the
 * right edge. The open flag selects the chevron and the accessible value, and setOpen keeps these
 * in step. The size hint and the painting share the same constants and font helpers, so a change
 * to one of these reaches both. When the line is too narrow, the subtitle gives way first, then
 * the title.
 */
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriMoreButton.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace QuorvelDarireri {

namespace {
constexpr double moreButtonGap = 7;
constexpr double moreButtonSymbol = 16;
constexpr double moreButtonChevron = 11;
const QString moreButtonTitle = QStringLiteral("更多启动器选项");
const QString moreButtonSubtitle = QStringLiteral("面板开关、键位直达、扫描范围");
} // namespace

WorkbenchDarireriMoreButton::WorkbenchDarireriMoreButton(QWidget *parent) : ClickableButton(parent)
{
    setObjectName(QStringLiteral("qz.settings.darireri.more"));
    setAccessibleName(moreButtonTitle);
    WorkbenchAccessibleChoice::mark(this, WorkbenchAccessibleChoice::Kind::disclosure, m_open);
    WorkbenchAccessibleChoice::setValue(this, accessibleValue());
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kHeight);
}

void WorkbenchDarireriMoreButton::setOpen(bool open)
{
    // The flag is stored first because accessibleValue() reads it; announcing the value earlier
    // would report the previous state.
    m_open = open;
    WorkbenchAccessibleChoice::setChosen(this, open);
    WorkbenchAccessibleChoice::setValue(this, accessibleValue());
    update();
}

QFont WorkbenchDarireriMoreButton::titleFont() const
{
    QFont sized = font();
    sized.setPixelSize(13);
    sized.setWeight(QFont::Medium);
    return sized;
}

QFont WorkbenchDarireriMoreButton::subtitleFont() const
{
    QFont sized = font();
    sized.setPixelSize(11);
    sized.setWeight(QFont::Normal);
    return sized;
}

QSize WorkbenchDarireriMoreButton::sizeHint() const
{
    // The parts in the order they are painted: the fixed ones take 16 + 7 + 7 + 7 + 11 = 48, and
    // the two text widths come on top. The sum is rounded up so that a fraction of a pixel does
    // not cut the subtitle.
    const double width = moreButtonSymbol + moreButtonGap +
                         QFontMetricsF(titleFont()).horizontalAdvance(moreButtonTitle) + moreButtonGap +
                         QFontMetricsF(subtitleFont()).horizontalAdvance(moreButtonSubtitle) + moreButtonGap +
                         moreButtonChevron;
    return {int(std::ceil(width)), kHeight};
}

QSize WorkbenchDarireriMoreButton::minimumSizeHint() const
{
    // A width of zero lets a layout squeeze the button below its hint; the painting then elides
    // the texts.
    return {0, kHeight};
}

void WorkbenchDarireriMoreButton::paintEvent(QPaintEvent *)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double middle = height() / 2.0;
    double x = 0;
    WorkbenchSymbol::paint(painter, QRectF(x, middle - moreButtonSymbol / 2, moreButtonSymbol, moreButtonSymbol),
                           QStringLiteral("slider.horizontal.3"), palette.accent());
    x += moreButtonSymbol + moreButtonGap;

    // The chevron is placed from the right edge, and both texts must end one gap before it.
    const double chevronLeft = width() - moreButtonChevron;
    painter.setFont(titleFont());
    painter.setPen(palette.ink());
    // The title takes its full width or what is left before the chevron. At a width of 200 the
    // chevron starts at 189 and x is 23, so the title gets at most 189 - 7 - 23 = 159.
    const double titleWidth = std::min(QFontMetricsF(titleFont()).horizontalAdvance(moreButtonTitle),
                                       std::max(0.0, chevronLeft - moreButtonGap - x));
    // The extra pixel, given to both the rectangle and the eliding, keeps rounding from shortening
    // a title that fits exactly.
    painter.drawText(QRectF(x, 0, titleWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(titleFont()).elidedText(moreButtonTitle, Qt::ElideRight, titleWidth + 1));
    x += titleWidth + moreButtonGap;

    // The subtitle has the remainder. With a title filling its 159, x is now 189 and the
    // difference is -7, which the maximum turns into an empty space.
    const double subtitleRoom = std::max(0.0, chevronLeft - moreButtonGap - x);
    painter.setFont(subtitleFont());
    painter.setPen(palette.secondaryText());
    painter.drawText(QRectF(x, 0, subtitleRoom, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(subtitleFont()).elidedText(moreButtonSubtitle, Qt::ElideRight, subtitleRoom));

    WorkbenchSymbol::paint(painter,
                           QRectF(chevronLeft, middle - moreButtonChevron / 2, moreButtonChevron, moreButtonChevron),
                           m_open ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"), palette.text());

    if (WorkbenchFocusRing::showsRing(this)) {
        painter.setPen(QPen(palette.accent(), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(-0.0, 0.75, -0.75, -0.75), 5, 5);
    }
}

} // namespace QuorvelDarireri
