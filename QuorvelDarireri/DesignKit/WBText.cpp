#include "QuorvelDarireri/DesignKit/WBText.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchKeptLine.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <cmath>

namespace QuorvelDarireri {

WBText::WBText(const QString &text, int pixelSize, Role role, bool wraps, QWidget *parent)
    : QLabel(text, parent), m_role(role), m_fitsWrappedHeight(wraps)
{
    QFont font = this->font();
    font.setPixelSize(pixelSize);
    setFont(font);
    setTextFormat(Qt::PlainText);
    setWordWrap(wraps);
    setAccessibleName(text);
    if (wraps) {
        // A new policy drops the height-for-width flag QLabel gives wrapped text; without it a layout sizes the
        // text by its size hint, measured at a width QLabel picks itself, and centres the lines in the extra height.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    applyColour();
}

WBText::~WBText() = default;

void WBText::setRole(Role role)
{
    if (m_role == role)
        return;
    m_role = role;
    applyColour();
}

void WBText::setMedium(bool medium)
{
    QFont font = this->font();
    font.setWeight(medium ? QFont::Medium : QFont::Normal);
    setFont(font);
}

void WBText::setSelectable(bool selectable)
{
    setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                       : Qt::NoTextInteraction);
}

void WBText::setContent(const QString &text)
{
    if (this->text() == text)
        return;
    setText(text);
    setAccessibleName(text);
    fitWrappedHeight();
}

void WBText::setLineSpacing(qreal points)
{
    if (m_lineSpacing == points)
        return;
    m_lineSpacing = points;
    m_layout.reset();
    updateGeometry();
    fitWrappedHeight();
    update();
}

int WBText::spacedHeight(int lineWidth) const
{
    QString shown = text();
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(shown, QFont(font(), this));
    const qreal leading = QFontMetricsF(font()).leading() + m_lineSpacing;
    qreal height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth >= 0 ? lineWidth : 0x01000000);
        height = std::ceil(height + leading);
        height += line.ascent() + line.descent();
    }
    layout.endLayout();
    const QMargins contents = contentsMargins();
    return int(std::ceil(std::max<qreal>(height, 0))) + 2 * margin() + contents.top() + contents.bottom();
}

int WBText::heightForWidth(int width) const
{
    if (m_lineSpacing <= 0 || !wordWrap())
        return QLabel::heightForWidth(width);
    const QMargins contents = contentsMargins();
    return spacedHeight(width - 2 * margin() - contents.left() - contents.right());
}

QSize WBText::sizeHint() const
{
    QSize hint = QLabel::sizeHint();
    if (m_lineSpacing > 0)
        hint.setHeight(std::max(hint.height(), wordWrap() ? heightForWidth(hint.width()) : spacedHeight(-1)));
    return hint;
}

void WBText::fitWrappedHeight()
{
    // A wrapping text asks for the height its lines need at its width. The label's own height for a width is never
    // below the minimum set here, so it is measured afresh: a shorter text or a wider label needs fewer lines, and
    // the height the old ones needed would stay as blank room beneath it.
    if (!m_fitsWrappedHeight || !wordWrap())
        return;
    const QMargins contents = contentsMargins();
    const int extra = 2 * margin();
    const int flags =
        (int(QStyle::visualAlignment(layoutDirection(), alignment())) & ~int(Qt::AlignVCenter | Qt::AlignHCenter)) |
        int(Qt::TextWordWrap);
    const int lineWidth = width() - extra - contents.left() - contents.right();
    const int needed = m_lineSpacing > 0 ? spacedHeight(lineWidth)
                                         : fontMetrics().boundingRect(0, 0, lineWidth, 2000, flags, text()).height() +
                                               extra + contents.top() + contents.bottom();
    if (needed > 0 && needed != minimumHeight())
        setMinimumHeight(needed);
}

void WBText::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // A wrapping text laid out at another width than it is finally given would be clipped: it asks for the height
    // its real width needs.
    fitWrappedHeight();
}

void WBText::changeEvent(QEvent *event)
{
    // A font added to or taken from the system changes what the same font resolves to.
    if (event->type() == QEvent::ApplicationFontChange)
        m_layout.reset();
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange ||
        event->type() == QEvent::ContentsRectChange)
        fitWrappedHeight();
}

bool WBText::paintsKeptLayout() const
{
    const QString &shown = text();
    if (shown.isEmpty() || !isEnabled() || frameShape() != QFrame::NoFrame || indent() > 0 || buddy() != nullptr)
        return false;
    if (textFormat() != Qt::PlainText && (textFormat() != Qt::AutoText || Qt::mightBeRichText(shown)))
        return false;
    if (textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard))
        return false;
    if ((alignment() & Qt::AlignJustify) || shown.isRightToLeft())
        return false;
    const QFont &own = font();
    if (own.underline() || own.overline() || own.strikeOut())
        return false;
    // Tabs stop at the label's own distances, and U+009C separates variants of different lengths.
    if (shown.contains(QLatin1Char('\t')) || shown.contains(QChar(0x9c)))
        return false;
    // A style sheet may give the text another palette.
    return !style()->inherits("QStyleSheetStyle");
}

const QTextLayout &WBText::keptLayout(const LayoutKey &key)
{
    if (m_layout && key == m_layoutKey)
        return *m_layout;
    ++m_layoutCount;
    // Lines broken and placed as a label breaks and places them (on whole points, a leading apart, and no more of
    // them than reach the bottom of the area), so the kept lines draw the very glyphs the label would.
    QString shown = key.text;
    for (QChar &character : shown) {
        if (character == QLatin1Char('\r'))
            character = QLatin1Char(' ');
        else if (character == QLatin1Char('\n'))
            character = QChar::LineSeparator;
    }
    m_layout = std::make_unique<QTextLayout>(shown, key.font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    m_layout->setTextOption(option);
    m_layout->setCacheEnabled(true);
    const qreal lineWidth = (key.flags & Qt::TextWordWrap) ? std::max<qreal>(0, key.area.width()) : 0x01000000;
    const qreal leading = QFontMetricsF(key.font).leading() + key.lineSpacing;
    qreal height = -leading;
    qreal width = 0;
    m_layout->beginLayout();
    for (;;) {
        QTextLine line = m_layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        width = std::max(width, line.naturalTextWidth());
        if (height >= key.area.height())
            break;
    }
    m_layout->endLayout();
    m_layoutHeight = height;
    m_layoutWidth = width;
    m_layoutKey = key;
    return *m_layout;
}

void WBText::paintEvent(QPaintEvent *event)
{
    if (!paintsKeptLayout()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const int flags =
        int(QStyle::visualAlignment(Qt::LeftToRight, alignment())) | (wordWrap() ? int(Qt::TextWordWrap) : 0);
    const QTextLayout &layout =
        keptLayout({text(), QFont(font(), this), logicalDpiY(), area.size(), flags, m_lineSpacing});

    const QRectF r(area);
    const QPointF offset = WorkbenchKeptLine::alignedOffset(r.size(), QSizeF(m_layoutWidth, m_layoutHeight), flags);
    const qreal top = offset.y();
    const qreal left = offset.x();
    painter.setPen(QPen(palette().brush(foregroundRole()), painter.pen().widthF()));
    if (!r.contains(QRectF(r.x() + left, r.y() + top, m_layoutWidth, m_layoutHeight)))
        painter.setClipRect(r, Qt::IntersectClip);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        qreal lineLeft = 0;
        if (flags & Qt::AlignRight)
            lineLeft = r.width() - line.horizontalAdvance();
        else if (flags & Qt::AlignHCenter)
            lineLeft = (r.width() - line.horizontalAdvance()) / 2;
        line.draw(&painter, QPointF(r.x() + lineLeft, r.y() + top));
    }
}

bool WBText::event(QEvent *event)
{
    // A text made in a tree of its own and adopted beneath a root hears neither of the first two when it is not
    // the adopted widget itself; it is shown beneath its root, and reads the root's look then.
    if (event->type() == WorkbenchEnvironment::changeEventType() || event->type() == QEvent::ParentChange ||
        event->type() == QEvent::Show)
        applyColour();
    return QLabel::event(event);
}

void WBText::applyColour()
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QColor colour;
    switch (m_role) {
    case Role::ink:
        colour = palette.ink();
        break;
    case Role::text:
        colour = palette.text();
        break;
    case Role::secondary:
        colour = palette.secondaryText();
        break;
    case Role::danger:
        colour = palette.danger();
        break;
    case Role::warning:
        colour = palette.warning();
        break;
    case Role::accent:
        colour = palette.accent();
        break;
    case Role::success:
        colour = palette.success();
        break;
    }
    QPalette own = this->palette();
    own.setColor(QPalette::WindowText, colour);
    own.setColor(QPalette::Text, colour);
    setPalette(own);
}

} // namespace QuorvelDarireri
