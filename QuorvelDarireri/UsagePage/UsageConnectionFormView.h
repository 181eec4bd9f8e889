#pragma once

#include <QWidget>
#include <vector>

class QBoxLayout;

namespace QuorvelDarireri {

class UsageConnectionManagerView;
class UsageConnectionRefreshBlock;
class UsageConnectionServiceSection;
class UsageConnectionSubscriptionSection;
class UsageIconPicker;
class WBSelect;
class WBText;
class WBTextField;

/// The form column of the sheet "配置用量" (`qz.usage.manager.form`) over the manager's draft: the heading, the
/// name-and-icon and category cards, "连接服务", the paused line, the section of the chosen service (or the hint
/// to choose one), the refresh block, and the error and notice lines. The whole form waits while the manager works.
class UsageConnectionFormView final : public QWidget
{
    Q_OBJECT

public:
    explicit UsageConnectionFormView(UsageConnectionManagerView &sheet, QWidget *parent = nullptr);
    ~UsageConnectionFormView() override;

    /// The one key field; the sections that take a key hold it in turn.
    WBTextField *secretField() const { return m_secret; }
    UsageConnectionSubscriptionSection *subscription() const { return m_subscription; }
    /// Sets the cards side by side when both their minimum widths fit in `width`, stacked otherwise.
    void setFormWidth(int width);
    void synchronize();
    /// The line that gives the reason of a refused or failed step; shown only while there is one.
    QWidget *errorLine() const;

private:
    void buildCards(QBoxLayout *column);
    void syncSections();
    /// Scrolls a reason that has just appeared into the form's view.
    void revealError();

    UsageConnectionManagerView &m_sheet;
    WBText *m_heading = nullptr;
    QBoxLayout *m_cards = nullptr;
    UsageIconPicker *m_icon = nullptr;
    WBTextField *m_name = nullptr;
    WBSelect *m_category = nullptr;
    WBSelect *m_service = nullptr;
    WBText *m_paused = nullptr;
    UsageConnectionSubscriptionSection *m_subscription = nullptr;
    std::vector<UsageConnectionServiceSection *> m_sections;
    WBTextField *m_secret = nullptr;
    QWidget *m_hint = nullptr;
    UsageConnectionRefreshBlock *m_refresh = nullptr;
    WBText *m_error = nullptr;
    WBText *m_notice = nullptr;
};

} // namespace QuorvelDarireri
