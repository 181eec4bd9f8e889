/*
 * Runs the workbench context model (city, clock format and weather) through its checks, in a
 * temporary folder of its own and with a fake weather provider. The groups share models and files
 * and must run in their written order: the city chosen in one group is the starting point of the
 * next. A failed check is recorded and the run goes on, while an exception ends the run with one
 * failed record. Weather answers arrive while Qt events are processed, so the groups poll the
 * model's state with waitUntil() instead of reading it right after a request.
 */
#include "QuorvelDarireri/Checks/Context/WorkbenchContextChecks.h"

#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/DesignKit/WorkbenchContextClock.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchCityCatalog.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchLocationDraft.h"

#include "ZazovoruVoda/Calendar/ReminderSnapshot.h"
#include "ZazovoruVoda/Calendar/ReminderStore.h"
#include "ZazovoruVoda/Context/WeatherFreshness.h"
#include "ZazovoruVoda/Fixtures/FakeWeatherProvider.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUuid>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <set>
#include <stdexcept>

namespace QuorvelDarireri {

namespace {

using ZazovoruVoda::Date;
using ZazovoruVoda::WeatherCity;
using ZazovoruVoda::WeatherFreshness;
using ZazovoruVoda::WeatherPresentation;
using ZazovoruVoda::WeatherTemperatureUnit;
using ZazovoruVoda::WorkbenchContextTimeZoneMode;
using Reply = ZazovoruVoda::FakeWeatherProvider::Reply;
namespace fs = std::filesystem;

/// A step of the fixture itself failed: the suite records it once and stops.
struct ContextFixtureFailure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// The two empty values are the administrative area and the country; latitude, longitude and zone
// follow them.
WeatherCity contextCheckBerlin()
{
    return {"context:berlin", "Berlin", std::nullopt, std::nullopt, 52.5, 13.4, "Europe/Berlin"};
}

WeatherCity contextCheckTokyo()
{
    return {"context:tokyo", "Tokyo", std::nullopt, std::nullopt, 35.6, 139.7, "Asia/Tokyo"};
}

// Lies west of UTC, so an instant just after midnight UTC falls on the evening before here. The
// draft check in groupLinked() relies on that.
WeatherCity contextCheckNewYork()
{
    return {"context:new-york", "纽约", std::nullopt, std::nullopt, 40.7, -74.0, "America/New_York"};
}

double contextCheckTimeScale()
{
    return CheckWait::timeScale();
}

/// Polls every millisecond for one second (stretched in sanitizer builds), letting queued answers arrive.
bool waitUntil(const std::function<bool()> &condition)
{
    if (CheckWait::until(condition, std::chrono::milliseconds(static_cast<long long>(1000 * contextCheckTimeScale()))))
        return true;
    // One last round of events and one last test after the time limit, so an answer queued right
    // at the deadline still counts.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return condition();
}

bool showsWeather(const std::optional<WeatherCity> &city, const WorkbenchContextModel &model)
{
    // A model that is still loading never passes, whatever it shows, so an earlier reading cannot
    // be taken for the awaited one. Without a city the test is reversed: there must be no
    // snapshot.
    if (model.loadingWeather())
        return false;
    const auto &weather = model.weather();
    if (!city)
        return !weather || !weather->snapshot;
    return weather && weather->snapshot && weather->snapshot->city == *city;
}

bool showsNoSnapshot(const WorkbenchContextModel &model)
{
    return !model.weather() || !model.weather()->snapshot;
}

// True for every finished outcome, including one without a snapshot. Replies that end stale or
// cancelled need this test, since showsWeather() would never come true for a cancelled one.
bool weatherSettled(const WorkbenchContextModel &model)
{
    return !model.loadingWeather() && model.weather().has_value();
}

bool weatherSettledWithoutCity(const WorkbenchContextModel &model)
{
    return weatherSettled(model) && model.weather()->freshness == WeatherFreshness::noCity;
}

/// The model's own service asked directly, as the weather dialog's preview does; waits for the answer.
WeatherPresentation serviceWeather(const WorkbenchContextModel &model, const WeatherCity &city)
{
    // The future is polled in steps of one millisecond so that Qt events keep running on this
    // thread. There is no time limit: with a gated provider the city must be released before this
    // is called, or the loop does not end.
    std::future<WeatherPresentation> answer = model.service()->weather(city, false, Date::now());
    while (answer.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    // An exception stored in the future is thrown again here and ends the whole run.
    return answer.get();
}

// Keeps the order of the items and their empty dues, so two lists can be compared position by
// position.
std::vector<std::optional<ZazovoruVoda::ReminderDue>> reminderDues(const std::vector<ZazovoruVoda::ReminderItem> &items)
{
    std::vector<std::optional<ZazovoruVoda::ReminderDue>> dues;
    for (const auto &item : items)
        dues.push_back(item.due);
    return dues;
}

std::vector<std::string> cityIdentifiers(const std::vector<WeatherCity> &cities)
{
    std::vector<std::string> ids;
    for (const auto &city : cities)
        ids.push_back(city.id);
    return ids;
}

bool zoneLabelIsLocalized(const std::string &identifier)
{
    const QString label = QString::fromStdString(WorkbenchContextModel::timeZoneLabel(identifier, Date::now()));
    // Keeps the part before the separator: "柏林 · UTC+1" leaves "柏林". That part passes with at
    // least one Chinese character and neither slash nor underscore, so a bare "America/New_York"
    // fails on all three counts.
    const QString name = label.section(QStringLiteral(" · "), 0, 0);
    static const QRegularExpression han(QStringLiteral("[\\p{Han}]"));
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('_')) && han.match(name).hasMatch();
}

bool allZoneLabelsLocalized(const std::vector<std::string> &identifiers)
{
    for (const auto &identifier : identifiers) {
        if (!zoneLabelIsLocalized(identifier))
            return false;
    }
    return true;
}

bool allCitiesValid(const std::vector<WeatherCity> &cities)
{
    for (const auto &city : cities) {
        // validated() reports a bad city by throwing, so its result is not needed here; the first
        // exception decides the answer.
        try {
            city.validated();
        } catch (const std::exception &) {
            return false;
        }
    }
    return true;
}

/// The bytes of a file; none when it cannot be read (two unreadable files compare equal).
std::optional<std::string> fileBytes(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// For files that must exist, above all those read as a baseline. Two missing files would compare
// equal through fileBytes(), so a missing baseline has to stop the run instead of letting a later
// comparison pass.
std::string readFixture(const fs::path &file)
{
    std::optional<std::string> bytes = fileBytes(file);
    if (!bytes)
        throw ContextFixtureFailure("无法读取 " + file.string());
    return *bytes;
}

void writeFixture(const fs::path &file, const std::string &bytes)
{
    std::error_code error;
    // Folders that already exist are no error here, so several files can be written below the same
    // root.
    fs::create_directories(file.parent_path(), error);
    if (error)
        throw ContextFixtureFailure(error.message());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw ContextFixtureFailure("无法写入 " + file.string());
}

// Works on whole folders too: groupPersistence() moves the preferences folder with everything in
// it.
void moveFixture(const fs::path &from, const fs::path &to)
{
    std::error_code error;
    fs::rename(from, to, error);
    if (error)
        throw ContextFixtureFailure(error.message());
}

void removeFixture(const fs::path &root)
{
    // Errors are dropped on purpose: the results are already recorded by then, and a root that was
    // never created is no error either.
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

ZazovoruVoda::ReminderItem contextCheckReminder(const char *id, const char *title, ZazovoruVoda::ReminderDue due)
{
    ZazovoruVoda::ReminderItem item;
    item.id = id;
    item.title = title;
    item.due = std::move(due);
    // Both times come from a single clock reading, so the reminder counts as never edited since
    // its creation.
    item.createdAt = Date::now();
    item.updatedAt = item.createdAt;
    item.isWritable = true;
    item.notificationsEnabled = true;
    return item;
}

// One run of all groups. Models that several groups need are members and are stopped by stopAll();
// a model used by a single group is local to it and stopped at its end. The counts are held by
// reference and must outlive the run.
class ContextChecksRun
{
public:
    // The random identifier in the folder name keeps runs that overlap, or follow an aborted one,
    // from sharing files.
    explicit ContextChecksRun(CheckCounts &counts)
        : m_counts(counts),
          m_root(checkTemporaryFolder() /
                 ("quorvel-context-v5-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString()))
    {
    }

    void run()
    {
        try {
            groups();
        } catch (const std::exception &failure) {
            // The models are stopped before their folder is removed, on this path as on the normal
            // one, so that no running model is left working on a deleted folder.
            stopAll();
            m_counts.record(false, QStringLiteral("context fixture setup: ") + QString::fromUtf8(failure.what()));
            removeFixture(m_root);
            return;
        }
        stopAll();
        removeFixture(m_root);
    }

private:
    // The folder name decides which settings a model sees: a second model with the same folder
    // reads what the first one saved, which is how the reload checks work.
    std::unique_ptr<WorkbenchContextModel> model(const char *folder,
                                                 std::shared_ptr<ZazovoruVoda::FakeWeatherProvider> fake)
    {
        return std::make_unique<WorkbenchContextModel>(m_root / folder, std::move(fake));
    }

    void check(bool passed, const char *title) { m_counts.record(passed, QString::fromUtf8(title)); }

    std::string displayZone(const WorkbenchContextModel &model) const { return model.timeZone().timeZoneIdentifier(); }
    static std::string systemZone() { return WorkbenchContextClock::systemTimeZoneIdentifier(); }

    void stopAll()
    {
        // After an early failure some of these are still null, because the groups that create them
        // were not reached.
        for (WorkbenchContextModel *model : {m_linked.get(), m_reload.get(), m_main.get()}) {
            if (model)
                model->stop();
        }
    }

    void groups()
    {
        // The order matters. The second group selects Berlin, the third waits for its reading and
        // switches to Tokyo, and the fourth waits for Tokyo and clears it. The eighth needs both
        // the main and the linked model.
        groupConstruction();
        groupRemindersAndCatalog();
        groupPreview();
        groupClearing();
        groupLinked();
        groupLegacy();
        groupPersistence();
        groupDamaged();
        groupReplies();
        groupRace();
        groupFastSave();
        groupStopped();
    }

    // Group 1: construction and clock.
    void groupConstruction()
    {
        m_mainFake = std::make_shared<ZazovoruVoda::FakeWeatherProvider>(false, Reply::current);
        m_main = model("preferences", m_mainFake);
        check(!m_main->settings().city && !m_main->weather(), "context starts without invented city or weather");
        check(m_mainFake->totalRequestCount() == 0, "constructing context does not make an unrequested weather query");
        // Opened first, so that finding it closed afterwards shows that a successful save closes
        // it.
        m_main->setShowClock(true);
        // The zone passed here is valid but no city is selected, so the model must stay in system
        // mode and keep showing the system zone; New York must not become the clock's location.
        const bool saved = m_main->applyClock("America/New_York", true);
        check(saved && !m_main->showClock() &&
                  m_main->settings().timeZoneMode == WorkbenchContextTimeZoneMode::system &&
                  displayZone(*m_main) == systemZone(),
              "clock format saves without introducing a location independent of the selected city");
        // Baseline for the two checks below, which demand that neither a discarded draft nor a
        // refused zone changes a byte of the file.
        m_b0 = readFixture(preferencesFile());
        m_reload = model("preferences", m_mainFake);
        check(m_reload->settings() == m_main->settings(),
              "clock preferences survive an independent native model reload");
        // A plain copy that is changed but never handed to the model; opening and closing the
        // clock dialog must not pick it up. The comparison with the draft also proves that the
        // copy really differs.
        ZazovoruVoda::WorkbenchContextPreferences draft = m_main->settings();
        draft.timeZoneIdentifier = "Asia/Tokyo";
        draft.twelveHour = false;
        m_main->setShowClock(true);
        m_main->setShowClock(false);
        check(!(m_main->settings() == draft) && fileBytes(preferencesFile()) == m_b0,
              "discarding local clock draft leaves persisted preferences intact");
        const bool invalid = m_main->applyClock("Invalid/Nowhere", false);
        // m_reload has loaded the valid settings and is not changed after that, so it serves as
        // the reference for the model's memory, while the bytes cover the file.
        check(!invalid && m_main->settings() == m_reload->settings() && fileBytes(preferencesFile()) == m_b0,
              "invalid zone is rejected before replacing valid preferences");
    }

    // Group 2: reminders, city display, zone titles and catalog.
    void groupRemindersAndCatalog()
    {
        ZazovoruVoda::ReminderSnapshot snapshot;
        // One reminder with a time and one for the whole day, in two different zones, so a display
        // zone leaking into the stored data would show in at least one of them.
        ZazovoruVoda::ReminderDue timed{2026, 11, 2, 9, 30, "America/New_York"};
        ZazovoruVoda::ReminderDue allDay{2026, 11, 2, std::nullopt, std::nullopt, "Europe/Berlin"};
        snapshot.reminders = {contextCheckReminder("timed", "独立提醒", timed),
                              contextCheckReminder("all-day", "全天提醒", allDay)};
        const ZazovoruVoda::ReminderStore store(m_root / "preferences");
        try {
            store.save(snapshot);
        } catch (const std::exception &failure) {
            throw ContextFixtureFailure(failure.what());
        }
        // Raw bytes rather than parsed values: even a rewrite with equal content but another
        // layout would be noticed.
        const std::string r0 = readFixture(m_root / "preferences" / "reminders.json");
        // The instant behind the timed reminder. New York is back on winter time on 2 November
        // 2026, so 09:30 there is 14:30 UTC.
        const std::optional<Date> i0 = timed.date();
        // From here on the display zone is Berlin's, and this is the change that the reminders
        // must survive untouched.
        check(m_main->selectCity(contextCheckBerlin()), "selecting a city updates the shared date and clock location");
        ZazovoruVoda::ReminderSnapshot loaded;
        try {
            loaded = store.load();
        } catch (const std::exception &failure) {
            throw ContextFixtureFailure(failure.what());
        }
        const auto dues = reminderDues(loaded.reminders);
        // The size is tested first, which guards the two index accesses here and the ones in the
        // check below.
        const bool duesKept = dues.size() == 2 && dues[0] == std::optional(timed) && dues[1] == std::optional(allDay);
        check(fileBytes(m_root / "preferences" / "reminders.json") == r0 && duesKept && loaded.reminders[0].due &&
                  loaded.reminders[0].due->date() == i0,
              "city display change preserves timed and day-only reminder bytes, original zones and due instant");
        // 2026-07-03 12:00:00 UTC and 2026-01-01 00:00:00 UTC.
        const std::string summer =
            WorkbenchContextModel::timeZoneLabel("America/New_York", Date::fromUnixSeconds(1783080000));
        const std::string winter =
            WorkbenchContextModel::timeZoneLabel("America/New_York", Date::fromUnixSeconds(1767225600));
        // The label uses the minus sign U+2212, not the ASCII hyphen, so a search for "UTC-4"
        // would fail. New York is four hours behind UTC in July and five in January.
        check(summer.find("UTC\u22124") != std::string::npos && winter.find("UTC\u22125") != std::string::npos,
              "clock zone title uses actual summer and winter UTC offsets");
        // The choice covers an identifier with an underscore (Los_Angeles) and an older alias
        // (Asia/Calcutta for Asia/Kolkata), not just the plain cases.
        check(allZoneLabelsLocalized({"America/Los_Angeles", "America/Atikokan", "Europe/Berlin", "Asia/Calcutta",
                                      "Australia/Adelaide", "Pacific/Chatham"}),
              "all display timezone choices use the app's Chinese localized location names instead of raw IANA "
              "identifiers");
        // An empty query gives the list that the picker starts with.
        const std::vector<WeatherCity> common = WorkbenchCityCatalog::matching("");
        // A set drops duplicates, so equal sizes of set and list prove that no identifier occurs
        // twice.
        const std::vector<std::string> ids = cityIdentifiers(common);
        check(common.size() >= 8 && allCitiesValid(common) &&
                  std::set<std::string>(ids.begin(), ids.end()).size() == ids.size(),
              "city picker starts with distinct validated real common locations without inventing weather");
        const auto firstID = [](const char *query) -> std::optional<std::string> {
            const auto found = WorkbenchCityCatalog::matching(query);
            return found.empty() ? std::nullopt : std::optional(found.front().id);
        };
        const auto newYork = WorkbenchCityCatalog::matching("new york");
        // "北京" and the pinyin prefix "bei" must lead to the same first city. For the online search
        // "北京市" loses its suffix, while "上海" has none and must come back unchanged.
        check(firstID("北京") == firstID("bei") && !newYork.empty() &&
                  newYork.front().timeZoneIdentifier == "America/New_York" &&
                  WorkbenchCityCatalog::onlineQuery("北京市") == "北京" &&
                  WorkbenchCityCatalog::onlineQuery("上海") == "上海",
              "common city selection supports Chinese and pinyin while provider search strips only optional "
              "administrative suffixes");
        // Berlin is already selected at this point, so this also covers saving the same city
        // again: it must succeed and close the dialog.
        m_main->setShowWeather(true);
        const bool saved = m_main->selectCity(contextCheckBerlin());
        check(saved && !m_main->showWeather(), "manual city save persists selection and closes the dialog");
    }

    // Group 3: manual reading, preview and replacement.
    void groupPreview()
    {
        // Waits for the reading that belongs to the Berlin selection made in the previous group.
        const bool arrived = waitUntil([this] { return showsWeather(contextCheckBerlin(), *m_main); });
        check(arrived && m_main->weather() && m_main->weather()->hasCurrentReading(),
              "manual city receives an actual injected provider reading");
        check(displayZone(*m_main) == "Europe/Berlin" && m_main->settings().city &&
                  m_main->settings().city->timeZoneIdentifier == "Europe/Berlin",
              "weather and display date always use the same selected city's timezone");
        // Bytes and settings before the preview; the check below compares both, since a change
        // could reach memory without reaching the file.
        const std::string b1 = readFixture(preferencesFile());
        const auto s1 = m_main->settings();
        // Goes to the service directly and past the model's selection, so a Tokyo reading may come
        // back while Berlin stays the saved city.
        const WeatherPresentation preview = serviceWeather(*m_main, contextCheckTokyo());
        m_main->setShowWeather(true);
        m_main->setShowWeather(false);
        check(preview.snapshot && preview.snapshot->city == contextCheckTokyo() && m_main->settings() == s1 &&
                  fileBytes(preferencesFile()) == b1,
              "previewing and discarding another city cannot save it or change homepage weather");
        // No wait stands between the save and the look at the snapshot: Berlin's reading must be
        // gone by the time selectCity() returns, not just once Tokyo's arrives.
        const bool saved = m_main->selectCity(contextCheckTokyo());
        check(saved && showsNoSnapshot(*m_main),
              "saving another city immediately removes the previous city's already-visible reading");
    }

    // Group 4: cached reading and clearing.
    void groupClearing()
    {
        const bool arrived = waitUntil([this] { return showsWeather(contextCheckTokyo(), *m_main); });
        check(arrived && m_main->weather() && m_main->weather()->hasCurrentReading(),
              "previously previewed city can use its attributed cache after actual save");
        check(m_main->selectCity(std::nullopt), "explicitly clearing weather city saves a nil selection");
        // A cleared city ends in a presentation marked noCity, not in an absent one, so the wait
        // asks for that mark.
        const bool settled = waitUntil([this] { return weatherSettledWithoutCity(*m_main); });
        check(settled && showsNoSnapshot(*m_main) && displayZone(*m_main) == systemZone(),
              "clearing a city removes weather and restores system date and time");
    }

    // Groups 5 and 6: the linked model, the combined form and its draft.
    void groupLinked()
    {
        // A folder of its own, so this model starts from defaults and its saves do not touch the
        // main model's file.
        m_linked = model("linked-city", m_mainFake);
        check(m_linked->settings().timeZoneMode == WorkbenchContextTimeZoneMode::system &&
                  displayZone(*m_linked) == systemZone() && !m_linked->settings().city,
              "new context explicitly follows system date and time without inventing weather");
        // Both dialogs are opened so that one combined save can be seen to close both.
        m_linked->setShowClock(true);
        m_linked->setShowWeather(true);
        const bool applied = m_linked->apply(contextCheckBerlin(), "city", true, WeatherTemperatureUnit::fahrenheit);
        // 17 °C is 17 × 9 / 5 + 32 = 62.6 °F, shown rounded as 63°F.
        check(applied && !m_linked->showClock() && !m_linked->showWeather() &&
                  displayZone(*m_linked) == "Europe/Berlin" && m_linked->temperatureText(17.0) == "63°F",
              "unified save applies city timezone, hour format and explicit Fahrenheit presentation atomically");
        const bool arrived = waitUntil([this] { return showsWeather(contextCheckBerlin(), *m_linked); });
        const auto &weather = m_linked->weather();
        // The unit is Fahrenheit by now, yet the snapshot must still hold 17.0: the conversion
        // belongs to the displayed text only.
        check(arrived && weather && weather->snapshot && weather->snapshot->temperatureCelsius &&
                  *weather->snapshot->temperatureCelsius == 17.0 && m_linked->weatherSummary() == "局部多云",
              "weather presentation exposes the observed condition and leaves stored Celsius readings unchanged");

        // A draft taken from the saved settings starts without changes. Switching the unit in a
        // copy makes that copy differ, while the model keeps Fahrenheit until a save.
        const WorkbenchLocationDraft draft(m_linked->settings());
        WorkbenchLocationDraft celsius = draft;
        celsius.temperatureUnit = WeatherTemperatureUnit::celsius;
        check(!draft.hasChanges() && celsius.hasChanges() &&
                  m_linked->temperatureUnit() == WeatherTemperatureUnit::fahrenheit,
              "temperature changes remain a protected unsaved draft until the combined form is saved");
        // 2026-01-01 00:05:00 UTC.
        const Date fixed = Date::fromUnixSeconds(1767225900);
        WorkbenchLocationDraft twentyFour = draft;
        twentyFour.twelveHour = false;
        // Berlin is one hour ahead of UTC in January, so 00:05 UTC reads 01:05.
        check(twentyFour.timeText(fixed) == "01:05",
              "weather update time follows the draft city timezone and 24-hour format before save");
        // New York is five hours behind in January, so 00:05 UTC is 19:05 on the day before, which
        // gives "下午" and 7:05 in the 12-hour format. The city exists only in the draft, so the
        // text cannot come from the saved Berlin.
        WorkbenchLocationDraft newYork = draft;
        newYork.city = contextCheckNewYork();
        newYork.twelveHour = true;
        const std::string newYorkText = newYork.timeText(fixed);
        check(newYorkText.find("下午") != std::string::npos && newYorkText.find("7:05") != std::string::npos,
              "weather update time follows an unsaved city selection and 12-hour format");
        WorkbenchLocationDraft noCity = draft;
        noCity.city.reset();
        check(noCity.timeZoneIdentifier() == systemZone(),
              "clearing the draft city makes its preview follow system time");
        check(m_linked->selectCity(contextCheckTokyo()) && displayZone(*m_linked) == "Asia/Tokyo",
              "changing city updates the default linked display timezone");
        // Leaves the model without a city, which the next check relies on when it finds no city
        // after a refused save.
        check(m_linked->apply(std::nullopt, "city", false, WeatherTemperatureUnit::celsius) &&
                  !m_linked->settings().city && displayZone(*m_linked) == systemZone(),
              "clearing a linked city falls back to system without inventing another weather location");
        // A real city with an unknown zone: the save must be refused as a whole, without falling
        // back to another zone.
        WeatherCity badZone = contextCheckBerlin();
        badZone.timeZoneIdentifier = "Invalid/Nowhere";
        check(!m_linked->apply(badZone, "city", false, WeatherTemperatureUnit::celsius) && !m_linked->settings().city,
              "a city without valid supplied timezone is rejected rather than assigned a guessed clock");
        // With a city present, the requested "system" is overruled and the mode ends as city, so
        // clock and weather stay in one place.
        check(m_linked->apply(contextCheckBerlin(), "system", false, WeatherTemperatureUnit::celsius) &&
                  m_linked->settings().timeZoneMode == WorkbenchContextTimeZoneMode::city &&
                  displayZone(*m_linked) == "Europe/Berlin",
              "a legacy independent-zone argument cannot separate the selected city's weather and clock");
        const fs::path linkedFile = m_root / "linked-city" / "context.json";
        // Baseline of file and settings before a save that has to fail.
        const std::string b2 = readFixture(linkedFile);
        const auto s2 = m_linked->settings();
        // City, hour format and unit are all acceptable here and only the zone argument is not.
        // None of the good values may be adopted, neither in memory nor in the file.
        check(!m_linked->apply(contextCheckTokyo(), "Invalid/Nowhere", true, WeatherTemperatureUnit::fahrenheit) &&
                  m_linked->settings() == s2 && fileBytes(linkedFile) == b2,
              "invalid combined settings preserve all saved city, clock and temperature fields");
        auto reload = model("linked-city", m_mainFake);
        // The reload comes after the refused save, so equality with s2 also shows that nothing of
        // that save reached the disk.
        check(reload->settings() == s2, "temperature and timezone-link preferences survive a separate model reload");
        reload->stop();
    }

    // Group 7: legacy documents.
    void groupLegacy()
    {
        // Two documents of schema 1, one naming a zone and one without; both must end in system
        // mode because neither has a city.
        const std::pair<const char *, const char *> documents[] = {
            {"legacy-explicit", R"({"schema":1,"twelveHour":true,"timeZoneIdentifier":"UTC"})"},
            {"legacy-default", R"({"schema":1,"twelveHour":false})"},
        };
        for (const auto &[folder, document] : documents) {
            writeFixture(m_root / folder / "context.json", document);
            auto legacy = model(folder, m_mainFake);
            const auto &settings = legacy->settings();
            const std::string title = std::string(folder) +
                                      " adopts unified system location in memory and leaves original bytes until "
                                      "explicit save";
            // Loading raises the schema to 2 in memory only, and the file must keep its schema 1
            // text until somebody saves.
            check(!legacy->error() && settings.schema == 2 &&
                      settings.timeZoneMode == WorkbenchContextTimeZoneMode::system &&
                      settings.temperatureUnit == WeatherTemperatureUnit::celsius &&
                      fileBytes(m_root / folder / "context.json") == std::optional<std::string>(document),
                  title.c_str());
            legacy->stop();
        }
        // A city in Berlin with a custom clock zone of UTC. On loading the city wins: the mode
        // becomes city and the display zone Europe/Berlin, while the file keeps the custom zone.
        ZazovoruVoda::WorkbenchContextPreferences overridden;
        overridden.city = contextCheckBerlin();
        overridden.timeZoneMode = WorkbenchContextTimeZoneMode::custom;
        overridden.timeZoneIdentifier = "UTC";
        const std::string document = overridden.toJson().dump();
        writeFixture(m_root / "legacy-city-override" / "context.json", document);
        auto legacy = model("legacy-city-override", m_mainFake);
        check(displayZone(*legacy) == "Europe/Berlin" &&
                  legacy->settings().city == std::optional(contextCheckBerlin()) &&
                  legacy->settings().timeZoneMode == WorkbenchContextTimeZoneMode::city &&
                  fileBytes(m_root / "legacy-city-override" / "context.json") == document,
              "a legacy city with a separate clock override unifies in memory while preserving its original settings "
              "file");
        legacy->stop();
    }

    // Group 8: Chinese names and failed persistence.
    void groupPersistence()
    {
        const auto beijing = WorkbenchCityCatalog::matching("北京");
        const auto guangzhou = WorkbenchCityCatalog::matching("广州");
        bool named = !beijing.empty() && !guangzhou.empty();
        // The flag short-circuits each step, so front() is not called on an empty result. China
        // has no summer time, so UTC+8 holds on whatever day the check runs.
        named = named && m_linked->selectCity(beijing.front()) && m_linked->headerText() == "北京 · UTC+8";
        named = named && m_linked->selectCity(guangzhou.front()) && m_linked->headerText() == "广州 · UTC+8";
        check(named,
              "Chinese cities retain their selected names instead of showing Shanghai's IANA representative name");

        // Taken before the folder is moved; it is compared with the moved copy further down.
        const std::string b3 = readFixture(preferencesFile());
        const auto s3 = m_main->settings();
        // A plain file takes the place of the settings folder, so nothing can be created below
        // that path and the save must fail.
        moveFixture(m_root / "preferences", m_root / "preferences-backup");
        writeFixture(m_root / "preferences", "write obstruction");
        const bool saved = m_main->applyClock("UTC", true);
        // The model has to report an error and keep its earlier settings, so that memory and the
        // last valid file still agree.
        check(!saved && m_main->settings() == s3 && m_main->error().has_value(),
              "failed persistence is reported without adopting unsaved preferences");
        check(fileBytes(m_root / "preferences-backup" / "context.json") == b3,
              "failed persistence retains the last valid context file");
        // The obstructing file has to go first, because a folder cannot be renamed onto a plain
        // file.
        std::error_code error;
        fs::remove(m_root / "preferences", error);
        if (error)
            throw ContextFixtureFailure(error.message());
        moveFixture(m_root / "preferences-backup", m_root / "preferences");
    }

    // Group 9: damaged documents.
    void groupDamaged()
    {
        // Three ways to be unusable: text that is not JSON, a schema number above the current 2,
        // and a zone that does not exist.
        const std::pair<const char *, const char *> documents[] = {
            {"malformed", "{broken"},
            {"unsupported", R"({"schema":3,"twelveHour":false})"},
            {"missing-zone", R"({"schema":1,"twelveHour":false,"timeZoneIdentifier":"Missing/Nowhere"})"},
        };
        for (const auto &[folder, document] : documents) {
            writeFixture(m_root / folder / "context.json", document);
            auto damaged = model(folder, m_mainFake);
            // Read before the two refused calls, so the error is known to come from loading and
            // not from a failed save.
            const bool hasError = damaged->error().has_value();
            const bool clockRefused = !damaged->applyClock("UTC", false);
            const bool cityRefused = !damaged->selectCity(contextCheckBerlin());
            const std::string title = std::string(folder) + " context is protected against clock and city overwrites";
            // The arguments were valid, so the refusals can only come from the damaged document,
            // whose bytes must survive both attempts.
            check(hasError && clockRefused && cityRefused &&
                      fileBytes(m_root / folder / "context.json") == std::optional<std::string>(document),
                  title.c_str());
            damaged->stop();
        }
    }

    // Group 10: stale and cancelled replies.
    void groupReplies()
    {
        auto stale = model("stale", std::make_shared<ZazovoruVoda::FakeWeatherProvider>(false, Reply::stale));
        check(stale->selectCity(contextCheckBerlin()), "stale source fixture saves only the selected city");
        const bool staleSettled = waitUntil([&] { return weatherSettled(*stale); });
        // A stale reading keeps its snapshot and is marked as old, in contrast to the cancelled
        // reply below, which must leave no snapshot.
        check(staleSettled && stale->weather()->freshness == WeatherFreshness::stale && stale->weather()->snapshot,
              "old provider observation remains explicitly stale instead of becoming current");
        stale->stop();

        auto cancelled =
            model("cancelled", std::make_shared<ZazovoruVoda::FakeWeatherProvider>(false, Reply::cancelled));
        cancelled->selectCity(contextCheckBerlin());
        // Waits for any finished outcome, since a reading is not expected here.
        const bool cancelledSettled = waitUntil([&] { return weatherSettled(*cancelled); });
        check(cancelledSettled && cancelled->weather()->freshness == WeatherFreshness::cancelled &&
                  !cancelled->weather()->snapshot,
              "provider cancellation produces no invented or current weather");
        cancelled->stop();
    }

    // Group 11: the gated race.
    void groupRace()
    {
        auto fake = std::make_shared<ZazovoruVoda::FakeWeatherProvider>(true, Reply::current);
        auto racing = model("racing", fake);
        racing->selectCity(contextCheckBerlin());
        // The switch to Tokyo may come only after Berlin's request has reached the provider;
        // otherwise there would be no late answer to test.
        check(waitUntil([&] { return fake->requestCount(contextCheckBerlin()) == 1; }),
              "first city request is held by a deterministic fixture gate");
        racing->selectCity(contextCheckTokyo());
        const bool held = waitUntil([&] { return fake->requestCount(contextCheckTokyo()) == 1; });
        check(held && showsNoSnapshot(*racing),
              "switching city clears the previous city's display while awaiting the new source");
        // Released in reverse order: Tokyo is answered and shown first, and Berlin's older request
        // is let go afterwards.
        fake->release(contextCheckTokyo());
        const bool shown = waitUntil([&] { return showsWeather(contextCheckTokyo(), *racing); });
        fake->release(contextCheckBerlin());
        // Waits until the service has an answer for Berlin, and the events processed next deliver
        // what is still queued. Without these two steps the check could pass merely because the
        // late reply had not arrived yet.
        serviceWeather(*racing, contextCheckBerlin());
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        check(shown && racing->settings().city == std::optional(contextCheckTokyo()) && racing->weather() &&
                  racing->weather()->snapshot && racing->weather()->snapshot->city == contextCheckTokyo(),
              "late first-city response cannot replace the newly saved city's weather");
        racing->stop();
    }

    // Group 12: a pending preview joined by an immediate save.
    void groupFastSave()
    {
        auto fake = std::make_shared<ZazovoruVoda::FakeWeatherProvider>(true, Reply::current);
        auto fastSave = model("fast-save", fake);
        const ZazovoruVoda::CancellationToken previewTask;
        // Shared between this group, the callback and the queued call, so the slot lives as long
        // as the last of them.
        auto preview = std::make_shared<std::optional<WeatherPresentation>>();
        fastSave->service()->weather(
            contextCheckBerlin(), false, Date::now(), previewTask, [preview](WeatherPresentation answer) {
                // Queued to the application object, so the slot is written on that object's thread
                // and, whatever thread the callback runs on, the polling below needs no lock.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [preview, answer = std::move(answer)] { *preview = answer; },
                    Qt::QueuedConnection);
            });
        const bool held = waitUntil([&] { return fake->requestCount(contextCheckBerlin()) == 1; });
        // The same city is saved while its preview is still held, so two callers now want one
        // reading.
        fastSave->selectCity(contextCheckBerlin());
        // Gives events queued by the save a chance to run while the gate is still closed, so that
        // the save has taken its place before the preview is cancelled.
        for (int turn = 0; turn < 16; ++turn)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Cancelled before the release: the preview must end as cancelled, while the save waiting
        // for the same reading still gets it.
        previewTask.cancel();
        fake->release(contextCheckBerlin());
        waitUntil([&] { return preview->has_value(); });
        const bool shown = waitUntil([&] { return showsWeather(contextCheckBerlin(), *fastSave); });
        const auto &weather = fastSave->weather();
        // A request count of one proves that both callers shared a single request. The save must
        // show a current reading without an issue even though the preview was cancelled.
        check(held && preview->has_value() && (*preview)->freshness == WeatherFreshness::cancelled && shown &&
                  weather && weather->hasCurrentReading() && !weather->issue &&
                  fake->requestCount(contextCheckBerlin()) == 1,
              "immediate save joins pending preview; dialog cancellation cannot cancel saved city or trigger refresh "
              "throttle");
        fastSave->stop();
    }

    // Group 13: a late reply after stop.
    void groupStopped()
    {
        auto fake = std::make_shared<ZazovoruVoda::FakeWeatherProvider>(true, Reply::current);
        auto stopped = model("stopped", fake);
        stopped->selectCity(contextCheckBerlin());
        const bool held = waitUntil([&] { return fake->requestCount(contextCheckBerlin()) == 1; });
        // Stopped while the request is still held, so its answer can come only after the stop.
        stopped->stop();
        fake->release(contextCheckBerlin());
        // The service still answers after its model has stopped, and waiting for it makes sure
        // that the late reading is through before the model is examined.
        serviceWeather(*stopped, contextCheckBerlin());
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        check(held && !stopped->loadingWeather() && !stopped->weather(),
              "stopped native consumer ignores late completion while retaining the service's verified shared cache");
    }

    // The settings file shared by m_main and m_reload, which both use the "preferences" folder.
    fs::path preferencesFile() const { return m_root / "preferences" / "context.json"; }

    CheckCounts &m_counts;
    fs::path m_root;
    // Shared by nearly all models here, so its request total grows across the groups; it is read
    // just once, before any city has been selected.
    std::shared_ptr<ZazovoruVoda::FakeWeatherProvider> m_mainFake;
    std::unique_ptr<WorkbenchContextModel> m_main;
    // Loaded once from the first saved clock settings and kept as a reference for them.
    std::unique_ptr<WorkbenchContextModel> m_reload;
    // Created in groupLinked() and used again for the Chinese names in groupPersistence().
    std::unique_ptr<WorkbenchContextModel> m_linked;
    // File content after the first successful clock save; valid for comparison only until a city
    // is saved.
    std::string m_b0;
};

} // namespace

void WorkbenchContextChecks::run(CheckCounts &counts, const QStringList &)
{
    // The arguments are ignored, so the same groups run however the checks are started. The
    // temporary object and its models are gone when this returns.
    ContextChecksRun(counts).run();
}

// For a run on its own: starts from fresh counts and hands them back instead of adding to a
// caller's.
CheckCounts WorkbenchContextChecks::run()
{
    CheckCounts counts;
    run(counts, {});
    return counts;
}

} // namespace QuorvelDarireri
