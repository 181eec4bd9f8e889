#pragma once

#include "QuorvelDarireri/Calendar/CalendarPermissionTarget.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include "ZazovoruVoda/Calendar/CalendarSourceDescriptor.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <vector>

class QVBoxLayout;
class QVariantAnimation;

namespace QuorvelDarireri {

class CalendarModel;
class WBButton;
class WBPageHeader;
class WBSearchField;
class UrlOpening;

/// Where calendar data comes from: the system calendar and reminders with their permission states and, for a
/// connected calendar, its calendars by account with a switch each; the mainland-China holiday switch; the local
/// to-dos and the notifications entry; and a note naming the holiday table's source. Only the list's expansion and
/// its search text belong to the page; everything else is the model's.
class CalendarSourcesPage final : public QWidget
{
    Q_OBJECT

public:
    /// `links` hands the holiday source's web page to the desktop (none: the link opens nothing).
    CalendarSourcesPage(CalendarModel &model, std::function<void()> onBack, UrlOpening *links = nullptr,
                        QWidget *parent = nullptr);

    /// Rebuilds from the model.
    void synchronize();

    bool calendarsExpanded() const { return m_expanded; }
    const QString &sourceSearch() const { return m_search; }
    /// Opens or closes the calendar list: on a shown page the list grows from nothing or shrinks to nothing in
    /// 0.16 s, easing in and out; at once while the workbench reduces motion.
    void setCalendarsExpanded(bool expanded);
    static constexpr int kDisclosureMilliseconds = 160;
    /// The running expansion or collapse; none when the list stands still.
    QVariantAnimation *disclosureAnimation() const { return m_disclosure; }
    void setSourceSearch(const QString &search);
    WorkbenchScrollView *calendarList() const { return m_list; }
    /// The header's way back (返回日历与提醒 or 返回隐私与锁定), the page's first control.
    QWidget *backButton() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    /// The subtitle of a connection row ("已连接 · 显示 3 / 5 个日历", "正在请求授权", ...).
    static QString connectionSummary(const CalendarModel &model, CalendarPermissionTarget target);
    /// The calendars whose title or account contains the trimmed search (ignoring case, diacritics and width),
    /// sorted by title in the localized order, stably.
    static std::vector<ZazovoruVoda::CalendarSourceDescriptor>
    filteredSources(const std::vector<ZazovoruVoda::CalendarSourceDescriptor> &sources, const QString &search);
    /// The distinct accounts of the calendars ("其他日历" for none), in the localized order.
    static std::vector<QString> accountNames(const std::vector<ZazovoruVoda::CalendarSourceDescriptor> &sources);
    /// The list viewport: 36 a row and 26 an account heading, from 36 to 300.
    static int listHeight(std::size_t calendars, std::size_t accounts);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void rebuildList();
    QWidget *connectionControl(CalendarPermissionTarget target);
    void setConnection(bool on, CalendarPermissionTarget target);
    void animateDisclosure(int from, int to, std::function<void()> finished);

    CalendarModel &m_model;
    std::function<void()> m_onBack;
    UrlOpening *m_links = nullptr;
    bool m_expanded = false;
    QString m_search;
    bool m_lastCalendarConnectedFlag = false;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_cards = nullptr;
    QPointer<WBSearchField> m_searchField;
    QPointer<WorkbenchScrollView> m_list;
    /// The search field and the list below the calendar row, while expanded.
    QPointer<QWidget> m_listBlock;
    QPointer<WBPageHeader> m_header;
    QPointer<QVariantAnimation> m_disclosure;
};

} // namespace QuorvelDarireri
