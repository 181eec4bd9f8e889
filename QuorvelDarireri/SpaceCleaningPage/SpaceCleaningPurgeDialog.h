#pragma once

#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningDialogParts.h"

#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

namespace QuorvelDarireri {

class SpaceCleaningConfirmationList;
class SpaceCleaningWrappedCheck;
class WBButton;
class WBText;

/// The permanent-delete sub-page's content: what is deleted and how much it took, the list of those items, the
/// acknowledgement and "取消" and "永久删除本次项目", which stays disabled until there is something to delete and the
/// box is ticked. The tick is the model's: `acknowledged` reads it, `setAcknowledged` writes it.
class SpaceCleaningPurgeDialog final : public QWidget
{
    Q_OBJECT

public:
    SpaceCleaningPurgeDialog(std::vector<SpaceCleaningConfirmationItem> items, std::uint64_t totalBytes,
                             std::function<void()> dismiss, std::function<void()> purge,
                             std::function<bool()> acknowledged, std::function<void(bool)> setAcknowledged,
                             QWidget *parent = nullptr);

    /// Reads the tick again and enables the delete button by it.
    void synchronize();

    const std::vector<SpaceCleaningConfirmationItem> &items() const;
    WBText *description() const { return m_description; }
    SpaceCleaningConfirmationList *list() const { return m_list; }
    SpaceCleaningWrappedCheck *acknowledgement() const { return m_acknowledgement; }
    WBButton *cancelButton() const { return m_cancel; }
    WBButton *confirmButton() const { return m_confirm; }

private:
    std::function<void()> m_purge;
    std::function<bool()> m_acknowledged;
    std::function<void(bool)> m_setAcknowledged;
    WBText *m_description = nullptr;
    SpaceCleaningConfirmationList *m_list = nullptr;
    SpaceCleaningWrappedCheck *m_acknowledgement = nullptr;
    WBButton *m_cancel = nullptr;
    WBButton *m_confirm = nullptr;
};

} // namespace QuorvelDarireri
