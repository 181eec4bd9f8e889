/*
 * Pins down the helpers that device checks share: bitmap comparison and snapshots, accessibility
 * text, synthetic pointer moves, hover renders, card recorders and a refusing notification
 * service. Each test builds its own small widgets or values and judges a helper by its visible
 * effect, such as a changed bitmap, an enter count or a written image. The pointer test needs an
 * exposed window before it posts moves, and the render test depends on an environment variable
 * that is put back when its scope ends.
 */
#include "QuorvelDarireri/Checks/Device/DeviceCheckFixtures.h"

#include "QuorvelDarireri/Fixtures/FakeDeviceNotifications.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QEnterEvent>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdlib>

namespace QuorvelDarireri {
namespace DeviceCheckFixturesTestCases {

namespace {

using Bytes = std::optional<std::vector<std::uint8_t>>;

/// A child that counts the pointer's arrivals.
class EnterCounter final : public QWidget
{
public:
    using QWidget::QWidget;
    int enters = 0;

protected:
    // Counts first and then forwards to the base class, so the event is still handled as for a
    // plain widget.
    void enterEvent(QEnterEvent *event) override
    {
        ++enters;
        QWidget::enterEvent(event);
    }
};

/// Sets an environment variable for one scope and puts the earlier value back.
class ScopedVariable
{
public:
    // A null value removes the variable, while an empty but non-null one sets it to an empty
    // string. The name is kept as a bare pointer and used again in the destructor, so it must
    // outlive the object; the callers pass literals.
    ScopedVariable(const char *name, const QByteArray &value) : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        m_before = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // m_had tells a variable that was unset from one that was set but empty, since the saved bytes
    // alone would make the two easy to confuse.
    ~ScopedVariable()
    {
        if (m_had)
            qputenv(m_name, m_before);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_before;
};

} // namespace

TEST(DeviceCheckFixturesTest, BitmapsDifferVisiblyOnlyByEnoughClearlyChangedBytes)
{
    const std::vector<std::uint8_t> base(32, 100);
    // Raises the first bytes only: changed(8, 3) gives eight bytes of 103 followed by twenty-four
    // of 100.
    const auto changed = [&base](int positions, int by) {
        std::vector<std::uint8_t> bytes = base;
        for (int index = 0; index < positions; ++index)
            bytes[std::size_t(index)] = std::uint8_t(100 + by);
        return bytes;
    };
    struct Case
    {
        const char *name;
        Bytes first;
        Bytes second;
        bool differ;
    };
    // The rows sit on both sides of each limit. Eight bytes changed by 3 count as a difference in
    // either direction, seven do not, and a change of 2 does not count even when all 32 bytes have
    // it. Unequal lengths and a missing snapshot give false, not true, so a failed capture can't
    // pass for a repaint.
    const Case cases[] = {
        {"equal", base, base, false},
        {"eight bytes by three", base, changed(8, 3), true},
        {"eight bytes by three downward", changed(8, 3), base, true},
        {"seven bytes by three", base, changed(7, 3), false},
        {"every byte by two", base, changed(32, 2), false},
        {"different lengths", base, std::vector<std::uint8_t>(31, 200), false},
        {"a missing snapshot", std::nullopt, base, false},
        {"two empty snapshots", std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{}, false},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(bitmapsVisiblyDiffer(row.first, row.second), row.differ);
    }
}

TEST(DeviceCheckFixturesTest, SnapshotsOfARegionSeeItsRepaint)
{
    QWidget view;
    view.resize(40, 30);
    view.setAutoFillBackground(true);
    QPalette palette = view.palette();
    palette.setColor(QPalette::Window, Qt::white);
    view.setPalette(palette);
    const Bytes before = snapshotBitmapBytes(&view, QRect(0, 0, 20, 10));
    // Stops here if there is no snapshot, because the next line dereferences it.
    ASSERT_TRUE(before);
    EXPECT_FALSE(before->empty());
    // A second snapshot with nothing repainted must match the first; otherwise the black repaint
    // below would prove nothing.
    EXPECT_FALSE(bitmapsVisiblyDiffer(before, snapshotBitmapBytes(&view, QRect(0, 0, 20, 10))));
    palette.setColor(QPalette::Window, Qt::black);
    view.setPalette(palette);
    EXPECT_TRUE(bitmapsVisiblyDiffer(before, snapshotBitmapBytes(&view, QRect(0, 0, 20, 10))));
    EXPECT_FALSE(snapshotBitmapBytes(nullptr, QRect(0, 0, 1, 1)));
}

TEST(DeviceCheckFixturesTest, AccessibilityTextCollectsMatchingObjectsOnceInTheirOrder)
{
    QWidget root;
    // This label has both an accessible name and a text, and the button below has only a text,
    // which covers both sources. The button and the silent widget extend the searched name with a
    // suffix and must still be matched.
    auto *status = new QLabel(QStringLiteral("已保存"), &root);
    status->setObjectName(QStringLiteral("workbench-status-message-text"));
    status->setAccessibleName(QStringLiteral("状态"));
    auto *longer = new QPushButton(QStringLiteral("重试"), &root);
    longer->setObjectName(QStringLiteral("workbench-status-message-text.retry"));
    auto *other = new QLabel(QStringLiteral("别的"), &root);
    other->setObjectName(QStringLiteral("other"));
    auto *silent = new QWidget(&root);
    silent->setObjectName(QStringLiteral("workbench-status-message-text.empty"));

    const QString collected = collectAccessibilityText(QStringLiteral("workbench-status-message-text"), &root);
    // The last child first; name before shown text; an object with neither adds nothing.
    EXPECT_EQ(collected, QStringLiteral("重试 状态 已保存"));
    EXPECT_TRUE(collectAccessibilityText(QStringLiteral("nobody"), &root).isEmpty());
    // Here the searched root is itself the matching object, so the root takes part in the search
    // along with its children.
    EXPECT_EQ(collectAccessibilityText(QStringLiteral("other"), other), QStringLiteral("别的"));
    EXPECT_TRUE(collectAccessibilityText(QStringLiteral("x"), nullptr).isEmpty());
}

TEST(DeviceCheckFixturesTest, APointerMoveReachesTheWidgetUnderItThroughItsWindow)
{
    QWidget window;
    // Two children split the 200 wide window at x = 100, so x = 150 falls in the right one and x =
    // 20 in the left one.
    window.resize(200, 100);
    auto *left = new EnterCounter(&window);
    left->setGeometry(0, 0, 100, 100);
    auto *right = new EnterCounter(&window);
    right->setGeometry(100, 0, 100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Where the pointer stood when the window appeared is the platform's business: only the moves are judged.
    const int rightBefore = right->enters;
    postFixtureMouseMove(&window, QPointF(150, 50));
    EXPECT_EQ(right->enters, rightBefore + 1);
    EXPECT_TRUE(right->underMouse());
    EXPECT_FALSE(left->underMouse());
    const int leftBefore = left->enters;
    // The count is read again just before this move, so the left child must gain exactly one
    // arrival from it, whatever it had before.
    postFixtureMouseMove(&window, QPointF(20, 50));
    EXPECT_EQ(left->enters, leftBefore + 1);
    EXPECT_TRUE(left->underMouse());
    EXPECT_FALSE(right->underMouse());

    QWidget hidden;
    postFixtureMouseMove(&hidden, QPointF(1, 1)); // nothing to deliver to; returns after its pause
}

TEST(DeviceCheckFixturesTest, HoverRendersGoToTheNamedFolderOnlyWhenOneIsNamed)
{
    QTemporaryDir folder;
    QWidget view;
    view.resize(30, 20);
    {
        // Lives in an inner block so that its destructor has run before the variable is set below.
        // A null value makes sure that a folder named in the surrounding environment is not used.
        ScopedVariable unset("QUORVEL_HOVER_VISUAL_DIR", QByteArray());
        captureHoverVisual(&view, QStringLiteral("light"));
        EXPECT_TRUE(QDir(folder.path()).isEmpty());
    }
    // Neither "not" nor "yet" exists at this point, so the capture has to create the whole path.
    const QString target = QDir(folder.path()).filePath(QStringLiteral("not/yet"));
    ScopedVariable set("QUORVEL_HOVER_VISUAL_DIR", target.toUtf8());
    captureHoverVisual(&view, QStringLiteral("light"));
    const QString file = QDir(target).filePath(QStringLiteral("device-detail-hover-light.png"));
    ASSERT_TRUE(QFileInfo::exists(file));
    // Compared with a fresh grab and not with 30 by 20, because a grabbed pixmap is larger than
    // the widget on a screen with a higher device pixel ratio.
    EXPECT_EQ(QImage(file).size(), view.grab().size());
    // Widening the view gives the second image another size, so a file left over from the first
    // capture would be noticed.
    view.resize(60, 20);
    captureHoverVisual(&view, QStringLiteral("light"));
    EXPECT_EQ(QImage(file).size(), view.grab().size()) << "a second capture replaces the first";
    EXPECT_EQ(QDir(target).entryList(QDir::Files).size(), 1);
}

TEST(DeviceCheckFixturesTest, OpenRecordersKeepTheLastOrEveryCard)
{
    using ZazovoruVoda::DeviceCardID;
    // The test and the recorders share these objects, which is how the results can be read here
    // after the calls.
    auto last = std::make_shared<std::optional<DeviceCardID>>();
    auto every = std::make_shared<std::vector<DeviceCardID>>();
    const auto record = recordOpenedCard(last);
    const auto append = appendOpenedCard(every);
    for (const DeviceCardID card : {DeviceCardID::cpu, DeviceCardID::network}) {
        record(card);
        append(card);
    }
    EXPECT_EQ(*last, DeviceCardID::network);
    EXPECT_EQ(*every, (std::vector<DeviceCardID>{DeviceCardID::cpu, DeviceCardID::network}));
}

TEST(DeviceCheckFixturesTest, TheFixtureNotificationServiceDeniesAndCounts)
{
    FakeDeviceNotifications notifications = FakeDeviceNotifications::refusing();
    // Stays empty until the callback runs. The value is compared right after the call with no
    // event loop in between, so the service must answer before it returns.
    std::optional<DeviceNotificationPermission> permission;
    notifications.permissionStatus([&permission](DeviceNotificationPermission value) { permission = value; });
    EXPECT_EQ(permission, DeviceNotificationPermission::denied);
    std::optional<bool> granted;
    notifications.requestAuthorization([&granted](bool value, std::optional<QString>) { granted = value; });
    EXPECT_EQ(granted, false);
    // Becomes true only when the callback arrives without an error. Refusing permission therefore
    // does not make a delivery fail: the fixture still accepts it and adds it to its list.
    bool delivered = false;
    notifications.deliver(ZazovoruVoda::DeviceMonitoringEvent::budgetExceeded(), {}, {},
                          [&delivered](std::optional<QString> error) { delivered = !error; });
    EXPECT_TRUE(delivered);
    EXPECT_EQ(notifications.authorizationRequests, 1);
    EXPECT_EQ(notifications.delivered.size(), 1u);
}

} // namespace DeviceCheckFixturesTestCases
} // namespace QuorvelDarireri
