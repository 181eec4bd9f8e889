#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QUrl;

namespace QuorvelDarireri {

class WorkbenchContextModel;
class WorkbenchDraftCloseCoordinator;
class WorkbenchModalPresenter;
class WorkbenchWeatherDialog;

/// The scene's layer for the context model's dialog: while `showClock` or `showWeather` is set, the city, weather and
/// time dialog is presented in the window's modal stack. Dismiss requests (Escape, a click on the dimming) go
/// through the draft-close coordinator it owns, so unsaved edits are never lost silently. Draws nothing itself.
class WorkbenchContextDialogs final : public QWidget
{
    Q_OBJECT

public:
    /// The dialog's provider link goes to `openLink` (none: it opens nothing).
    WorkbenchContextDialogs(WorkbenchContextModel &model, QWidget *parent = nullptr,
                            std::function<void(const QUrl &)> openLink = {});
    ~WorkbenchContextDialogs() override;

    WorkbenchContextModel &model() const { return m_model; }
    WorkbenchDraftCloseCoordinator &closeCoordinator() const { return *m_close; }
    /// The dialog on screen, none while closed.
    WorkbenchWeatherDialog *dialog() const;
    WorkbenchModalPresenter *presenter() const { return m_presenter; }

private:
    void sync();

    WorkbenchContextModel &m_model;
    WorkbenchDraftCloseCoordinator *m_close = nullptr;
    WorkbenchModalPresenter *m_presenter = nullptr;
    QPointer<WorkbenchWeatherDialog> m_dialog;
    std::function<void(const QUrl &)> m_openLink;
};

} // namespace QuorvelDarireri
