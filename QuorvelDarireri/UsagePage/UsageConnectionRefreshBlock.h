#pragma once

#include <QWidget>

namespace QuorvelDarireri {

class UsageConnectionManagerView;
class WBCheckbox;
class WBSelect;
class WBText;
class WBTextField;

/// The refresh block of the sheet's form: "刷新频率" (or the fixed description of a service that refreshes on its
/// own), "在列表中显示", and for a smart or custom traffic refresh the three numbers with their note.
class UsageConnectionRefreshBlock final : public QWidget
{
    Q_OBJECT

public:
    explicit UsageConnectionRefreshBlock(UsageConnectionManagerView &sheet, QWidget *parent = nullptr);

    void synchronize();

private:
    UsageConnectionManagerView &m_sheet;
    WBSelect *m_frequency = nullptr;
    WBText *m_description = nullptr;
    WBCheckbox *m_visible = nullptr;
    QWidget *m_numbers = nullptr;
    WBTextField *m_threshold = nullptr;
    WBTextField *m_minimum = nullptr;
    WBTextField *m_maximum = nullptr;
};

} // namespace QuorvelDarireri
