#pragma once

#include <QWidget>

namespace QuorvelDarireri {

class VaultFormLabel;

/// A title and value row of the backup dialogs: the title in the secondary text colour on the left, the value
/// right-aligned (wrapping) on the right, 12 points apart, 11-point text, at least 16 high.
class VaultBackupFact final : public QWidget
{
    Q_OBJECT

public:
    VaultBackupFact(const QString &title, const QString &value, QWidget *parent = nullptr);

    VaultFormLabel *titleLabel() const { return m_title; }
    VaultFormLabel *valueLabel() const { return m_value; }

private:
    VaultFormLabel *m_title = nullptr;
    VaultFormLabel *m_value = nullptr;
};

} // namespace QuorvelDarireri
