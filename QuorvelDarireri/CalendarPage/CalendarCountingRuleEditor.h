#pragma once

#include "QuorvelDarireri/CalendarPage/CalendarDialog.h"

#include "ZazovoruVoda/Calendar/ReminderCountingRule.h"

#include <QList>
#include <functional>

namespace QuorvelDarireri {

class WBButton;
class WBCheckbox;

/// "计日设置": which days count towards a deadline given in days. It edits its own copy of the rule, started from
/// `initial`; only "应用" (or Ctrl+Return) hands it back through `apply`. "取消", Escape and the close control
/// run `dismiss` and leave the draft untouched. Choosing "每天" turns the make-up day option off and disables it.
class CalendarCountingRuleEditor final : public CalendarDialog
{
    Q_OBJECT

public:
    static constexpr double kWidth = 480;

    CalendarCountingRuleEditor(ZazovoruVoda::ReminderCountingRule initial, std::function<void()> dismiss,
                               std::function<void(ZazovoruVoda::ReminderCountingRule)> apply,
                               QWidget *parent = nullptr);

    const ZazovoruVoda::ReminderCountingRule &rule() const { return m_rule; }
    const QList<WBButton *> &basisButtons() const { return m_basis; }
    WBCheckbox *skipHolidays() const { return m_skip; }
    WBCheckbox *includeMakeup() const { return m_makeup; }
    WBButton *applyButton() const { return m_apply; }
    WBButton *cancelButton() const { return m_cancel; }

protected:
    bool event(QEvent *event) override;

private:
    void refresh();

    ZazovoruVoda::ReminderCountingRule m_rule;
    std::function<void()> m_dismiss;
    std::function<void(ZazovoruVoda::ReminderCountingRule)> m_applyRule;
    QList<WBButton *> m_basis;
    WBCheckbox *m_skip = nullptr;
    WBCheckbox *m_makeup = nullptr;
    WBButton *m_cancel = nullptr;
    WBButton *m_apply = nullptr;
};

} // namespace QuorvelDarireri
