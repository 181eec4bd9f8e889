/*
 * Builds the traffic budget form and keeps it in step with one shared draft. A control's signal
 * goes through the edit lambda, which copies the draft, changes one field and hands the copy to
 * setBudget. The changed signals of the drafts and of the model both run refresh, which writes the
 * draft back into the controls and works out what is shown, enabled or in error. While refresh is
 * writing, m_refreshing stops the controls' own signals from coming back as edits.
 */
#include "QuorvelDarireri/DevicePage/DeviceBudgetSettingsView.h"

#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WBDateInput.h"
#include "QuorvelDarireri/DesignKit/WBRoundedSurface.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDateInputCalendar.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchNavigationIcon.h"
#include "QuorvelDarireri/DeviceStatus/DeviceCardMeters.h"
#include "QuorvelDarireri/DeviceStatus/DeviceMonitoringDrafts.h"
#include "QuorvelDarireri/DeviceStatus/DeviceRuleControls.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"

#include "ZazovoruVoda/Device/DeviceBudgetPeriodText.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimeZone>
#include <QVBoxLayout>

namespace QuorvelDarireri {

using ZazovoruVoda::DeviceBudgetPeriod;
using ZazovoruVoda::DeviceTrafficScope;

namespace {

// Rounds to whole milliseconds, because truncating a product that falls just below a whole number
// would lose one: 1.5 s becomes 1500. The result is in UTC and stands for an instant, not for a
// civil day.
QDateTime budgetQDate(ZazovoruVoda::Date date)
{
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(date.unixSeconds() * 1000)),
                                          QTimeZone::utc());
}

// The way back from budgetQDate: 1500 ms gives 1.5 s. Just the instant is kept, so the zone of the
// given QDateTime is lost.
ZazovoruVoda::Date budgetDate(const QDateTime &date)
{
    return ZazovoruVoda::Date::fromUnixSeconds(static_cast<double>(date.toMSecsSinceEpoch()) / 1000);
}

/// The box behind the period summary: the primary colour at 0.025 in a rounded rectangle of radius 8.
WBRoundedSurface::Style summaryBoxStyle()
{
    // Takes the palette as an argument instead of capturing a colour, so the tint is derived from
    // whichever theme is passed in.
    const auto fill = [](const ThemePalette &palette) {
        QColor color = palette.ink();
        color.setAlphaF(0.025);
        return color;
    };
    return {8, fill, {}, true};
}

const QList<WBSelectOption> &periodOptions()
{
    // Built on the first call and then shared by reference. Each option carries its enum value as
    // an int, since refresh selects by that int and the selectionChanged slot casts it back to
    // DeviceBudgetPeriod. A period added to the enum needs an entry here too, or refresh would ask
    // for a value the list does not hold.
    static const QList<WBSelectOption> options = {
        {QVariant::fromValue(static_cast<int>(DeviceBudgetPeriod::day)), QStringLiteral("每日")},
        {QVariant::fromValue(static_cast<int>(DeviceBudgetPeriod::week)), QStringLiteral("每周")},
        {QVariant::fromValue(static_cast<int>(DeviceBudgetPeriod::month)), QStringLiteral("每月")},
        {QVariant::fromValue(static_cast<int>(DeviceBudgetPeriod::quarter)), QStringLiteral("每季")},
        {QVariant::fromValue(static_cast<int>(DeviceBudgetPeriod::year)), QStringLiteral("每年")},
        {QVariant::fromValue(static_cast<int>(DeviceBudgetPeriod::custom)), QStringLiteral("自定义日期")},
    };
    return options;
}

const QList<WBSelectOption> &scopeOptions()
{
    // Uses the same int encoding as the periods; the scope slot casts the chosen value back to
    // DeviceTrafficScope.
    static const QList<WBSelectOption> options = {
        {QVariant::fromValue(static_cast<int>(DeviceTrafficScope::all)), QStringLiteral("全部网络")},
        {QVariant::fromValue(static_cast<int>(DeviceTrafficScope::wifi)), QStringLiteral("Wi-Fi")},
        {QVariant::fromValue(static_cast<int>(DeviceTrafficScope::ethernet)), QStringLiteral("有线网络")},
    };
    return options;
}

} // namespace

// The model and the drafts are borrowed, not owned: each QPointer turns null when its object is
// destroyed, and the slots check for that. Rows are built first, then the signals are connected,
// and refresh comes last to fill in the real values.
DeviceBudgetSettingsView::DeviceBudgetSettingsView(DeviceStatusModel &model, DeviceMonitoringDrafts &drafts,
                                                   QWidget *parent)
    : QWidget(parent), m_model(&model), m_drafts(&drafts)
{
    setObjectName(QStringLiteral("device-budget-settings"));
    // A default calendar is enough for construction, since refresh gives the pickers one for the
    // ledger's zone before the constructor returns.
    const WorkbenchDateInputCalendar calendar;
    auto *layout = new QVBoxLayout(this);
    // The device panel frame: 14 on every side, 12 between the rows.
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(12);

    // 1. Header.
    auto *header = new QHBoxLayout();
    header->addWidget(new WorkbenchContentIcon(QStringLiteral("slider.horizontal.3"), 12, this));
    auto *heading = new DeviceRuleLabel(QStringLiteral("流量预算"), 12, &ThemePalette::ink, this);
    heading->setFont(WorkbenchFonts::pixelFont(12, QFont::Medium));
    heading->setWordWrap(false);
    header->addWidget(heading);
    header->addStretch(1);
    // The mini switch, its label "启用流量预算" hidden: its name for assistive technology.
    m_enabled = new WBSettingSwitch(QStringLiteral("启用流量预算"), false, this);
    m_enabled->setObjectName(QStringLiteral("qz.network.budget.settings.enabled"));
    m_enabled->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    header->addWidget(m_enabled);
    layout->addLayout(header);

    // 2. Rule fields.
    m_grid = new QWidget(this);
    auto *grid = new QGridLayout(m_grid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(12);
    grid->setHorizontalSpacing(12);
    m_period = new WBSelect(QStringLiteral("统计周期"), {}, periodOptions());
    m_scope = new WBSelect(QStringLiteral("统计范围"), {}, scopeOptions());
    m_limit =
        new DeviceRuleNumberField(QStringLiteral("周期额度"), QString(), QStringLiteral("GB"), std::nullopt, m_grid);
    m_warning = new DeviceRuleNumberField(QStringLiteral("接近额度时提示"), QString(), QStringLiteral("%"),
                                          std::nullopt, m_grid);
    // Top alignment keeps a field at the upper edge of its cell when its neighbour in the row is
    // taller.
    grid->addWidget(new DeviceRuleField(QStringLiteral("统计周期"), m_period, m_grid), 0, 0, Qt::AlignTop);
    grid->addWidget(m_limit, 0, 1, Qt::AlignTop);
    grid->addWidget(new DeviceRuleField(QStringLiteral("统计范围"), m_scope, m_grid), 1, 0, Qt::AlignTop);
    grid->addWidget(m_warning, 1, 1, Qt::AlignTop);
    // Equal stretch factors share out the spare width evenly between the two columns.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(m_grid);

    // 3. Cycle section.
    m_cycle = new QWidget(this);
    auto *cycle = new QVBoxLayout(m_cycle);
    cycle->setContentsMargins(0, 0, 0, 0);
    cycle->setSpacing(12);
    m_usesAnchor = new WBCheckbox(QStringLiteral("自定义账期起点"), m_cycle);
    cycle->addWidget(m_usesAnchor);
    // The anchor row and the custom rows each have a container of their own, so one setVisible
    // call takes the picker, its label and its help text together.
    m_anchorRow = new QWidget(m_cycle);
    auto *anchorLayout = new QVBoxLayout(m_anchorRow);
    anchorLayout->setContentsMargins(0, 0, 0, 0);
    anchorLayout->setSpacing(12);
    // The current time is just a starting value; refresh replaces it with the draft's anchor, and
    // does the same for the two custom dates below.
    m_anchor = new WBDateInput(QStringLiteral("参考起算日"), QDateTime::currentDateTimeUtc(),
                               WBDateInputComponents::date, calendar);
    anchorLayout->addWidget(new DeviceRuleField(QStringLiteral("参考起算日"), m_anchor, m_anchorRow));
    anchorLayout->addWidget(new DeviceRuleHelp(
        QStringLiteral(
            "按参考日期的日号循环。\n每季间隔 3 个月，每年间隔 12 个月。\n该月无对应日期时取月末，下期恢复原日号。"),
        false, m_anchorRow));
    cycle->addWidget(m_anchorRow);
    m_customRows = new QWidget(m_cycle);
    auto *custom = new QVBoxLayout(m_customRows);
    custom->setContentsMargins(0, 0, 0, 0);
    custom->setSpacing(12);
    m_customStart = new WBDateInput(QStringLiteral("开始日期"), QDateTime::currentDateTimeUtc(),
                                    WBDateInputComponents::date, calendar);
    m_customEnd = new WBDateInput(QStringLiteral("结束日期"), QDateTime::currentDateTimeUtc(),
                                  WBDateInputComponents::date, calendar);
    custom->addWidget(new DeviceRuleField(QStringLiteral("开始日期"), m_customStart, m_customRows));
    custom->addWidget(new DeviceRuleField(QStringLiteral("结束日期（含当天）"), m_customEnd, m_customRows));
    m_datesError = new DeviceRuleLabel(QString(), 11, &ThemePalette::warning, m_customRows);
    custom->addWidget(m_datesError);
    custom->addWidget(new DeviceRuleHelp(
        QStringLiteral("自定义日期为单次期间，不自动重复。\n结束日期当天的采集计入该期间。"), false, m_customRows));
    cycle->addWidget(m_customRows);
    layout->addWidget(m_cycle);

    // 4. Period summary.
    m_summary = new WBRoundedSurface(summaryBoxStyle(), this);
    auto *summary = new QVBoxLayout(m_summary);
    summary->setContentsMargins(10, 10, 10, 10);
    summary->setSpacing(5);
    auto *summaryRow = new QHBoxLayout();
    m_summaryTitle = new DeviceRuleLabel(QString(), 11, &ThemePalette::text, m_summary);
    m_summaryTitle->setWordWrap(false);
    m_summaryRange = new DeviceRuleLabel(QString(), 11, &ThemePalette::text, m_summary);
    m_summaryRange->setEqualWidthDigits();
    summaryRow->addWidget(m_summaryTitle);
    summaryRow->addStretch(1);
    summaryRow->addWidget(m_summaryRange);
    summary->addLayout(summaryRow);
    m_summaryNote = new DeviceRuleLabel(QString(), 11, &ThemePalette::secondaryText, m_summary);
    summary->addWidget(m_summaryNote);
    layout->addWidget(m_summary);

    // 5–8. Notifications, status help, help, footer.
    m_notifications = new WBCheckbox(QStringLiteral("达到提示比例或额度时发送通知"), this);
    layout->addWidget(m_notifications);
    // A help line like the others below it, so its two lines stand 3 pt apart as theirs do.
    m_statusHelp = new WBText(QString(), 11, WBText::Role::secondary, true, this);
    m_statusHelp->setLineSpacing(3);
    layout->addWidget(m_statusHelp);
    layout->addWidget(
        new DeviceRuleHelp(QStringLiteral("仅提醒，不自动限速或断网。1 GB = 1,000,000,000 字节。"), false, this));
    // Both flags start as false and the text empty; the first refresh sets the true state through
    // setState.
    m_actions = new DeviceRuleActions(false, false, QString(), this);
    layout->addWidget(m_actions);

    // Every control writes straight into the draft.
    const auto edit = [this](const std::function<void(ZazovoruVoda::DeviceBudgetDraft &)> &change) {
        // Setters called by refresh can emit the same signals as a user's input. Without this
        // test, a half-filled form would be written back into the draft.
        if (m_refreshing || !m_drafts)
            return;
        // Works on a copy, so the stored draft changes through setBudget alone and the fields not
        // touched by this edit keep their values.
        ZazovoruVoda::DeviceBudgetDraft draft = m_drafts->budget;
        change(draft);
        m_drafts->setBudget(draft);
    };
    connect(m_enabled, &WBSettingSwitch::switched, this, [edit](bool on) { edit([on](auto &d) { d.enabled = on; }); });
    connect(m_period, &WBSelect::selectionChanged, this, [edit](const QVariant &value) {
        edit([&value](auto &d) { d.period = static_cast<DeviceBudgetPeriod>(value.toInt()); });
    });
    connect(m_scope, &WBSelect::selectionChanged, this, [edit](const QVariant &value) {
        edit([&value](auto &d) { d.scope = static_cast<DeviceTrafficScope>(value.toInt()); });
    });
    // The text is stored as typed, even when it is not a valid number yet. Validation happens on
    // the draft, which is given the decimal separator for it.
    connect(m_limit, &DeviceRuleNumberField::valueEdited, this,
            [edit](const QString &text) { edit([&text](auto &d) { d.limit = text.toStdString(); }); });
    connect(m_warning, &DeviceRuleNumberField::valueEdited, this,
            [edit](const QString &text) { edit([&text](auto &d) { d.warning = text.toStdString(); }); });
    connect(m_usesAnchor, &QCheckBox::toggled, this, [edit](bool on) { edit([on](auto &d) { d.usesAnchor = on; }); });
    connect(m_anchor, &WBDateInput::selectionChanged, this,
            [edit](const QDateTime &date) { edit([&date](auto &d) { d.anchor = budgetDate(date); }); });
    connect(m_customStart, &WBDateInput::selectionChanged, this,
            [edit](const QDateTime &date) { edit([&date](auto &d) { d.customStart = budgetDate(date); }); });
    connect(m_customEnd, &WBDateInput::selectionChanged, this,
            [edit](const QDateTime &date) { edit([&date](auto &d) { d.customEnd = budgetDate(date); }); });
    connect(m_notifications, &QCheckBox::toggled, this,
            [edit](bool on) { edit([on](auto &d) { d.notifications = on; }); });
    // Cancelling loads the draft anew from the model; no control is reset here, as refresh does
    // that on the changed signal.
    connect(m_actions, &DeviceRuleActions::cancelRequested, this, [this] {
        if (m_drafts && m_model)
            m_drafts->loadBudget(*m_model);
    });
    connect(m_actions, &DeviceRuleActions::saveRequested, this, &DeviceBudgetSettingsView::save);
    connect(&drafts, &DeviceMonitoringDrafts::changed, this, &DeviceBudgetSettingsView::refresh);
    // A model change refills the controls from the draft, not from the model's budget, so unsaved
    // edits stay while the summary is measured again.
    connect(&model, &DeviceStatusModel::changed, this, &DeviceBudgetSettingsView::refresh);
    refresh();
}

void DeviceBudgetSettingsView::save()
{
    if (m_drafts && m_model)
        m_drafts->saveBudget(*m_model);
}

void DeviceBudgetSettingsView::refresh()
{
    if (!m_drafts || !m_model)
        return;
    // Stays set until the last line. An early return added in between would have to clear it, or
    // the controls' edits would be ignored until a later refresh ran through.
    m_refreshing = true;
    const ZazovoruVoda::DeviceBudgetDraft &draft = m_drafts->budget;
    // Looks up the message stored for one field. No entry gives nullopt, which tells the field
    // that it has no error.
    const auto error = [this](const char *key) -> std::optional<QString> {
        const auto found = m_drafts->budgetErrors.find(key);
        if (found == m_drafts->budgetErrors.end())
            return std::nullopt;
        return QString::fromStdString(found->second);
    };

    m_enabled->setOn(draft.enabled);
    m_period->setSelection(static_cast<int>(draft.period));
    m_scope->setSelection(static_cast<int>(draft.scope));
    m_limit->setValue(QString::fromStdString(draft.limit));
    m_limit->setError(error("limit"));
    m_warning->setValue(QString::fromStdString(draft.warning));
    m_warning->setError(error("warning"));
    // Disabling leaves the values in place, so switching the budget on again brings back the same
    // period, scope, limit and warning level.
    m_grid->setEnabled(draft.enabled);

    // The date pickers pick civil days of the ledger's zone, not of the machine's.
    const QTimeZone zone(QByteArray::fromStdString(draft.calendar().timeZoneIdentifier()));
    // An identifier that Qt does not know gives an invalid QTimeZone; the pickers then fall back
    // to the default calendar.
    const WorkbenchDateInputCalendar calendar =
        zone.isValid() ? WorkbenchDateInputCalendar(zone) : WorkbenchDateInputCalendar();
    // The calendar goes in before the selections, so each instant is set with the right zone
    // already in place. Near midnight the same instant can fall on different days: 20:00 UTC is
    // already the next day at UTC+8.
    for (WBDateInput *input : {m_anchor, m_customStart, m_customEnd})
        input->setCalendar(calendar);
    m_anchor->setSelection(budgetQDate(draft.anchor));
    m_customStart->setSelection(budgetQDate(draft.customStart));
    m_customEnd->setSelection(budgetQDate(draft.customEnd));
    const bool anchored = ZazovoruVoda::supportsAnchor(draft.period);
    m_usesAnchor->setVisible(anchored);
    m_usesAnchor->setChecked(draft.usesAnchor);
    // The date row needs both a period that supports an anchor and a ticked box. The draft may
    // keep usesAnchor set while such a period is not selected, and the row stays hidden then.
    m_anchorRow->setVisible(anchored && draft.usesAnchor);
    m_customRows->setVisible(draft.period == DeviceBudgetPeriod::custom);
    // The alert text, the label and its visibility all come from the same entry; without one, an
    // empty string clears the old message from both.
    DarireriAccessibility::setAlertText(m_datesError, error("dates").value_or(QString()));
    m_datesError->setText(error("dates").value_or(QString()));
    m_datesError->setVisible(error("dates").has_value());
    m_cycle->setEnabled(draft.enabled);
    // For a period with neither an anchor nor custom dates the whole section goes, so no empty row
    // is left in the layout.
    m_cycle->setVisible(anchored || draft.period == DeviceBudgetPeriod::custom);

    // Validates the draft as it stands now instead of reading budgetErrors. Just the "dates" entry
    // counts, so an error in the limit alone does not hide the period summary.
    const bool datesValid = draft.validate(m_drafts->decimalSeparator().toStdString()).count("dates") == 0;
    m_summary->setVisible(draft.enabled && datesValid);
    if (draft.enabled && datesValid) {
        // Builds a budget from the draft and the model's present one purely to measure it. The
        // summary thus shows the period that saving would give, before anything is saved.
        const ZazovoruVoda::DeviceTrafficBudget budget =
            draft.makeBudget(m_model->budget(), m_drafts->decimalSeparator().toStdString());
        const ZazovoruVoda::DeviceTrafficSummary summary = m_model->trafficSummary(budget);
        const bool custom = draft.period == DeviceBudgetPeriod::custom;
        m_summaryTitle->setText(custom ? QStringLiteral("所选期间") : QStringLiteral("当前账期"));
        m_summaryRange->setText(QString::fromStdString(ZazovoruVoda::DeviceBudgetPeriodText::range(summary, true)));
        m_summaryNote->setText(QString::fromStdString(ZazovoruVoda::DeviceBudgetPeriodText::note(summary, custom)));
    }

    m_notifications->setChecked(draft.notifications);
    m_notifications->setEnabled(draft.enabled);
    // The zone named here is that of the model's current traffic summary, not one taken from the
    // draft.
    m_statusHelp->setContent(draft.enabled
                                 ? QStringLiteral("按记录时区 ") +
                                       QString::fromStdString(m_model->currentTrafficSummary().timeZoneIdentifier) +
                                       QStringLiteral(" 统计。\n达到提示比例变为黄色，达到额度变为红色。")
                                 : QStringLiteral("预算已关闭，流量采集与统计继续保留。"));
    m_actions->setState(m_drafts->budgetHasChanges(), m_drafts->savingBudget, m_drafts->budgetStatus);
    // Qt passes the disabled state down to the children but remembers which were disabled on their
    // own. When the save ends, the fields of a switched-off budget therefore stay disabled.
    setEnabled(!m_drafts->savingBudget);
    m_refreshing = false;
}

bool DeviceBudgetSettingsView::showsSummary() const
{
    // Reads isHidden rather than isVisible, because isVisible is also false while the panel or its
    // window has not been shown.
    return !m_summary->isHidden();
}

QString DeviceBudgetSettingsView::summaryRange() const
{
    // Keeps the text of the last measured period while the summary is hidden, so ask showsSummary
    // first.
    return m_summaryRange->text();
}

QString DeviceBudgetSettingsView::summaryNote() const
{
    return m_summaryNote->text();
}

QString DeviceBudgetSettingsView::statusHelp() const
{
    return m_statusHelp->text();
}

bool DeviceBudgetSettingsView::cycleAnchorToggleShown() const
{
    // isHidden tells of a widget's own flag and not of its parent's, so the section has to be
    // asked as well as the checkbox.
    return !m_cycle->isHidden() && !m_usesAnchor->isHidden();
}

bool DeviceBudgetSettingsView::anchorDateShown() const
{
    return !m_cycle->isHidden() && !m_anchorRow->isHidden();
}

bool DeviceBudgetSettingsView::customDatesShown() const
{
    return !m_cycle->isHidden() && !m_customRows->isHidden();
}

QString DeviceBudgetSettingsView::datesError() const
{
    // Empty means that no date error is shown.
    return m_datesError->isHidden() ? QString() : m_datesError->text();
}

void DeviceBudgetSettingsView::paintEvent(QPaintEvent *)
{
    // The palette is looked up on every paint, so a changed theme takes effect with the next
    // repaint. The surface covers the whole widget, and the child widgets are drawn on top of it.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A device panel stands on the dashboard card's own surface, so it reads as one of the page's cards.
    paintDeviceCardSurface(painter, QRectF(rect()), WorkbenchEnvironment::paletteOf(this));
}

} // namespace QuorvelDarireri
