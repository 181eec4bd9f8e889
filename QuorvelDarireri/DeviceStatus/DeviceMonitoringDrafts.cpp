/*
 * Holds the editable drafts of the traffic budget and the temperature rule, next to the copies
 * last loaded from the model. A save validates the draft, builds a rule from it, passes that to
 * the model and, once it is stored, reloads the draft from the model. The two halves work alike
 * but keep separate errors, status texts and saving flags, so one can be saved while the other is
 * edited. State changes are announced through the one changed signal.
 */
#include "QuorvelDarireri/DeviceStatus/DeviceMonitoringDrafts.h"

#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"

#include <QLocale>
#include <QPointer>

namespace QuorvelDarireri {

DeviceMonitoringDrafts::DeviceMonitoringDrafts(QObject *parent)
    : QObject(parent), m_decimalSeparator(QLocale().decimalPoint())
{
    if (m_decimalSeparator.isEmpty())
        m_decimalSeparator = QStringLiteral(".");
    // The draft's days default to the present instant, taken once per draft: the baseline must be the same draft.
    savedBudget = budget;
    savedTemperature = temperature;
}

void DeviceMonitoringDrafts::setBudget(const ZazovoruVoda::DeviceBudgetDraft &draft)
{
    budget = draft;
    Q_EMIT changed();
}

void DeviceMonitoringDrafts::setTemperature(const ZazovoruVoda::DeviceTemperatureDraft &draft)
{
    temperature = draft;
    Q_EMIT changed();
}

void DeviceMonitoringDrafts::loadIfNeeded(const DeviceStatusModel &model)
{
    // Later calls do nothing, so showing the editor again does not overwrite edits in progress.
    if (loaded)
        return;
    loaded = true;
    loadBudget(model);
    loadTemperature(model);
}

void DeviceMonitoringDrafts::loadBudget(const DeviceStatusModel &model)
{
    budget = ZazovoruVoda::DeviceBudgetDraft(model.budget(), model.currentTrafficSummary().timeZoneIdentifier);
    // Draft and baseline are set together, so the draft counts as unchanged right after loading.
    savedBudget = budget;
    budgetErrors.clear();
    budgetStatus = QString::fromUtf8(kSaved);
    Q_EMIT changed();
}

void DeviceMonitoringDrafts::loadTemperature(const DeviceStatusModel &model)
{
    temperature = ZazovoruVoda::DeviceTemperatureDraft(model.temperatureRule());
    savedTemperature = temperature;
    temperatureErrors.clear();
    temperatureStatus = QString::fromUtf8(kSaved);
    Q_EMIT changed();
}

void DeviceMonitoringDrafts::restoreTemperatureDefaults()
{
    // Only the draft is reset. savedTemperature and the model keep the stored rule until
    // saveTemperature succeeds.
    temperature = ZazovoruVoda::DeviceTemperatureDraft(ZazovoruVoda::DeviceTemperatureRule{});
    temperatureErrors.clear();
    temperatureStatus = QString::fromUtf8(kDefaultsNotSaved);
    Q_EMIT changed();
}

void DeviceMonitoringDrafts::saveBudget(DeviceStatusModel &model, std::function<void()> done)
{
    // One save at a time: a second request starts nothing, yet still calls done so that its caller
    // is not left waiting.
    if (savingBudget) {
        if (done)
            done();
        return;
    }
    const std::string separator = m_decimalSeparator.toStdString();
    budgetErrors = budget.validate(separator);
    // On invalid fields nothing reaches the model and the draft stays as typed, with the errors
    // beside it.
    if (!budgetErrors.empty()) {
        budgetStatus = QString::fromUtf8(kCheckFields);
        Q_EMIT changed();
        if (done)
            done();
        return;
    }
    savingBudget = true;
    Q_EMIT changed();
    // Built with the same separator the draft was validated with, so the text is read the same way
    // both times.
    const ZazovoruVoda::DeviceTrafficBudget rule = budget.makeBudget(model.budget(), separator);
    // The model may answer after this object or the model itself is gone. The guarded pointers
    // turn null then, and the callback skips both.
    QPointer<DeviceMonitoringDrafts> self(this);
    QPointer<DeviceStatusModel> target(&model);
    model.updateBudget(rule, [self, target, done](bool stored) {
        if (self && target) {
            if (stored) {
                self->loadBudget(*target);
                // Set after loadBudget, which puts its own status text there and would otherwise
                // replace this one.
                self->budgetStatus = QString::fromUtf8(kSaveSucceeded);
            } else {
                // The draft is left alone on failure so the user can try again; the model's own
                // message is preferred over the general one.
                self->budgetStatus = target->monitoringError().value_or(QString::fromUtf8(kSaveFailed));
            }
            self->savingBudget = false;
            Q_EMIT self->changed();
        }
        // Outside the guard, so the caller hears of the end even when the drafts or the model no
        // longer exist.
        if (done)
            done();
    });
}

void DeviceMonitoringDrafts::saveTemperature(DeviceStatusModel &model, std::function<void()> done)
{
    if (savingTemperature) {
        if (done)
            done();
        return;
    }
    const std::string separator = m_decimalSeparator.toStdString();
    // Follows the same steps as saveBudget, on the temperature draft and its own flag.
    temperatureErrors = temperature.validate(separator);
    if (!temperatureErrors.empty()) {
        temperatureStatus = QString::fromUtf8(kCheckFields);
        Q_EMIT changed();
        if (done)
            done();
        return;
    }
    savingTemperature = true;
    Q_EMIT changed();
    const ZazovoruVoda::DeviceTemperatureRule rule = temperature.makeRule(model.temperatureRule(), separator);
    QPointer<DeviceMonitoringDrafts> self(this);
    QPointer<DeviceStatusModel> target(&model);
    model.updateTemperatureRule(rule, [self, target, done](bool stored) {
        if (self && target) {
            if (stored) {
                // Resets the status as well, so the success text has to follow it.
                self->loadTemperature(*target);
                self->temperatureStatus = QString::fromUtf8(kSaveSucceeded);
            } else {
                self->temperatureStatus = target->monitoringError().value_or(QString::fromUtf8(kSaveFailed));
            }
            self->savingTemperature = false;
            Q_EMIT self->changed();
        }
        if (done)
            done();
    });
}

void DeviceMonitoringDrafts::requestBudgetClose()
{
    // A counter rather than a flag: each request gives a new value, so repeated ones can be told
    // apart with nothing to reset.
    ++budgetCloseRequest;
    Q_EMIT changed();
}

void DeviceMonitoringDrafts::requestTemperatureClose()
{
    ++temperatureCloseRequest;
    Q_EMIT changed();
}

DeviceRuleCloseDecision deviceRuleCloseDecision(bool saving, bool hasChanges)
{
    // A running save comes first: the close request is ignored even when there are changes, and no
    // question is asked.
    if (saving)
        return DeviceRuleCloseDecision::ignore;
    return hasChanges ? DeviceRuleCloseDecision::confirmDiscard : DeviceRuleCloseDecision::close;
}

} // namespace QuorvelDarireri
