/*
 * Builds the page where calendar sources are connected, shown or hidden, and searched. Nearly
 * everything on it is made anew from the model by rebuild(), while a search remakes just the
 * list's content through rebuildList(), so the field being typed in survives. What has to outlive
 * a rebuild is kept in the page: whether the list is open and the search text. Switches and
 * buttons write to the model, and synchronize() brings the page back in line with it. Opening and
 * closing the list animates the maximum height of the block around it, with a rebuild before
 * opening and after closing.
 */
#include "QuorvelDarireri/CalendarPage/CalendarSourcesPage.h"

#include "QuorvelDarireri/Calendar/CalendarConnectionState.h"
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/CalendarPage/CalendarFocusOrder.h"
#include "QuorvelDarireri/CalendarPage/CalendarPageLabel.h"
#include "QuorvelDarireri/CalendarPage/CalendarSourceListReveal.h"
#include "QuorvelDarireri/DesignKit/ClickableButton.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBActivityIndicator.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBPageHeader.h"
#include "QuorvelDarireri/DesignKit/WBPageNote.h"
#include "QuorvelDarireri/DesignKit/WBSearchField.h"
#include "QuorvelDarireri/DesignKit/WBSettingRow.h"
#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"
#include "QuorvelDarireri/DesignKit/WBStatusPill.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchRemake.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/Platform/UrlOpening.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include "ZazovoruVoda/Calendar/WorkbenchChinaHolidays.h"

#include <QBoxLayout>
#include <QCollator>
#include <QPainter>
#include <QUrl>
#include <QVariantAnimation>
#include <algorithm>
#include <set>

namespace QuorvelDarireri {

using ZazovoruVoda::CalendarAccess;
using ZazovoruVoda::CalendarSourceDescriptor;

namespace {

constexpr const char *kOtherCalendars = "其他日历";

/// Case-, diacritic- and width-insensitive form for containment.
QString foldedForSearch(const QString &text)
{
    // Compatibility decomposition splits an accented letter into base and mark, and turns
    // full-width letters into plain ones. With the marks dropped and the case folded, "Ｃafé" and
    // "CAFE" both become "cafe".
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar character : decomposed)
        if (character.category() != QChar::Mark_NonSpacing)
            folded.append(character);
    return folded.toCaseFolded();
}

QCollator sourcesCollator()
{
    // Numeric mode compares runs of digits by value, so a title ending in 2 sorts before one
    // ending in 10.
    QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

QString accountOf(const CalendarSourceDescriptor &source)
{
    // Sources without an account share one fallback heading. Grouping and heading names both go
    // through this function, so a source always finds its group.
    return source.account.empty() ? QString::fromUtf8(kOtherCalendars) : QString::fromStdString(source.account);
}

/// One calendar of the list: symbol, title and its visibility switch, 36 high, with a separator unless last.
class CalendarSourcesRow final : public QWidget
{
public:
    CalendarSourcesRow(const CalendarSourceDescriptor &source, bool last, CalendarModel &model, QWidget *parent)
        : QWidget(parent), m_last(last)
    {
        setFixedHeight(36);
        setObjectName(QStringLiteral("calendar-source-row"));
        auto *layout = new QHBoxLayout(this);
        // The left margin of 24 keeps the title clear of the symbol, which paintEvent draws in the
        // first 14, leaving a gap of 10.
        layout->setContentsMargins(24, 0, 0, 0);
        layout->setSpacing(10);
        auto *title = new CalendarPageLabel(QString::fromStdString(source.title), 12, CalendarPageLabel::Role::ink,
                                            Qt::AlignLeft | Qt::AlignVCenter, false, this);
        title->setToolTip(QString::fromStdString(source.title));
        layout->addWidget(title, 1);
        layout->addSpacing(8);
        // The switch reads the visibility once, here; a later change made elsewhere shows when the
        // row is made again.
        auto *toggle = new WBSettingSwitch(QStringLiteral("显示") + QString::fromStdString(source.title),
                                           model.isSourceVisible(source.id), this);
        toggle->setProperty("accessibleLabel", QStringLiteral("显示") + QString::fromStdString(source.title));
        // The id is copied because the descriptor belongs to a list that rebuildList() drops when
        // it returns, while the connection lives as long as the row. The model is captured by
        // reference and must outlive the row.
        const std::string id = source.id;
        QObject::connect(toggle, &WBSettingSwitch::switched, this, [&model, id](bool on) { model.setSource(id, on); });
        layout->addWidget(toggle);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        // A top of 11 centres the 14-high symbol in the row's 36.
        WorkbenchSymbol::paint(painter, QRectF(0, 11, 14, 14), QStringLiteral("calendar"), palette.info());
        if (!m_last)
            painter.fillRect(QRectF(0, height() - 1, width(), 1), palette.separator());
    }

private:
    bool m_last;
};

} // namespace

CalendarSourcesPage::CalendarSourcesPage(CalendarModel &model, std::function<void()> onBack, UrlOpening *links,
                                         QWidget *parent)
    : QWidget(parent), m_model(model), m_onBack(std::move(onBack)), m_links(links),
      m_lastCalendarConnectedFlag(model.preferences().calendarConnected)
{
    // The connected flag is remembered at construction, so the first synchronize() does not take
    // the present state for a change and close the list. Both `onBack` and `links` may be empty;
    // they are tested where they are used.
    setObjectName(QStringLiteral("calendar-sources-page"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    rebuild();
}

QString CalendarSourcesPage::connectionSummary(const CalendarModel &model, CalendarPermissionTarget target)
{
    // A running request outranks every other state, and its text stands alone without a detail
    // part.
    if (model.connectingSource() == target)
        return QStringLiteral("正在请求授权");
    const bool calendar = target == CalendarPermissionTarget::calendar;
    // This is the stored choice to connect, not the access the system grants. The two are combined
    // below, so a source that was connected and then lost its access reads differently from one
    // that was never connected.
    const bool connected = calendar ? model.preferences().calendarConnected : model.preferences().remindersConnected;
    // The function audit reports the same access for the source.
    const CalendarAccess access = connectedAccess(model, target);
    const QString idle = calendar ? QStringLiteral("接入后可查看日程并保存至可写日历")
                                  : QStringLiteral("接入后可在可写列表中创建与完成提醒");
    QString status;
    QString detail = idle;
    // Without a connection the access only picks the wording. A denied calendar reads "未连接 · 未授权 ·
    // " followed by the idle hint, since the detail is appended in every case.
    if (!connected) {
        status = access == CalendarAccess::denied       ? QStringLiteral("未连接 · 未授权")
                 : access == CalendarAccess::restricted ? QStringLiteral("受限")
                                                        : QStringLiteral("未连接");
    } else if (access == CalendarAccess::granted) {
        status = QStringLiteral("已连接");
        if (calendar) {
            const auto &sources = model.calendarSources();
            // Counts over the whole list of the model, not over the searched one: with 5 calendars
            // of which 2 are hidden the detail is "显示 3 / 5 个日历", whatever is typed in the search
            // field.
            const auto visible = std::count_if(sources.begin(), sources.end(),
                                               [&](const auto &source) { return model.isSourceVisible(source.id); });
            detail = QStringLiteral("显示 %1 / %2 个日历").arg(visible).arg(sources.size());
        } else {
            detail = QStringLiteral("可在可写列表中创建与完成提醒");
        }
    } else {
        // Reached for every access other than granted while the source is still marked connected;
        // the detail stays the idle hint.
        status = QStringLiteral("权限已关闭");
    }
    return status + QStringLiteral(" · ") + detail;
}

std::vector<CalendarSourceDescriptor>
CalendarSourcesPage::filteredSources(const std::vector<CalendarSourceDescriptor> &sources, const QString &search)
{
    // The query is trimmed and folded once, and titles and accounts are folded the same way, so
    // both sides compare alike.
    const QString query = foldedForSearch(search.trimmed());
    std::vector<CalendarSourceDescriptor> kept;
    for (const auto &source : sources) {
        // An empty query keeps everything. The account is matched as stored, so typing the
        // fallback heading does not find the sources grouped under it unless a title contains that
        // text.
        if (query.isEmpty() || foldedForSearch(QString::fromStdString(source.title)).contains(query) ||
            foldedForSearch(QString::fromStdString(source.account)).contains(query))
            kept.push_back(source);
    }
    const QCollator collator = sourcesCollator();
    // A stable sort leaves calendars with equal titles in the order in which they were passed in,
    // so they do not swap places between rebuilds.
    std::stable_sort(kept.begin(), kept.end(), [&](const auto &a, const auto &b) {
        return collator.compare(QString::fromStdString(a.title), QString::fromStdString(b.title)) < 0;
    });
    return kept;
}

std::vector<QString> CalendarSourcesPage::accountNames(const std::vector<CalendarSourceDescriptor> &sources)
{
    std::vector<QString> names;
    // Each name is taken once, at its first appearance; the linear search is enough for a handful
    // of accounts. The sort afterwards uses the same collation as the titles.
    for (const auto &source : sources) {
        const QString name = accountOf(source);
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    const QCollator collator = sourcesCollator();
    std::stable_sort(names.begin(), names.end(),
                     [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return names;
}

int CalendarSourcesPage::listHeight(std::size_t calendars, std::size_t accounts)
{
    // A row is 36 high; a heading takes 26, its 24 plus the spacing of 2 in rebuildList(), so
    // these numbers must change together. Three calendars in two accounts give 108 + 52 = 160,
    // eight in one give 314 and are capped at 300, and none give the minimum of 36.
    return std::min(300, std::max(int(36 * calendars + 26 * accounts), 36));
}

void CalendarSourcesPage::setCalendarsExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    // Set before any rebuild, because rebuild() decides by it whether to make the list. During an
    // animated close it is already false while the old list is still shown, so another click on
    // the disclosure opens the list again.
    m_expanded = expanded;
    if (m_disclosure) {
        // A reversal mid-way starts again from where the list stands now.
        m_disclosure->stop();
        // Stopping an animation before its end does not emit finished(), so the callback of the
        // abandoned run is not called and cannot rebuild the page under the new one.
        delete m_disclosure.data();
    }
    // A hidden page, or one whose environment asks for less motion, switches at once.
    const bool animates = isVisible() && !WorkbenchEnvironment::of(this).reducesMotion();
    if (expanded) {
        // The rebuild comes first because it creates the block to animate, and the block's natural
        // height is the animation's end value.
        rebuild();
        if (animates && m_listBlock) {
            QWidget *block = m_listBlock;
            const int natural = block->sizeHint().height();
            // The block starts fully covered; without this it would show at full height until the
            // first step of the animation.
            block->setMaximumHeight(0);
            // The cap is lifted at the end, or a later search that lengthens the list would stay
            // clipped at the height measured here.
            animateDisclosure(0, natural, [block = QPointer<QWidget>(block)] {
                if (block)
                    block->setMaximumHeight(QWIDGETSIZE_MAX);
            });
        }
        return;
    }
    // With the flag already false, this rebuild simply leaves the list out.
    if (!animates || !m_listBlock) {
        rebuild();
        return;
    }
    // The list shrinks in place and leaves the layout once it is gone.
    animateDisclosure(m_listBlock->height(), 0, [this] { rebuild(); });
}

void CalendarSourcesPage::animateDisclosure(int from, int to, std::function<void()> finished)
{
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(kDisclosureMilliseconds);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    // The block is held by a guarded pointer taken at the start. If a rebuild replaces it midway
    // and the old one is deleted, the remaining steps do nothing instead of touching freed memory,
    // and `finished` still runs at the end.
    const QPointer<QWidget> block = m_listBlock;
    connect(animation, &QVariantAnimation::valueChanged, this, [this, block](const QVariant &value) {
        if (!block)
            return;
        // Only the maximum height moves. CalendarSourceListReveal keeps its content at full
        // height, so the rows are uncovered or covered and not squeezed.
        block->setMaximumHeight(value.toInt());
        updateGeometry();
    });
    connect(animation, &QVariantAnimation::finished, this, [this, finished = std::move(finished)] {
        // deleteLater, because the animation is still emitting the signal being handled here. The
        // member is cleared before the callback, so whatever the callback starts finds no
        // animation pending.
        if (m_disclosure)
            m_disclosure->deleteLater();
        m_disclosure = nullptr;
        finished();
        updateGeometry();
    });
    m_disclosure = animation;
    animation->start();
}

void CalendarSourcesPage::setSourceSearch(const QString &search)
{
    if (search == m_search)
        return;
    // Stored before the field is touched, because setText() emits textChanged and that handler
    // rebuilds the list from this member. With the list closed there is no field, and the text
    // waits for the next opening.
    m_search = search;
    if (m_searchField && m_searchField->text() != search)
        m_searchField->setText(search);
    rebuildList();
}

QWidget *CalendarSourcesPage::backButton() const
{
    return m_header ? m_header->backButton() : nullptr;
}

void CalendarSourcesPage::synchronize()
{
    const bool flag = m_model.preferences().calendarConnected;
    // Connecting and disconnecting both close the list and drop the search. After any other change
    // the rebuild keeps the two as they were.
    if (flag != m_lastCalendarConnectedFlag) {
        m_lastCalendarConnectedFlag = flag;
        m_expanded = false;
        m_search.clear();
    }
    rebuild();
}

void CalendarSourcesPage::setConnection(bool on, CalendarPermissionTarget target)
{
    // The list is reset before the model is called, so a rebuild brought about by that call
    // already finds it closed. The reminders switch leaves the calendar list alone.
    if (target == CalendarPermissionTarget::calendar) {
        m_expanded = false;
        m_search.clear();
    }
    if (on)
        m_model.connectSource(target);
    else
        m_model.disconnectSource(target);
}

QWidget *CalendarSourcesPage::connectionControl(CalendarPermissionTarget target)
{
    const bool calendar = target == CalendarPermissionTarget::calendar;
    const CalendarAccess access = calendar ? m_model.calendarAccess() : m_model.remindersAccess();
    const bool connected = calendar ? m_model.isCalendarConnected() : m_model.isRemindersConnected();
    // Made without a parent; the caller hands it to a setting row. From left to right it holds the
    // privacy button, the progress indicator and the switch, the first two only when they apply.
    auto *control = new QWidget;
    auto *row = new QHBoxLayout(control);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Once access is denied or restricted, the way on leads through the system's privacy settings,
    // so the button appears whether or not the source is marked connected.
    if (access == CalendarAccess::denied || access == CalendarAccess::restricted) {
        auto *privacy = new WBButton(QStringLiteral("隐私设置"), WBButtonStyle(false, false, true), control);
        privacy->setObjectName(calendar ? QStringLiteral("calendar-source-privacy-events")
                                        : QStringLiteral("calendar-source-privacy-reminders"));
        connect(privacy, &QAbstractButton::clicked, this, [this, target] { m_model.openPrivacySettings(target); });
        row->addWidget(privacy);
    }
    if (m_model.connectingSource() == target) {
        // A turning indicator while the access request runs: a still mark would read as a stuck page.
        auto *progress = new WBActivityIndicator(14, control);
        progress->setObjectName(QStringLiteral("calendar-source-progress"));
        progress->setAccessibleName(QStringLiteral("正在请求授权"));
        row->addWidget(progress);
    }
    auto *toggle = new WBSettingSwitch(calendar ? QStringLiteral("连接系统日历") : QStringLiteral("连接系统提醒事项"),
                                       connected, control);
    toggle->setObjectName(calendar ? QStringLiteral("calendar-source-system-events")
                                   : QStringLiteral("calendar-source-system-reminders"));
    // Both sources' switches are disabled while the model is working, not just the one whose
    // request is running.
    toggle->setEnabled(!m_model.isWorking());
    connect(toggle, &WBSettingSwitch::switched, this, [this, target](bool on) { setConnection(on, target); });
    row->addWidget(toggle);
    return control;
}

void CalendarSourcesPage::rebuild()
{
    // The control the keyboard is on (a switch just pressed, the list's disclosure) is found again in the page made
    // anew.
    const WorkbenchRemake::Held held(this);
    // The cards are taken out of the layout first, so the loop below meets the header and the
    // stretch but does not retire the cards a second time.
    if (m_cards) {
        m_layout->removeWidget(m_cards);
        WorkbenchRemake::retire(m_cards);
    }
    // takeAt() hands the layout item over to the caller, so it is deleted here; the widget in it
    // is a separate object and is retired.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (item->widget())
            WorkbenchRemake::retire(item->widget());
        delete item;
    }
    // These point into the parts just retired. rebuildList() and setSourceSearch() take null to
    // mean that the list is closed, which holds until the list is made again below.
    m_searchField = nullptr;
    m_list = nullptr;
    m_listBlock = nullptr;

    WBPageBack back;
    back.title = m_model.sourcesReturnToPrivacy() ? QStringLiteral("隐私与锁定") : QStringLiteral("日历与提醒");
    back.identifier = QStringLiteral("calendar-sources-back");
    back.escapes = true;
    back.action = [this] {
        // An error message left from this page is cleared before leaving, so it does not follow
        // the user to the page behind.
        m_model.setErrorMessage(std::nullopt);
        if (m_onBack)
            m_onBack();
    };
    m_header = new WBPageHeader(QStringLiteral("日历来源"), QStringLiteral("按来源管理日程、提醒与授权状态"), back,
                                nullptr, this);
    m_layout->addWidget(m_header);

    m_cards = new QWidget(this);
    auto *cards = new QVBoxLayout(m_cards);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(12);

    // 系统来源
    auto *system = new WBCard(QStringLiteral("系统来源"), QStringLiteral("calendar"), 0);
    const bool calendarConnected = m_model.isCalendarConnected();
    WBSettingRow::Options calendarOptions;
    if (calendarConnected) {
        auto *disclosure = WBButton::icon(m_expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
                                          WBIconButtonStyle(12));
        disclosure->setObjectName(QStringLiteral("calendar-source-disclosure"));
        disclosure->setFixedSize(12, 28);
        disclosure->setProperty("accessibleLabel", QStringLiteral("系统日历列表"));
        disclosure->setProperty("accessibleValue", m_expanded ? QStringLiteral("已展开") : QStringLiteral("已折叠"));
        disclosure->setAccessibleName(QStringLiteral("系统日历列表"));
        WorkbenchAccessibleChoice::mark(disclosure, WorkbenchAccessibleChoice::Kind::disclosure, m_expanded);
        WorkbenchAccessibleChoice::setValue(disclosure,
                                            m_expanded ? QStringLiteral("已展开") : QStringLiteral("已折叠"));
        connect(disclosure, &QAbstractButton::clicked, this, [this] { setCalendarsExpanded(!m_expanded); });
        calendarOptions.leading = disclosure;
    }
    system->addContent(new WBSettingRow(QStringLiteral("系统日历"),
                                        connectionSummary(m_model, CalendarPermissionTarget::calendar),
                                        connectionControl(CalendarPermissionTarget::calendar), calendarOptions));
    // Being open is not enough: without a connection the list is left out even if the flag is
    // still set.
    if (m_expanded && calendarConnected) {
        auto *listContent = new QWidget;
        auto *block = new QVBoxLayout(listContent);
        block->setContentsMargins(28, 0, 0, 10);
        block->setSpacing(6);
        m_searchField = new WBSearchField(WBSearchField::Look::field);
        m_searchField->setObjectName(QStringLiteral("calendar-source-search"));
        m_searchField->setPlaceholderText(QStringLiteral("搜索日历或账号"));
        m_searchField->setAccessibleName(QStringLiteral("搜索日历或账号"));
        // The magnifying glass at the field's leading edge, 7 points before the text; clicks on it reach the field.
        m_searchField->setTextMargins(10 + 14 + 7, 0, 10, 0);
        auto *glass =
            new WBSymbolView(QStringLiteral("magnifyingglass"), 14, &ThemePalette::secondaryText, m_searchField);
        glass->setObjectName(QStringLiteral("calendar-source-search-glass"));
        glass->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The x of 10 is the first term of the text margin above; moving the glass means changing
        // both.
        glass->move(10, 9);
        // Filled before the signal is connected, so restoring the search does not set off a
        // rebuild of a list that is not there yet.
        m_searchField->setText(m_search);
        connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString &text) {
            m_search = text;
            rebuildList();
        });
        block->addWidget(m_searchField);
        // Starts with an empty widget. rebuildList() swaps in the real content, here and on each
        // search, while the scroll view and the field above it stay.
        m_list = new WorkbenchScrollView(new QWidget, Qt::Vertical, true);
        m_list->setObjectName(QStringLiteral("calendar-source-list"));
        // A Tab stop of its own (the arrows scroll it): it says what it lists.
        m_list->setAccessibleName(QStringLiteral("日历列表"));
        block->addWidget(m_list);
        // The block opens and closes by its height; what it holds keeps its open geometry all the while.
        auto *listBlock = new CalendarSourceListReveal(listContent);
        listBlock->setObjectName(QStringLiteral("calendar-source-list-block"));
        system->addContent(listBlock);
        m_listBlock = listBlock;
        rebuildList();
    }
    // Also used by the cards below: a card's first row has no divider, the rows after it do.
    WBSettingRow::Options dividerOptions;
    dividerOptions.showsDivider = true;
    system->addContent(new WBSettingRow(QStringLiteral("系统提醒事项"),
                                        connectionSummary(m_model, CalendarPermissionTarget::reminders),
                                        connectionControl(CalendarPermissionTarget::reminders), dividerOptions));
    cards->addWidget(system);

    // 中国大陆节假日
    auto *holidays = new WBCard(QStringLiteral("中国大陆节假日"), QStringLiteral("calendar"), 0);
    auto *holidaySwitch = new WBSettingSwitch(QStringLiteral("显示中国大陆节假日"), m_model.holidaysEnabled());
    holidaySwitch->setObjectName(QStringLiteral("calendar-source-holidays"));
    connect(holidaySwitch, &WBSettingSwitch::switched, this, [this](bool on) { m_model.setHolidaysEnabled(on); });
    holidays->addContent(new WBSettingRow(QStringLiteral("放假与调休"),
                                          QStringLiteral("关闭后隐藏官方放假、休息与补班标记"), holidaySwitch));
    holidays->addContent(new WBSettingRow(QStringLiteral("传统节日与农历"),
                                          QStringLiteral("节日与调休分别标记，不把节日都视为放假"),
                                          new WBStatusPill(QStringLiteral("独立显示"), false), dividerOptions));
    holidays->addContent(new WBSettingRow(QStringLiteral("地区与日期"),
                                          QStringLiteral("按中国大陆民用日期标注，不随显示时区偏移"),
                                          new WBStatusPill(QStringLiteral("中国大陆"), false), dividerOptions));
    cards->addWidget(holidays);

    // 本机内容
    auto *local = new WBCard(QStringLiteral("本机内容"), QStringLiteral("internaldrive"), 0);
    const bool storageOK = !m_model.storageError();
    local->addContent(new WBSettingRow(
        QStringLiteral("本机待办"), QStringLiteral("保存在此设备，无需日历权限"),
        new WBStatusPill(storageOK ? QStringLiteral("可用") : QStringLiteral("数据不可用"), storageOK)));
    // Needs both the user's own setting and the system's permission. Only the button's wording
    // depends on it; a click opens the notification panel either way.
    const bool notificationsAllowed =
        m_model.preferences().notificationsEnabled && m_model.notificationAccess() == CalendarAccess::granted;
    auto *manage = new WBButton(notificationsAllowed ? QStringLiteral("已允许 · 管理") : QStringLiteral("管理通知"),
                                WBButtonStyle(false, false, true));
    manage->setObjectName(QStringLiteral("calendar-source-notifications"));
    connect(manage, &QAbstractButton::clicked, this, [this] { m_model.setShowNotifications(true); });
    local->addContent(
        new WBSettingRow(QStringLiteral("提醒通知"), QStringLiteral("可为定时待办开启通知"), manage, dividerOptions));
    cards->addWidget(local);

    // Note
    auto *noteContent = new QWidget;
    auto *note = new QVBoxLayout(noteContent);
    note->setContentsMargins(0, 0, 0, 0);
    note->setSpacing(4);
    note->addWidget(new CalendarPageLabel(
        QStringLiteral("日程可保存到可写的系统日历，待办可保存在本机或系统提醒列表。断开连接后，系统记录与原有本机"
                       "待办仍保留在各自来源。节假日资料按年度载入，不推算未知年份的调休。"),
        11, CalendarPageLabel::Role::text, Qt::AlignLeft | Qt::AlignTop, true));
    auto *sourceRow = new QHBoxLayout;
    sourceRow->setSpacing(12);
    // The length is passed along because the data of a string view need not end in a null
    // character.
    auto *link = new WBButton(QString::fromUtf8(ZazovoruVoda::WorkbenchChinaHolidays::sourceTitle.data(),
                                                qsizetype(ZazovoruVoda::WorkbenchChinaHolidays::sourceTitle.size())),
                              WBTextActionButtonStyle());
    link->setObjectName(QStringLiteral("calendar-source-holiday-notice"));
    connect(link, &QAbstractButton::clicked, this, [this] {
        // Without an opener the link is still shown, but a click does nothing.
        if (m_links != nullptr)
            m_links->open(QUrl(QString::fromUtf8(ZazovoruVoda::WorkbenchChinaHolidays::sourceURL.data(),
                                                 qsizetype(ZazovoruVoda::WorkbenchChinaHolidays::sourceURL.size()))));
    });
    sourceRow->addWidget(link);
    sourceRow->addWidget(new CalendarPageLabel(
        QStringLiteral("数据版本：") +
            QString::fromUtf8(ZazovoruVoda::WorkbenchChinaHolidays::dataVersion.data(),
                              qsizetype(ZazovoruVoda::WorkbenchChinaHolidays::dataVersion.size())),
        11, CalendarPageLabel::Role::secondaryText, Qt::AlignLeft | Qt::AlignVCenter, false));
    sourceRow->addStretch(1);
    note->addLayout(sourceRow);
    cards->addWidget(new WBPageNote(noteContent));
    m_layout->addWidget(m_cards);
    // Takes up spare height, so the cards stay at the top of a page taller than they are.
    m_layout->addStretch(1);
    // The parts made anew show now, not on a later turn of the event loop as the layout would show them: a dialog
    // closing on the same change (允许通知 answered) gives the keyboard back to its opener's counterpart here, and
    // finds none while they are still out of sight.
    if (isVisible()) {
        m_header->show();
        m_cards->show();
    }
    updateGeometry();
    held.restore(this);
}

void CalendarSourcesPage::rebuildList()
{
    if (!m_list)
        return;
    // The headings are derived from the filtered calendars, so an account without a match gets no
    // heading.
    const auto filtered = filteredSources(m_model.calendarSources(), m_search);
    const auto accounts = accountNames(filtered);
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (filtered.empty()) {
        auto *text = new CalendarPageLabel(
            m_search.isEmpty() ? QStringLiteral("此来源暂无可用日历") : QStringLiteral("未找到匹配的日历"), 11,
            CalendarPageLabel::Role::secondaryText, Qt::AlignLeft | Qt::AlignVCenter, false);
        text->setObjectName(QStringLiteral("calendar-source-empty"));
        layout->addSpacing(14);
        layout->addWidget(text);
        layout->addSpacing(14);
    }
    for (const QString &account : accounts) {
        auto *heading = new CalendarPageLabel(account, 11, CalendarPageLabel::Role::secondaryText,
                                              Qt::AlignLeft | Qt::AlignBottom, false);
        heading->setFixedHeight(24);
        layout->addWidget(heading);
        layout->addSpacing(2);
        // The pointers refer into `filtered`, which is not changed again. Taken in its order, the
        // calendars within an account stay sorted by title.
        std::vector<const CalendarSourceDescriptor *> members;
        for (const auto &source : filtered)
            if (accountOf(source) == account)
                members.push_back(&source);
        // The last row of each account has no separator, since the next heading already sets the
        // groups apart.
        for (std::size_t index = 0; index < members.size(); ++index)
            layout->addWidget(new CalendarSourcesRow(*members[index], index + 1 == members.size(), m_model, content));
    }
    layout->addStretch(1);
    // A calendar's switch the keyboard is on goes with the old list: the same switch of the new list takes it.
    const WorkbenchRemake::Held held(m_list->widget());
    // The scroll area deletes its previous widget here, so the focus had to be noted before this
    // call.
    m_list->setWidget(content);
    // Tab goes from the list into its switches before the reminders row: a list made again for a search holds new
    // widgets, which the toolkit would put after the rest of the page.
    CalendarFocusOrder::chain(m_list, {content});
    // QScrollArea::setWidget() turns the background fill on, so switching it off works only after
    // that call.
    content->setAutoFillBackground(false);
    m_list->setWidgetResizable(true);
    // The height follows the filtered list, so a narrowing search shrinks the block; beyond 300
    // the list scrolls.
    m_list->setFixedHeight(listHeight(filtered.size(), accounts.size()));
    updateGeometry();
    held.restore(content);
}

int CalendarSourcesPage::heightForWidth(int width) const
{
    // A layout whose items do not depend on width answers -1, and then the size hint's height is
    // used.
    return m_layout->totalHeightForWidth(width) > 0 ? m_layout->totalHeightForWidth(width)
                                                    : m_layout->totalSizeHint().height();
}

void CalendarSourcesPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}

} // namespace QuorvelDarireri
