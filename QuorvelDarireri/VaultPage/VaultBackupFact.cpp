/*
 * Lays out one title and value row from two strings; a caller whose value changes later rewrites
 * it through the value label.
 */
#include "QuorvelDarireri/VaultPage/VaultBackupFact.h"

#include "QuorvelDarireri/VaultPage/VaultFormLabel.h"

#include <QHBoxLayout>

namespace QuorvelDarireri {

VaultBackupFact::VaultBackupFact(const QString &title, const QString &value, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_title = new VaultFormLabel(title, VaultFormLabel::Role::secondaryText, 11, this);
    m_value = new VaultFormLabel(value, VaultFormLabel::Role::ink, 11, this);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_value->setWordWrap(true);
    row->addWidget(m_title, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, which keeps the title at the left edge and the value at
    // the right.
    row->addStretch(1);
    row->addWidget(m_value, 0, Qt::AlignVCenter);
    setMinimumHeight(16);
}

} // namespace QuorvelDarireri
