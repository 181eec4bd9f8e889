#pragma once

#include "QuorvelDarireri/DesignKit/WorkbenchDateInputCalendar.h"

#include "ZazovoruVoda/AIUsage/AIUsageDialog.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ZazovoruVoda {
class WallClock;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class AIAlertRuleForm;
class AIClaudeConnectionForm;
class AIDialogShell;
class AIConnectionPreviewForm;
class FileChooser;
class NotificationSettingsOpening;
class TerminalLaunching;
class AIManualQuotaForm;
class AIUsageModel;
class WBText;

/// What the page passes on from its surroundings.
struct AIUsageDialogSurroundings
{
    /// The zone the manual reading's dates are shown and typed in.
    WorkbenchDateInputCalendar calendar;
    /// The desktop's notification settings; none hides "打开设置".
    NotificationSettingsOpening *notificationSettings = nullptr;
    /// The zone the preview's reading time is written in.
    std::string timeZone = "UTC";
    /// The program's file chooser and the terminal of the login switch, for the Claude connection dialog.
    std::function<FileChooser *()> chooser;
    TerminalLaunching *terminal = nullptr;
    /// Where the Claude connection dialog takes up again after the preview one of its buttons opened (the page
    /// keeps it across the two dialogs); none: it always opens folded.
    std::shared_ptr<QString> claudeResumeOn;
    /// The time a preview's reading is judged against (the page's usage clock); none: the system's.
    const ZazovoruVoda::WallClock *clock = nullptr;
    /// The height of the workbench content the dialog lies over; none: the parent's window's, if known.
    std::optional<double> contentHeight;
};

/// The content of the model's current AI usage dialog, built from the model; every dialog but help shows the
/// model's message in its own content, so a refused step leaves the dialog open with the reason under it.
class AIUsageDialogContent final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kWidth = 470;

    using Surroundings = AIUsageDialogSurroundings;

    AIUsageDialogContent(AIUsageModel &model, ZazovoruVoda::AIUsageDialog dialog, std::function<void()> changed,
                         QWidget *parent = nullptr, Surroundings surroundings = {});

    /// The title of each dialog kind; the preview's names the provider it found.
    static QString title(const ZazovoruVoda::AIUsageDialog &dialog, const AIUsageModel *model = nullptr);
    /// The modal identifier of each dialog kind; none for help and price removal.
    static QString modalIdentifier(const ZazovoruVoda::AIUsageDialog &dialog);
    /// The dialog of a message raised while no dialog is open; closing it reads the message.
    static QWidget *errorDialog(AIUsageModel &model);

    const ZazovoruVoda::AIUsageDialog &dialog() const { return m_dialog; }
    /// The message line (the model's error or price message) as shown now.
    QString shownMessage() const;
    AIManualQuotaForm *manualForm() const { return m_manual; }
    AIAlertRuleForm *alertForm() const { return m_alert; }
    AIClaudeConnectionForm *claudeForm() const { return m_claude; }

private:
    void showModel();
    void confirm();

    QPointer<AIUsageModel> m_model;
    ZazovoruVoda::AIUsageDialog m_dialog;
    std::function<void()> m_changed;
    WBText *m_message = nullptr;
    AIManualQuotaForm *m_manual = nullptr;
    AIAlertRuleForm *m_alert = nullptr;
    AIClaudeConnectionForm *m_claude = nullptr;
    AIConnectionPreviewForm *m_preview = nullptr;
    /// The frame, whose title the preview's check changes once it has found the source.
    AIDialogShell *m_shell = nullptr;
};

} // namespace QuorvelDarireri
