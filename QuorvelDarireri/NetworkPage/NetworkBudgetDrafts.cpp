/*
 * Holds an editable copy of the traffic budget as a form needs it, with numbers as text and days
 * as noon dates, and turns it back into a budget for the model. Loading fills the draft and its
 * saved baseline together; saving validates first, then lays the draft over the model's current
 * budget and waits for the model's answer. A successful save loads the draft again from the model,
 * while a refused or failed one leaves the edits in place. Listeners follow these steps through
 * changed().
 */
#include "QuorvelDarireri/NetworkPage/NetworkBudgetDrafts.h"

#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/NetworkPage/NetworkBudgetDateSelection.h"
#include "QuorvelDarireri/NetworkPage/NetworkTrafficText.h"

#include <QLocale>
#include <QPointer>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::Date;
using ZazovoruVoda::DeviceBudgetDate;
using ZazovoruVoda::DeviceBudgetPeriod;
using ZazovoruVoda::DeviceCalendar;

namespace {

// Tries the stored day, then today, each at noon in the calendar; the raw now is left only when
// neither day can be formed.
Date budgetDraftNoon(const std::optional<DeviceBudgetDate> &stored, Date now, const DeviceCalendar &calendar)
{
    if (stored)
        if (auto date = NetworkBudgetDateSelection::noon(stored->year, stored->month, stored->day, calendar))
            return *date;
    const auto parts = calendar.yearMonthDay(now);
    if (parts)
        if (auto date = NetworkBudgetDateSelection::noon(parts->year, parts->month, parts->day, calendar))
            return *date;
    return now;
}

QString budgetDraftNumberText(double value)
{
    QString text = QString::asprintf("%.2f", value);
    // The test for a point keeps whole numbers intact: 12.50 becomes 12.5, and 100.00 loses its
    // decimals and the point but stops at 100.
    while (text.contains(QLatin1Char('.')) && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    return text;
}

} // namespace

DeviceBudgetDraft DeviceBudgetDraft::of(const ZazovoruVoda::DeviceTrafficBudget &budget,
                                        const std::string &timeZoneIdentifier, Date now)
{
    DeviceBudgetDraft draft;
    draft.timeZoneIdentifier = timeZoneIdentifier;
    // The time zone must be set first, because calendar() reads it from the draft and the three
    // dates below depend on it.
    const DeviceCalendar calendar = draft.calendar();
    draft.enabled = budget.enabled;
    draft.period = budget.period;
    draft.scope = budget.scope;
    draft.limit = budgetDraftNumberText(budget.limitGB);
    draft.warning = QString::number(budget.warningPercent);
    draft.notifications = budget.notificationsEnabled;
    draft.usesAnchor = budget.cycleAnchor.has_value();
    draft.anchor = budgetDraftNoon(budget.cycleAnchor, now, calendar);
    draft.customStart = budgetDraftNoon(budget.customStart, now, calendar);
    draft.customEnd = budgetDraftNoon(budget.customEndInclusive, now, calendar);
    return draft;
}

DeviceCalendar DeviceBudgetDraft::calendar() const
{
    return NetworkTrafficText::calendar(timeZoneIdentifier);
}

std::optional<double> DeviceBudgetDraft::parseNumber(const QString &text)
{
    QString trimmed = text.trimmed();
    // In a locale with a decimal comma both 1,5 and 1.5 give 1.5; where the point is the
    // separator, 1,5 is refused by the digit check.
    const QString separator = QLocale::system().decimalPoint();
    if (separator != QStringLiteral("."))
        trimmed.replace(separator, QStringLiteral("."));
    if (trimmed.isEmpty())
        return std::nullopt;
    // Only digits with one optional point: no units, signs, exponents or group separators.
    int points = 0;
    for (const QChar c : trimmed) {
        if (c == QLatin1Char('.'))
            ++points;
        else if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    if (points > 1 || trimmed == QStringLiteral("."))
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> DeviceBudgetDraft::parseInteger(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Twelve digits at most keep the value well inside 64 bits, so the conversion cannot overflow.
    if (trimmed.isEmpty() || trimmed.size() > 12)
        return std::nullopt;
    for (const QChar c : trimmed)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return trimmed.toLongLong();
}

std::map<QString, QString> DeviceBudgetDraft::validate() const
{
    std::map<QString, QString> errors;
    // A disabled budget is not checked, since makeBudget() then takes none of the typed values.
    if (!enabled)
        return errors;
    const auto limitValue = parseNumber(limit);
    if (!limitValue || *limitValue < 0.01 || *limitValue > 100000)
        errors[QStringLiteral("limit")] = QStringLiteral("请输入 0.01–100,000 GB 的额度。");
    const auto warningValue = parseInteger(warning);
    if (!warningValue || *warningValue < 1 || *warningValue > 99)
        errors[QStringLiteral("warning")] = QStringLiteral("请输入 1–99 的整数比例。");
    if (period == DeviceBudgetPeriod::custom) {
        const DeviceCalendar calendar = this->calendar();
        // Whole days are compared, so the time of day has no influence and a period of one single
        // day passes.
        const auto start = calendar.startOfDay(customStart);
        const auto end = calendar.startOfDay(customEnd);
        if (start && end && *end < *start)
            errors[QStringLiteral("dates")] = QStringLiteral("结束日期不能早于开始日期。");
    }
    return errors;
}

ZazovoruVoda::DeviceTrafficBudget DeviceBudgetDraft::makeBudget(const ZazovoruVoda::DeviceTrafficBudget &fallback) const
{
    // Starts from the fallback so that switching the budget off keeps its other settings as they
    // were, without the unsaved edits of the form.
    ZazovoruVoda::DeviceTrafficBudget budget = fallback;
    if (!enabled) {
        budget.enabled = false;
        return budget;
    }
    const DeviceCalendar calendar = this->calendar();
    budget.enabled = true;
    budget.period = period;
    budget.scope = scope;
    budget.notificationsEnabled = notifications;
    budget.limitGB = parseNumber(limit).value_or(fallback.limitGB);
    budget.warningPercent = parseInteger(warning).value_or(fallback.warningPercent);
    budget.cycleAnchor =
        usesAnchor ? std::optional<DeviceBudgetDate>(DeviceBudgetDate(anchor, calendar)) : std::nullopt;
    budget.customStart = DeviceBudgetDate(customStart, calendar);
    budget.customEndInclusive = DeviceBudgetDate(customEnd, calendar);
    return budget;
}

NetworkBudgetDrafts::NetworkBudgetDrafts(QObject *parent) : QObject(parent) {}

void NetworkBudgetDrafts::loadIfNeeded(const DeviceStatusModel &model)
{
    if (loaded)
        return;
    // Set before loading, because changed() may reach a listener that calls back here; later calls
    // leave the user's edits alone.
    loaded = true;
    loadBudget(model);
}

void NetworkBudgetDrafts::loadBudget(const DeviceStatusModel &model)
{
    const auto &summary = model.currentTrafficSummary();
    budget = DeviceBudgetDraft::of(model.budget(), summary.timeZoneIdentifier, summary.measuredAt);
    savedBudget = budget;
    budgetErrors.clear();
    budgetStatus = savedStatus;
    Q_EMIT changed();
}

void NetworkBudgetDrafts::saveBudget(DeviceStatusModel &model, std::function<void()> done)
{
    if (savingBudget) {
        if (done)
            done();
        return;
    }
    budgetErrors = budget.validate();
    if (!budgetErrors.empty()) {
        budgetStatus = QStringLiteral("请检查标出的设置");
        Q_EMIT changed();
        if (done)
            done();
        return;
    }
    savingBudget = true;
    Q_EMIT changed();
    // The answer may come after either object is gone, so both are held weakly; done runs in any
    // case.
    const QPointer<NetworkBudgetDrafts> guard(this);
    const QPointer<DeviceStatusModel> modelGuard(&model);
    model.updateBudget(budget.makeBudget(model.budget()), [guard, modelGuard, done](bool saved) {
        if (guard && modelGuard) {
            if (saved) {
                guard->loadBudget(*modelGuard);
                // Must follow loadBudget(), which sets the status back to savedStatus.
                guard->budgetStatus = QStringLiteral("设置已保存");
            } else {
                guard->budgetStatus = modelGuard->monitoringError().value_or(QStringLiteral("保存失败，请重试。"));
            }
            guard->savingBudget = false;
            Q_EMIT guard->changed();
        }
        if (done)
            done();
    });
}

void NetworkBudgetDrafts::requestClose()
{
    // Counts up rather than setting a flag, so a reader that remembers the last value it acted on
    // can tell a new request from an old one.
    ++budgetCloseRequest;
    Q_EMIT closeRequested();
}

// Saving outranks unsaved changes: with both true the close is ignored, without a question.
NetworkCloseDecision networkCloseDecision(bool saving, bool hasChanges)
{
    if (saving)
        return NetworkCloseDecision::ignore;
    return hasChanges ? NetworkCloseDecision::confirmDiscard : NetworkCloseDecision::close;
}

} // namespace QuorvelDarireri
