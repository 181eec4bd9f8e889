#pragma once

#include "ZazovoruVoda/Device/DeviceCalendar.h"
#include "ZazovoruVoda/Device/DeviceTrafficBudget.h"

#include <QObject>
#include <QString>
#include <functional>
#include <map>

namespace QuorvelDarireri {

class DeviceStatusModel;

/// The form copy of a traffic budget the budget dialog edits: numbers as typed, dates at noon of their day.
struct DeviceBudgetDraft
{
    bool enabled = false;
    ZazovoruVoda::DeviceBudgetPeriod period = ZazovoruVoda::DeviceBudgetPeriod::month;
    ZazovoruVoda::DeviceTrafficScope scope = ZazovoruVoda::DeviceTrafficScope::all;
    QString limit;
    QString warning;
    bool notifications = false;
    bool usesAnchor = false;
    ZazovoruVoda::Date anchor;
    ZazovoruVoda::Date customStart;
    ZazovoruVoda::Date customEnd;
    std::string timeZoneIdentifier;

    /// The draft of a saved budget; days without a stored date fall on `now`.
    static DeviceBudgetDraft of(const ZazovoruVoda::DeviceTrafficBudget &budget, const std::string &timeZoneIdentifier,
                                ZazovoruVoda::Date now);
    /// Gregorian in the draft's zone (the machine's for an unknown one), weeks from Monday.
    ZazovoruVoda::DeviceCalendar calendar() const;
    /// Errors by field key ("limit", "warning", "dates"); a draft that is off has none.
    std::map<QString, QString> validate() const;
    /// The budget to save: for a draft that is off the fallback with only `enabled` false; a text that does not
    /// parse keeps the fallback's value.
    ZazovoruVoda::DeviceTrafficBudget makeBudget(const ZazovoruVoda::DeviceTrafficBudget &fallback) const;

    /// The whole trimmed text as a number, the system's decimal separator read as a point; none otherwise.
    static std::optional<double> parseNumber(const QString &text);
    static std::optional<std::int64_t> parseInteger(const QString &text);

    friend bool operator==(const DeviceBudgetDraft &, const DeviceBudgetDraft &) = default;
};

/// The budget form state a network page owns for its lifetime and shares with its budget dialog: the draft, its
/// saved baseline, field errors, the status line, the saving flag and the counter of outside close requests.
class NetworkBudgetDrafts final : public QObject
{
    Q_OBJECT

public:
    explicit NetworkBudgetDrafts(QObject *parent = nullptr);

    static inline const QString savedStatus = QStringLiteral("已保存");

    DeviceBudgetDraft budget;
    DeviceBudgetDraft savedBudget;
    std::map<QString, QString> budgetErrors;
    QString budgetStatus = savedStatus;
    bool savingBudget = false;
    int budgetCloseRequest = 0;
    bool loaded = false;

    /// Loads the draft from the model on the first call only.
    void loadIfNeeded(const DeviceStatusModel &model);
    void loadBudget(const DeviceStatusModel &model);
    bool budgetHasChanges() const { return !(budget == savedBudget); }
    /// Validates, then hands the budget to the model; `done` runs once the save has ended (also when refused or
    /// ignored because a save is running).
    void saveBudget(DeviceStatusModel &model, std::function<void()> done = {});
    /// One outside request to close the dialog.
    void requestClose();
    /// Publishes a change made to the fields directly.
    void touch() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();
    void closeRequested();
};

/// The one rule every request to close a rule dialog follows.
enum class NetworkCloseDecision { ignore, confirmDiscard, close };
NetworkCloseDecision networkCloseDecision(bool saving, bool hasChanges);

} // namespace QuorvelDarireri
