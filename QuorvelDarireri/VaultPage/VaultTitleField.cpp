#include "QuorvelDarireri/VaultPage/VaultTitleField.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchControlEdge.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFonts.h"

#include <QInputMethodEvent>
#include <QPainter>

namespace QuorvelDarireri {

VaultTitleField::VaultTitleField(const QString &title, QWidget *parent) : QLineEdit(title, parent)
{
    setObjectName(QStringLiteral("qz.vault.editor.title"));
    setAccessibleName(QStringLiteral("标题"));
    setPlaceholderText(QStringLiteral("未命名文本"));
    setFrame(false);
    setFont(WorkbenchFonts::pixelFont(17, QFont::Medium));
    setTextMargins(0, 0, 0, 0);
    setInputMethodHints(Qt::ImhSensitiveData);
    setFixedHeight(32);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QLineEdit::textEdited, this, &VaultTitleField::titleEdited);
    applyColors();
}

void VaultTitleField::setTitle(const QString &title)
{
    if (title == text() || m_composing)
        return;
    setText(title);
    // A text just chosen shows the beginning of a long title; while typing, the caret stays where the edit went.
    if (!hasFocus())
        setCursorPosition(0);
}

void VaultTitleField::setBusy(bool busy)
{
    // Read-only rather than disabled: the text stays selectable and keeps the focus, and nothing typed meanwhile
    // is shown as if it were kept.
    setReadOnly(busy);
}

QSize VaultTitleField::sizeHint() const
{
    return {QLineEdit::sizeHint().width(), 32};
}

QSize VaultTitleField::minimumSizeHint() const
{
    return {0, 32};
}

void VaultTitleField::inputMethodEvent(QInputMethodEvent *event)
{
    // A read-only line edit still takes a composition handed to it.
    if (isReadOnly()) {
        m_composing = false;
        event->ignore();
        return;
    }
    m_composing = !event->preeditString().isEmpty();
    QLineEdit::inputMethodEvent(event);
}

bool VaultTitleField::event(QEvent *event)
{
    if (event->type() == WorkbenchEnvironment::changeEventType())
        applyColors();
    return QLineEdit::event(event);
}

void VaultTitleField::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    // Without a bezel the field is told from a heading by the rule at its foot, 3:1 from the page.
    QPainter painter(this);
    painter.fillRect(QRectF(0, height() - 1, width(), 1),
                     WorkbenchControlEdge::colour(WorkbenchEnvironment::paletteOf(this)));
}

void VaultTitleField::applyColors()
{
    const ThemePalette look = WorkbenchEnvironment::paletteOf(this);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, look.ink());
    QColor placeholder = look.secondaryText();
    palette.setColor(QPalette::PlaceholderText, placeholder);
    setPalette(palette);
}

} // namespace QuorvelDarireri
