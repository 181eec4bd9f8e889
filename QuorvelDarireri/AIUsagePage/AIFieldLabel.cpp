#include "QuorvelDarireri/AIUsagePage/AIFieldLabel.h"

#include "QuorvelDarireri/DesignKit/WBText.h"

#include <QVBoxLayout>

namespace QuorvelDarireri {

AIFieldLabel::AIFieldLabel(const QString &title, QWidget *field, QWidget *parent) : QWidget(parent), m_field(field)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_title = new WBText(title, 12, WBText::Role::text, false);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setBuddy(field);
    column->addWidget(m_title, 0, Qt::AlignLeft);
    column->addWidget(field);
    if (field->accessibleDescription().isEmpty())
        field->setAccessibleDescription(title);
}

} // namespace QuorvelDarireri
