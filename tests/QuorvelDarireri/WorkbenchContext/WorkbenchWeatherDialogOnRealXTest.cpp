// The city list of 城市、天气与时间 on a real X server (Xvfb with openbox, a session of this test's own), the keys and
// the click pressed through xdotool as a person presses them: Tab goes from the search to the city rows (the list
// around them is no stop of its own), Up and Down move from row to row, a click keeps the keyboard on the row it
// chose. Runs on the xcb platform in the test entry of its own (tests/CMakeLists.txt); the offscreen shards leave it
// out.
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/RealKeys.h"
#include "QuorvelDarireri/Support/RealPointer.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchCityRow.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextDialogs.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchWeatherDialog.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"

#include "ZazovoruVoda/Fixtures/FakeWeatherProvider.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace QuorvelDarireri {
namespace WorkbenchWeatherDialogOnRealXTestCases {

using TestSupport::processUntil;

QString described(QWidget *widget)
{
    if (widget == nullptr)
        return QStringLiteral("(none)");
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" ") + widget->objectName() +
           QStringLiteral(" «") + (accessible ? accessible->text(QAccessible::Name) : QString()) + QStringLiteral("»");
}

class WorkbenchWeatherDialogOnRealX : public testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
        provider = std::make_shared<ZazovoruVoda::FakeWeatherProvider>();
        model = std::make_unique<WorkbenchContextModel>(folder.path() / "Context", provider);
        window = std::make_unique<QWidget>();
        window->setWindowTitle(QStringLiteral("Quorvel"));
        WorkbenchEnvironment::apply(window.get(), WorkbenchEnvironmentValues{});
        window->resize(900, 860);
        WorkbenchModalEnvironment::setCoordinator(window.get(), &coordinator);
        dialogs = new WorkbenchContextDialogs(*model, window.get());
        host = new WorkbenchModalHost(coordinator, window.get());
        host->setGeometry(window->rect());
        coordinator.setHostWindow(window.get());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // What the header's date and city do when clicked.
        model->setShowWeather(true);
        ASSERT_TRUE(processUntil([&] {
            dialog = dialogs->dialog();
            return dialog != nullptr && dialog->isVisible() && dialog->searchField()->hasFocus();
        })) << "the dialog opens with the keyboard in its search";
    }

    void TearDown() override
    {
        window.reset();
        if (model)
            model->stop();
    }

    /// The city rows of the list, in their order.
    std::vector<WorkbenchCityRow *> rows() const
    {
        std::vector<WorkbenchCityRow *> found;
        for (const ZazovoruVoda::WeatherCity &city : dialog->results())
            found.push_back(dialog->cityRow(QString::fromStdString(city.id)));
        return found;
    }

    ZazovoruVodaTests::TemporaryFolder folder;
    std::shared_ptr<ZazovoruVoda::FakeWeatherProvider> provider;
    std::unique_ptr<WorkbenchContextModel> model;
    WorkbenchModalCoordinator coordinator;
    std::unique_ptr<QWidget> window;
    WorkbenchContextDialogs *dialogs = nullptr;
    WorkbenchModalHost *host = nullptr;
    WorkbenchWeatherDialog *dialog = nullptr;
    TestSupport::RealKeys keys;
};

// Tab from the search reaches the first city row, every stop on the way named; Down and Up go along the rows, the
// row reached shown in the list.
TEST_F(WorkbenchWeatherDialogOnRealX, TabGoesFromTheSearchToTheRowsAndTheArrowsMoveAlongThem)
{
    const std::vector<WorkbenchCityRow *> cities = rows();
    ASSERT_EQ(cities.size(), 10u);
    ASSERT_TRUE(keys.tabUntil(
        [&] {
            QWidget *focused = QApplication::focusWidget();
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(focused);
            EXPECT_TRUE(focused == dialog->searchField() ||
                        (accessible && !accessible->text(QAccessible::Name).trimmed().isEmpty()))
                << "an unnamed stop: " << described(focused).toStdString();
            return focused == cities.front();
        },
        3))
        << "Tab from the search went to " << described(QApplication::focusWidget()).toStdString();

    for (std::size_t index = 1; index < cities.size(); ++index) {
        ASSERT_TRUE(keys.press(QStringLiteral("Down")));
        ASSERT_TRUE(processUntil([&] { return cities[index]->hasFocus(); }))
            << "Down went to " << described(QApplication::focusWidget()).toStdString();
    }
    EXPECT_TRUE(processUntil([&] { return !cities.back()->visibleRegion().isEmpty(); }))
        << "the last row is brought into the list's view";
    ASSERT_TRUE(keys.press(QStringLiteral("Down")));
    EXPECT_TRUE(cities.back()->hasFocus()) << "Down on the last row stays there";
    ASSERT_TRUE(keys.press(QStringLiteral("Up")));
    EXPECT_TRUE(processUntil([&] { return cities[cities.size() - 2]->hasFocus(); }))
        << "Up went to " << described(QApplication::focusWidget()).toStdString();

    // Return chooses the row the keyboard is on.
    ASSERT_TRUE(keys.press(QStringLiteral("Return")));
    EXPECT_TRUE(processUntil([&] { return cities[cities.size() - 2]->isRowSelected(); }));
}

// A click on a row chooses its city and leaves the keyboard on that row.
TEST_F(WorkbenchWeatherDialogOnRealX, AClickOnARowKeepsTheKeyboardOnIt)
{
    WorkbenchCityRow *row = rows().at(1);
    QPoint centre;
    ASSERT_TRUE(processUntil([&] {
        centre = row->mapToGlobal(row->rect().center());
        return TestSupport::movePointer(centre) && row->underMouse();
    }));
    ASSERT_TRUE(TestSupport::realClick(centre, row->window()->windowHandle()));
    EXPECT_TRUE(processUntil([&] { return row->isRowSelected() && row->hasFocus(); }))
        << "the focus is on " << described(QApplication::focusWidget()).toStdString();
}

// 清除城市搜索 pressed from the keyboard or clicked empties the search and leaves the keyboard in it, not on 跟随系统
// or the first city: the button it was on hides with the text.
TEST_F(WorkbenchWeatherDialogOnRealX, TheSearchsClearButtonLeavesTheKeyboardInTheEmptiedSearch)
{
    QAbstractButton *clear = dialog->findChild<QAbstractButton *>(QStringLiteral("context-city-search-clear"));
    ASSERT_NE(clear, nullptr);
    for (const bool byPointer : {false, true}) {
        SCOPED_TRACE(byPointer ? "clicked" : "Space from the keyboard");
        dialog->searchField()->setFocus(Qt::OtherFocusReason);
        for (const char *letter : {"s", "h", "a", "n", "g"})
            ASSERT_TRUE(keys.press(QString::fromLatin1(letter)));
        ASSERT_TRUE(processUntil(
            [&] { return dialog->searchField()->text() == QStringLiteral("shang") && clear->isVisible(); }));
        if (byPointer) {
            QPoint centre;
            ASSERT_TRUE(processUntil([&] {
                centre = clear->mapToGlobal(clear->rect().center());
                return TestSupport::movePointer(centre) && clear->underMouse();
            }));
            ASSERT_TRUE(TestSupport::realClick(centre, clear->window()->windowHandle()));
        } else {
            ASSERT_TRUE(keys.tabUntil([&] { return clear->hasFocus(); }, 3))
                << "Tab from the search went to " << described(QApplication::focusWidget()).toStdString();
            ASSERT_TRUE(keys.press(QStringLiteral("space")));
        }
        ASSERT_TRUE(processUntil([&] { return dialog->searchField()->text().isEmpty() && !clear->isVisible(); }));
        EXPECT_TRUE(processUntil([&] { return dialog->searchField()->hasFocus(); }))
            << "the keyboard went to " << described(QApplication::focusWidget()).toStdString();
    }
}

} // namespace WorkbenchWeatherDialogOnRealXTestCases
} // namespace QuorvelDarireri
