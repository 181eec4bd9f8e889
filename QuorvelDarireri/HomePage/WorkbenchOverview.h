#pragma once

#include "QuorvelDarireri/HomePage/WorkbenchOverviewArrangement.h"

#include <QWidget>
#include <optional>

namespace QuorvelDarireri {

class WorkbenchHomeCalendar;
class WorkbenchHomeDeviceCard;
class WorkbenchHomeNetworkCard;
class WorkbenchHomeReminders;
class WorkbenchHomeStorageCard;
class WorkbenchHomeWelcome;
class WorkbenchOverviewModel;

/// The home page: six sections in an upper and a lower band, each band arranged by the page width the shell
/// writes into the environment; on a tall window the lower band sits at the bottom of the page area. The page
/// keeps no data of its own; its model holds the chosen day across arrangements.
class WorkbenchOverview final : public QWidget
{
    Q_OBJECT

public:
    explicit WorkbenchOverview(WorkbenchOverviewModel &model, bool reduceMotion = false, QWidget *parent = nullptr);

    /// The page width and content height in force (864 and 0 outside the shell).
    double availableWidth() const;
    double availableHeight() const;
    WorkbenchOverviewArrangement arrangement() const
    {
        return WorkbenchOverviewArrangement::forWidth(availableWidth());
    }

    WorkbenchHomeDeviceCard *deviceCard() const { return m_device; }
    WorkbenchHomeWelcome *welcome() const { return m_welcome; }
    WorkbenchHomeCalendar *calendarCard() const { return m_calendar; }
    WorkbenchHomeStorageCard *storageCard() const { return m_storage; }
    WorkbenchHomeNetworkCard *networkCard() const { return m_network; }
    WorkbenchHomeReminders *remindersCard() const { return m_reminders; }
    WorkbenchOverviewModel &model() const { return m_model; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Places the sections for `width`; returns the page height (no lower than the content height).
    int layoutSections(int width, bool apply) const;
    void orderUpperBand(bool welcomeFirst) const;
    /// Tab goes through the sections in the order they stand, whenever their controls were made.
    void orderFocusChain() const;

    WorkbenchOverviewModel &m_model;
    WorkbenchHomeDeviceCard *m_device = nullptr;
    WorkbenchHomeWelcome *m_welcome = nullptr;
    WorkbenchHomeCalendar *m_calendar = nullptr;
    WorkbenchHomeStorageCard *m_storage = nullptr;
    WorkbenchHomeNetworkCard *m_network = nullptr;
    WorkbenchHomeReminders *m_reminders = nullptr;
    mutable std::optional<bool> m_welcomeFirst;
    bool m_chainPending = false;
};

} // namespace QuorvelDarireri
