#pragma once

#include <QWidget>
#include <string>
#include <vector>

class QVBoxLayout;

namespace QuorvelDarireri {

class UsageConnectionManagerView;
class WBButton;
class WBSelect;
class WBText;

/// The connections of the sheet "配置用量": in the wide layout the column "我的连接" with its count, one row per
/// connection (icon, name over detail, the status glyph) and "新增连接"; narrower, the compact picker row
/// "选择已有连接" with "新增". Choosing selects through the manager; everything waits while it is busy.
class UsageConnectionListView final : public QWidget
{
    Q_OBJECT

public:
    explicit UsageConnectionListView(UsageConnectionManagerView &sheet, QWidget *parent = nullptr);

    /// The column in the wide layout, the picker row otherwise.
    void setWide(bool wide);
    void synchronize();

private:
    void rebuildRows();

    UsageConnectionManagerView &m_sheet;
    QWidget *m_listColumn = nullptr;
    WBText *m_count = nullptr;
    QVBoxLayout *m_rows = nullptr;
    std::vector<std::string> m_rowKeys;
    WBButton *m_listNew = nullptr;
    QWidget *m_pickerRow = nullptr;
    WBSelect *m_picker = nullptr;
};

} // namespace QuorvelDarireri
