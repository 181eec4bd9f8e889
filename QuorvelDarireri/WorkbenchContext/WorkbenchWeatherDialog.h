#pragma once

#include "QuorvelDarireri/WorkbenchContext/WorkbenchLocationDraft.h"

#include "ZazovoruVoda/Context/WeatherCity.h"
#include "ZazovoruVoda/Context/WeatherPresentation.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace QuorvelDarireri {

class WBButton;
class WBSelect;
class WorkbenchCityRow;
class WorkbenchContextModel;
class WorkbenchDialogFrame;
class WorkbenchDraftCloseCoordinator;
class WorkbenchModalPresenter;
class WorkbenchWeatherPreviewRow;

/// "城市、天气与时间": the in-window dialog in which the user picks the city whose weather, date and time the
/// workbench shows (or follows the system zone), the temperature unit and the clock format. It edits a draft seeded
/// from the saved preferences; nothing reaches the model before "保存". Typing filters the built-in cities at once
/// and searches online 400 ms after the last key (Return: at once); choosing a city previews its weather. Closing
/// with changes asks first through the draft-close coordinator. Main thread only; the two background requests
/// (search, preview) are recognised by their search identity and the draft's city when they answer. The state and
/// actions live in WorkbenchWeatherDialog.cpp, the layout and the views' refresh in WorkbenchWeatherDialogViews.cpp.
class WorkbenchWeatherDialog final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSearchDelayMilliseconds = 400;
    static constexpr int kRateLimitRetryMilliseconds = 1000;
    static constexpr double kWidth = 470;
    using LinkOpener = std::function<void(const QUrl &)>;

    WorkbenchWeatherDialog(WorkbenchContextModel &model, WorkbenchDraftCloseCoordinator &close,
                           QWidget *parent = nullptr);
    /// The check fixtures' preset state: a given weather draft's city (none included) replaces the seeded city, a
    /// given flag the seeded clock format.
    WorkbenchWeatherDialog(WorkbenchContextModel &model, WorkbenchDraftCloseCoordinator &close,
                           std::optional<WorkbenchWeatherDraft> weatherDraft, std::optional<bool> twelveHour,
                           QWidget *parent = nullptr);
    ~WorkbenchWeatherDialog() override;

    // ----- state, for the presenter, tests and self-checks -----
    const WorkbenchLocationDraft &draft() const { return m_draft; }
    const QString &query() const { return m_query; }
    const std::vector<ZazovoruVoda::WeatherCity> &results() const { return m_results; }
    bool searching() const { return m_searching; }
    const std::optional<ZazovoruVoda::WeatherPresentation> &preview() const { return m_preview; }
    const std::optional<QString> &issue() const { return m_issue; }

    /// Where the provider link goes (the program's one URL opener); none: the link opens nothing.
    void setLinkOpener(LinkOpener openLink) { m_openLink = std::move(openLink); }

    // ----- actions -----
    /// The search field's text changed (typing): the list follows at once, the online search after 400 ms.
    void setQuery(const QString &query);
    /// Return in the search field: searches at once.
    void submitQuery();
    void chooseCity(const ZazovoruVoda::WeatherCity &city);
    void followSystem();
    void setTemperatureUnit(ZazovoruVoda::WeatherTemperatureUnit unit);
    void setTwelveHour(bool twelveHour);
    void refreshPreview();
    void save();
    /// The close button and "取消": closes, or asks first when the draft has changes.
    void closeOrConfirmDiscard();
    void discardDraft();

    // ----- views -----
    WorkbenchDialogFrame *frame() const { return m_frame; }
    QLineEdit *searchField() const { return m_searchField; }
    WorkbenchCityRow *followSystemRow() const { return m_followSystem; }
    /// The row of a listed city; none when the city is not listed.
    WorkbenchCityRow *cityRow(const QString &cityID) const;
    QWidget *resultsList() const { return m_resultsContent; }
    QLabel *emptyListLabel() const { return m_emptyList; }
    QLabel *issueLabel() const { return m_issueLabel; }
    QLabel *listTitleLabel() const { return m_listTitle; }
    QLabel *listStatusLabel() const { return m_listStatus; }
    QLabel *selectedCityLabel() const { return m_selectedCity; }
    QLabel *previewTextLabel() const { return m_previewText; }
    WorkbenchWeatherPreviewRow *previewRow() const { return m_previewRow; }
    QLabel *locationTimeLeft() const { return m_locationLeft; }
    QLabel *locationTimeRight() const { return m_locationRight; }
    QLabel *errorLabel() const { return m_errorLabel; }
    WBSelect *unitSelect() const { return m_unitSelect; }
    WBSelect *timeFormatSelect() const { return m_timeFormatSelect; }
    WBButton *saveButton() const { return m_save; }
    WBButton *cancelButton() const { return m_cancel; }
    QWidget *activityIndicator() const { return m_activity; }
    WBButton *clearButton() const { return m_clear; }

Q_SIGNALS:
    /// The list, the issue, the preview or the draft changed (after the views followed).
    void stateChanged();

protected:
    bool event(QEvent *event) override;

private:
    void build();
    void applyLook();
    void scheduleSearch(bool immediate);
    void runCitySearch(int attempt, QUuid searchID, ZazovoruVoda::CancellationToken token, std::string trimmed);
    void applySearchOutcome(int attempt, const QUuid &searchID, const ZazovoruVoda::CancellationToken &token,
                            const std::string &trimmed, std::vector<ZazovoruVoda::WeatherCity> cities,
                            std::exception_ptr error);
    void loadPreview(const ZazovoruVoda::WeatherCity &city, bool force);
    void cancelTasks();
    void refresh();
    void rebuildRows();
    void refreshRows();
    void refreshSelectedCity();
    void refreshPreferences();

    WorkbenchContextModel &m_model;
    QPointer<WorkbenchDraftCloseCoordinator> m_close;
    WorkbenchLocationDraft m_draft;
    QString m_query;
    std::vector<ZazovoruVoda::WeatherCity> m_results;
    bool m_searching = false;
    std::optional<ZazovoruVoda::WeatherPresentation> m_preview;
    std::optional<QString> m_issue;
    QUuid m_searchID = QUuid::createUuid();
    std::optional<ZazovoruVoda::CancellationToken> m_searchTask;
    std::optional<ZazovoruVoda::CancellationToken> m_weatherTask;
    QTimer m_searchDelay;
    QTimer m_retryDelay;
    /// Checked on the main thread by answers coming back from the weather service's thread.
    std::shared_ptr<QPointer<WorkbenchWeatherDialog>> m_self;
    LinkOpener m_openLink;

    WorkbenchDialogFrame *m_frame = nullptr;
    QLabel *m_hint = nullptr;
    WorkbenchCityRow *m_followSystem = nullptr;
    QWidget *m_searchBox = nullptr;
    QWidget *m_searchGlyph = nullptr;
    QLineEdit *m_searchField = nullptr;
    QWidget *m_activity = nullptr;
    WBButton *m_clear = nullptr;
    QLabel *m_listTitle = nullptr;
    QLabel *m_listStatus = nullptr;
    QWidget *m_resultsContent = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    std::vector<WorkbenchCityRow *> m_rows;
    QWidget *m_emptyListFrame = nullptr;
    QLabel *m_emptyList = nullptr;
    QLabel *m_issueLabel = nullptr;
    QWidget *m_selectedBlock = nullptr;
    QLabel *m_selectedCity = nullptr;
    WBButton *m_refresh = nullptr;
    WorkbenchWeatherPreviewRow *m_previewRow = nullptr;
    QLabel *m_previewText = nullptr;
    QWidget *m_separator = nullptr;
    QLabel *m_unitLabel = nullptr;
    WBSelect *m_unitSelect = nullptr;
    QLabel *m_timeFormatLabel = nullptr;
    WBSelect *m_timeFormatSelect = nullptr;
    QLabel *m_locationLeft = nullptr;
    QLabel *m_locationRight = nullptr;
    QLabel *m_note = nullptr;
    QLabel *m_errorLabel = nullptr;
    QLabel *m_footer = nullptr;
    WBButton *m_link = nullptr;
    WBButton *m_cancel = nullptr;
    WBButton *m_save = nullptr;
    WorkbenchModalPresenter *m_discardPresenter = nullptr;
};

} // namespace QuorvelDarireri
