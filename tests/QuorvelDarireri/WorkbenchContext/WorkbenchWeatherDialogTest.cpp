/*
 * Exercises the city and weather dialog from opening to saving or discarding, mostly through the
 * same path as the program: a flag on the context model makes the dialogs layer present the dialog
 * in the modal stack. The dialog edits a draft, searches a built-in catalog and an online
 * provider, and previews the chosen city; the model's settings change on save. Fake provider
 * replies stand in for the network, while search delays and background replies run in real time,
 * so those tests poll with a limit. A few tests check single pieces directly, such as line
 * spacing, weather symbols and rendered pictures.
 */
#include "QuorvelDarireri/WorkbenchContext/WorkbenchWeatherDialog.h"

#include "QuorvelDarireri/Checks/Harness/ReviewPicture.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WorkbenchContextClock.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchCityCatalog.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchCityRow.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextDialogs.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchWeatherPreviewRow.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchWeatherSymbol.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDiscardConfirmation.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDraftCloseCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"

#include "ZazovoruVoda/Context/WeatherServiceError.h"
#include "ZazovoruVoda/Fixtures/FakeWeatherProvider.h"

#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <atomic>
#include <fstream>
#include <mutex>

namespace QuorvelDarireri {
namespace {

using ZazovoruVoda::WeatherCity;

// Country and coordinates are the same for each city made here, so two of them differ by id, name
// and zone alone.
WeatherCity dialogTestCity(const char *id, const char *name, const char *zone)
{
    return {id, name, std::nullopt, std::string("测试国"), 10, 20, zone};
}

// Keeps the order of the list, so comparisons with it check the order as well as the content.
std::vector<std::string> dialogTestNames(const std::vector<WeatherCity> &cities)
{
    std::vector<std::string> names;
    for (const auto &city : cities)
        names.push_back(city.name);
    return names;
}

class WorkbenchWeatherDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The context fixture's readings, with a three-day forecast.
        provider = std::make_shared<ZazovoruVoda::FakeWeatherProvider>();
        // Each entry holds the day, a weather code, the high and the low. The first day's 21 and
        // 12 are the figures the preview test expects as high and low.
        provider->reading.dailyForecast = std::vector<ZazovoruVoda::WeatherDayForecast>{
            {"2026-01-01", 2, 21.0, 12.0}, {"2026-01-02", 61, 18.0, 11.0}, {"2026-01-03", 0, 23.0, 13.0}};
        model = std::make_unique<WorkbenchContextModel>(folder.path() / "Context", provider);
        window = std::make_unique<QWidget>();
        window->resize(900, 900);
        // The coordinator is attached to the window before the dialogs layer and the modal host
        // are created in it.
        WorkbenchModalEnvironment::setCoordinator(window.get(), &coordinator);
        dialogs = new WorkbenchContextDialogs(*model, window.get());
        host = new WorkbenchModalHost(coordinator, window.get());
        host->setGeometry(0, 0, 900, 900);
        coordinator.setHostWindow(window.get());
        window->show();
    }

    // The window goes first, taking the dialogs layer, the host and any open dialog with it, while
    // the model and coordinator they refer to still exist. The model is stopped after that.
    void TearDown() override
    {
        window.reset();
        model->stop();
    }

    // Raises the weather flag and delivers the posted events, so the dialog is there on return
    // without a timed wait. The result is null if none was presented, which is why the tests
    // assert on it before use.
    WorkbenchWeatherDialog *open()
    {
        model->setShowWeather(true);
        QCoreApplication::sendPostedEvents();
        return dialogs->dialog();
    }

    ZazovoruVodaTests::TemporaryFolder folder;
    std::shared_ptr<ZazovoruVoda::FakeWeatherProvider> provider;
    std::unique_ptr<WorkbenchContextModel> model;
    WorkbenchModalCoordinator coordinator;
    std::unique_ptr<QWidget> window;
    // Owned by the window, like the host below; both pointers are dangling once TearDown has reset
    // it.
    WorkbenchContextDialogs *dialogs = nullptr;
    WorkbenchModalHost *host = nullptr;
};

TEST_F(WorkbenchWeatherDialogTest, OpensOnTheTenCommonCitiesFollowingTheSystem)
{
    WorkbenchWeatherDialog *dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->results().size(), 10u);
    EXPECT_EQ(dialog->listTitleLabel()->text(), QStringLiteral("常用城市"));
    EXPECT_EQ(dialog->listStatusLabel()->text(), QStringLiteral("选择后保存"));
    EXPECT_TRUE(dialog->followSystemRow()->isRowSelected());
    // isVisibleTo() asks whether the label would show if the dialog did, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(dialog->selectedCityLabel()->isVisibleTo(dialog));
    EXPECT_EQ(dialog->locationTimeLeft()->text(), QStringLiteral("系统时间"));
    ASSERT_NE(dialog->cityRow(QStringLiteral("open-meteo:1816670")), nullptr);
    EXPECT_TRUE(dialog->cityRow(QStringLiteral("open-meteo:1816670"))
                    ->accessibleName()
                    .startsWith(QStringLiteral("选择城市 北京 · 北京市 · 中国，UTC+8")));
    // Both flags open one dialog; closing it clears both.
    model->setShowClock(true);
    // The weather flag is already set when the clock flag joins it, and the stack must still hold
    // one entry.
    EXPECT_EQ(coordinator.presentations().size(), 1u);
    // Nothing was edited, so this closes without asking.
    dialog->closeOrConfirmDiscard();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(model->showClock());
    EXPECT_FALSE(model->showWeather());
    EXPECT_TRUE(coordinator.presentations().empty());
}

TEST_F(WorkbenchWeatherDialogTest, OpeningOnTheShownCityReusesItsWeatherWithoutARequest)
{
    const WeatherCity chengdu = WorkbenchCityCatalog::matching("chengdu").front();
    ASSERT_TRUE(model->selectCity(chengdu));
    // Waits for the snapshot itself, not just for loading to end: loading also ends when a request
    // fails, and then there would be no reading to reuse.
    QTRY_VERIFY_WITH_TIMEOUT(!model->loadingWeather() && model->weather() && model->weather()->snapshot, 5000);
    const int before = provider->totalRequestCount();
    WorkbenchWeatherDialog *dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->previewRow()->isVisibleTo(dialog)) << "the home page's reading shows at once";
    EXPECT_EQ(dialog->selectedCityLabel()->text(), QStringLiteral("成都 · UTC+8"));
    EXPECT_EQ(dialog->locationTimeLeft()->text(), QStringLiteral("成都"));
    // Gives a request queued by the opening a chance to run before the count is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(provider->totalRequestCount(), before);
    EXPECT_FALSE(dialog->draft().hasChanges());
    // Unchanged, a dismiss request closes at once.
    coordinator.requestDismissTopmost();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(model->showWeather());
    EXPECT_FALSE(dialogs->closeCoordinator().confirmingDiscard());
}

TEST_F(WorkbenchWeatherDialogTest, FastTypingSearchesOnceAfterTheTextRests)
{
    WorkbenchWeatherDialog *dialog = open();
    ASSERT_NE(dialog, nullptr);
    dialog->setQuery(QStringLiteral("北"));
    // Local matching still works on one character; the online search needs more.
    EXPECT_FALSE(dialog->searching()) << "one character never goes online";
    dialog->setQuery(QStringLiteral("北京"));
    dialog->setQuery(QStringLiteral("北京市"));
    // The two longer texts follow each other without a pause, so the second must replace the
    // first's pending search instead of adding another.
    EXPECT_TRUE(dialog->searching());
    EXPECT_EQ(dialogTestNames(dialog->results()), std::vector<std::string>{"北京"}) << "the list follows at once";
    EXPECT_TRUE(dialog->activityIndicator()->isVisibleTo(dialog));
    EXPECT_EQ(dialog->listStatusLabel()->text(), QStringLiteral("正在查找…"));
    EXPECT_TRUE(provider->queries().empty()) << "nothing is sent while typing";
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->searching(), 5000);
    // The provider records text and language joined by a bar. The typed 北京市 goes out as 北京,
    // without the 市.
    EXPECT_EQ(provider->queries(), std::vector<std::string>{"北京|zh"})
        << "one search, for the text without its suffix";
    EXPECT_FALSE(dialog->issue().has_value());
}

TEST_F(WorkbenchWeatherDialogTest, ReturnSearchesAtOnceAndMergesOnlineCitiesAfterTheCatalog)
{
    const WeatherCity beijing = WorkbenchCityCatalog::matching("beijing").front();
    // The catalog's own Beijing sits between two new towns in the answer, so the merge has to drop
    // it there and still keep the order of the others.
    provider->setSearchAnswer({dialogTestCity("open-meteo:1", "北京镇", "Asia/Shanghai"), beijing,
                               dialogTestCity("open-meteo:2", "北京村", "Asia/Shanghai")});
    WorkbenchWeatherDialog *dialog = open();
    ASSERT_NE(dialog, nullptr);
    // Real key events go to the field here, unlike setQuery(), so the path from typing and Return
    // to the search is covered too.
    QTest::keyClicks(dialog->searchField(), QStringLiteral("bei"));
    QTest::keyClick(dialog->searchField(), Qt::Key_Return);
    // Well inside the 400 ms rest that typing alone would wait for.
    QTRY_COMPARE_WITH_TIMEOUT(provider->queries().size(), std::size_t(1), 300);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->searching(), 2000);
    EXPECT_EQ(dialogTestNames(dialog->results()), (std::vector<std::string>{"北京", "北京镇", "北京村"}))
        << "the catalog city found online again stays once, in its catalog place";
    EXPECT_EQ(dialog->listTitleLabel()->text(), QStringLiteral("搜索结果"));
}

TEST_F(WorkbenchWeatherDialogTest, RateLimitedSearchIsRetriedOnceASecondLater)
{
    provider->setSearchAnswer({dialogTestCity("open-meteo:3", "Tokyo Bay", "Asia/Tokyo")});
    // Another search a moment ago: the service refuses the dialog's first attempt.
    ASSERT_TRUE(model->service()->searchCities("xx", "zh").get().succeeded());
    WorkbenchWeatherDialog *dialog = open();
    ASSERT_NE(dialog, nullptr);
    dialog->setQuery(QStringLiteral("tokyo"));
    dialog->submitQuery();
    // Five seconds leave room for the refused attempt, the wait of about a second and the retry.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->searching(), 5000);
    // The two are "xx" from above and the retried "tokyo"; the refused attempt did not reach the
    // provider.
    EXPECT_EQ(provider->queries().size(), 2u);
    EXPECT_FALSE(dialog->issue().has_value()) << "the user sees only the results";
    EXPECT_EQ(dialogTestNames(dialog->results()), (std::vector<std::string>{"东京", "Tokyo Bay"}));
}

TEST_F(WorkbenchWeatherDialogTest, OfflineSearchKeepsCatalogMatchesAndSaysSo)
{
    provider->setSearchOffline(true);
    WorkbenchWeatherDialog *dialog = open();
    ASSERT_NE(dialog, nullptr);
    struct OfflineCase
    {
        const char *typed;
        std::vector<std::string> listed;
        const char *issue;
        const char *empty;
    };
    // The wording depends on whether the catalog found something: "shang" still lists 上海, so the
    // message points to the list, while "zzzz" matches nothing and gets the plain failure. A null
    // last column means there is no empty-list text to check.
    const OfflineCase cases[] = {
        {"shang", {"上海"}, "在线搜索暂不可用，仍可选择下列常用城市。", nullptr},
        {"zzzz", {}, "在线城市搜索暂不可用，请稍后重试。", "未找到匹配城市，请尝试去掉「市」或使用拼音、英文名称。"},
    };
    for (const auto &row : cases) {
        dialog->setQuery(QString::fromUtf8(row.typed));
        dialog->submitQuery();
        // The second search comes within a second of the first and waits out the service's refusal once.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->searching(), 5000);
        // The catalog's matches must survive the failed online search.
        EXPECT_EQ(dialogTestNames(dialog->results()), row.listed) << row.typed;
        EXPECT_EQ(dialog->issue().value_or(QString()), QString::fromUtf8(row.issue)) << row.typed;
        EXPECT_FALSE(dialog->issueLabel()->isHidden()) << row.typed;
        // Said as it appears, while the focus stays in the search field.
        QAccessibleInterface *issue = QAccessible::queryAccessibleInterface(dialog->issueLabel());
        EXPECT_EQ(issue->role(), QAccessible::AlertMessage) << row.typed;
        EXPECT_EQ(issue->text(QAccessible::Name), QString::fromUtf8(row.issue)) << row.typed;
        if (row.empty) {
            EXPECT_EQ(dialog->emptyListLabel()->text(), QString::fromUtf8(row.empty)) << row.typed;
        }
    }
    // One character over the limit of 100, so the text is turned down before a search begins.
    const QString tooLong(101, QLatin1Char('a'));
    dialog->setQuery(tooLong);
    EXPECT_FALSE(dialog->searching());
    EXPECT_EQ(dialog->issue().value_or(QString()), QStringLiteral("城市名称最多输入 100 个字符。"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(dialog->issueLabel())->text(QAccessible::Name),
              QStringLiteral("城市名称最多输入 100 个字符。"));
}

// A chosen city whose weather cannot be read says why at once, while the focus stays on its row; the wait for a
// reading is plain text.
TEST_F(WorkbenchWeatherDialogTest, AFailedPreviewIsAnAlertAndTheWaitIsNot)
{
    // The provider is shared with the model, so this reply also applies to requests made after the
    // model was built.
    provider->reply = [](const WeatherCity &, ZazovoruVoda::Date) -> ZazovoruVoda::WeatherSnapshot {
        throw ZazovoruVoda::WeatherServiceError::httpStatus(503);
    };
    WorkbenchWeatherDialog *dialog = open();
    ASSERT_NE(dialog, nullptr);
    QLabel *line = dialog->previewTextLabel();
    // Asks for the accessible element anew each time, since its role is expected to change while
    // the label stays the same.
    const auto heard = [line] { return QAccessible::queryAccessibleInterface(line); };
    // The second city matters: its wait begins while the label still carries the first city's
    // alert, so the role has to go back to plain text and then turn into an alert again.
    for (const char *query : {"tokyo", "london"}) {
        const WeatherCity city = WorkbenchCityCatalog::matching(query).front();
        dialog->cityRow(QString::fromStdString(city.id))->click();
        // Read right after the click, so the waiting text has to be set at once, before the
        // provider can answer.
        EXPECT_EQ(line->text(), QStringLiteral("正在读取天气…")) << query;
        EXPECT_NE(heard()->role(), QAccessible::AlertMessage) << query;
        EXPECT_EQ(heard()->text(QAccessible::Name), QStringLiteral("正在读取天气…")) << query;
        QTRY_COMPARE_WITH_TIMEOUT(line->text(), QStringLiteral("天气服务暂不可用（503）。"), 5000);
        EXPECT_TRUE(line->isVisibleTo(dialog)) << query;
        EXPECT_FALSE(dialog->previewRow()->isVisibleTo(dialog)) << query;
        EXPECT_EQ(heard()->role(), QAccessible::AlertMessage) << query;
        EXPECT_EQ(heard()->text(QAccessible::Name), QStringLiteral("天气服务暂不可用（503）。")) << query;
    }
}

TEST_F(WorkbenchWeatherDialogTest, ChoosingACityPreviewsItInTheDraftsUnitAndClock)
{
    WorkbenchWeatherDialog *dialog = open();
    ASSERT_NE(dialog, nullptr);
    const WeatherCity tokyo = WorkbenchCityCatalog::matching("tokyo").front();
    dialog->cityRow(QString::fromStdString(tokyo.id))->click();
    EXPECT_FALSE(dialog->followSystemRow()->isRowSelected());
    EXPECT_TRUE(dialog->cityRow(QString::fromStdString(tokyo.id))->isRowSelected());
    EXPECT_EQ(dialog->previewTextLabel()->text(), QStringLiteral("正在读取天气…"));
    // The reading comes in the background, so the row appears some time after the click.
    QTRY_VERIFY_WITH_TIMEOUT(dialog->previewRow()->isVisibleTo(dialog), 5000);
    EXPECT_EQ(dialog->previewRow()->content().temperature, QStringLiteral("17°C"));
    EXPECT_EQ(dialog->previewRow()->content().condition, QStringLiteral("局部多云"));
    EXPECT_EQ(dialog->previewRow()->content().highLow, QStringLiteral("最高 21°C · 最低 12°C"));
    EXPECT_TRUE(dialog->previewRow()->content().updated.startsWith(QStringLiteral("更新于 ")));
    // The row is painted: a screen reader hears its four texts from its name, the symbol being decoration.
    EXPECT_EQ(dialog->previewRow()->accessibleName(),
              QStringLiteral("17°C 局部多云，最高 21°C · 最低 12°C，") + dialog->previewRow()->content().updated);
    QAccessibleInterface *reading = QAccessible::queryAccessibleInterface(dialog->previewRow());
    ASSERT_NE(reading, nullptr);
    EXPECT_EQ(reading->role(), QAccessible::StaticText);
    EXPECT_EQ(reading->text(QAccessible::Name), dialog->previewRow()->accessibleName());
    EXPECT_EQ(dialog->selectedCityLabel()->text(), QStringLiteral("东京 · UTC+9"));

    dialog->setTemperatureUnit(ZazovoruVoda::WeatherTemperatureUnit::fahrenheit);
    dialog->setTwelveHour(true);
    // Checked without a wait, so the row has to reformat the reading it already holds. 21°C is
    // 69.8°F and shows as 70; 12°C is 53.6°F and shows as 54.
    EXPECT_EQ(dialog->previewRow()->content().temperature, QStringLiteral("63°F"));
    EXPECT_EQ(dialog->previewRow()->content().highLow, QStringLiteral("最高 70°F · 最低 54°F"));
    EXPECT_TRUE(
        dialog->previewRow()->accessibleName().startsWith(QStringLiteral("63°F 局部多云，最高 70°F · 最低 54°F，")))
        << dialog->previewRow()->accessibleName().toStdString();
    EXPECT_TRUE(dialog->locationTimeRight()->text().endsWith(QStringLiteral(" · UTC+9")));
    // Both 上午 and 下午 contain 午, so this holds at whatever time of day the test runs.
    EXPECT_TRUE(dialog->locationTimeRight()->text().contains(QStringLiteral("午")));
    EXPECT_EQ(model->settings().temperatureUnit, ZazovoruVoda::WeatherTemperatureUnit::celsius)
        << "nothing is saved before 保存";

    dialog->followSystem();
    EXPECT_TRUE(dialog->followSystemRow()->isRowSelected());
    EXPECT_FALSE(dialog->selectedCityLabel()->isVisibleTo(dialog));
    // Following the system drops the city from the draft but leaves its other choices alone.
    EXPECT_TRUE(dialog->draft().twelveHour) << "the clock format and unit stay as chosen";
}

// A screen reader hears which choice is the draft's as the rows' selected state, as the checkmark shows it; the
// search field's magnifier and the separator only decorate.
TEST_F(WorkbenchWeatherDialogTest, TheChosenRowIsSelectedForAScreenReaderAndDecorationsAreHidden)
{
    WorkbenchWeatherDialog *dialog = open();
    ASSERT_NE(dialog, nullptr);
    // Asks for both states, since a row that cannot be selected should not report itself as
    // selected. A row without an accessible element counts as not selected.
    const auto selected = [](QWidget *row) {
        QAccessibleInterface *element = QAccessible::queryAccessibleInterface(row);
        return element != nullptr && element->state().selectable && element->state().selected;
    };
    const WeatherCity tokyo = WorkbenchCityCatalog::matching("tokyo").front();
    WorkbenchCityRow *tokyoRow = dialog->cityRow(QString::fromStdString(tokyo.id));
    ASSERT_NE(tokyoRow, nullptr);
    EXPECT_TRUE(selected(dialog->followSystemRow()));
    EXPECT_FALSE(selected(tokyoRow));
    tokyoRow->click();
    EXPECT_FALSE(selected(dialog->followSystemRow()));
    EXPECT_TRUE(selected(tokyoRow));
    QAccessibleInterface *row = QAccessible::queryAccessibleInterface(tokyoRow);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->role(), QAccessible::Button);
    EXPECT_TRUE(row->text(QAccessible::Name).startsWith(QStringLiteral("选择城市 东京")));
    // The follow-system row's painted explanation and the system's offset are heard with its name.
    QAccessibleInterface *system = QAccessible::queryAccessibleInterface(dialog->followSystemRow());
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->text(QAccessible::Name), QStringLiteral("跟随系统"));
    // The offset is computed from the machine's own zone and the model's time, so the expected
    // text fits wherever the test runs.
    EXPECT_EQ(system->text(QAccessible::Description),
              QStringLiteral("日期与时间使用系统设置；添加城市后显示当地天气。 ") +
                  QString::fromStdString(WorkbenchContextModel::utcOffsetText(
                      WorkbenchContextClock::systemTimeZoneIdentifier(), model->now())));
    // Going back must move the selection as well, not add a second selected row.
    dialog->followSystem();
    EXPECT_TRUE(selected(dialog->followSystemRow()));
    EXPECT_FALSE(selected(tokyoRow));

    for (const char *name : {"context-city-search-glyph", "context-weather-separator"}) {
        QWidget *decoration = dialog->findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(decoration, nullptr) << name;
        QAccessibleInterface *element = QAccessible::queryAccessibleInterface(decoration);
        ASSERT_NE(element, nullptr) << name;
        // Invisible here is the accessibility state, which lets a screen reader pass the widget
        // by; it says nothing about whether the widget is drawn.
        EXPECT_TRUE(element->state().invisible) << name;
    }
}

// The selected city's line stays on one line inside the dialog: a long name is cut short, and "刷新天气" stays in view.
TEST_F(WorkbenchWeatherDialogTest, ALongCityNameKeepsTheRefreshButtonInsideTheDialog)
{
    WorkbenchWeatherDialog *dialog = open();
    ASSERT_NE(dialog, nullptr);
    const WeatherCity city = dialogTestCity(
        "long-1", "Llanfairpwllgwyngyllgogerychwyrndrobwllllantysiliogogogoch Community Council Area", "Europe/London");
    // The city is not in the catalog and has no row to click, so it is chosen directly.
    dialog->chooseCity(city);
    QCoreApplication::sendPostedEvents();
    // The new text changes the layout, so pending events have to run before positions are
    // measured.
    QCoreApplication::processEvents();
    auto *refresh = dialog->findChild<QWidget *>(QStringLiteral("context-refresh-weather"));
    ASSERT_NE(refresh, nullptr);
    ASSERT_TRUE(refresh->isVisibleTo(dialog));
    // Mapped into the dialog's coordinates, because the button's own position is relative to its
    // parent.
    const QRect button(refresh->mapTo(dialog, QPoint(0, 0)), refresh->size());
    EXPECT_LE(button.right(), dialog->width());
    // The long name must not push the dialog wider either; otherwise the button could stay inside
    // merely because the dialog grew.
    EXPECT_LE(dialog->width(), 470);
    // The label's right edge may touch the button's left edge but not run under it.
    EXPECT_LE(dialog->selectedCityLabel()->mapTo(dialog, QPoint(dialog->selectedCityLabel()->width(), 0)).x(),
              button.left());
}

TEST_F(WorkbenchWeatherDialogTest, ChangedDraftAsksBeforeDiscardAndEscapeKeepsEditing)
{
    WorkbenchWeatherDialog *dialog = open();
    ASSERT_NE(dialog, nullptr);
    const WeatherCity london = WorkbenchCityCatalog::matching("london").front();
    // No city is saved in this fixture, so choosing one is enough to make the draft differ.
    dialog->chooseCity(london);

    // Escape on the host asks the topmost dialog: the draft has changes, so the confirmation stacks over it.
    coordinator.requestDismissTopmost();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(dialogs->closeCoordinator().confirmingDiscard());
    // The dialog stays in the stack beneath the confirmation, so refusing to discard can return to
    // it.
    ASSERT_EQ(coordinator.presentations().size(), 2u);
    EXPECT_TRUE(model->showWeather());

    // Escape on the confirmation means 继续编辑.
    coordinator.requestDismissTopmost();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(dialogs->closeCoordinator().confirmingDiscard());
    ASSERT_EQ(coordinator.presentations().size(), 1u);
    // The same object as before, not a new dialog filled from the old draft.
    ASSERT_EQ(dialogs->dialog(), dialog);
    EXPECT_EQ(*dialog->draft().city, london) << "the draft is intact";

    // The cancel button has to take the same road as Escape: with changes present, it asks first.
    dialog->cancelButton()->click();
    QCoreApplication::sendPostedEvents();
    auto *confirmation = window->findChild<WorkbenchDiscardConfirmation *>();
    ASSERT_NE(confirmation, nullptr);
    confirmation->discardButton()->click();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(model->showWeather());
    EXPECT_TRUE(coordinator.presentations().empty());
    EXPECT_FALSE(model->settings().city.has_value()) << "the saved preferences stay untouched";
    // Checks the disk as well as the model: a discarded draft must not leave a preferences file
    // behind.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Context" / "context.json"));

    // Reopening starts from the saved preferences, without a stale confirmation.
    WorkbenchWeatherDialog *again = open();
    ASSERT_NE(again, nullptr);
    // London was discarded, so a new draft must not bring it back.
    EXPECT_FALSE(again->draft().city.has_value());
    EXPECT_FALSE(dialogs->closeCoordinator().confirmingDiscard());
}

// The confirmation's message sets its lines 4 points further apart than the font alone would.
TEST(WorkbenchDiscardConfirmationTest, TheMessageLinesStandFourPointsApart)
{
    // The text is only read and measured here, so both callbacks do nothing.
    WorkbenchDiscardConfirmation confirmation(
        QString::fromUtf8(WorkbenchDiscardConfirmation::kDefaultMessage), [] {}, [] {});
    QLabel *message = confirmation.messageLabel();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("你的更改尚未保存，放弃后将保留之前的设置。"));
    EXPECT_EQ(message->font().pixelSize(), 12);
    // The text fits on one line at 600 pixels and needs two at 150. If one line were 16 high, two
    // would be 36, and 36 - 2 * 16 leaves the 4 extra pixels. The tolerance of 1 allows for font
    // rounding.
    const int oneLine = message->heightForWidth(600);
    const int twoLines = message->heightForWidth(150);
    // heightForWidth() gives -1 when a label's height does not depend on its width, and the
    // subtraction below would then mean nothing.
    ASSERT_GT(oneLine, 0);
    EXPECT_NEAR(twoLines - 2 * oneLine, 4, 1);
}

// The issue line under the city list sets its lines 4 points further apart than the font alone would.
TEST_F(WorkbenchWeatherDialogTest, TheIssueLineSetsItsLinesFourPointsApart)
{
    WorkbenchWeatherDialog *dialog = open();
    ASSERT_NE(dialog, nullptr);
    QLabel *issue = dialog->issueLabel();
    ASSERT_NE(issue, nullptr);
    // Set directly, since the spacing belongs to the label and needs no failed search to show.
    issue->setText(QStringLiteral("在线城市搜索暂不可用，请稍后重试。"));
    const int oneLine = issue->heightForWidth(600);
    const int twoLines = issue->heightForWidth(120);
    ASSERT_GT(oneLine, 0);
    EXPECT_NEAR(twoLines - 2 * oneLine, 4, 1);
}

// The empty list's text sets its lines 4 points further apart and stands centred in a frame at least 100 points high.
TEST_F(WorkbenchWeatherDialogTest, TheEmptyListTextSetsItsLinesFourPointsApart)
{
    WorkbenchWeatherDialog *dialog = open();
    ASSERT_NE(dialog, nullptr);
    dialog->setQuery(QStringLiteral("zzzz-no-such-city"));
    QLabel *empty = dialog->emptyListLabel();
    ASSERT_NE(empty, nullptr);
    // Read straight after the query is set, while the online search is still pending; once it
    // ended, the label would tell of the result instead.
    EXPECT_EQ(empty->text(), QStringLiteral("正在搜索城市…"));
    const int oneLine = empty->heightForWidth(600);
    // Narrow enough to break this short text into two lines.
    const int twoLines = empty->heightForWidth(60);
    ASSERT_GT(oneLine, 0);
    EXPECT_NEAR(twoLines - 2 * oneLine, 4, 1);
    ASSERT_NE(empty->parentWidget(), nullptr);
    // The minimum height belongs to the frame around the label, so it is read from the parent.
    EXPECT_GE(empty->parentWidget()->minimumHeight(), 100);
    EXPECT_TRUE(empty->alignment() & Qt::AlignHCenter);
}

TEST_F(WorkbenchWeatherDialogTest, SaveHandsTheWholeDraftToTheModelAndCloses)
{
    WorkbenchWeatherDialog *dialog = open();
    ASSERT_NE(dialog, nullptr);
    const WeatherCity shenzhen = WorkbenchCityCatalog::matching("shenzhen").front();
    dialog->chooseCity(shenzhen);
    // A second kind of change beside the city, so saving has to hand over more than the city
    // alone.
    dialog->setTemperatureUnit(ZazovoruVoda::WeatherTemperatureUnit::fahrenheit);
    dialog->saveButton()->click();
    // Closing travels through posted events, so they are delivered before the stack is checked.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(model->showWeather());
    EXPECT_TRUE(coordinator.presentations().empty());
    ASSERT_TRUE(model->settings().city.has_value());
    EXPECT_EQ(*model->settings().city, shenzhen);
    EXPECT_EQ(model->settings().temperatureUnit, ZazovoruVoda::WeatherTemperatureUnit::fahrenheit);
}

TEST_F(WorkbenchWeatherDialogTest, FailedSaveKeepsTheDialogOpenWithTheReason)
{
    // The folder the model writes into is a regular file.
    std::filesystem::create_directories(folder.path() / "Blocked");
    // The temporary stream closes at the end of this statement, so the file is in place before the
    // model is built on its path.
    std::ofstream(folder.path() / "Blocked" / "Context") << "not a folder";
    auto blocked = std::make_unique<WorkbenchContextModel>(folder.path() / "Blocked" / "Context", provider);
    WorkbenchDraftCloseCoordinator close;
    blocked->setShowWeather(true);
    // Built directly on the blocked model, without the modal stack. Declared after the model and
    // the close coordinator it refers to, so it is destroyed before them.
    WorkbenchWeatherDialog dialog(*blocked, close);
    dialog.chooseCity(WorkbenchCityCatalog::matching("chengdu").front());
    dialog.save();
    // The flag is what keeps the dialog open, so a failed save must leave it set.
    EXPECT_TRUE(blocked->showWeather());
    EXPECT_FALSE(dialog.errorLabel()->isHidden());
    EXPECT_TRUE(dialog.errorLabel()->text().startsWith(QStringLiteral("设置未能保存：")));
    // Said at once, while the focus stays on "保存".
    QAccessibleInterface *error = QAccessible::queryAccessibleInterface(dialog.errorLabel());
    EXPECT_EQ(error->role(), QAccessible::AlertMessage);
    EXPECT_EQ(error->text(QAccessible::Name), dialog.errorLabel()->text());
    EXPECT_TRUE(dialog.draft().city.has_value()) << "the draft keeps the user's choice";
    // This model is not the fixture's, so TearDown does not stop it.
    blocked->stop();
}

TEST(WorkbenchWeatherSymbolTest, SymbolsByCodeAndDaylight)
{
    // Both inputs may be absent: a reading can lack a code, or not say whether it is day.
    struct SymbolCase
    {
        std::optional<std::int64_t> code;
        std::optional<bool> isDay;
        const char *symbol;
    };
    // Without daylight information code 1 gets the day symbol. Codes that stand for no known
    // weather here, such as 68, 100 and -1, fall back to the plain cloud, as does a missing code.
    const SymbolCase cases[] = {
        {2, false, "cloud.moon"}, {1, std::nullopt, "sun.max"},  {0, false, "moon.stars"},
        {3, true, "cloud"},       {96, true, "cloud.bolt.rain"}, {86, false, "cloud.snow"},
        {100, true, "cloud"},     {std::nullopt, true, "cloud"}, {48, true, "cloud.fog"},
        {81, true, "cloud.rain"}, {68, true, "cloud"},           {-1, true, "cloud"},
    };
    // The -999 appears in the failure message alone, in place of a missing code.
    for (const auto &row : cases)
        EXPECT_EQ(weatherSymbolName(row.code, row.isDay), row.symbol) << row.code.value_or(-999);
}

TEST_F(WorkbenchWeatherDialogTest, RendersLightAndDarkAtTwiceTheScale)
{
    const WeatherCity hangzhou = WorkbenchCityCatalog::matching("hangzhou").front();
    // A city with a finished reading is needed first, so the pictures show the weather preview and
    // not the waiting text.
    ASSERT_TRUE(model->selectCity(hangzhou));
    QTRY_VERIFY_WITH_TIMEOUT(!model->loadingWeather() && model->weather() && model->weather()->snapshot, 5000);
    const QString output = QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() + "/context");
    QDir().mkpath(output);
    for (const bool light : {true, false}) {
        WorkbenchEnvironmentValues look;
        look.appearance = light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
        // The system's look is set to agree with the chosen one, so the two cannot pull in
        // different directions.
        look.systemLight = light;
        WorkbenchEnvironment::apply(window.get(), look);
        // Opened after the look is applied, once for each look, so each picture shows a dialog
        // made under its own colours.
        WorkbenchWeatherDialog *dialog = open();
        ASSERT_NE(dialog, nullptr);
        dialog->setQuery(QStringLiteral("hang"));
        QCoreApplication::sendPostedEvents();
        QImage image(window->size() * 2, QImage::Format_ARGB32_Premultiplied);
        // With a ratio of 2 the painter still works in the window's 900 by 900 units while the
        // image holds 1800 by 1800 pixels.
        image.setDevicePixelRatio(2);
        // DrawChildren alone leaves out the window's own background, so the image needs a fill to
        // stand in for it.
        image.fill(light ? Qt::white : QColor(28, 30, 36));
        QPainter painter(&image);
        window->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        // The painter must let go of the image before it is written.
        painter.end();
        const QString name =
            output + (light ? QStringLiteral("/weather-dialog-light.png") : QStringLiteral("/weather-dialog-dark.png"));
        ASSERT_TRUE(QuorvelDarireri::writeReviewPicture(image, name)) << name.toStdString();
        EXPECT_EQ(image.width(), 1800);
        dialog->closeOrConfirmDiscard();
        auto *confirmation = window->findChild<WorkbenchDiscardConfirmation *>();
        // Whether a confirmation appears depends on the draft, so it is answered only if it is
        // there.
        if (confirmation)
            confirmation->discardButton()->click();
        // Clears the flags whichever way the dialog closed, so the next open() starts from a
        // closed state.
        model->dismissDialogs();
        QCoreApplication::sendPostedEvents();
    }
}

} // namespace
} // namespace QuorvelDarireri
