/*
 * Draws the card's frame, symbol, title and trailing text itself, and places up to three child
 * widgets (header control, body, footer) by hand, without a Qt layout. The setters store a part,
 * then run the placement again, and a resize does the same. Painting and placement each work out
 * the header's height from the same members, so the two must stay in step. The trailing text is
 * only painted, but it also goes into the accessible name.
 */
#include "QuorvelDarireri/CalendarPage/CalendarSideCard.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace QuorvelDarireri {

namespace {

QFont sideCardFont(QFont font, int pixelSize, QFont::Weight weight = QFont::Normal)
{
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

} // namespace

CalendarSideCard::CalendarSideCard(QString title, QString symbol, QString scrollIdentifier, QWidget *parent)
    : QWidget(parent), m_title(std::move(title)), m_symbol(std::move(symbol)),
      m_scrollIdentifier(std::move(scrollIdentifier))
{
    refreshAccessibleName();
}

void CalendarSideCard::refreshAccessibleName()
{
    // The header is painted: the card carries its title (and the trailing count or range) as its name, so a screen
    // reader entering the card hears what it lists.
    setAccessibleName(m_trailing ? m_title + QStringLiteral("，") + *m_trailing : m_title);
}

void CalendarSideCard::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    refreshAccessibleName();
    update();
}

void CalendarSideCard::setTrailing(std::optional<QString> trailing)
{
    if (trailing == m_trailing)
        return;
    m_trailing = std::move(trailing);
    refreshAccessibleName();
    layoutParts();
    update();
}

void CalendarSideCard::setHeaderAction(QWidget *action)
{
    // Passing the current widget again keeps it. A different one replaces it: the old control is
    // hidden at once because deleteLater leaves it alive until the event loop gets to it.
    if (m_headerAction && m_headerAction != action) {
        m_headerAction->hide();
        m_headerAction->deleteLater();
    }
    // Has to be read before the member is overwritten on the next line.
    const bool kept = m_headerAction == action;
    m_headerAction = action;
    if (action && !kept) {
        // setParent hides a widget, so the new control needs an explicit show.
        action->setParent(this);
        action->show();
    }
    layoutParts();
}

void CalendarSideCard::setBody(QWidget *body, bool empty)
{
    if (m_body && m_body != body) {
        m_body->hide();
        m_body->deleteLater();
    }
    const bool kept = m_body == body;
    m_body = body;
    // The flag is only recorded for isEmpty(); the body gets the same rectangle either way.
    m_empty = empty;
    if (body && !kept) {
        body->setParent(this);
        body->show();
    }
    layoutParts();
}

void CalendarSideCard::setFooter(QWidget *footer)
{
    if (m_footer && m_footer != footer) {
        m_footer->hide();
        m_footer->deleteLater();
    }
    const bool kept = m_footer == footer;
    m_footer = footer;
    if (footer && !kept) {
        footer->setParent(this);
        footer->show();
    }
    layoutParts();
}

double CalendarSideCard::trailingWidth() const
{
    if (!m_trailing)
        return 0;
    // Rounded up so that the rectangle painted at this width is not a fraction narrower than the
    // text.
    return std::ceil(QFontMetricsF(sideCardFont(font(), 11)).horizontalAdvance(*m_trailing));
}

void CalendarSideCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void CalendarSideCard::layoutParts()
{
    const QRectF inner = QRectF(rect()).adjusted(kPadding, kPadding, -kPadding, -kPadding);
    // A control taller than 22 stretches the header and pushes the body down: a 28-high one gives
    // a header of 28. paintEvent repeats this formula.
    const double headerHeight =
        std::max(kHeaderHeight, m_headerAction ? double(m_headerAction->sizeHint().height()) : kHeaderHeight);
    if (m_headerAction) {
        const QSize size = m_headerAction->sizeHint();
        m_headerAction->setGeometry(int(inner.right() - size.width()),
                                    int(inner.top() + (headerHeight - size.height()) / 2), size.width(), size.height());
    }
    // The body gets what the header and footer leave. In a card 200 high with no control and a
    // footer of 30, the inner area runs from 14 to 186, the footer starts at 156, and the body
    // spans 42 to 148, which is 106 high.
    double bottom = inner.bottom();
    if (m_footer) {
        const int footerHeight = m_footer->sizeHint().height();
        m_footer->setGeometry(int(inner.left()), int(bottom - footerHeight), int(inner.width()), footerHeight);
        bottom -= footerHeight + 8;
    }
    const double bodyTop = inner.top() + headerHeight + kHeaderSpacing;
    // In a card too short for its parts the body shrinks to height 0 instead of getting a negative
    // one.
    if (m_body)
        m_body->setGeometry(int(inner.left()), int(bodyTop), int(inner.width()), std::max(0, int(bottom - bodyTop)));
}

void CalendarSideCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::card, 15).paint(painter, QRectF(rect()), palette);

    const QRectF inner = QRectF(rect()).adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const double headerHeight =
        std::max(kHeaderHeight, m_headerAction ? double(m_headerAction->sizeHint().height()) : kHeaderHeight);
    const QRectF header(inner.left(), inner.top(), inner.width(), headerHeight);
    WorkbenchSymbol::paint(painter, QRectF(header.left(), header.center().y() - 8, 16, 16), m_symbol, palette.accent());
    // `right` moves left past each part drawn at the trailing end, with a gap of 7, and what
    // remains is the title's.
    double right = header.right();
    if (m_headerAction)
        right -= m_headerAction->sizeHint().width() + 7;
    if (m_trailing) {
        const double width = trailingWidth();
        painter.setFont(sideCardFont(font(), 11));
        painter.setPen(palette.secondaryText());
        painter.drawText(QRectF(right - width, header.top(), width, header.height()), Qt::AlignRight | Qt::AlignVCenter,
                         *m_trailing);
        right -= width + 7;
    }
    const QFont titleFont = sideCardFont(font(), 13, QFont::Medium);
    // The 23 is the symbol's 16 plus a gap of 7. With an inner width of 200, no control and a
    // trailing text 40 wide, `right` lies 153 from the left edge, so the title gets 130 and is
    // elided beyond that.
    const QRectF titleRect(header.left() + 16 + 7, header.top(), std::max(0.0, right - header.left() - 23),
                           header.height());
    painter.setFont(titleFont);
    painter.setPen(palette.ink());
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(titleFont).elidedText(m_title, Qt::ElideRight, titleRect.width()));
}

} // namespace QuorvelDarireri
