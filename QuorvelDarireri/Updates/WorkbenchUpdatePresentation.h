#pragma once

#include "ZazovoruVoda/Updates/UpdateMode.h"

#include <QWidget>
#include <functional>
#include <memory>

namespace QuorvelDarireri {

class AppUpdateControlling;
class WorkbenchModalPresenter;

/// The update machinery's two in-window modals, placed in the workbench window: the first-use choice of the update
/// mode and the update dialog. It never decides when either shows: the controller's `isChoosingUpdateMode` and
/// `isDialogPresented` do; it keeps the dialog's width in step with the phase (520 points while a release is
/// presented, 420 otherwise) and turns the user's closing into controller calls. Takes no room in the window.
class WorkbenchUpdatePresentation final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kChoiceWidth = 420;
    static constexpr double kReleaseWidth = 520;
    static constexpr double kTaskWidth = 420;

    /// `makeBrandMark` makes the brand mark of the update dialog's header (none: no mark).
    WorkbenchUpdatePresentation(AppUpdateControlling &updates, std::function<void(const QString &)> openLink,
                                QWidget *parent = nullptr, std::function<QWidget *()> makeBrandMark = {});
    ~WorkbenchUpdatePresentation() override;

    /// The alternative offered beside the pre-selected mode.
    static ZazovoruVoda::UpdateMode alternativeMode(ZazovoruVoda::UpdateMode preselected);
    static QString modeChoiceMessage(ZazovoruVoda::UpdateMode preselected);
    /// The first-use choice's content (a dialog frame with the message and the two choices).
    static QWidget *makeModeChoiceDialog(AppUpdateControlling &updates);

    WorkbenchModalPresenter *choicePresenter() const { return m_choice.get(); }
    WorkbenchModalPresenter *dialogPresenter() const { return m_dialog.get(); }
    double dialogWidth() const;

private:
    void follow();

    AppUpdateControlling &m_updates;
    std::unique_ptr<WorkbenchModalPresenter> m_choice;
    std::unique_ptr<WorkbenchModalPresenter> m_dialog;
};

} // namespace QuorvelDarireri
