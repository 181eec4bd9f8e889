/*
 * Edits a private draft of city, clock format and unit, and hands it to the context model only in
 * save, so closing without saving applies nothing. City search and weather preview run
 * independently, each with its own cancellation token, and a new search or preview cancels the one
 * before it. Service answers come back through a queued call on the application object, reach the
 * dialog through a shared guarded pointer and are checked for being current before they change any
 * state. Closing goes through a coordinator whose flag opens a nested confirmation when the draft
 * has changes.
 */
#include "QuorvelDarireri/WorkbenchContext/WorkbenchWeatherDialog.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyleLabel.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WorkbenchContextClock.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchCityCatalog.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchCityRow.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchWeatherPreviewRow.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchWeatherSymbol.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDiscardConfirmation.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDraftCloseCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include "ZazovoruVoda/Context/OpenMeteoWeatherProvider.h"
#include "ZazovoruVoda/Context/WeatherServiceError.h"
#include "ZazovoruVoda/Context/WeatherTemperatureUnit.h"
#include "ZazovoruVoda/Foundation/Text.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QVBoxLayout>
#include <set>

namespace QuorvelDarireri {

using ZazovoruVoda::WeatherCity;
using ZazovoruVoda::WeatherPresentation;

namespace {

// The limit is inclusive and applies to the trimmed text: 100 characters are still searched
// online, 101 set the issue text instead.
constexpr std::size_t kWeatherDialogMaximumQuery = 100;

// Two absent cities count as the same, one absent city as different. In loadPreview the requested
// city is always present, so a draft that has gone back to the system zone rejects the answer.
bool weatherDialogSameCity(const std::optional<WeatherCity> &a, const std::optional<WeatherCity> &b)
{
    if (!a || !b)
        return !a && !b;
    return *a == *b;
}

} // namespace

// Passing no overrides leaves the draft equal to the model's settings, so the dialog opens without
// unsaved changes.
WorkbenchWeatherDialog::WorkbenchWeatherDialog(WorkbenchContextModel &model, WorkbenchDraftCloseCoordinator &close,
                                               QWidget *parent)
    : WorkbenchWeatherDialog(model, close, std::nullopt, std::nullopt, parent)
{
}

// The overrides replace only the draft's values, while its baseline stays the model's settings.
// The dialog starts with the catalog's matches for an empty query and the weather the model
// already holds.
WorkbenchWeatherDialog::WorkbenchWeatherDialog(WorkbenchContextModel &model, WorkbenchDraftCloseCoordinator &close,
                                               std::optional<WorkbenchWeatherDraft> weatherDraft,
                                               std::optional<bool> twelveHour, QWidget *parent)
    : QWidget(parent), m_model(model), m_close(&close), m_draft(model.settings()),
      m_results(WorkbenchCityCatalog::matching("")), m_preview(model.weather()),
      m_self(std::make_shared<QPointer<WorkbenchWeatherDialog>>(this))
{
    // Only the draft's city is taken; its own savedCity is ignored. A passed city that differs
    // from the settings therefore counts as unsaved at once and closing asks for confirmation.
    if (weatherDraft)
        m_draft.city = weatherDraft->city;
    if (twelveHour)
        m_draft.twelveHour = *twelveHour;
    setObjectName(QStringLiteral("context-weather-dialog"));
    setAccessibleName(QStringLiteral("城市、天气与时间"));

    // Single-shot timers give one request per start. The precise type avoids the few percent of
    // drift that Qt allows its coarse timers.
    m_searchDelay.setSingleShot(true);
    m_searchDelay.setTimerType(Qt::PreciseTimer);
    m_retryDelay.setSingleShot(true);
    m_retryDelay.setTimerType(Qt::PreciseTimer);

    build();

    connect(&close, &WorkbenchDraftCloseCoordinator::closeRequested, this,
            &WorkbenchWeatherDialog::closeOrConfirmDiscard);
    // The discard confirmation is a dialog nested in this one, bound to the coordinator's flag.
    QPointer<WorkbenchDraftCloseCoordinator> coordinator(&close);
    // The confirmation's callbacks hold guarded pointers, which turn null when their object is
    // destroyed, so a late press does nothing.
    const QPointer<WorkbenchWeatherDialog> self(this);
    m_discardPresenter = new WorkbenchModalPresenter(
        this,
        [coordinator, self]() -> QWidget * {
            return new WorkbenchDiscardConfirmation(
                QString::fromUtf8(WorkbenchDiscardConfirmation::kDefaultMessage),
                [coordinator] {
                    if (coordinator)
                        coordinator->setConfirmingDiscard(false);
                },
                [self] {
                    if (self)
                        self->discardDraft();
                });
        },
        kWidth);
    m_discardPresenter->setOnRequestDismiss([coordinator] {
        if (coordinator)
            coordinator->setConfirmingDiscard(false);
    });
    // The flag drives the presenter: raising it in closeOrConfirmDiscard shows the confirmation,
    // clearing it takes the confirmation away.
    connect(&close, &WorkbenchDraftCloseCoordinator::confirmingDiscardChanged, m_discardPresenter,
            &WorkbenchModalPresenter::setPresented);
    // Only the closing is written back. Without this, a confirmation that went away by itself
    // would leave the flag raised, and the next close request could not raise it again.
    connect(m_discardPresenter, &WorkbenchModalPresenter::presentedChanged, this, [coordinator](bool presented) {
        if (!presented && coordinator)
            coordinator->setConfirmingDiscard(false);
    });
    connect(&model, &WorkbenchContextModel::changed, this, &WorkbenchWeatherDialog::refresh);

    refresh();

    // Appearing: a dialog opened on the city whose weather the model already shows makes no request.
    if (m_draft.city && !(m_preview && m_preview->snapshot && m_preview->snapshot->city == *m_draft.city))
        loadPreview(*m_draft.city, false);
}

// The shared holder is emptied before the tasks are cancelled. Answers still queued own the holder
// rather than the dialog, so they find null in it and stop.
WorkbenchWeatherDialog::~WorkbenchWeatherDialog()
{
    *m_self = nullptr;
    cancelTasks();
}

// Rows are found by object name, so the prefix must match the one given to the rows when they are
// made. An ID without a row gives null.
WorkbenchCityRow *WorkbenchWeatherDialog::cityRow(const QString &cityID) const
{
    for (WorkbenchCityRow *row : m_rows) {
        if (row->objectName() == QStringLiteral("context-city-") + cityID)
            return row;
    }
    return nullptr;
}

// ----- search -----

void WorkbenchWeatherDialog::setQuery(const QString &query)
{
    if (m_searchField->text() != query)
        m_searchField->setText(query);
    // An unchanged query returns here, so setting the same text again neither cancels a running
    // search nor restarts the delay.
    if (query == m_query)
        return;
    m_query = query;
    scheduleSearch(false);
}

// Unlike setQuery, this does not compare with the last query: submitting the same text searches
// again, at once and without the delay, which also allows another try after a failure.
void WorkbenchWeatherDialog::submitQuery()
{
    m_query = m_searchField->text();
    scheduleSearch(true);
}

void WorkbenchWeatherDialog::scheduleSearch(bool immediate)
{
    // Everything pending from the previous query is withdrawn before the new one is looked at, so
    // even a query too short to search online ends the search before it.
    if (m_searchTask)
        m_searchTask->cancel();
    m_searchTask.reset();
    m_searchDelay.stop();
    m_retryDelay.stop();
    // Each delayed search adds its own connection to the timer. Without the disconnect, one
    // timeout would also run the lambdas of all earlier queries.
    disconnect(&m_searchDelay, nullptr, this, nullptr);
    disconnect(&m_retryDelay, nullptr, this, nullptr);
    m_searchID = QUuid::createUuid();
    const std::string trimmed = ZazovoruVoda::Text::trimmed(m_query.toStdString());
    // Catalog matches are shown right away, whatever happens online. They also stay in the list if
    // the online search fails.
    m_results = WorkbenchCityCatalog::matching(trimmed);
    m_issue.reset();
    const std::size_t characters = ZazovoruVoda::Text::characterCount(trimmed);
    // One character stays with the catalog, 2 to 100 go online as well, and more than 100 give the
    // issue text.
    if (characters < 2) {
        m_searching = false;
    } else if (characters > kWeatherDialogMaximumQuery) {
        m_searching = false;
        m_issue = QStringLiteral("城市名称最多输入 100 个字符。");
    } else {
        m_searching = true;
        const ZazovoruVoda::CancellationToken token;
        // The member and the pending callbacks hold copies of one token, so cancelling through the
        // member is what the callbacks see.
        m_searchTask = token;
        const QUuid searchID = m_searchID;
        if (immediate) {
            runCitySearch(1, searchID, token, trimmed);
        } else {
            connect(&m_searchDelay, &QTimer::timeout, this,
                    [this, searchID, token, trimmed] { runCitySearch(1, searchID, token, trimmed); });
            m_searchDelay.start(kSearchDelayMilliseconds);
        }
    }
    refresh();
}

void WorkbenchWeatherDialog::runCitySearch(int attempt, QUuid searchID, ZazovoruVoda::CancellationToken token,
                                           std::string trimmed)
{
    if (token.isCancelled())
        return;
    const std::shared_ptr<QPointer<WorkbenchWeatherDialog>> self = m_self;
    m_model.service()->searchCities(
        WorkbenchCityCatalog::onlineQuery(trimmed), "zh", m_model.now(), token,
        [self, attempt, searchID, token, trimmed](ZazovoruVoda::WeatherSearchOutcome outcome) {
            // The answer is queued to the application object's thread, and the guarded pointer is
            // read only there, where the dialog lives. The service's callback itself touches no
            // widget.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, attempt, searchID, token, trimmed, outcome = std::move(outcome)]() mutable {
                    if (WorkbenchWeatherDialog *dialog = self->data())
                        dialog->applySearchOutcome(attempt, searchID, token, trimmed, std::move(outcome.cities),
                                                   outcome.error);
                },
                Qt::QueuedConnection);
        });
}

void WorkbenchWeatherDialog::applySearchOutcome(int attempt, const QUuid &searchID,
                                                const ZazovoruVoda::CancellationToken &token,
                                                const std::string &trimmed, std::vector<WeatherCity> cities,
                                                std::exception_ptr error)
{
    // A cancelled or superseded search changes nothing, whatever it answered.
    if (token.isCancelled() || searchID != m_searchID)
        return;
    if (error) {
        bool rateLimited = false;
        try {
            std::rethrow_exception(error);
        } catch (const ZazovoruVoda::WeatherServiceError &failure) {
            rateLimited = failure.kind() == ZazovoruVoda::WeatherServiceError::Kind::rateLimited;
        } catch (...) {
            // Any other failure shows the dialog's own sentence below, never the service's.
        }
        // A rate-limited first attempt is repeated once after a delay, with the same ID and token,
        // so a newer query still overrides it. The dialog stays in its searching state meanwhile;
        // a second refusal falls through to the issue text.
        if (rateLimited && attempt == 1) {
            disconnect(&m_retryDelay, nullptr, this, nullptr);
            connect(&m_retryDelay, &QTimer::timeout, this,
                    [this, searchID, token, trimmed] { runCitySearch(2, searchID, token, trimmed); });
            m_retryDelay.start(kRateLimitRetryMilliseconds);
            return;
        }
        // The sentence depends on the catalog matches already in the list: with some left, it says
        // they can still be chosen.
        m_issue = m_results.empty() ? QStringLiteral("在线城市搜索暂不可用，请稍后重试。")
                                    : QStringLiteral("在线搜索暂不可用，仍可选择下列常用城市。");
        m_searching = false;
        refresh();
        return;
    }
    std::vector<WeatherCity> merged = WorkbenchCityCatalog::matching(trimmed);
    // Catalog cities come first and win over online ones with the same ID. With A and B from the
    // catalog and B, C, C from the service, insert refuses B and the second C, which leaves A, B,
    // C.
    std::set<std::string> ids;
    for (const WeatherCity &city : merged)
        ids.insert(city.id);
    for (WeatherCity &city : cities) {
        if (ids.insert(city.id).second)
            merged.push_back(std::move(city));
    }
    m_results = std::move(merged);
    m_searching = false;
    refresh();
}

// ----- choices -----

void WorkbenchWeatherDialog::chooseCity(const WeatherCity &city)
{
    // The draft takes the city before the preview is requested, because an answer is accepted only
    // while the draft still names its city.
    m_draft.city = city;
    loadPreview(city, false);
    refresh();
}

void WorkbenchWeatherDialog::followSystem()
{
    // With no city there is nothing to preview, so the old reading is dropped and the request
    // under way is cancelled.
    m_draft.city.reset();
    m_preview.reset();
    if (m_weatherTask)
        m_weatherTask->cancel();
    m_weatherTask.reset();
    refresh();
}

void WorkbenchWeatherDialog::setTemperatureUnit(ZazovoruVoda::WeatherTemperatureUnit unit)
{
    m_draft.temperatureUnit = unit;
    refresh();
}

void WorkbenchWeatherDialog::setTwelveHour(bool twelveHour)
{
    m_draft.twelveHour = twelveHour;
    refresh();
}

void WorkbenchWeatherDialog::refreshPreview()
{
    if (m_draft.city)
        loadPreview(*m_draft.city, true);
}

// The old reading is cleared before the request, so it cannot be taken for the new city's. `force`
// is passed on to the service: true from refreshPreview, false when a city is chosen or the dialog
// opens.
void WorkbenchWeatherDialog::loadPreview(const WeatherCity &city, bool force)
{
    if (m_weatherTask)
        m_weatherTask->cancel();
    m_preview.reset();
    const ZazovoruVoda::CancellationToken token;
    m_weatherTask = token;
    const std::shared_ptr<QPointer<WorkbenchWeatherDialog>> self = m_self;
    m_model.service()->weather(city, force, m_model.now(), token, [self, token, city](WeatherPresentation answer) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, token, city, answer = std::move(answer)]() mutable {
                WorkbenchWeatherDialog *dialog = self->data();
                // A newer preview, following the system or closing cancelled it; or the draft left the city.
                if (dialog == nullptr || token.isCancelled() || !weatherDialogSameCity(dialog->m_draft.city, city))
                    return;
                dialog->m_preview = std::move(answer);
                dialog->refresh();
            },
            Qt::QueuedConnection);
    });
}

// Stopping the timers matters as much as cancelling the tokens: a search still waiting for its
// delay or its retry has no request to cancel yet.
void WorkbenchWeatherDialog::cancelTasks()
{
    if (m_searchTask)
        m_searchTask->cancel();
    if (m_weatherTask)
        m_weatherTask->cancel();
    m_searchDelay.stop();
    m_retryDelay.stop();
}

// ----- closing -----

void WorkbenchWeatherDialog::save()
{
    // The zone argument is derived from the draft's city, "city" with one and "system" without, so
    // the two cannot disagree.
    m_model.apply(m_draft.city, m_draft.zoneSelection(), m_draft.twelveHour, m_draft.temperatureUnit);
    refresh();
}

void WorkbenchWeatherDialog::closeOrConfirmDiscard()
{
    // With changes the dialog stays open and only the flag is raised; the dismissal then waits for
    // discardDraft. An unchanged draft closes directly.
    if (m_draft.hasChanges()) {
        if (m_close)
            m_close->setConfirmingDiscard(true);
        return;
    }
    if (m_close)
        m_close->setConfirmingDiscard(false);
    m_model.dismissDialogs();
}

void WorkbenchWeatherDialog::discardDraft()
{
    // The flag is cleared before the dialogs are dismissed, so the coordinator is not left waiting
    // for an answer about a dialog that has gone.
    if (m_close)
        m_close->setConfirmingDiscard(false);
    m_model.dismissDialogs();
}

} // namespace QuorvelDarireri
