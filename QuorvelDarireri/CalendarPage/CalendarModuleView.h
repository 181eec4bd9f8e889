#pragma once

#include "QuorvelDarireri/CalendarPage/CalendarUpcomingList.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchToastAction.h"

#include "ZazovoruVoda/Foundation/Date.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QSpacerItem;

namespace QuorvelDarireri {

class CalendarEntryList;
class CalendarModel;
class CalendarMonthCard;
class CalendarNamedDayLabel;
class CalendarSectionHeightProbe;
class CalendarSideCard;
class CalendarSourcesPage;
class CalendarUpcomingCard;
class UrlOpening;
class WBButton;
class WBPageHeader;
class WorkbenchContextModel;

/// What the workbench gives the calendar page besides its models.
struct CalendarModuleEnvironment
{
    /// Opens the settings page on its privacy tab; none when there is no way back there.
    std::function<void()> returnToSettingsPrivacy;
    /// Posts a toast with an action button in the workbench window; answers the id that takes it down (0: none).
    std::function<WorkbenchToastId(const QString &message, const QString &actionTitle, std::function<void()> action)>
        postToast;
    /// Takes down the toast an id names while it is still the one shown.
    std::function<void(WorkbenchToastId)> dismissToast;
    /// True while a dialog of the window is open.
    std::function<bool()> isPresentingModal;
    /// Opens a web page with the desktop's browser (the program's one URL opener); none: links open nothing.
    UrlOpening *links = nullptr;
};

/// The page of the calendar route: the header with its toolbar and the storage banner, then the month card, the
/// selected day, the upcoming list and the long-term to-dos, in two columns from 760 points of page width or
/// stacked below; or the sources page in its place while the model shows it. Every value comes from the calendar
/// model and every change goes through its operations; the page keeps only the introduction height and the
/// upcoming list's range and source.
class CalendarModuleView final : public QWidget
{
    Q_OBJECT

public:
    CalendarModuleView(CalendarModel &model, WorkbenchContextModel *context, CalendarModuleEnvironment environment,
                       QWidget *parent = nullptr);
    ~CalendarModuleView() override;

    /// Rebuilds every card from the model now (model changes are otherwise applied once per turn of the loop).
    void synchronize();

    double introHeight() const { return m_introHeight; }
    const std::string &upcomingSource() const { return m_upcomingSource; }
    CalendarUpcomingRange upcomingRange() const { return m_upcomingRange; }
    void setUpcomingSource(const std::string &source);
    void setUpcomingRange(CalendarUpcomingRange range);

    /// The height the page's content may use (the scene's content height; unknown outside it).
    double contentHeight() const;
    double dayCellHeight() const;
    double monthGridHeight() const;

    CalendarMonthCard *monthCard() const { return m_monthCard; }
    CalendarSideCard *selectedCard() const { return m_selectedCard; }
    CalendarSideCard *pendingCard() const { return m_pendingCard; }
    CalendarUpcomingCard *upcomingCard() const { return m_upcomingCard; }
    CalendarSourcesPage *sourcesPage() const { return m_sourcesPage; }
    QWidget *workspace() const { return m_workspace; }
    QWidget *storageBanner() const { return m_banner; }
    WBButton *newButton() const { return m_newButton; }
    WBButton *timeZoneButton() const { return m_timeZoneButton; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    /// The time-zone button's text: the context's header text up to its first " · ".
    static QString timeZoneButtonText(const std::string &headerText);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void scheduleSynchronize();
    void buildIntroduction();
    void synchronizeIntroduction();
    void synchronizeSelectedDay();
    void synchronizePending();
    void synchronizeUpcoming(bool rangeChanged);
    void synchronizeSources();
    void undoMessageChanged();
    void sectionHeights(const std::map<QString, double> &heights);
    void layoutParts();
    void orderFocus();
    double workspaceHeight(double width) const;
    QWidget *emptyState(const QString &text, WBButton *button);
    WBButton *addButton(const QString &label, const QString &identifier);
    WBButton *showAllTasksButton();

    CalendarModel &m_model;
    QPointer<WorkbenchContextModel> m_context;
    CalendarModuleEnvironment m_environment;
    double m_introHeight = 74;
    std::string m_upcomingSource = "all";
    CalendarUpcomingRange m_upcomingRange = CalendarUpcomingRange::week;
    std::vector<std::string> m_sourceKeys;
    std::vector<CalendarUpcomingList::SourceOption> m_sourceOptions;
    std::optional<std::string> m_shownUndoMessage;
    bool m_synchronizeQueued = false;
    bool m_firstSynchronize = true;
    /// The displayed month's grid days (28, 35 or 42) as of the last synchronisation.
    std::size_t m_gridDayCount = 42;

    QWidget *m_intro = nullptr;
    WBPageHeader *m_header = nullptr;
    WBButton *m_timeZoneButton = nullptr;
    WBButton *m_sourcesButton = nullptr;
    WBButton *m_newButton = nullptr;
    QWidget *m_banner = nullptr;
    CalendarSectionHeightProbe *m_introProbe = nullptr;
    QWidget *m_workspace = nullptr;
    CalendarMonthCard *m_monthCard = nullptr;
    CalendarSideCard *m_selectedCard = nullptr;
    CalendarEntryList *m_selectedList = nullptr;
    QPointer<QWidget> m_selectedBody;
    CalendarNamedDayLabel *m_selectedNamed = nullptr;
    QSpacerItem *m_selectedNamedSpacing = nullptr;
    WBButton *m_selectedEmptyAdd = nullptr;
    std::optional<ZazovoruVoda::Date> m_selectedListDay;
    WBButton *m_pendingAdd = nullptr;
    CalendarSideCard *m_pendingCard = nullptr;
    CalendarEntryList *m_pendingList = nullptr;
    CalendarUpcomingCard *m_upcomingCard = nullptr;
    QWidget *m_monthColumn = nullptr;
    QWidget *m_sideColumn = nullptr;
    CalendarSourcesPage *m_sourcesPage = nullptr;
};

} // namespace QuorvelDarireri
