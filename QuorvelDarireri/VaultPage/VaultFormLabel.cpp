#include "QuorvelDarireri/VaultPage/VaultFormLabel.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFonts.h"

#include <QEvent>
#include <QTextLayout>

namespace QuorvelDarireri {

VaultFormLabel::VaultFormLabel(const QString &text, Role role, double size, QWidget *parent)
    : QLabel(text, parent), m_role(role)
{
    setFont(WorkbenchFonts::pixelFont(size));
    setTextFormat(Qt::PlainText);
    applyColor();
}

void VaultFormLabel::setRole(Role role)
{
    m_role = role;
    applyColor();
}

QColor VaultFormLabel::roleColor() const
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    switch (m_role) {
    case Role::text:
        return palette.text();
    case Role::secondaryText:
        return palette.secondaryText();
    case Role::danger:
        return palette.danger();
    case Role::warning:
        return palette.warning();
    case Role::ink:
        return palette.ink();
    case Role::success:
        return palette.success();
    }
    return palette.text();
}

void VaultFormLabel::setLineSpacedText(const QString &text, int spacing)
{
    // The extra distance goes below each line, as the kit's spaced texts do.
    setTextFormat(Qt::RichText);
    setText(QStringLiteral("<div style=\"-qt-line-height-type:line-distance; line-height:%1px;\">%2</div>")
                .arg(spacing)
                .arg(text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
    setAccessibleName(text);
}

void VaultFormLabel::setElidedLine(const QString &text)
{
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (m_elidedLine == line)
        return;
    m_elidedLine = line;
    setAccessibleName(text);
    elide();
    updateGeometry();
}

void VaultFormLabel::elide()
{
    if (m_elidedLine)
        setText(fontMetrics().elidedText(*m_elidedLine, Qt::ElideRight, std::max(0, contentsRect().width())));
}

void VaultFormLabel::setLineLimitedText(const QString &text, int lines)
{
    m_limited = LimitedText{text, std::max(1, lines)};
    setWordWrap(true);
    setAccessibleName(text);
    limitLines();
}

void VaultFormLabel::limitLines()
{
    if (!m_limited)
        return;
    const int width = contentsRect().width();
    if (width <= 0) {
        setText(m_limited->text);
        setToolTip(QString());
        return;
    }
    // Lay the text out as the label wraps it; the lines past the limit are folded into the last one, elided.
    QTextLayout layout(m_limited->text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList shown;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (shown.size() + 1 == m_limited->lines) {
            const QString rest = m_limited->text.mid(line.textStart()).simplified();
            shown.append(fontMetrics().elidedText(rest, Qt::ElideRight, width));
            break;
        }
        shown.append(m_limited->text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    const QString limited = shown.join(QLatin1Char('\n'));
    if (limited != text())
        setText(limited);
    // Where the name is cut, the pointer can still read it whole.
    setToolTip(limited.endsWith(QChar(0x2026)) ? m_limited->text : QString());
}

QSize VaultFormLabel::sizeHint() const
{
    if (!m_elidedLine)
        return QLabel::sizeHint();
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(*m_elidedLine) + margins.left() + margins.right() + 1,
            fontMetrics().height() + margins.top() + margins.bottom()};
}

QSize VaultFormLabel::minimumSizeHint() const
{
    if (!m_elidedLine)
        return QLabel::minimumSizeHint();
    return {0, sizeHint().height()};
}

bool VaultFormLabel::event(QEvent *event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange) {
        elide();
        limitLines();
    }
    // A label made inside a parentless part (a card the page makes again once it knows its window) is moved into
    // the window with that part, which tells the part alone: it looks again whenever it is shown.
    if (event->type() == WorkbenchEnvironment::changeEventType() || event->type() == QEvent::ParentChange ||
        event->type() == QEvent::Show)
        applyColor();
    return QLabel::event(event);
}

void VaultFormLabel::applyColor()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, roleColor());
    setPalette(palette);
}

} // namespace QuorvelDarireri
