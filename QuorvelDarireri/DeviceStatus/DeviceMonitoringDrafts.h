#pragma once

#include "ZazovoruVoda/Device/DeviceBudgetDraft.h"
#include "ZazovoruVoda/Device/DeviceTemperatureDraft.h"

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <string>

namespace QuorvelDarireri {

class DeviceStatusModel;

/// The editors' side of the two monitoring rules: one per hosting page, owning the budget and temperature drafts,
/// their saved baselines, the field errors of the last save attempt, a status line, a saving flag and a
/// close-request counter per form. Only a successful save reaches the device model; bad input never does. Drafts
/// live in memory only, so an unsaved edit survives closing and reopening a dialog for as long as the page lives.
class DeviceMonitoringDrafts final : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kSaved = "已保存";
    static constexpr const char *kSaveSucceeded = "设置已保存";
    static constexpr const char *kCheckFields = "请检查标出的设置";
    static constexpr const char *kDefaultsNotSaved = "默认设置尚未保存";
    static constexpr const char *kSaveFailed = "保存失败，请重试。";

    explicit DeviceMonitoringDrafts(QObject *parent = nullptr);

    // ----- published (each change emits `changed()`) -----
    ZazovoruVoda::DeviceBudgetDraft budget;
    ZazovoruVoda::DeviceTemperatureDraft temperature;
    std::map<std::string, std::string> budgetErrors;
    std::map<std::string, std::string> temperatureErrors;
    QString budgetStatus = QString::fromUtf8(kSaved);
    QString temperatureStatus = QString::fromUtf8(kSaved);
    bool savingBudget = false;
    bool savingTemperature = false;
    int budgetCloseRequest = 0;
    int temperatureCloseRequest = 0;

    // ----- plain -----
    bool loaded = false;
    ZazovoruVoda::DeviceBudgetDraft savedBudget;
    ZazovoruVoda::DeviceTemperatureDraft savedTemperature;

    /// Field edits made by the forms go through these so that observers hear of them.
    void setBudget(const ZazovoruVoda::DeviceBudgetDraft &draft);
    void setTemperature(const ZazovoruVoda::DeviceTemperatureDraft &draft);

    /// Loads both drafts on the first call only, so unsaved edits survive the page reappearing.
    void loadIfNeeded(const DeviceStatusModel &model);
    /// The stored budget in the ledger's zone becomes draft and baseline; errors cleared; status "已保存".
    void loadBudget(const DeviceStatusModel &model);
    void loadTemperature(const DeviceStatusModel &model);
    /// The default rule into the temperature draft, unsaved.
    void restoreTemperatureDefaults();
    bool budgetHasChanges() const { return budget != savedBudget; }
    bool temperatureHasChanges() const { return temperature != savedTemperature; }

    /// Validates, then hands the rule to the model; the outcome is published in the status, errors and saving flag.
    /// `done` runs when the save is over (at once when it was refused or another save of the form is running). The
    /// model must outlive the save.
    void saveBudget(DeviceStatusModel &model, std::function<void()> done = {});
    void saveTemperature(DeviceStatusModel &model, std::function<void()> done = {});

    void requestBudgetClose();
    void requestTemperatureClose();

    /// The decimal separator typed numbers are read with (the user's locale unless a test sets one).
    QString decimalSeparator() const { return m_decimalSeparator; }
    void setDecimalSeparator(const QString &separator) { m_decimalSeparator = separator; }

Q_SIGNALS:
    void changed();

private:
    QString m_decimalSeparator;
};

/// The one rule every request to close a rule dialog follows: dropped while its save runs, a discard
/// confirmation while the draft differs from its baseline, otherwise closed.
enum class DeviceRuleCloseDecision { ignore, confirmDiscard, close };
DeviceRuleCloseDecision deviceRuleCloseDecision(bool saving, bool hasChanges);

} // namespace QuorvelDarireri
