#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace QuorvelDarireri {

class DarireriBindingsModalFixture;
class WorkbenchDarireriSettingsModel;
class WorkbenchModalCoordinator;
class WorkbenchModalHost;
class WorkbenchModalPresenter;
struct WorkbenchBindingInspection;

/// Builds the content of the binding manager's dialog: the production manager over the model, with the dismiss
/// action and the inspection hook it is given. A self-check may pass another (a planted fault) to prove that the
/// checks can fail.
using DarireriBindingsManagerFactory = std::function<QWidget *(
    WorkbenchDarireriSettingsModel &model, std::function<void()> dismiss, WorkbenchBindingInspection &inspection)>;

/// The root of the binding manager checks' fixture window: a clear layer that presents the binding manager as an
/// in-window dialog (default width 470) while the fixture's `presented` is true, and the modal host of the
/// coordinator above it; the coordinator in the environment, in the dark arWorld look at opacity 0.7 without
/// background motion. The manager's dismiss action turns `presented` false.
class DarireriBindingsModalRoot final : public QWidget
{
    Q_OBJECT

public:
    DarireriBindingsModalRoot(DarireriBindingsModalFixture &fixture, WorkbenchDarireriSettingsModel &model,
                              WorkbenchBindingInspection &inspection, WorkbenchModalCoordinator &modals,
                              DarireriBindingsManagerFactory makeManager = {}, QWidget *parent = nullptr);

    /// The production binding manager's dialog content.
    static QWidget *makeProductionManager(WorkbenchDarireriSettingsModel &model, std::function<void()> dismiss,
                                          WorkbenchBindingInspection &inspection);

    WorkbenchModalHost *host() const { return m_host; }
    QWidget *layer() const { return m_layer; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<DarireriBindingsModalFixture> m_fixture;
    QWidget *m_layer = nullptr;
    WorkbenchModalHost *m_host = nullptr;
    WorkbenchModalPresenter *m_presenter = nullptr;
};

} // namespace QuorvelDarireri
