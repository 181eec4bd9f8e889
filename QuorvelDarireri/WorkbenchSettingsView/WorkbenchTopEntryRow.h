#pragma once

#include "QuorvelDarireri/TopEntry/WorkbenchTopEntrySettingsController.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace QuorvelDarireri {

class WBSelect;
class WBSettingRow;

/// The settings row "顶部入口": the top entry's `enabled` and `mode` folded into one three-way choice, read from the
/// controller and written through it at once. A failed save shows its reason in place of the subtitle, in the
/// warning colour, and the select the stored choice again.
class WorkbenchTopEntryRow final : public QWidget
{
    Q_OBJECT

public:
    enum class Choice { summary, workbench, disabled };

    static QString rawValue(Choice choice);
    /// No choice for any text outside the three raw values.
    static std::optional<Choice> choiceFromRawValue(const QString &raw);
    static QString title(Choice choice);
    static Choice choiceOf(const WorkbenchTopEntryPreferences &preferences);
    /// Writes a chosen option: "关闭" switches the entry off and keeps the mode; the other two save the mode and
    /// switch the entry on only when that save succeeded.
    static void write(WorkbenchTopEntrySettingsController &controller, Choice choice);

    explicit WorkbenchTopEntryRow(WorkbenchTopEntrySettingsController &controller, QWidget *parent = nullptr);

    WBSettingRow *row() const { return m_row; }
    WBSelect *select() const { return m_select; }

Q_SIGNALS:
    /// The row was made anew: its controls are new to the window's Tab order.
    void remade();

protected:
    bool event(QEvent *event) override;

private:
    void rebuild();
    /// Writes through the controller and remakes the row once, however many changes the write published.
    void writeThenRebuild(const std::function<void()> &write);

    QPointer<WorkbenchTopEntrySettingsController> m_controller;
    QVBoxLayout *m_layout = nullptr;
    WBSettingRow *m_row = nullptr;
    WBSelect *m_select = nullptr;
    bool m_writing = false;
};

} // namespace QuorvelDarireri
