#pragma once

#include <QString>
#include <QWidget>
#include <optional>

namespace QuorvelDarireri {

class VaultFormLabel;

/// The busy and error lines of a private-space dialog, in this order: while busy, a small spinning indicator and
/// "正在安全处理…"; while the model has a message, that message in the danger colour. Both can show; with neither
/// the rows keep the room of one of them, so the dialog stands still as they come and go. It never changes the model:
/// the owner hands in the model's state on every change.
class VaultSheetError final : public QWidget
{
    Q_OBJECT

public:
    explicit VaultSheetError(QWidget *parent = nullptr);

    void setState(bool busy, const std::optional<QString> &errorMessage);

    QWidget *busyRow() const { return m_busyRow; }
    VaultFormLabel *errorLabel() const { return m_error; }

private:
    QWidget *m_busyRow = nullptr;
    VaultFormLabel *m_error = nullptr;
    /// What shows now, so that only a line that comes up is brought into view, not one the owner hands in again.
    bool m_shownBusy = false;
    std::optional<QString> m_shownMessage;
};

} // namespace QuorvelDarireri
