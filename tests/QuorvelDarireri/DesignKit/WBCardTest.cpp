/*
 * Checks cards and page headers by what a user meets: where content lands, what clicks and Escape
 * run, and what a screen reader is told. Geometry is read after a layout pass, run by hand or
 * brought about by showing the window. Accessibility is asked through the interface Qt returns for
 * a widget, and object names are compared apart from the spoken names. The fixture puts a header
 * alone in a window without margins, so header coordinates there equal window coordinates.
 */
#include "QuorvelDarireri/DesignKit/WBCard.h"

#include "QuorvelDarireri/DesignKit/WBActionCard.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBEscapeRoute.h"
#include "QuorvelDarireri/DesignKit/WBPageHeader.h"
#include "QuorvelDarireri/Support/KitRender.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <optional>

namespace QuorvelDarireri {
namespace WBCardTestCases {

/// A fixed-size block standing in for a card's content.
QWidget *block(int width, int height)
{
    auto *widget = new QWidget;
    widget->setFixedSize(width, height);
    return widget;
}

TEST(WBCard, HeadingRowAndInsetsPlaceTheBody)
{
    struct Row
    {
        const char *name;
        std::optional<QString> title;
        std::optional<QString> symbol;
        // Used only by the long form, like the insets; the short form builds from the title alone
        // and must arrive at insets of 14 and spacing 8 by itself.
        double spacing;
        QMarginsF insets;
        bool shortForm;
        // Expected tops and left edge in the card's coordinates. With a title the short form puts
        // the first block at 14 + 22 + 10 = 46 and the second at 46 + 20 + 8 = 74; without one
        // they stand at 14 and 42.
        int firstTop;
        int secondTop;
        int left;
    };
    const Row rows[] = {
        {"short form with a title: 14 insets, heading 22 + 10, spacing 8",
         QStringLiteral("存储"),
         std::nullopt,
         0,
         {},
         true,
         14 + 32,
         14 + 32 + 20 + 8,
         14},
        {"short form without a title: no heading row and no gap",
         std::nullopt,
         std::nullopt,
         0,
         {},
         true,
         14,
         14 + 20 + 8,
         14},
        {"explicit insets and spacing", QStringLiteral("网络"), QStringLiteral("network"), 4, QMarginsF(20, 6, 20, 6),
         false, 6 + 32, 6 + 32 + 20 + 4, 20},
    };
    for (const Row &row : rows) {
        std::unique_ptr<WBCard> owned = row.shortForm
                                            ? std::make_unique<WBCard>(row.title)
                                            : std::make_unique<WBCard>(row.title, row.symbol, row.spacing, row.insets);
        WBCard &card = *owned;
        // A card stands inside a page, never as a window of its own (a window is read as the window it is).
        QWidget page;
        card.setParent(&page);
        // The page deletes the card from here on. It also goes out of scope before owned, so a
        // pointer kept there would delete the card twice.
        owned.release();
        QWidget *first = block(60, 20);
        QWidget *second = block(80, 20);
        card.addContent(first);
        card.addContent(second);
        card.resize(300, 200);
        // The card is never shown, so its layout has to be run by hand before geometry is read.
        card.layout()->activate();
        EXPECT_EQ(first->geometry().top(), row.firstTop) << row.name;
        EXPECT_EQ(second->geometry().top(), row.secondTop) << row.name;
        EXPECT_EQ(first->geometry().left(), row.left) << row.name;
        EXPECT_EQ(second->geometry().left(), row.left) << row.name;
        EXPECT_EQ(card.headingRect().isEmpty(), !row.title.has_value()) << row.name;
        // The painted heading reaches a screen reader as the name of the group the card's controls sit in.
        QAccessibleInterface *at = QAccessible::queryAccessibleInterface(&card);
        ASSERT_NE(at, nullptr) << row.name;
        EXPECT_EQ(at->role(), QAccessible::Grouping) << row.name;
        EXPECT_EQ(at->text(QAccessible::Name), row.title.value_or(QString())) << row.name;
    }
}

TEST(WBActionCard, HeightFollowsContentOrMinimumAndTheWholeCardClicks)
{
    // Both cards count into this one variable, as their action holds a reference to it; only the
    // second card is clicked.
    int pressed = 0;
    WBActionCard::Fields fields;
    fields.title = QStringLiteral("清理空间");
    fields.symbol = QStringLiteral("trash");
    fields.identifier = QStringLiteral("qz.home.cleaning");
    fields.actionLabel = QStringLiteral("打开空间清理");
    fields.action = [&] { ++pressed; };
    WBActionCard card(fields, block(100, 40));
    // Heading, gap, content and both insets make 92, with no minimum set.
    EXPECT_EQ(card.sizeHint().height(), 22 + 10 + 40 + 2 * 14);
    EXPECT_EQ(card.objectName(), QStringLiteral("qz.home.cleaning"));
    EXPECT_EQ(card.toolTip(), QStringLiteral("打开空间清理"));
    EXPECT_EQ(card.accessibleDescription(), QStringLiteral("打开空间清理"));
    // Without contentIdentifier the name is the card's identifier plus .content; the second card
    // below gives its own.
    EXPECT_EQ(card.contentElement()->objectName(), QStringLiteral("qz.home.cleaning.content"));

    fields.minimumHeight = 180;
    fields.contentIdentifier = QStringLiteral("qz.home.cleaning.summary");
    WBActionCard tall(fields, block(100, 40));
    // The same content still needs only 92, so the minimum of 180 wins.
    EXPECT_EQ(tall.sizeHint().height(), 180);
    EXPECT_EQ(tall.contentElement()->objectName(), QStringLiteral("qz.home.cleaning.summary"));
    tall.resize(320, 180);
    tall.show();
    tall.layout()->activate();
    // The extra height goes below the content.
    EXPECT_EQ(tall.contentElement()->geometry().top(), 14 + 22 + 10);

    // Empty space, the content and the heading all press the card.
    for (const QPoint point : {QPoint(300, 160), QPoint(60, 60), QPoint(40, 20)}) {
        // The content covers y 46 to 86 and the heading 14 to 36, which is where the second and
        // third points fall.
        QTest::mouseClick(&tall, Qt::LeftButton, {}, point);
    }
    // Three clicks, three runs: a click on the content isn't counted both there and on the card.
    EXPECT_EQ(pressed, 3);
    EXPECT_EQ(tall.cursor().shape(), Qt::PointingHandCursor);

    for (const auto &appearance : KitRender::kAppearanceCases) {
        KitRender::renderAndSave(&tall, QStringLiteral("action-card"), appearance.appearance, appearance.systemLight);
    }
}

class WBPageHeaderFixture : public testing::Test
{
protected:
    // Call once, after the header is built; window becomes its parent and deletes it at the end of
    // the test.
    void showInWindow(WBPageHeader *header)
    {
        window.resize(700, 120);
        auto *column = new QVBoxLayout(&window);
        // Zero margins put the header at (0, 0) over the full width of 700, which the edge checks
        // rely on.
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(header);
        column->addStretch(1);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
};

TEST_F(WBPageHeaderFixture, EscapeRunsTheBackActionOnceUnlessDisabledOrNotEscaping)
{
    struct Row
    {
        const char *name;
        bool escapes;
        bool disabled;
        int expectedRuns;
    };
    const Row rows[] = {
        {"escaping back button", true, false, 1},
        {"back button without Escape", false, false, 0},
        {"disabled back button", true, true, 0},
    };
    for (const Row &row : rows) {
        // Hides the fixture's window: a fresh one per row leaves no Escape handling from the row
        // before.
        QWidget window;
        window.resize(700, 100);
        int runs = 0;
        WBPageBack back;
        back.title = QStringLiteral("设备状态");
        back.escapes = row.escapes;
        back.disabled = row.disabled;
        back.action = [&] { ++runs; };
        auto *header =
            new WBPageHeader(QStringLiteral("进程"), QStringLiteral("正在运行的程序"), back, nullptr, &window);
        header->resize(700, 74);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Sent to the window, not to the button, so the header has to answer for the window it
        // stands in; the wait above makes sure that window is active.
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_EQ(runs, row.expectedRuns) << row.name;
        QTest::mouseClick(header->backButton(), Qt::LeftButton);
        // A click runs the action even where Escape doesn't: the totals are 2, 1 and 0 for the
        // three rows.
        EXPECT_EQ(runs, row.expectedRuns + (row.disabled ? 0 : 1)) << row.name;
    }
}

TEST_F(WBPageHeaderFixture, HeaderGeometryIdentifiersAndBackdrop)
{
    auto *trailing = new QPushButton(QStringLiteral("刷新"));
    WBPageBack back;
    back.title = QStringLiteral("设备状态");
    auto *header = new WBPageHeader(QStringLiteral("进程"), QStringLiteral("正在运行的程序"), back, trailing);
    showInWindow(header);
    EXPECT_EQ(header->height(), 62 + 12);
    EXPECT_EQ(header->headingBlock()->height(), 62);
    EXPECT_EQ(header->backButton()->objectName(), QStringLiteral("workbench-page-back"));
    EXPECT_EQ(header->titleLabel()->objectName(), QStringLiteral("workbench-page-title"));
    EXPECT_EQ(header->headingBlock()->objectName(), QStringLiteral("workbench-page-heading"));
    EXPECT_EQ(header->titleLabel()->height(), 26);
    EXPECT_EQ(header->subtitleLabel()->height(), 18);
    // After a back button the title keeps the heading's padding inside its surface.
    EXPECT_EQ(header->titleLabel()->mapTo(header, QPoint(0, 0)).x(),
              header->headingBlock()->geometry().left() + WBPageHeader::kHeadingHorizontalPadding);
    // Everything inside, the trailing controls included, draws as on the backdrop.
    EXPECT_TRUE(WorkbenchEnvironment::of(trailing).onBackdrop);
    EXPECT_TRUE(WorkbenchEnvironment::of(header->backButton()).onBackdrop);
    // The flag is set from the header downwards; the window around it must stay without it.
    EXPECT_FALSE(WorkbenchEnvironment::of(&window).onBackdrop);
    // The trailing control sits at the trailing edge, at least 12 + 2 × 12 after the heading.
    EXPECT_EQ(trailing->geometry().right(), header->width() - 1);
    // right() is the last pixel inside, hence the − 1. For a heading ending at pixel 300 the
    // control may start at 337 at the earliest: 337 − 300 − 1 = 36.
    EXPECT_GE(trailing->geometry().left() - header->headingBlock()->geometry().right() - 1, 36);
    // The back button keeps its ideal size.
    EXPECT_EQ(header->backButton()->size(), header->backButton()->sizeHint());

    for (const auto &appearance : KitRender::kAppearanceCases) {
        KitRender::renderAndSave(&window, QStringLiteral("page-header"), appearance.appearance, appearance.systemLight);
    }
}

// Assistive technology hears what the user sees: the back button's destination, the title as the page's heading,
// the subtitle's text, the action card's title and content. Identifiers stay object names for the checks.
TEST_F(WBPageHeaderFixture, AssistiveTechnologyHearsLabelsAndTheHeadingNeverIdentifiers)
{
    WBPageBack back;
    back.title = QStringLiteral("设备状态");
    back.identifier = QStringLiteral("device-detail-back");
    auto *header = new WBPageHeader(QStringLiteral("进程"), QStringLiteral("正在运行的程序"), back);
    showInWindow(header);

    WBActionCard::Fields fields;
    fields.title = QStringLiteral("清理空间");
    fields.symbol = QStringLiteral("trash");
    fields.identifier = QStringLiteral("qz.home.cleaning");
    fields.actionLabel = QStringLiteral("打开空间清理");
    // Two labels inside, to show that their texts are joined with a space into the content's one
    // spoken name.
    auto *content = new QWidget;
    auto *texts = new QVBoxLayout(content);
    texts->addWidget(new QLabel(QStringLiteral("可释放 3.2 GB")));
    texts->addWidget(new QLabel(QStringLiteral("上次清理：昨天")));
    WBActionCard card(fields, content);
    card.show();

    struct Row
    {
        const char *name;
        QWidget *element;
        QString identifier;
        QAccessible::Role role;
        // The back button puts 返回 before its title, so 设备状态 is spoken as 返回设备状态.
        QString spoken;
        QString hint;
    };
    const Row rows[] = {
        {"back button", header->backButton(), QStringLiteral("device-detail-back"), QAccessible::Button,
         QStringLiteral("返回设备状态"), QString()},
        {"title", header->titleLabel(), QStringLiteral("workbench-page-title"), QAccessible::Heading,
         QStringLiteral("进程"), QString()},
        {"subtitle", header->subtitleLabel(), QString(), QAccessible::StaticText, QStringLiteral("正在运行的程序"),
         QString()},
        {"action card", &card, QStringLiteral("qz.home.cleaning"), QAccessible::Button, QStringLiteral("清理空间"),
         QStringLiteral("打开空间清理")},
        {"action card content", card.contentElement(), QStringLiteral("qz.home.cleaning.content"),
         QAccessible::StaticText, QStringLiteral("可释放 3.2 GB 上次清理：昨天"), QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QAccessibleInterface *element = QAccessible::queryAccessibleInterface(row.element);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(row.element->objectName(), row.identifier);
        EXPECT_EQ(element->role(), row.role);
        EXPECT_EQ(element->text(QAccessible::Name), row.spoken);
        // An empty hint means not checked, not that the description must be empty.
        if (!row.hint.isEmpty()) {
            EXPECT_EQ(element->text(QAccessible::Description), row.hint);
        }
    }
    // The content is one element: its texts are not read again one by one.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(card.contentElement())->childCount(), 0);
}

TEST_F(WBPageHeaderFixture, WithoutBackTheHeadingStartsAtTheLeadingEdgeAndLongTitlesAreCut)
{
    // 10 characters repeated 8 times: 80 of them are far too wide for the window's 700.
    const QString longTitle = QStringLiteral("一个非常长的页面标题").repeated(8);
    auto *header = new WBPageHeader(longTitle, QString());
    showInWindow(header);
    EXPECT_EQ(header->backButton(), nullptr);
    EXPECT_EQ(window.findChild<WBEscapeRoute *>(), nullptr) << "Escape has no back to go to";
    EXPECT_EQ(header->headingBlock()->geometry().left(), 0);
    // The leading title stands on the header's edge, where the page's content starts.
    EXPECT_EQ(header->titleLabel()->mapTo(header, QPoint(0, 0)).x(), 0);
    EXPECT_EQ(header->height(), 74);
    // At least 24 stay free on the trailing side even when the title is cut: the heading's last
    // pixel may be 700 − 1 − 24 = 675.
    EXPECT_LE(header->headingBlock()->geometry().right(), header->width() - 1 - 24);
    EXPECT_NE(header->shownTitle(), longTitle);
    EXPECT_TRUE(header->shownTitle().endsWith(QChar(0x2026)));
    // The tool tip keeps the whole title, as the cut one no longer shows its end.
    EXPECT_EQ(header->titleLabel()->toolTip(), longTitle);
    EXPECT_EQ(header->subtitleLabel()->height(), 18) << "an empty subtitle keeps its line";
}

// The leading heading's surface reaches its padding before the title, into the room its page leaves around it: an
// ancestor wide enough draws that part, since the header itself clips it.
TEST(WBPageHeaderHang, TheLeadingSurfaceReachesIntoTheRoomBeforeThePage)
{
    struct Case
    {
        const char *name;
        bool back;
        bool hangs;
    };
    const Case cases[] = {{"without a back button", false, true}, {"after a back button", true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(700, 120);
        // The window is filled with one loud colour, so a pixel that isn't magenta shows that
        // something was drawn over it.
        window.setAutoFillBackground(true);
        QPalette plain = window.palette();
        plain.setColor(QPalette::Window, Qt::magenta);
        window.setPalette(plain);
        auto *column = new QVBoxLayout(&window);
        // The page starts 30 points in, like a page inside its gutter.
        column->setContentsMargins(30, 10, 30, 0);
        std::optional<WBPageBack> back;
        if (c.back) {
            back = WBPageBack{};
            back->title = QStringLiteral("设备状态");
        }
        auto *header = new WBPageHeader(QStringLiteral("设备状态"), QStringLiteral("本机状态"), back);
        column->addWidget(header);
        column->addStretch(1);
        window.show();
        QCoreApplication::processEvents();
        const QImage picture = window.grab().toImage();
        // 10 is the column's top margin, so this is the middle of the header's row.
        const int middle = 10 + WBPageHeader::kRowHeight / 2;
        // Halfway along the strip of padding that ends at the header's left edge, 30.
        const QPoint hang(30 - WBPageHeader::kHeadingHorizontalPadding / 2, middle);
        // pixelColor counts device pixels, so points are multiplied by the ratio first.
        EXPECT_EQ(picture.pixelColor(QPoint(5, middle) * picture.devicePixelRatio()), QColor(Qt::magenta))
            << "the gutter before the surface";
        EXPECT_EQ(picture.pixelColor(hang * picture.devicePixelRatio()) != QColor(Qt::magenta), c.hangs);
        // With a back button the title stands elsewhere than at 30, and the strip before the
        // header stays magenta.
        EXPECT_EQ(header->titleLabel()->mapTo(&window, QPoint(0, 0)).x() == 30, c.hangs);
    }
}

} // namespace WBCardTestCases
} // namespace QuorvelDarireri
