#pragma once

#include <QWidget>

namespace QuorvelDarireri {

class UsageConnectionManagerView;
class WBButton;
class WBSelect;
class WBText;

/// The section of a Codex or Claude subscription in the sheet's form: the connect row with its status, the
/// terminal switch notice, the introduction, Claude's "高级连接方式" (the separate member login) and the optional
/// "会员显示设置" with the declared plan. Both disclosures are this section's own view state.
class UsageConnectionSubscriptionSection final : public QWidget
{
    Q_OBJECT

public:
    explicit UsageConnectionSubscriptionSection(UsageConnectionManagerView &sheet, QWidget *parent = nullptr);

    bool showingOptions() const { return m_showingOptions; }
    bool showingClaudeAdvanced() const { return m_showingClaudeAdvanced; }
    void synchronize();

private:
    /// A disclosure line (a chevron and the label at 11 points, pointing down while open) that flips `shown`.
    WBButton *disclosure(const QString &title, const QString &identifier,
                         bool UsageConnectionSubscriptionSection::*shown);

    UsageConnectionManagerView &m_sheet;
    bool m_showingOptions = false;
    bool m_showingClaudeAdvanced = false;

    WBText *m_title = nullptr;
    WBText *m_status = nullptr;
    WBButton *m_connect = nullptr;
    QWidget *m_terminalNotice = nullptr;
    WBText *m_intro = nullptr;
    WBButton *m_claudeAdvancedToggle = nullptr;
    QWidget *m_claudeAdvanced = nullptr;
    WBText *m_memberTitle = nullptr;
    WBText *m_memberDetail = nullptr;
    WBButton *m_member = nullptr;
    WBText *m_planLine = nullptr;
    WBButton *m_optionsToggle = nullptr;
    QWidget *m_options = nullptr;
    WBSelect *m_plan = nullptr;
};

} // namespace QuorvelDarireri
