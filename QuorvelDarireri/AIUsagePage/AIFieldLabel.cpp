#include "QuorvelDarireri/AIUsagePage/AIFieldLabel.h"

#include "QuorvelDarireri/DesignKit/WBText.h"

#include <QLineEdit>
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
    // A text field is named by the title over it, as a screen reader says it and a person calls it; what it shows
    // while empty is a hint (a default figure such as "75" would otherwise stand for its name whatever it holds).
    // Other content keeps the names of its own controls, described by the title.
    if (auto *text = qobject_cast<QLineEdit *>(field)) {
        text->setAccessibleName(title);
        text->setAccessibleDescription(text->placeholderText());
    } else if (field->accessibleDescription().isEmpty()) {
        field->setAccessibleDescription(title);
    }
}

} // namespace QuorvelDarireri
