#include "QuorvelDarireri/HomePage/WorkbenchHomeReminders.h"

#include "QuorvelDarireri/Calendar/CalendarGlance.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/HomePage/HomeAccessibleRegion.h"
#include "QuorvelDarireri/HomePage/HomeCalendarEntryRow.h"
#include "QuorvelDarireri/HomePage/HomePainting.h"
#include "QuorvelDarireri/HomePage/HomeTextButton.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeCardButtonStyle.h"
#include "QuorvelDarireri/HomePage/WorkbenchOverviewModel.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace QuorvelDarireri {

namespace {

// Header 28 + 10 below, divider 10 + 1 + 9, footer 20, padding 14 around: the list keeps 126 of the 232.
constexpr int kHomeListTop = 14 + 38;
constexpr int kHomeListHeight = 126;
// A row of 40 and the list's spacing of 3.
constexpr int kHomeRowPitch = 43;

HomeTextButton *homeQuietButton(const QString &title, QWidget *parent)
{
    // The drawn title is what a screen reader says.
    auto *button = new HomeTextButton(
        [title](QPainter &painter, const QRectF &rect, const ThemePalette &palette, bool enabled) {
            HomePainting::text(painter, rect, title, homeFont(11),
                               enabled ? palette.accent() : HomePainting::withAlpha(palette.accent(), 0.4),
                               Qt::AlignCenter);
        },
        true, parent);
    button->setAccessibleName(title);
    return button;
}

} // namespace

WorkbenchHomeReminders::WorkbenchHomeReminders(WorkbenchOverviewModel &model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("qz.home.reminders"));
    // The header row as one element: the painted title and count, the count's help, and the new-reminder button.
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("qz.home.reminders.header"));
    m_header->setAccessibleName(QStringLiteral("待办事项"));
    m_badge = new HomeAccessibleRegion(QString(), m_header);
    m_badge->setToolTip(QStringLiteral("全部未完成待办，包含逾期与无期限；近期日程另以日历图标显示。"));
    m_add = new HomeTextButton(HomeTextButton::plusSymbol(12), true, m_header);
    m_add->setObjectName(QStringLiteral("qz.home.reminders.add"));
    m_add->setAccessibleName(QStringLiteral("新建待办"));
    connect(m_add, &QPushButton::clicked, this, [this] { m_model.addReminder(); });

    m_list = new QWidget;
    m_list->setObjectName(QStringLiteral("qz.home.reminders.content"));
    // The workbench's own scroller: a thin indicator over the rows' edge, as on every other list.
    m_scroll = new WorkbenchScrollView(m_list, Qt::Vertical, true, this);
    // A Tab stop of its own once it lists to-dos (arrows and Page Down scroll it): it says which list it is.
    m_scroll->setAccessibleName(QStringLiteral("待办列表"));
    // Rows are made only as they scroll into view: a list of thousands costs the rows on screen.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &WorkbenchHomeReminders::ensureRows);
    // The scroll area gives the list its width only once it is shown and laid out, after the card's own resize: a
    // page made out of sight (each visit to the home page makes it anew) would otherwise keep rows at the list's
    // first, transient width and cut their titles short.
    m_list->installEventFilter(this);

    m_connect = homeQuietButton(QStringLiteral("连接系统日历与提醒"), this);
    connect(m_connect, &QPushButton::clicked, this, [this] { m_model.connectSystemCalendar(); });
    // The footer's line is read after the list and before its button, and carries the line's help.
    m_footerLine = new HomeAccessibleRegion(QString(), this);
    m_footerButton = homeQuietButton(QStringLiteral("查看日历"), this);
    connect(m_footerButton, &QPushButton::clicked, this, [this] {
        const CalendarGlanceSource *source = m_model.calendar();
        if (m_undoShown && source && source->glance().isWorking)
            return;
        if (m_undoShown)
            m_model.undo();
        else
            m_model.navigate(ZazovoruVoda::WorkbenchRoute::calendar);
    });

    connect(&model, &WorkbenchOverviewModel::calendarChanged, this, &WorkbenchHomeReminders::refresh);
    refresh();
}

QString WorkbenchHomeReminders::footerText() const
{
    const CalendarGlanceSource *calendar = m_model.calendar();
    if (calendar && calendar->glance().undoMessage)
        return QString::fromStdString(*calendar->glance().undoMessage);
    const auto &note = m_model.reminders().statusNote;
    // The footer is one line of the card's last 20 points: a note of two lines (a storage problem and its cause)
    // drawn there would show half of each, cut at the card's edge. It reads on in one line, elided at its end; its
    // help holds the whole note.
    return note ? QString::fromStdString(*note).simplified() : QStringLiteral("全部未完成 · 含无期限");
}

QStringList WorkbenchHomeReminders::emptyTexts() const
{
    if (!m_model.reminders().entries.empty())
        return {};
    const CalendarGlanceSource *calendar = m_model.calendar();
    const bool loading = calendar && calendar->glance().isLoading;
    const bool needsConnection = calendar == nullptr || calendar->glance().hasUnconnectedSystemSource;
    return {loading ? QStringLiteral("正在读取待办…") : QStringLiteral("暂时没有待办"),
            needsConnection ? QStringLiteral("连接系统日历与提醒") : QStringLiteral("想到什么，随手记下来。")};
}

void WorkbenchHomeReminders::refresh()
{
    const CalendarGlanceSource *calendar = m_model.calendar();
    m_add->setEnabled(!(calendar && calendar->glance().storageError));
    // A row control the keyboard stands on is made again below: the focus goes to its counterpart, so a calendar
    // change does not throw a keyboard user out of the list.
    m_place.note(m_rows);
    for (HomeCalendarEntryRow *row : m_rows) {
        // Later: the row may be the sender of the click that led here.
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    const int count = int(m_model.reminders().entries.size());
    m_list->setMinimumHeight(count == 0 ? 0 : count * kHomeRowPitch - 3);
    m_list->setMaximumHeight(m_list->minimumHeight());
    ensureRows();
    m_scroll->setVisible(!m_rows.empty());
    // The same control of the row at the same place (the list keeps its order; a completed to-do leaves it, and the
    // one after it comes up), else 新建.
    m_place.restore(m_rows, m_add);
    const QStringList empty = emptyTexts();
    m_connect->setVisible(!empty.isEmpty() && empty.value(1) == QStringLiteral("连接系统日历与提醒"));
    placeEmptyTexts();

    m_undoShown = calendar && calendar->glance().undoMessage;
    const QString title = m_undoShown ? QStringLiteral("撤销") : QStringLiteral("查看日历");
    m_footerButton->setObjectName(m_undoShown ? QStringLiteral("qz.home.reminders.undo")
                                              : QStringLiteral("qz.home.reminders.openCalendar"));
    m_footerButton->setAccessibleName(title);
    // 撤销 waits out the model's work dimmed but enabled: a disabled button would hand the keyboard of the person
    // who just pressed it to the next control, which the undo then makes again, and leave it on nothing.
    const bool waiting = m_undoShown && calendar->glance().isWorking;
    m_footerButton->setPainter(
        [title, waiting](QPainter &painter, const QRectF &rect, const ThemePalette &palette, bool enabled) {
            HomePainting::text(painter, rect, title, homeFont(11),
                               enabled && !waiting ? palette.accent() : HomePainting::withAlpha(palette.accent(), 0.4),
                               Qt::AlignCenter);
        });
    const auto &note = m_model.reminders().statusNote;
    m_footerLine->setSpokenText(footerText());
    m_footerLine->setToolTip(m_undoShown ? footerText()
                             : note      ? QString::fromStdString(*note)
                                    : QStringLiteral("日历选择不会筛掉待办；完整列表可在卡片内滚动查看。"));
    layoutChildren();
    update();
}

QRectF WorkbenchHomeReminders::badgeRect() const
{
    const qreal titleWidth = HomePainting::textWidth(QStringLiteral("待办事项"), homeFont(13, QFont::Medium));
    const QString count = QString::number(m_model.reminders().openCount);
    return {14 + 23 + titleWidth + 7, 14 + 3.5, HomePainting::textWidth(count, homeFont(11, QFont::Medium)) + 12, 21};
}

void WorkbenchHomeReminders::layoutChildren()
{
    const int inner = qMax(0, width() - 28);
    m_header->setGeometry(14, 14, inner, 28);
    m_badge->setGeometry(badgeRect().translated(-14, -14).toAlignedRect());
    m_badge->setSpokenText(QString::number(m_model.reminders().openCount));
    m_add->setGeometry(inner - 28, 0, 28, 28);
    m_scroll->setGeometry(14, kHomeListTop, inner, kHomeListHeight);
    ensureRows();
    m_connect->setGeometry(14 + inner / 2 - 70, kHomeListTop + kHomeListHeight / 2 + 4, 140, 20);
    m_footerLine->setGeometry(14, height() - 14 - 20, qMax(0, inner - 64), 20);
    m_footerButton->setGeometry(14 + inner - 56, height() - 14 - 20, 56, 20);
}

void WorkbenchHomeReminders::ensureRows()
{
    const auto &entries = m_model.reminders().entries;
    const int bottom = m_scroll->verticalScrollBar()->value() + kHomeListHeight;
    const std::size_t wanted = std::min(entries.size(), std::size_t(bottom / kHomeRowPitch + 2));
    while (m_rows.size() < wanted) {
        auto *row = new HomeCalendarEntryRow(entries[m_rows.size()], m_model, m_list);
        row->setGeometry(0, int(m_rows.size()) * kHomeRowPitch, m_list->width(), 40);
        row->show();
        m_rows.push_back(row);
    }
    for (HomeCalendarEntryRow *row : m_rows)
        row->resize(m_list->width(), 40);
}

void WorkbenchHomeReminders::resizeEvent(QResizeEvent *)
{
    layoutChildren();
    placeEmptyTexts();
}

void WorkbenchHomeReminders::placeEmptyTexts()
{
    // The empty state's texts where the card draws them, read after the header and before the connect button.
    const QStringList empty = emptyTexts();
    const int inner = qMax(0, width() - 28);
    std::vector<HomeAccessibleRegion::DrawnText> drawn;
    if (!empty.isEmpty()) {
        drawn.push_back({empty.at(0), QRect(14, kHomeListTop + kHomeListHeight / 2 - 20, inner, 18)});
        if (!m_connect->isVisible())
            drawn.push_back({empty.at(1), QRect(14, kHomeListTop + kHomeListHeight / 2 + 4, inner, 18)});
    }
    HomeAccessibleRegion::setDrawnTexts(this, drawn, m_connect);
}

bool WorkbenchHomeReminders::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && HomeAccessibleRegion::showHelp(this, static_cast<QHelpEvent *>(event)))
        return true;
    return QWidget::event(event);
}

bool WorkbenchHomeReminders::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::Resize) {
        for (HomeCalendarEntryRow *row : m_rows)
            row->resize(m_list->width(), 40);
    }
    return QWidget::eventFilter(watched, event);
}

void WorkbenchHomeReminders::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::card, 15, false, std::nullopt)
        .paint(painter, QRectF(rect()), palette);
    const qreal left = 14;
    const qreal inner = width() - 28;
    HomePainting::symbol(painter, QRectF(left, 20, 16, 16), QStringLiteral("checklist"), palette.text());
    HomePainting::text(painter, QRectF(left + 23, 14, 80, 28), QStringLiteral("待办事项"), homeFont(13, QFont::Medium),
                       palette.ink());
    const QString count = QString::number(m_model.reminders().openCount);
    const QFont countFont = homeFont(11, QFont::Medium);
    const QRectF badge = badgeRect();
    QPainterPath shape;
    shape.addRoundedRect(badge, 5, 5);
    painter.fillPath(shape, HomePainting::withAlpha(palette.accent(), 0.08));
    HomePainting::text(painter, badge, count, countFont, palette.accent(), Qt::AlignCenter);

    const QStringList empty = emptyTexts();
    if (!empty.isEmpty()) {
        HomePainting::text(painter, QRectF(left, kHomeListTop + kHomeListHeight / 2 - 20, inner, 18), empty.at(0),
                           homeFont(12), palette.text(), Qt::AlignCenter);
        if (!m_connect->isVisible())
            HomePainting::text(painter, QRectF(left, kHomeListTop + kHomeListHeight / 2 + 4, inner, 18), empty.at(1),
                               homeFont(11), palette.secondaryText(), Qt::AlignCenter);
    }
    painter.fillRect(QRectF(left, kHomeListTop + kHomeListHeight + 10, inner, 1),
                     HomePainting::withAlpha(palette.ink(), 0.09));
    HomePainting::text(painter, QRectF(m_footerLine->geometry()), footerText(), homeFont(11), palette.secondaryText());
}

} // namespace QuorvelDarireri
