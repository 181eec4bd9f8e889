/*
 * Measures and paints one string in a fixed pixel size and a palette colour. Measuring and
 * painting share textFont, so the sizes given to the layout belong to the font that is drawn. The
 * colour is looked up on each paint, which is why a new role needs a repaint only, while a new
 * text also needs new geometry.
 */
#include "QuorvelDarireri/CalendarPage/CalendarPageLabel.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace QuorvelDarireri {

CalendarPageLabel::CalendarPageLabel(const QString &text, int pixelSize, Role role, Qt::Alignment alignment, bool wraps,
                                     QWidget *parent)
    : QWidget(parent), m_text(text), m_pixelSize(pixelSize), m_role(role), m_alignment(alignment), m_wraps(wraps)
{
    // Clicks go to whatever lies beneath the label.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Taken from the same flag that hasHeightForWidth returns, so policy and override agree.
    policy.setHeightForWidth(wraps);
    setSizePolicy(policy);
}

void CalendarPageLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void CalendarPageLabel::setRole(Role role)
{
    m_role = role;
    update();
}

QFont CalendarPageLabel::textFont() const
{
    QFont font = this->font();
    font.setPixelSize(m_pixelSize);
    return font;
}

QSize CalendarPageLabel::sizeHint() const
{
    const QFontMetricsF metrics(textFont());
    // Rounded up plus one spare pixel: an advance of 41.2 gives 43, so rounding does not elide a
    // text that has its full hint. The height is that of one line, even for a wrapping label.
    return {int(std::ceil(metrics.horizontalAdvance(m_text))) + 1, int(std::ceil(metrics.height()))};
}

QSize CalendarPageLabel::minimumSizeHint() const
{
    // A line that does not wrap is cut at its end when it has less room than its text: it may be given less than its
    // text's width, so a long name never pushes the controls beside it out of view.
    return QSize(0, sizeHint().height());
}

int CalendarPageLabel::heightForWidth(int width) const
{
    const QFontMetricsF metrics(textFont());
    // The tall rectangle leaves room for many lines, and the lower bound of 1 keeps a zero or
    // negative width measurable.
    return int(std::ceil(
        metrics.boundingRect(QRectF(0, 0, std::max(1, width), 10000), int(m_alignment) | Qt::TextWordWrap, m_text)
            .height()));
}

void CalendarPageLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QColor color;
    switch (m_role) {
    case Role::ink:
        color = palette.ink();
        break;
    case Role::text:
        color = palette.text();
        break;
    case Role::secondaryText:
        color = palette.secondaryText();
        break;
    case Role::warning:
        color = palette.warning();
        break;
    case Role::accent:
        color = palette.accent();
        break;
    }
    painter.setPen(color);
    const QFont font = textFont();
    painter.setFont(font);
    if (m_wraps) {
        painter.drawText(QRectF(rect()), int(m_alignment) | Qt::TextWordWrap, m_text);
    } else {
        // Elided against the current width on each paint, so the full text returns when the label
        // grows.
        painter.drawText(QRectF(rect()), int(m_alignment),
                         QFontMetricsF(font).elidedText(m_text, Qt::ElideRight, width()));
    }
}

} // namespace QuorvelDarireri
