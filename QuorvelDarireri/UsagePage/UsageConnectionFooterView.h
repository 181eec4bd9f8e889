#pragma once

#include <QWidget>

namespace QuorvelDarireri {

class UsageConnectionManagerView;
class WBButton;
class WBActivityIndicator;
class WBText;

/// The footer of the sheet "配置用量" (`qz.usage.manager.footer`): the progress glyph while the manager works,
/// the status words, "取消连接" while a Claude login waits, "取消" and the save with the manager's title. It stays
/// usable while the manager is busy, so a waiting login can be cancelled.
class UsageConnectionFooterView final : public QWidget
{
    Q_OBJECT

public:
    explicit UsageConnectionFooterView(UsageConnectionManagerView &sheet, QWidget *parent = nullptr);

    void synchronize();
    /// The save button: the sheet's default action, which Return presses.
    WBButton *saveButton() const { return m_save; }

private:
    UsageConnectionManagerView &m_sheet;
    WBActivityIndicator *m_progress = nullptr;
    WBText *m_status = nullptr;
    WBButton *m_cancelLogin = nullptr;
    WBButton *m_cancel = nullptr;
    WBButton *m_save = nullptr;
};

} // namespace QuorvelDarireri
