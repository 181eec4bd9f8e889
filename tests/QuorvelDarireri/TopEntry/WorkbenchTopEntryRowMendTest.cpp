/*
 * Runs the settings row for the top entry through a real controller, a temporary configuration
 * folder and a scripted pointer. Each test prepares the environment first, because the controller
 * is given it at construction, and then reads the row's subtitle, choice and geometry. The cases
 * cover an unreadable settings file that can be rebuilt, a session without a global pointer, and
 * the row's placement inside a card.
 */
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBSettingRow.h"
#include "QuorvelDarireri/Fixtures/FakePointerInput.h"
#include "QuorvelDarireri/Support/DarireriRender.h"
#include "QuorvelDarireri/TopEntry/WorkbenchTopEntryController.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchTopEntryRow.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QLayout>

using namespace QuorvelDarireri;
using ZazovoruVodaTests::TemporaryFolder;

namespace WorkbenchTopEntryRowMendTestCases {
namespace {

// The environment keeps the address of `pointer`, so the caller must keep that object alive as
// long as the controller. The tests do this by declaring the folder and the pointer before the
// controller and the row, which are then destroyed first.
WorkbenchTopEntryEnvironment rowEnvironment(const TemporaryFolder &data, PointerInputProviding &pointer,
                                            bool unavailable)
{
    WorkbenchTopEntryEnvironment environment;
    environment.configurationFolder = data.path();
    environment.pointer = &pointer;
    environment.heldBack = [] { return false; };
    environment.pointerUnavailable = unavailable;
    return environment;
}

} // namespace

TEST(WorkbenchTopEntryRowMendTest, TheRowOffersToRebuildAnUnreadableFileAndKeepsTheCopy)
{
    // Runs under both palettes because a picture of the row is saved for each. The palette, folder
    // and controller are rebuilt on each pass, so the file rebuilt in the first pass cannot reach
    // the second.
    for (const bool light : {true, false}) {
        SCOPED_TRACE(light ? "light" : "dark");
        QuorvelDarireriTests::ScopedPalette palette(light, light ? ZazovoruVoda::DarireriAppearance::light
                                                                 : ZazovoruVoda::DarireriAppearance::dark);
        TemporaryFolder data;
        // The file has to be in place before the controller is built. It is well-formed JSON, so
        // it is the schema version 7 that the row reports as unreadable, not a parse error.
        data.write("Workbench/top-entry.json", "{\"schemaVersion\": 7, \"enabled\": true, \"mode\": \"summary\"}");
        FakePointerInput pointer;
        WorkbenchTopEntryController controller(rowEnvironment(data, pointer, false));
        WorkbenchTopEntryRow row(controller);
        row.resize(640, 64);
        auto *rebuild = row.row()->findChild<WBButton *>(QStringLiteral("qz.settings.top-entry.rebuild"));
        ASSERT_NE(rebuild, nullptr);
        EXPECT_EQ(rebuild->text(), QStringLiteral("以默认设置重建"));
        EXPECT_EQ(row.row()->subtitle(), QStringLiteral("顶部入口设置版本无法读取，原文件已保留。"));
        // The reason is said as the row shows it, wherever the focus is.
        QAccessibleInterface *reason = QAccessible::queryAccessibleInterface(row.row()->textBlock());
        ASSERT_NE(reason, nullptr);
        EXPECT_EQ(reason->role(), QAccessible::AlertMessage);
        EXPECT_EQ(reason->text(QAccessible::Name),
                  QStringLiteral("顶部入口：顶部入口设置版本无法读取，原文件已保留。"));
        EXPECT_TRUE(
            QuorvelDarireriTests::saveRender(QuorvelDarireriTests::grabViewOver(&row, light ? Qt::white : Qt::black),
                                             QStringLiteral("top-entry-row-rebuild-%1").arg(light ? "light" : "dark")));

        // Rebuilding clears the whole warning state at once: the button goes, the subtitle returns
        // to its ordinary text and the accessible role is no longer an alert.
        rebuild->click();
        EXPECT_EQ(row.row()->findChild<WBButton *>(QStringLiteral("qz.settings.top-entry.rebuild")), nullptr);
        EXPECT_EQ(row.row()->subtitle(), QStringLiteral("靠近屏幕顶部，查看简要信息或进入工作台"));
        EXPECT_NE(QAccessible::queryAccessibleInterface(row.row()->textBlock())->role(), QAccessible::AlertMessage);
        EXPECT_EQ(data.entries("Workbench").size(), 2u) << "the unreadable file is kept beside the rebuilt one";
        EXPECT_TRUE(controller.preferences().enabled);
    }
}

TEST(WorkbenchTopEntryRowMendTest, WithoutAGlobalPointerTheRowSaysWhyAndTheChoiceIsOff)
{
    TemporaryFolder data;
    FakePointerInput pointer;
    // No settings file is written here, so the disabled choice comes from the missing pointer
    // alone and not from an unreadable file.
    WorkbenchTopEntryController controller(rowEnvironment(data, pointer, true));
    WorkbenchTopEntryRow row(controller);
    EXPECT_EQ(row.row()->subtitle(), QStringLiteral("当前桌面会话不提供全局指针位置，顶部感知入口不可用。"));
    ASSERT_NE(row.select(), nullptr);
    EXPECT_FALSE(row.select()->isEnabled());
}

// In its card on the settings page the row spans the card like every other row: its choice stands at the trailing
// edge and its divider runs across, whatever its subtitle says (a long warning once squeezed the row to its own
// width, its choice in the middle of the card).
TEST(WorkbenchTopEntryRowMendTest, InItsCardTheRowSpansTheCardWithItsChoiceAtTheTrailingEdge)
{
    for (const bool unavailable : {false, true}) {
        SCOPED_TRACE(unavailable ? "without a global pointer" : "available");
        TemporaryFolder data;
        FakePointerInput pointer;
        WorkbenchTopEntryController controller(rowEnvironment(data, pointer, unavailable));
        WBCard card(QStringLiteral("启动与入口"));
        // The controller is declared before the card, so the card is destroyed while the
        // controller still exists.
        auto *row = new WorkbenchTopEntryRow(controller);
        card.addContent(row);
        card.resize(1200, 160);
        // Geometry is read only after the card is shown and pending events have run, since a
        // layout places its children then. Reading it earlier could compare rectangles from before
        // the layout.
        card.show();
        QCoreApplication::processEvents();
        ASSERT_NE(row->select(), nullptr);
        // The expected span is the card's area inside its layout margins. With side margins of 16,
        // for example, a 1200 wide card would leave 1168 for the row.
        const QRect body = card.rect().marginsRemoved(card.layout()->contentsMargins());
        // The row and its choice have different parents, so both are mapped into the card's
        // coordinates before their edges are compared.
        const QRect rowFrame(row->row()->mapTo(&card, QPoint(0, 0)), row->row()->size());
        const QRect choice(row->select()->mapTo(&card, QPoint(0, 0)), row->select()->size());
        EXPECT_EQ(rowFrame.left(), body.left());
        EXPECT_EQ(rowFrame.width(), body.width()) << "the row spans the card";
        EXPECT_EQ(choice.right(), rowFrame.right()) << "the choice stands at the row's trailing edge";
    }
}

} // namespace WorkbenchTopEntryRowMendTestCases
