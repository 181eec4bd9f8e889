#include "QuorvelDarireri/VaultPage/VaultFormLabel.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFonts.h"

#include <QEvent>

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
    if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)
        elide();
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
