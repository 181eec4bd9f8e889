#include "QuorvelDarireri/NetworkPage/DeviceBudgetDialog.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WBRoundedSurface.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchRemake.h"
#include "QuorvelDarireri/DesignKit/WorkbenchReservedLine.h"
#include "QuorvelDarireri/DeviceStatus/DeviceMonitoringDrafts.h"
#include "QuorvelDarireri/DeviceStatus/DeviceRuleControls.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/NetworkPage/NetworkBudgetDateSelection.h"
#include "QuorvelDarireri/NetworkPage/NetworkPageViews.h"
#include "QuorvelDarireri/NetworkPage/NetworkTrafficText.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogBody.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace QuorvelDarireri {

using ZazovoruVoda::DeviceBudgetPeriod;
namespace Views = NetworkPageViews;

namespace {

enum BudgetDateField { anchorField, startField, endField };

ZazovoruVoda::Date &budgetDateField(ZazovoruVoda::DeviceBudgetDraft &draft, int field)
{
    switch (field) {
    case startField:
        return draft.customStart;
    case endField:
        return draft.customEnd;
    default:
        return draft.anchor;
    }
}

/// A line that appears in the open dialog after "保存预算" (a field's error, the save's outcome): a screen reader
/// says it at once, wherever the focus stands (on the button just pressed).
QLabel *alertText(const QString &text, const QColor &color)
{
    auto *label = Views::text(QString(), 11, color);
    DarireriAccessibility::setAlertText(label, text);
    label->setText(text);
    return label;
}

/// The room of such a line, kept whether it shows or not: a field's error coming or going moves neither the field
/// beside it nor the dialog's buttons.
WorkbenchReservedLine *reservedAlertText(const QString &text, const QColor &color)
{
    QLabel *label = text.isEmpty() ? Views::text(QString(), 11, color) : alertText(text, color);
    label->setVisible(!text.isEmpty());
    return new WorkbenchReservedLine(label);
}

QString budgetFieldError(const std::map<std::string, std::string> &errors, const char *key)
{
    const auto error = errors.find(key);
    return error == errors.end() ? QString() : QString::fromStdString(error->second);
}

} // namespace

DeviceBudgetDialog::DeviceBudgetDialog(DeviceStatusModel &model, DeviceMonitoringDrafts &drafts,
                                       std::function<void()> dismiss, QWidget *parent)
    : QWidget(parent), m_model(&model), m_drafts(&drafts), m_dismiss(std::move(dismiss))
{
    setObjectName(QStringLiteral("qz.network.budget.dialog"));
    drafts.loadIfNeeded(model);
    m_seenCloseRequest = drafts.budgetCloseRequest;
    m_body = new QWidget;
    auto *bodyColumn = new QVBoxLayout(m_body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(18);
    // The enable switch stays the same control while the form below it is made again for each change of the
    // draft: it keeps the keyboard focus and the state it was just flipped to.
    auto *header = new QWidget;
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(12);
    m_headerLabels = new QWidget;
    auto *labels = new QVBoxLayout(m_headerLabels);
    labels->setContentsMargins(0, 0, 0, 0);
    labels->setSpacing(5);
    headerRow->addWidget(m_headerLabels);
    headerRow->addStretch(1);
    m_enabled = new WBSettingSwitch(QStringLiteral("启用流量预算"), drafts.budget.enabled);
    m_enabled->setObjectName(QStringLiteral("qz.network.budget.enabled"));
    connect(m_enabled, &WBSettingSwitch::switched, this, [this](bool on) {
        if (!m_drafts)
            return;
        auto draft = m_drafts->budget;
        draft.enabled = on;
        m_drafts->setBudget(draft);
    });
    // A switch takes Space; Return on it is the dialog's, as on a check box: it saves.
    m_enabled->installEventFilter(this);
    headerRow->addWidget(m_enabled, 0, Qt::AlignVCenter);
    bodyColumn->addWidget(header);
    auto *form = new QWidget;
    m_bodyLayout = new QVBoxLayout(form);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(18);
    bodyColumn->addWidget(form);

    auto *cancel = new WBButton(QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("qz.network.budget.cancel"));
    connect(cancel, &WBButton::clicked, this, [this] { requestClose(); });
    m_cancel = cancel;
    m_save = new WBButton(QStringLiteral("保存预算"), WBButtonStyle(true));
    m_save->setObjectName(QStringLiteral("qz.network.budget.save"));
    connect(m_save, &WBButton::clicked, this, [this] { save(); });
    m_frame = new WorkbenchDialogFrame(
        QStringLiteral("流量预算"), [this] { requestClose(); }, m_body, {nullptr, cancel, m_save}, 470, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The frame keeps its own height, centred in whatever room it is given: the title row and the actions stay at
    // their natural height and the body at most 470 points, scrolling beyond, instead of the bands growing into a
    // taller host.
    outer->addWidget(m_frame, 0, Qt::AlignVCenter);
    setFixedWidth(470);

    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (m_discard)
            continueEditing();
        else
            requestClose();
    });
    // Return saves from a field or a check box; a focused button (取消, a select) takes the key itself, so that
    // Return on 取消 never saves.
    m_frame->setDefaultButton(m_save);

    m_discardPresenter = new WorkbenchModalPresenter(
        this,
        [this]() -> QWidget * {
            auto *message = Views::text(QStringLiteral("你的修改尚未保存，关闭后将恢复之前的内容。"), 12,
                                        WorkbenchEnvironment::paletteOf(this).text());
            message->setWordWrap(true);
            auto *keep = new WBButton(QStringLiteral("继续编辑"));
            connect(keep, &WBButton::clicked, this, [this] { continueEditing(); });
            auto *discard = new WBButton(QStringLiteral("放弃修改"));
            connect(discard, &WBButton::clicked, this, [this] { discardChanges(); });
            return new WorkbenchDialogFrame(QStringLiteral("放弃未保存的修改？"), [this] { continueEditing(); },
                                            message, {nullptr, keep, discard});
        },
        470);
    // An outside request while the confirmation is up closes only the confirmation.
    m_discardPresenter->setOnRequestDismiss([this] { continueEditing(); });

    connect(&drafts, &DeviceMonitoringDrafts::changed, this, [this] {
        // An outside request to close is a new count of the drafts' budget requests; it is answered at once.
        if (m_drafts && m_drafts->budgetCloseRequest != m_seenCloseRequest) {
            m_seenCloseRequest = m_drafts->budgetCloseRequest;
            // Closing may end this dialog before the request returns; nothing of it is touched after that.
            const QPointer<DeviceBudgetDialog> alive(this);
            requestClose();
            if (!alive)
                return;
        }
        if (m_rebuildPending)
            return;
        m_rebuildPending = true;
        QTimer::singleShot(0, this, [this] {
            m_rebuildPending = false;
            rebuildBody();
        });
    });
    rebuildBody();
}

DeviceBudgetDialog::~DeviceBudgetDialog() = default;

void DeviceBudgetDialog::requestClose()
{
    if (!m_drafts)
        return;
    switch (deviceRuleCloseDecision(m_drafts->savingBudget, m_drafts->budgetHasChanges())) {
    case DeviceRuleCloseDecision::ignore:
        return;
    case DeviceRuleCloseDecision::confirmDiscard:
        setDiscard(true);
        return;
    case DeviceRuleCloseDecision::close:
        if (m_dismiss)
            m_dismiss();
        return;
    }
}

void DeviceBudgetDialog::save()
{
    if (!m_drafts || !m_model || m_drafts->savingBudget)
        return;
    const QPointer<DeviceBudgetDialog> guard(this);
    m_drafts->saveBudget(*m_model, [guard] {
        if (!guard || !guard->m_drafts)
            return;
        if (!guard->m_drafts->budgetHasChanges() && guard->m_drafts->budgetErrors.empty() && guard->m_dismiss) {
            guard->m_dismiss();
            return;
        }
        // Refused: by the checks of the fields, or by the model. The form is made again around the messages first.
        guard->m_revealPending = true;
        if (!guard->m_rebuildPending)
            guard->revealRefusal();
    });
}

void DeviceBudgetDialog::revealRefusal()
{
    m_revealPending = false;
    auto *scroll = m_frame->body()->scrollView();
    if (scroll == nullptr || scroll->widget() == nullptr)
        return;
    // The rows were just made: their places are known once the body is laid out.
    if (QLayout *layout = scroll->widget()->layout())
        layout->activate();
    if (m_statusLine && m_statusLine->isVisibleTo(this))
        scroll->ensureWidgetVisible(m_statusLine, 0, 0);
    for (const QPointer<QWidget> &part : std::as_const(m_markedParts))
        if (part && part->isVisibleTo(this)) {
            scroll->ensureWidgetVisible(part, 0, 0);
            break;
        }
}

void DeviceBudgetDialog::setDiscard(bool discard)
{
    m_discard = discard;
    m_discardPresenter->setPresented(discard);
}

void DeviceBudgetDialog::continueEditing()
{
    setDiscard(false);
}

void DeviceBudgetDialog::discardChanges()
{
    if (m_drafts && m_model)
        m_drafts->loadBudget(*m_model);
    setDiscard(false);
    if (m_dismiss)
        m_dismiss();
}

QString DeviceBudgetDialog::previewText() const
{
    if (!m_model || !m_drafts)
        return {};
    const auto summary = m_model->trafficSummary(
        m_drafts->budget.makeBudget(m_model->budget(), m_drafts->decimalSeparator().toStdString()));
    const auto calendar = NetworkTrafficText::calendar(summary.timeZoneIdentifier);
    return NetworkTrafficText::range(summary.periodStart, summary.periodEnd.addingSeconds(-1), calendar, true);
}

QWidget *DeviceBudgetDialog::dateRow(const QString &title, int field)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    auto &draft = m_drafts->budget;
    const auto calendar = draft.calendar();
    const ZazovoruVoda::Date bound = budgetDateField(draft, field);
    const auto parts = calendar.yearMonthDay(bound).value_or(ZazovoruVoda::DeviceYearMonthDay{});
    auto *row = new QWidget;
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(Views::text(title, 11, palette.text()));
    // The three selects stand together as one element under the field's title, named by the row's identifier.
    auto *group = new QWidget;
    group->setObjectName(QStringLiteral("qz.network.budget.date.") + title);
    DarireriAccessibility::setRole(group, QAccessible::Grouping);
    group->setAccessibleName(title);
    auto *selects = new QHBoxLayout(group);
    selects->setContentsMargins(0, 0, 0, 0);
    selects->setSpacing(8);
    auto add = [this, selects, field](const QString &selectTitle, NetworkBudgetDateSelection::Component component,
                                      std::int64_t current, const std::vector<std::int64_t> &values,
                                      const QString &unit) {
        QList<WBSelectOption> options;
        for (const auto value : values)
            options.append({static_cast<qlonglong>(value), QStringLiteral("%1 %2").arg(value).arg(unit)});
        auto *select = new WBSelect(selectTitle, static_cast<qlonglong>(current), options);
        connect(select, &WBSelect::selectionChanged, this, [this, field, component](const QVariant &value) {
            auto draft = m_drafts->budget;
            auto &date = budgetDateField(draft, field);
            const auto calendar = draft.calendar();
            // The drafts hold each day by its first instant, as a loaded draft does, so choosing the saved day
            // again leaves the draft unchanged.
            const ZazovoruVoda::Date chosen =
                NetworkBudgetDateSelection::date(component, value.toLongLong(), date, calendar);
            date = calendar.startOfDay(chosen).value_or(chosen);
            m_drafts->setBudget(draft);
        });
        selects->addWidget(select);
    };
    std::vector<std::int64_t> months;
    for (std::int64_t month = 1; month <= 12; ++month)
        months.push_back(month);
    add(title + QStringLiteral("年份"), NetworkBudgetDateSelection::Component::year, parts.year,
        NetworkBudgetDateSelection::years(bound, ZazovoruVoda::Date::now(), calendar), QStringLiteral("年"));
    add(title + QStringLiteral("月份"), NetworkBudgetDateSelection::Component::month, parts.month, months,
        QStringLiteral("月"));
    add(title + QStringLiteral("日期"), NetworkBudgetDateSelection::Component::day, parts.day,
        NetworkBudgetDateSelection::days(bound, calendar), QStringLiteral("日"));
    column->addWidget(group);
    return row;
}

void DeviceBudgetDialog::rebuildBody()
{
    if (!m_drafts || !m_model)
        return;
    // The control the person just used (a select whose list just closed, a check box) is found again in the form
    // made anew, so that the next key acts on it instead of the dialog's close control.
    const WorkbenchRemake::Held held(m_bodyLayout->parentWidget());
    while (auto *item = m_bodyLayout->takeAt(0)) {
        if (auto *widget = item->widget()) {
            WorkbenchRemake::retire(widget);
        } else if (auto *layout = item->layout())
            delete layout;
        delete item;
    }
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    auto &draft = m_drafts->budget;
    const bool saving = m_drafts->savingBudget;

    // The header's texts take the look's colours when they are made, like the rest of the form.
    auto *labels = static_cast<QVBoxLayout *>(m_headerLabels->layout());
    while (auto *item = labels->takeAt(0)) {
        if (auto *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    labels->addWidget(Views::text(QStringLiteral("启用流量预算"), 13, palette.ink(), true));
    labels->addWidget(Views::text(QStringLiteral("按选定周期记录，接近额度时提醒"), 11, palette.secondaryText()));
    m_enabled->setOn(draft.enabled);
    m_enabled->setEnabled(!saving);

    auto *sections = new QWidget;
    sections->setEnabled(draft.enabled && !saving);
    auto *sectionColumn = new QVBoxLayout(sections);
    sectionColumn->setContentsMargins(0, 0, 0, 0);
    sectionColumn->setSpacing(18);

    m_markedParts.clear();
    auto numberField = [this](const QString &title, const QString &value, const QString &unit, const char *key,
                              std::function<void(const QString &)> write) {
        const QString error = budgetFieldError(m_drafts->budgetErrors, key);
        auto *field = new DeviceRuleNumberField(title, value, unit,
                                                error.isEmpty() ? std::nullopt : std::optional<QString>(error));
        // A field's error coming or going moves neither the select beside it nor the dialog's buttons.
        field->keepErrorRoom();
        // Typing only writes the draft: rebuilding the form would take the field's focus, and the numbers play no
        // part in the preview.
        connect(field, &DeviceRuleNumberField::valueEdited, this, [write](const QString &text) { write(text); });
        if (!error.isEmpty())
            m_markedParts.append(field);
        return field;
    };

    auto *cycle = new QVBoxLayout;
    cycle->setSpacing(12);
    cycle->addWidget(Views::text(QStringLiteral("周期与额度"), 13, palette.ink(), true));
    auto *cycleRow = new QHBoxLayout;
    cycleRow->setSpacing(12);
    QList<WBSelectOption> periods;
    for (const auto period : {DeviceBudgetPeriod::day, DeviceBudgetPeriod::week, DeviceBudgetPeriod::month,
                              DeviceBudgetPeriod::quarter, DeviceBudgetPeriod::year, DeviceBudgetPeriod::custom})
        periods.append({static_cast<int>(period), NetworkTrafficText::cycleName(period)});
    auto *periodField = new QVBoxLayout;
    periodField->setSpacing(6);
    periodField->addWidget(Views::text(QStringLiteral("统计周期"), 11, palette.text()));
    auto *periodSelect = new WBSelect(QStringLiteral("统计周期"), static_cast<int>(draft.period), periods);
    connect(periodSelect, &WBSelect::selectionChanged, this, [this](const QVariant &value) {
        auto draft = m_drafts->budget;
        draft.period = static_cast<DeviceBudgetPeriod>(value.toInt());
        m_drafts->setBudget(draft);
    });
    periodField->addWidget(periodSelect);
    // The select stands level with the field beside it, whatever lines that field shows beneath.
    periodField->addStretch(1);
    cycleRow->addLayout(periodField, 1);
    cycleRow->addWidget(numberField(QStringLiteral("可用额度"), QString::fromStdString(draft.limit),
                                    QStringLiteral("GB"), "limit",
                                    [this](const QString &text) { m_drafts->budget.limit = text.toStdString(); }),
                        1);
    cycle->addLayout(cycleRow);
    const bool usesCycleAnchor = draft.period == DeviceBudgetPeriod::month ||
                                 draft.period == DeviceBudgetPeriod::quarter ||
                                 draft.period == DeviceBudgetPeriod::year;
    if (usesCycleAnchor) {
        auto *anchorToggle = new WBCheckbox(QStringLiteral("自定义账期起点"));
        anchorToggle->setChecked(draft.usesAnchor);
        connect(anchorToggle, &QCheckBox::toggled, this, [this](bool on) {
            auto draft = m_drafts->budget;
            draft.usesAnchor = on;
            m_drafts->setBudget(draft);
        });
        cycle->addWidget(anchorToggle);
        if (draft.usesAnchor) {
            cycle->addWidget(dateRow(QStringLiteral("账期起算日"), anchorField));
            cycle->addWidget(Views::text(QStringLiteral("按该日期重复计算账期；月份天数不足时采用月末。"), 11,
                                         palette.secondaryText()));
        }
    }
    if (draft.period == DeviceBudgetPeriod::custom) {
        cycle->addWidget(dateRow(QStringLiteral("开始日期"), startField));
        cycle->addWidget(dateRow(QStringLiteral("结束日期 · 包含当天"), endField));
    }
    const bool showsDates = draft.period == DeviceBudgetPeriod::custom || (usesCycleAnchor && draft.usesAnchor);
    if (const QString dates = budgetFieldError(m_drafts->budgetErrors, "dates"); showsDates || !dates.isEmpty()) {
        QWidget *line = showsDates ? static_cast<QWidget *>(reservedAlertText(dates, palette.warning()))
                                   : alertText(dates, palette.warning());
        cycle->addWidget(line);
        if (!dates.isEmpty())
            m_markedParts.append(line);
    }
    sectionColumn->addLayout(cycle);

    auto *alerts = new QVBoxLayout;
    alerts->setSpacing(12);
    alerts->addWidget(Views::text(QStringLiteral("范围与提醒"), 13, palette.ink(), true));
    auto *alertRow = new QHBoxLayout;
    alertRow->setSpacing(12);
    QList<WBSelectOption> scopes;
    for (const auto scope : {ZazovoruVoda::DeviceTrafficScope::all, ZazovoruVoda::DeviceTrafficScope::wifi,
                             ZazovoruVoda::DeviceTrafficScope::ethernet})
        scopes.append({static_cast<int>(scope), NetworkTrafficText::scopeName(scope)});
    auto *scopeField = new QVBoxLayout;
    scopeField->setSpacing(6);
    scopeField->addWidget(Views::text(QStringLiteral("统计范围"), 11, palette.text()));
    auto *scopeSelect = new WBSelect(QStringLiteral("统计范围"), static_cast<int>(draft.scope), scopes);
    connect(scopeSelect, &WBSelect::selectionChanged, this, [this](const QVariant &value) {
        auto draft = m_drafts->budget;
        draft.scope = static_cast<ZazovoruVoda::DeviceTrafficScope>(value.toInt());
        m_drafts->setBudget(draft);
    });
    scopeField->addWidget(scopeSelect);
    scopeField->addStretch(1);
    alertRow->addLayout(scopeField, 1);
    alertRow->addWidget(numberField(QStringLiteral("接近额度时提醒"), QString::fromStdString(draft.warning),
                                    QStringLiteral("%"), "warning",
                                    [this](const QString &text) { m_drafts->budget.warning = text.toStdString(); }),
                        1);
    alerts->addLayout(alertRow);
    auto *notify = new WBCheckbox(QStringLiteral("发送系统通知"));
    notify->setChecked(draft.notifications);
    connect(notify, &QCheckBox::toggled, this, [this](bool on) {
        auto draft = m_drafts->budget;
        draft.notifications = on;
        m_drafts->setBudget(draft);
    });
    alerts->addWidget(notify);
    sectionColumn->addLayout(alerts);

    WBRoundedSurface::Style washStyle;
    washStyle.radius = 8;
    washStyle.fill = [](const ThemePalette &look) { return look.accentWash(); };
    washStyle.continuousCorners = true;
    auto *preview = new WBRoundedSurface(washStyle);
    auto *previewColumn = new QVBoxLayout(preview);
    previewColumn->setContentsMargins(12, 12, 12, 12);
    previewColumn->setSpacing(7);
    // The preview stands on the accent wash, which secondary text does not read on in every look.
    previewColumn->addWidget(Views::text(QStringLiteral("当前账期"), 11, palette.text()));
    previewColumn->addWidget(Views::text(previewText(), 13, palette.ink(), true));
    const auto summary =
        m_model->trafficSummary(draft.makeBudget(m_model->budget(), m_drafts->decimalSeparator().toStdString()));
    previewColumn->addWidget(Views::text(
        QStringLiteral("记录时区 · ") + QString::fromStdString(summary.timeZoneIdentifier), 11, palette.text()));
    sectionColumn->addWidget(preview);
    m_bodyLayout->addWidget(sections);

    auto *note = Views::text(
        QStringLiteral("统计范围只含 Wi-Fi、有线等物理网卡，不含 VPN 等虚拟接口。用量颜色统一在 70% 转黄、90% "
                       "转红；通知按上方设置的比例触发。预算仅提醒，不会限速或断网；未采集的时段不补记流量。"),
        11, palette.secondaryText());
    note->setWordWrap(true);
    m_bodyLayout->addWidget(note);
    const bool failed = m_drafts->budgetStatus != QString::fromUtf8(DeviceMonitoringDrafts::kSaved);
    auto *status = reservedAlertText(failed ? m_drafts->budgetStatus : QString(), palette.warning());
    status->line()->setObjectName(QStringLiteral("qz.network.budget.status"));
    m_bodyLayout->addWidget(status);
    m_statusLine = status->line();
    // The rows were built before they joined the dialog; the kit's fields among them read its look now.
    WorkbenchEnvironment::announceAdoption(m_headerLabels);
    WorkbenchEnvironment::announceAdoption(sections);
    m_save->setEnabled(!saving);
    // Tab goes through the form as it stands, from the switch above it to 取消 and 保存预算 below it.
    WorkbenchRemake::chainTabOrder(m_enabled, {sections}, m_cancel);
    QWidget::setTabOrder(m_cancel, m_save);
    // A form that takes no input now (a save under way) holds the keyboard in the dialog until it does.
    if (held.holds() && held.restore(sections) == nullptr && QApplication::focusWidget() == nullptr)
        m_frame->setFocus(Qt::OtherFocusReason);
    // From the rows in to the scrolled body around them: each takes the sizes the one inside it just found.
    QList<QLayout *> layouts{labels, m_headerLabels->parentWidget()->layout(), m_bodyLayout, m_body->layout()};
    if (auto *scroll = m_frame->body()->scrollView(); scroll != nullptr && scroll->widget() != nullptr)
        layouts.append(scroll->widget()->layout());
    settleMadeForm(layouts);
    // The rows stand in their places now: a refusal is brought into view before anything is drawn.
    if (m_revealPending)
        revealRefusal();
}

void DeviceBudgetDialog::settleMadeForm(const QList<QLayout *> &layouts)
{
    // Rows added to a shown form show only on a later turn of the event loop, and the form is laid out without
    // them until then: a click or a repaint in between meets the selects away from where they stand once the rest
    // shows, and a click on the select the person sees lands on a text beside it and opens nothing. They show now
    // and take their places at once, so the form is never seen, nor clicked, half made.
    for (QLayout *layout : layouts) {
        QWidget *owner = layout != nullptr ? layout->parentWidget() : nullptr;
        if (owner == nullptr || !owner->isVisible())
            continue;
        for (int index = 0; index < layout->count(); ++index)
            if (QWidget *widget = layout->itemAt(index)->widget();
                widget != nullptr && !widget->isVisible() &&
                !(widget->testAttribute(Qt::WA_WState_ExplicitShowHide) && widget->testAttribute(Qt::WA_WState_Hidden)))
                widget->show();
        layout->activate();
    }
}

bool DeviceBudgetDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_enabled && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
        if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            if (event->type() == QEvent::KeyPress && !key->isAutoRepeat() && m_save->isEnabled())
                m_save->click();
            event->accept();
            return event->type() == QEvent::KeyPress;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool DeviceBudgetDialog::event(QEvent *event)
{
    // Colours are taken when the views are made: a new look makes them again.
    if (event->type() == WorkbenchEnvironment::changeEventType())
        rebuildBody();
    return QWidget::event(event);
}

} // namespace QuorvelDarireri
