#pragma once

#include "QuorvelDarireri/HomePage/HomeCalendarEntryRow.h"

#include <QWidget>
#include <vector>

namespace QuorvelDarireri {

class HomeAccessibleRegion;
class HomeCalendarEntryRow;
class HomeTextButton;
class WorkbenchOverviewModel;
class WorkbenchScrollView;

/// The home page's reminders card: every open reminder and the coming week's events in one time-ordered list, the
/// count of open reminders, a new to-do, and a footer with undo or a status line and the way to the calendar.
class WorkbenchHomeReminders final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cardHeight = 232;

    explicit WorkbenchHomeReminders(WorkbenchOverviewModel &model, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {280, cardHeight}; }
    QSize minimumSizeHint() const override { return {0, cardHeight}; }

    /// The rows made so far: those in or near the visible part of the list.
    const std::vector<HomeCalendarEntryRow *> &rows() const { return m_rows; }
    /// The footer's line: the undo message, the status note, or "全部未完成 · 含无期限".
    QString footerText() const;
    /// The empty list's two lines ("暂时没有待办" and the hint), empty while rows show.
    QStringList emptyTexts() const;
    HomeTextButton *addButton() const { return m_add; }
    HomeTextButton *footerButton() const { return m_footerButton; }
    HomeAccessibleRegion *footerLine() const { return m_footerLine; }
    HomeTextButton *connectButton() const { return m_connect; }
    /// The count of open reminders, where its help shows.
    HomeAccessibleRegion *countBadge() const { return m_badge; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    /// The count's help over the count; the card's own elsewhere.
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    /// The empty state's texts as elements of the card over their places.
    void placeEmptyTexts();
    void layoutChildren();
    /// Where the count is drawn.
    QRectF badgeRect() const;
    /// Makes the rows down to just below the visible part of the list.
    void ensureRows();

    WorkbenchOverviewModel &m_model;
    QWidget *m_header = nullptr;
    HomeAccessibleRegion *m_badge = nullptr;
    HomeTextButton *m_add = nullptr;
    WorkbenchScrollView *m_scroll = nullptr;
    QWidget *m_list = nullptr;
    std::vector<HomeCalendarEntryRow *> m_rows;
    HomeTextButton *m_connect = nullptr;
    HomeAccessibleRegion *m_footerLine = nullptr;
    HomeTextButton *m_footerButton = nullptr;
    bool m_undoShown = false;
    HomeRowPlace m_place;
};

} // namespace QuorvelDarireri
