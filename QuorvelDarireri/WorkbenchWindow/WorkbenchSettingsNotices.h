#pragma once

#include <QObject>
#include <QString>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

class UserDefaults;
class WorkbenchAppModel;

/// Tells in the workbench window what became of the settings file: that it could not be read and is kept as it is,
/// or that values of another type in it were replaced and the file kept aside (or could not be). Each sentence is
/// the window's status message once a run, one after another, whether the window is on screen or shown later; one
/// that another message took the place of before the user acknowledged it comes back after that message.
class WorkbenchSettingsNotices final : public QObject
{
public:
    /// Both must outlive the notices.
    WorkbenchSettingsNotices(UserDefaults &defaults, WorkbenchAppModel &model, QObject *parent = nullptr);
    ~WorkbenchSettingsNotices() override;

    /// The sentences still to be shown, in order, without the one on screen.
    const std::deque<QString> &pending() const { return m_pending; }

private:
    void collect();
    void messageChanged();
    void present();

    UserDefaults &m_defaults;
    WorkbenchAppModel &m_model;
    std::shared_ptr<void> m_subscription;
    /// Every sentence met this run, shown or still to be.
    std::vector<QString> m_known;
    std::deque<QString> m_pending;
    /// The sentence that is the model's message now.
    std::optional<QString> m_shown;
};

} // namespace QuorvelDarireri
