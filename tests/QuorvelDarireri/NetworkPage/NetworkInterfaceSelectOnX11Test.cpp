// The network page's interface box on a real X server (Xvfb with openbox), pressed with xdotool as a person's
// mouse would, on its text and on its arrow, while live samples keep arriving and the page keeps rebuilding its
// cards: the list opens and stays open until a row is chosen. Runs in a child of this test program on the xcb
// platform; the parent judges its result.
#include "QuorvelDarireri/DesignKit/WBChoicePopup.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModelFixture.h"
#include "QuorvelDarireri/NetworkPage/NetworkMonitorView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <cstdlib>

namespace QuorvelDarireri {
namespace NetworkInterfaceSelectOnX11TestCases {

constexpr const char *kChild = "QUORVEL_NETWORK_X11_CHILD";

void pointerTool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(process.waitForFinished(15000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

class NetworkInterfaceSelectOnX11 : public DeviceStatusTesting::DeviceStatusModelFixture
{
};

TEST_F(NetworkInterfaceSelectOnX11, APressOnTheTextOrTheArrowOpensTheListAndSamplesLeaveItOpen)
{
    if (std::getenv(kChild) == nullptr)
        GTEST_SKIP() << "runs in a child on the xcb platform";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    makeModel();
    model->startSampling(1);
    advance(2);
    NetworkMonitorView view(*model, {});
    view.resize(1000, 860);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    settle();

    struct Case
    {
        const char *name;
        double across; // where on the box, as a share of its width
    };
    for (const Case &c : {Case{"on its text", 0.2}, Case{"on its arrow", 0.9}}) {
        SCOPED_TRACE(c.name);
        // A rebuilt card leaves its hidden predecessor until the event loop deletes it.
        QPointer<WBSelect> select;
        for (WBSelect *candidate : view.findChildren<WBSelect *>(QStringLiteral("qz.field.networkInterface")))
            if (candidate->isVisible())
                select = candidate;
        ASSERT_NE(select, nullptr);
        // The box goes with its card: once the list is closed, the rebuild the samples asked for may come on any turn
        // of the event loop.
        QPointer<WBPopUpButton> button = select->findChild<WBPopUpButton *>();
        ASSERT_FALSE(button.isNull());
        ASSERT_TRUE(button->isEnabled());
        const QPoint target = button->mapToGlobal(QPoint(int(button->width() * c.across), button->height() / 2));
        QWidget *under = QApplication::widgetAt(target);
        EXPECT_EQ(under, button) << "over the box lies " << (under ? under->metaObject()->className() : "nothing")
                                 << " " << (under ? under->objectName().toStdString() : "");
        ASSERT_NO_FATAL_FAILURE(pointerTool(
            {"mousemove", "--sync", QString::number(target.x()), QString::number(target.y()), "click", "1"}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return button && button->choicePanel() != nullptr; }, 30000))
            << "the press opened no list";
        // Samples arrive while the user reads the list.
        const std::size_t sampled = liveSampler.calls.size();
        for (int second = 0; second < 3; ++second) {
            advance(1);
            QTest::qWait(50);
        }
        ASSERT_GT(liveSampler.calls.size(), sampled) << "no sample arrived";
        ASSERT_FALSE(button.isNull()) << "the page rebuilt the box under the open list";
        WBChoicePopup *list = button->choicePanel();
        ASSERT_NE(list, nullptr) << "the list closed while samples arrived";
        EXPECT_TRUE(list->isVisible());
        QTest::keyClick(list, Qt::Key_Escape);
        settle();
        EXPECT_TRUE(button.isNull() || button->choicePanel() == nullptr);
        // The rebuild the samples asked for happens now that the list is closed.
        advance(1);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                settle();
                return select.isNull() || !select->isVisible();
            },
            30000))
            << "the page never caught up with the samples";
    }
}

TEST(NetworkInterfaceSelectOnX11Test, TheInterfaceBoxOpensFromAnyPressOnARealXServer)
{
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QString::fromLatin1(kChild), QStringLiteral("1"));
    for (const char *name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT"})
        environment.remove(QString::fromLatin1(name));
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral("/proc/self/exe"), {QStringLiteral("--gtest_filter=NetworkInterfaceSelectOnX11.*")});
    ASSERT_TRUE(run.waitForFinished(120000));
    const std::string output = run.readAll().toStdString();
    EXPECT_EQ(run.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

} // namespace NetworkInterfaceSelectOnX11TestCases
} // namespace QuorvelDarireri
