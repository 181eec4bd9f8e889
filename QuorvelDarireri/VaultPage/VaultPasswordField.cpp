/*
 * Stacks a title over a masked line edit and passes the edit's text and change signal through, so
 * owners need not touch the inner field.
 */
#include "QuorvelDarireri/VaultPage/VaultPasswordField.h"

#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/VaultPage/VaultFormLabel.h"

#include <QVBoxLayout>

namespace QuorvelDarireri {

VaultPasswordField::VaultPasswordField(const QString &title, const QString &placeholder, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_title = new VaultFormLabel(title, VaultFormLabel::Role::text, 12, this);
    m_field = new WBTextField(this);
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setPlaceholderText(placeholder);
    // The title is a separate label, so the field needs the name itself for screen readers.
    m_field->setAccessibleName(title);
    column->addWidget(m_title);
    column->addWidget(m_field);
    // Also fires when setText changes the text, so clearing from code updates the owner's state
    // too.
    connect(m_field, &QLineEdit::textChanged, this, &VaultPasswordField::textChanged);
}

QString VaultPasswordField::text() const
{
    return m_field->text();
}

void VaultPasswordField::setText(const QString &text)
{
    m_field->setText(text);
}

} // namespace QuorvelDarireri
