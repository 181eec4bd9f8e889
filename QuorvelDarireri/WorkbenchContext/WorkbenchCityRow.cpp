/*
 * Shows one city as a button: a symbol, a title over a subtitle, a trailing text and a checkmark
 * when selected. The owner supplies everything shown through setContent(); the row itself keeps
 * only the hover flag. Height and painting both take the subtitle's place from subtitleRect(), so
 * the room reserved and the text drawn agree. Sizes follow the environment's scale, so a change
 * there calls for a new layout as well as a repaint. The up and down keys move the focus between
 * sibling rows without choosing one.
 */
#include "QuorvelDarireri/WorkbenchContext/WorkbenchCityRow.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyleLabel.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

namespace {

// Lengths at scale 1. The measuring and painting code multiplies them by scale(), except for the
// natural and minimum widths, which are used as they stand.
constexpr double kCityRowSymbolFrame = 28;
constexpr double kCityRowSpacing = 10;
constexpr double kCityRowMinimumHeight = 42;
constexpr double kCityRowTextGap = 3;
constexpr double kCityRowMinimumSpacer = 6;
constexpr double kCityRowCheckmark = 12;
constexpr int kCityRowNaturalWidth = 200;
constexpr int kCityRowMinimumWidth = 120;

} // namespace

WorkbenchCityRow::WorkbenchCityRow(Content content, QWidget *parent)
    : ClickableButton(parent), m_content(std::move(content))
{
    // A click chooses the city with the keyboard on its row, as Tab reaches it.
    setFocusPolicy(Qt::StrongFocus);
    // The row takes the width it is given, while its height stays at what sizeHint() works out.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover, true);
    // The draft's choice is the row's selected state for a screen reader, as its fill and checkmark show it.
    WorkbenchAccessibleChoice::mark(this, WorkbenchAccessibleChoice::Kind::currentButton, m_content.selected);
}

void WorkbenchCityRow::setContent(const Content &content)
{
    // Equal content ends here, so an owner may pass it on every update without causing a layout or
    // a repaint.
    if (content == m_content)
        return;
    m_content = content;
    WorkbenchAccessibleChoice::setChosen(this, content.selected);
    // A longer subtitle or another padding can change the height, so a repaint alone would not do.
    updateGeometry();
    update();
}

double WorkbenchCityRow::scale() const
{
    return WorkbenchEnvironment::of(this).scale;
}

// Gives the subtitle's left edge, width and height for a row this wide. The top is 0 and has no
// meaning yet; paintEvent() moves it below the title.
QRectF WorkbenchCityRow::subtitleRect(double width) const
{
    const double s = scale();
    const QFont subtitleFont = WBButtonStyleLabel::font(font(), 10 * s, QFont::Normal);
    const QFontMetricsF trailingMetrics(WBButtonStyleLabel::font(font(), 11 * s, QFont::Normal));
    // The checkmark and its gap take another 22 at scale 1, so selecting a row narrows its
    // subtitle and can wrap it onto one more line.
    const double trailingWidth = trailingMetrics.horizontalAdvance(m_content.trailing) +
                                 (m_content.selected ? kCityRowSpacing * s + kCityRowCheckmark * s : 0);
    const double left = m_content.padding * s + kCityRowSymbolFrame * s + kCityRowSpacing * s;
    // At scale 1 with a padding of 12, the left edge is 12 + 28 + 10 = 50. A row 200 wide with a
    // trailing text of 40 and no checkmark leaves 200 - 50 - 12 - 40 - 6 = 92. The floor of 20
    // keeps the width positive in a very narrow row.
    const double available =
        std::max(20.0, width - left - m_content.padding * s - trailingWidth - kCityRowMinimumSpacer * s);
    const QFontMetricsF metrics(subtitleFont);
    // Without wrapping the height is one line whatever the text; paintEvent() elides what does not
    // fit.
    if (!m_content.subtitleWraps)
        return QRectF(left, 0, available, metrics.height());
    // The height of 10000 is only a bound large enough for the wrapped text; the result is the
    // height actually used.
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, available, 10000), Qt::TextWordWrap, m_content.subtitle);
    return QRectF(left, 0, available, bounds.height());
}

int WorkbenchCityRow::heightForWidth(int width) const
{
    const double s = scale();
    const QFontMetricsF titleMetrics(WBButtonStyleLabel::font(font(), 12 * s, QFont::Normal));
    const double textHeight = titleMetrics.height() + kCityRowTextGap * s + subtitleRect(width).height();
    const double content = std::max(kCityRowSymbolFrame * s, textHeight) + 2 * m_content.verticalPadding * s;
    // With texts 31 high and a vertical padding of 4, the content needs 39 at scale 1 and the
    // minimum of 42 wins. Rounding up keeps a fractional height from cutting the last line.
    return static_cast<int>(std::ceil(std::max(kCityRowMinimumHeight * s, content)));
}

QSize WorkbenchCityRow::sizeHint() const
{
    // A fixed natural width: a hint that followed the current width would only ever let the row grow.
    return QSize(kCityRowNaturalWidth, heightForWidth(width() > 0 ? width() : kCityRowNaturalWidth));
}

QSize WorkbenchCityRow::minimumSizeHint() const
{
    // Measured at no less than the minimum width: before the first layout a smaller width could
    // wrap the subtitle into far more lines than the row will ever show.
    return QSize(kCityRowMinimumWidth, heightForWidth(std::max(kCityRowMinimumWidth, width())));
}

bool WorkbenchCityRow::event(QEvent *event)
{
    // A new scale alters the height, so the layout has to ask again before the repaint can look
    // right.
    if (event->type() == WorkbenchEnvironment::changeEventType()) {
        updateGeometry();
        update();
    }
    return ClickableButton::event(event);
}

void WorkbenchCityRow::keyPressEvent(QKeyEvent *event)
{
    const bool down = event->key() == Qt::Key_Down;
    // All other keys keep the button's own handling, and so do the arrows in a row without a
    // parent, which has no siblings to move to.
    if ((!down && event->key() != Qt::Key_Up) || parentWidget() == nullptr) {
        ClickableButton::keyPressEvent(event);
        return;
    }
    // Accepted before the target is known, so an arrow at either end of the list stops here
    // instead of going on to the parent.
    event->accept();
    // The rows of one list share their parent; they stand in the order of their places.
    QList<WorkbenchCityRow *> rows;
    for (auto *row : parentWidget()->findChildren<WorkbenchCityRow *>(QString(), Qt::FindDirectChildrenOnly))
        if (row->isVisible() && row->isEnabled())
            rows.append(row);
    // Child order need not be the order on screen, so the rows are sorted by their vertical
    // position.
    std::sort(rows.begin(), rows.end(), [](const QWidget *a, const QWidget *b) { return a->y() < b->y(); });
    const qsizetype at = rows.indexOf(this) + (down ? 1 : -1);
    // No wrapping round: in a list of three, up from the first row gives -1 and down from the last
    // gives 3, and the focus stays where it is.
    if (at < 0 || at >= rows.size())
        return;
    // Only the focus moves; no click is sent, so the chosen city stays the same until the row is
    // pressed.
    rows[at]->setFocus(Qt::TabFocusReason);
    WorkbenchScrollView::revealInEnclosingSoon(rows[at], 0);
}

void WorkbenchCityRow::enterEvent(QEnterEvent *event)
{
    m_hovering = true;
    update();
    ClickableButton::enterEvent(event);
}

void WorkbenchCityRow::leaveEvent(QEvent *event)
{
    m_hovering = false;
    update();
    ClickableButton::leaveEvent(event);
}

void WorkbenchCityRow::paintEvent(QPaintEvent *)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const double s = scale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF bounds = QRectF(rect());

    QColor fill = Qt::transparent;
    // Being selected wins over the wash, so a row never shows both.
    if (m_content.selected)
        fill = palette.accentFill();
    else if (m_content.washWhenUnselected)
        fill = palette.accentWash();
    QPainterPath shape;
    shape.addRoundedRect(bounds, m_content.cornerRadius * s, m_content.cornerRadius * s);
    if (fill.alpha() > 0)
        painter.fillPath(shape, fill);
    // Laid over the fill, so a selected row still responds to the pointer. A press counts without
    // hovering too, as when it comes from the keyboard.
    if (m_hovering || isDown()) {
        QColor feedback = palette.accent();
        feedback.setAlphaF(isDown() ? 0.14 : 0.08);
        painter.fillPath(shape, feedback);
    }

    const double padding = m_content.padding * s;
    double x = padding;
    // The frame has a fixed size and the symbol is centred in it, so the texts of all rows with
    // the same padding and scale start at the same place whatever the symbol's size.
    const QRectF symbolFrame(x, (bounds.height() - kCityRowSymbolFrame * s) / 2, kCityRowSymbolFrame * s,
                             kCityRowSymbolFrame * s);
    const double symbolSize = m_content.symbolPointSize * s;
    WorkbenchSymbol::paint(painter,
                           QRectF(symbolFrame.center().x() - symbolSize / 2, symbolFrame.center().y() - symbolSize / 2,
                                  symbolSize, symbolSize),
                           m_content.symbol, palette.text());
    x += kCityRowSymbolFrame * s + kCityRowSpacing * s;

    // Trailing side first: the offset and the checkmark keep their width, the texts take what remains.
    double right = bounds.width() - padding;
    if (m_content.selected) {
        const double mark = kCityRowCheckmark * s;
        WorkbenchSymbol::paint(painter, QRectF(right - mark, (bounds.height() - mark) / 2, mark, mark),
                               QStringLiteral("checkmark"), palette.accent());
        // The same mark and gap that subtitleRect() subtracts for a selected row; changing one
        // without the other would let the texts overlap.
        right -= mark + kCityRowSpacing * s;
    }
    const QFont trailingFont = WBButtonStyleLabel::font(font(), 11 * s, QFont::Normal);
    const QFontMetricsF trailingMetrics(trailingFont);
    const double trailingWidth = trailingMetrics.horizontalAdvance(m_content.trailing);
    painter.setFont(trailingFont);
    painter.setPen(palette.text());
    painter.drawText(QRectF(right - trailingWidth, 0, trailingWidth, bounds.height()),
                     Qt::AlignVCenter | Qt::AlignRight, m_content.trailing);

    const QFont titleFont =
        WBButtonStyleLabel::font(font(), 12 * s, m_content.titleMedium ? QFont::Medium : QFont::Normal);
    const QFontMetricsF titleMetrics(titleFont);
    QRectF subtitle = subtitleRect(bounds.width());
    const double textHeight = titleMetrics.height() + kCityRowTextGap * s + subtitle.height();
    // Title, gap and subtitle are centred as one block, so a row raised to the minimum height has
    // equal space above and below them.
    const double top = (bounds.height() - textHeight) / 2;
    // The title shares the subtitle's width, which already leaves out the trailing side.
    const double textWidth = subtitle.width();
    painter.setFont(titleFont);
    painter.setPen(palette.text());
    painter.drawText(QRectF(x, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(m_content.title, Qt::ElideRight, textWidth));
    // Sets the top that subtitleRect() left at 0; the left edge, width and height stay.
    subtitle.moveTop(top + titleMetrics.height() + kCityRowTextGap * s);
    const QFont subtitleFont = WBButtonStyleLabel::font(font(), 10 * s, QFont::Normal);
    painter.setFont(subtitleFont);
    painter.setPen(palette.secondaryText());
    // Wrapped text starts at the top of the height measured for it; a single line is shortened
    // with an ellipsis instead.
    if (m_content.subtitleWraps) {
        painter.drawText(subtitle, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_content.subtitle);
    } else {
        painter.drawText(subtitle, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(subtitleFont).elidedText(m_content.subtitle, Qt::ElideRight, textWidth));
    }
}

} // namespace QuorvelDarireri
