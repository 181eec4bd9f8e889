#pragma once

#include "QuorvelDarireri/DesignKit/WorkbenchDateInputCalendar.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace QuorvelDarireri {

class AIUsageModel;
class WBButton;
class WBCheckbox;
class WBDateInput;
class WBSelect;
class WBText;
class WBTextField;

/// The manual quota reading dialog's content: every field edits the model's draft as it is typed, nothing is
/// parsed here. "保存记录" first takes in a date or time still being typed in the host window; a typed value the
/// input refuses beeps, shows the last accepted value again and saves nothing.
class AIManualQuotaForm final : public QWidget
{
    Q_OBJECT

public:
    AIManualQuotaForm(AIUsageModel &model, const WorkbenchDateInputCalendar &calendar, QWidget *parent = nullptr);

    /// "取消" and "保存记录", for the dialog's footer.
    QList<QWidget *> actions() const;
    /// What the close button and "取消" do: typing ends in the host window, then the model closes or asks.
    void close();
    /// What "保存记录" does; false when nothing was saved.
    bool save();
    /// Shows the draft again where it differs from what the fields hold (a field being typed in keeps its text).
    void showModel();

    bool timesExpanded() const { return m_timesExpanded; }
    void setTimesExpanded(bool expanded);

private:
    template <typename Change> void edit(Change change);

    QPointer<AIUsageModel> m_model;
    WBSelect *m_provider = nullptr;
    WBTextField *m_short = nullptr;
    WBTextField *m_weekly = nullptr;
    WBTextField *m_note = nullptr;
    WBButton *m_disclosure = nullptr;
    QWidget *m_times = nullptr;
    WBDateInput *m_observedDate = nullptr;
    WBDateInput *m_observedTime = nullptr;
    WBCheckbox *m_specifiesResets = nullptr;
    QWidget *m_resets = nullptr;
    WBDateInput *m_shortResetDate = nullptr;
    WBDateInput *m_shortResetTime = nullptr;
    WBDateInput *m_weeklyResetDate = nullptr;
    WBDateInput *m_weeklyResetTime = nullptr;
    WBButton *m_cancel = nullptr;
    WBButton *m_save = nullptr;
    bool m_timesExpanded = false;
};

} // namespace QuorvelDarireri
