/*
 * Drives the design kit's form controls as real widgets: synthetic mouse and enter events go in,
 * and signals, geometry, accessibility text and rendered pixels are read back. Layout tests put
 * the controls in a host's QVBoxLayout, show the host and activate the layout before they measure.
 * Paint tests either compare two grabs pixel for pixel or render the host once per entry of
 * KitRender::kAppearanceCases and sample single points. Those points are in host coordinates, so
 * they hold only for the positions and heights each test sets by hand.
 */
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WBSegmentedChoice.h"
#include "QuorvelDarireri/DesignKit/WBSettingRow.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/DesignKit/WorkbenchCheckboxToggleStyle.h"
#include "QuorvelDarireri/Support/KitRender.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

namespace QuorvelDarireri {
namespace WBFormControlsTestCases {

// The order matters as much as the values: tests reach the segments by position, so "event" must
// stay at 0, "reminder" at 1 and "deadline" at 2. Moving an entry changes what a click on segment
// 2 is expected to write and which chip the render test samples.
QList<WBSegmentedChoice::Option> kindOptions()
{
    return {{QStringLiteral("event"), QStringLiteral("日程")},
            {QStringLiteral("reminder"), QStringLiteral("提醒事项")},
            {QStringLiteral("deadline"), QStringLiteral("截止日")}};
}

TEST(WBSegmentedChoice, ChoosingWritesTheValueAndMovesTheSelectionAtOnce)
{
    WBSegmentedChoice choice(QStringLiteral("event"), kindOptions(), std::nullopt,
                             QStringLiteral("qz.calendar.editor.kind"), QStringLiteral("qz.calendar.editor.kind."));
    // Attached before the first click, so the counts below cover both clicks of this test from the
    // start.
    QSignalSpy spy(&choice, &WBSegmentedChoice::selectionChanged);
    choice.show();
    // Fatal on purpose: the at(0) to at(2) calls that follow would run past the end of a shorter
    // list.
    ASSERT_EQ(choice.segments().size(), 3);
    EXPECT_EQ(choice.objectName(), QStringLiteral("qz.calendar.editor.kind"));
    EXPECT_EQ(choice.segments().at(0)->objectName(), QStringLiteral("qz.calendar.editor.kind.0"));
    EXPECT_EQ(choice.segments().at(1)->objectName(), QStringLiteral("qz.calendar.editor.kind.1"));
    EXPECT_TRUE(choice.segments().at(0)->isSelectedSegment());
    // The chosen segment reads checked and selected with the value "已选择"; the description stays for help.
    const auto reads = [&choice](int index, bool chosen) {
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(choice.segments().at(index));
        // ASSERT_NE returns from the enclosing function, here the lambda, which is why the lambda
        // returns nothing. A null interface ends this one reading and is reported, while the test
        // body goes on.
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(bool(read->state().checked), chosen) << index;
        EXPECT_EQ(bool(read->state().selected), chosen) << index;
        // An unchosen segment must have an empty value, not a word for "not chosen"; only the
        // chosen one speaks a value.
        EXPECT_EQ(read->text(QAccessible::Value), chosen ? QStringLiteral("已选择") : QString()) << index;
        EXPECT_TRUE(read->text(QAccessible::Description).isEmpty()) << index;
    };
    reads(0, true);
    EXPECT_EQ(choice.height(), 32);

    // With no position given, QTest clicks the middle of the widget. Segment 2 was not chosen
    // before, so this one click has to emit the signal, change the stored value and move the
    // selected look from segment 0.
    QTest::mouseClick(choice.segments().at(2), Qt::LeftButton);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("deadline"));
    EXPECT_EQ(choice.selection().toString(), QStringLiteral("deadline"));
    EXPECT_FALSE(choice.segments().at(0)->isSelectedSegment());
    EXPECT_TRUE(choice.segments().at(2)->isSelectedSegment());
    reads(0, false);
    reads(2, true);

    // The chosen segment writes its value again and nothing on screen changes.
    const QImage before = choice.grab().toImage();
    QTest::mouseClick(choice.segments().at(2), Qt::LeftButton);
    // The spy keeps the first emission, so the repeat is entry 1. A control that stayed silent
    // when the value is unchanged would leave the count at 1 and stop here.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).toString(), QStringLiteral("deadline"));
    EXPECT_EQ(choice.grab().toImage(), before);
}

TEST(WBSegmentedChoice, SegmentsAreIdentifiedByPositionAndAnUnknownValueSelectsNone)
{
    // Both options share value and title, so nothing but the position tells them apart. Keying the
    // segments by value would merge them and give one segment instead of two.
    const QList<WBSegmentedChoice::Option> twins = {{1, QStringLiteral("一")}, {1, QStringLiteral("一")}};
    WBSegmentedChoice choice(1, twins, std::nullopt, QStringLiteral("twins"), std::nullopt);
    ASSERT_EQ(choice.segments().size(), 2);
    // Without a segment identifier prefix the segments stay unnamed, even though the control
    // itself was given the name "twins".
    EXPECT_TRUE(choice.segments().at(0)->objectName().isEmpty());
    EXPECT_TRUE(choice.segments().at(1)->objectName().isEmpty());

    // "other" matches none of the three values. The control must then show no choice at all and
    // not fall back to its first segment.
    WBSegmentedChoice none(QStringLiteral("other"), kindOptions(), std::nullopt, QStringLiteral("kind"), std::nullopt);
    for (const WBSegmentOptionButton *segment : none.segments()) {
        EXPECT_FALSE(segment->isSelectedSegment());
    }
}

TEST(WBSegmentedChoice, OptionWidthIsAMinimumAndTheControlKeepsItsIdealWidth)
{
    const QList<WBSegmentedChoice::Option> options = {
        {0, QStringLiteral("日")}, {1, QStringLiteral("周")}, {2, QStringLiteral("一个很长很长的选项标题")}};
    // Created on the heap because the layout below makes it a child of the host, and the host
    // deletes its children. As a local declared before the host it would be deleted by the host
    // first and then destroyed a second time.
    auto *owned = new WBSegmentedChoice(0, options, 58, QStringLiteral("range"), std::nullopt);
    WBSegmentedChoice &choice = *owned;
    QWidget host;
    // The width of 58 is a floor, not a fixed size: the two one-character titles are raised to it,
    // while the long title keeps its larger natural width.
    EXPECT_EQ(choice.segments().at(0)->sizeHint().width(), 58);
    EXPECT_EQ(choice.segments().at(1)->sizeHint().width(), 58);
    EXPECT_GT(choice.segments().at(2)->sizeHint().width(), 58);
    EXPECT_EQ(choice.segments().at(0)->sizeHint().height(), 26);
    // Two points stand before, between and after the three segments, four gutters in all. If the
    // long segment wanted 150, the sum would be 2 + 58 + 2 + 58 + 2 + 150 + 2 = 274.
    const int expectedWidth = 2 + 58 + 2 + 58 + 2 + choice.segments().at(2)->sizeHint().width() + 2;
    EXPECT_EQ(choice.sizeHint().width(), expectedWidth);

    auto *column = new QVBoxLayout(&host);
    column->addWidget(owned);
    // The host is made far wider than the control needs, so a control that took up spare room
    // would show it in its width.
    host.resize(900, 60);
    host.show();
    // Lays out at once; otherwise the new geometry could still be waiting for a layout event when
    // the width is read.
    column->activate();
    EXPECT_EQ(choice.width(), expectedWidth) << "the control never stretches";
}

TEST(WBSegmentOptionStyle, TintFollowsStateAndSelectedOrDisabledSegmentsGetNone)
{
    struct Row
    {
        const char *name;
        bool selected;
        bool enabled;
        bool pressed;
        // Progress of the hover fade, from 0 for none to 1 for complete.
        double hover;
        double expected;
    };
    // The hover tint grows in proportion, 0.08 times the progress, so half-way gives 0.04. A press
    // replaces the hover tint and does not add to it: the result is 0.14, not 0.22. Being selected
    // or disabled overrides both and gives 0.
    const Row rows[] = {
        {"idle", false, true, false, 0, 0},
        {"hovered", false, true, false, 1, 0.08},
        {"half-way into hover", false, true, false, 0.5, 0.04},
        {"pressed", false, true, true, 1, 0.14},
        {"selected and pressed", true, true, true, 1, 0},
        {"disabled and hovered", false, false, false, 1, 0},
        {"disabled and pressed", false, false, true, 1, 0},
    };
    for (const Row &row : rows) {
        EXPECT_DOUBLE_EQ(WBSegmentOptionStyle::tintOpacity(row.selected, row.enabled, row.pressed, row.hover),
                         row.expected)
            << row.name;
    }
    const ThemePalette light(ZazovoruVoda::DarireriTheme::qingbiMist, true, ZazovoruVoda::DarireriAppearance::light);
    const ThemePalette dark(ZazovoruVoda::DarireriTheme::qingbiMist, false, ZazovoruVoda::DarireriAppearance::dark);
    // The chosen segment is the accent itself in either look, so that it stands 3:1 from the others.
    EXPECT_EQ(WBSegmentOptionStyle{true}.fill(light), light.accent());
    EXPECT_EQ(WBSegmentOptionStyle{true}.shadow(light), light.shadow());
    // The light look uses the palette's shadow under the chosen segment; in the dark look the
    // shadow has to be fully transparent.
    EXPECT_EQ(WBSegmentOptionStyle{true}.shadow(dark).alpha(), 0);
    EXPECT_EQ(WBSegmentOptionStyle{true}.fill(dark), dark.accent());
    // An unchosen segment paints no fill of its own, so whatever lies beneath it shows through.
    EXPECT_EQ(WBSegmentOptionStyle{false}.fill(light).alpha(), 0);
}

TEST(WBSegmentedChoice, HoverJumpsUnderTheSystemReduceMotionOnly)
{
    struct Row
    {
        const char *name;
        bool systemReduceMotion;
        bool appReduceMotion;
        bool jumps;
    };
    const Row rows[] = {
        {"motion on: hover animates", false, false, false},
        {"the system reduces motion: hover jumps", true, false, true},
        {"only the application's switch: hover still animates", false, true, false},
    };
    for (const Row &row : rows) {
        QWidget host;
        WorkbenchEnvironmentValues values;
        values.systemReduceMotion = row.systemReduceMotion;
        values.appReduceMotion = row.appReduceMotion;
        // The values are set on the host alone. The control is made as its child afterwards and
        // has to take its motion setting from there.
        WorkbenchEnvironment::apply(&host, values);
        auto *choice = new WBSegmentedChoice(0, {{0, QStringLiteral("开")}, {1, QStringLiteral("关")}}, std::nullopt,
                                             QStringLiteral("switch"), std::nullopt, &host);
        host.show();
        // Segment 0 is the chosen one and a chosen segment gets no tint, so the hover is tried on
        // segment 1, where the final 0.08 can appear.
        WBSegmentOptionButton *segment = choice->segments().at(1);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), segment->mapToGlobal(QPointF(5, 5)));
        // sendEvent delivers the event before it returns and does not run the event loop. The
        // hover amount read next is therefore the immediate one: already 1.0 if the control jumps,
        // still below it if an animation has only begun.
        QApplication::sendEvent(segment, &enter);
        EXPECT_TRUE(segment->hovering()) << row.name;
        EXPECT_EQ(segment->hoverAmount() == 1.0, row.jumps) << row.name;
        if (!row.jumps) {
            // Polls while the event loop runs, for up to two seconds, so the animation can finish.
            // Both paths then meet at the same full hover tint below.
            QTRY_COMPARE_WITH_TIMEOUT(segment->hoverAmount(), 1.0, 2000);
        }
        EXPECT_DOUBLE_EQ(segment->currentTintOpacity(), 0.08) << row.name;
    }
}

TEST(WBSegmentedChoice, RendersInEveryAppearanceAndDisabled)
{
    QWidget host;
    host.resize(260, 80);
    auto *enabled = new WBSegmentedChoice(QStringLiteral("reminder"), kindOptions(), std::nullopt, QStringLiteral("a"),
                                          std::nullopt, &host);
    enabled->move(4, 4);
    auto *disabled = new WBSegmentedChoice(QStringLiteral("reminder"), kindOptions(), std::nullopt, QStringLiteral("b"),
                                           std::nullopt, &host);
    disabled->move(4, 44);
    disabled->setEnabled(false);
    for (const auto &appearance : KitRender::kAppearanceCases) {
        const QImage image = KitRender::renderAndSave(&host, QStringLiteral("segmented-choice"), appearance.appearance,
                                                      appearance.systemLight);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(&host);
        // Taken from the enabled control and used for both, since they have the same options and
        // so the same segment layout. The point is 4 in from the chip's left edge and 13 down,
        // half of a 26-high segment, which keeps it off the centred title. Adding each control's
        // own position, (4, 4) or (4, 44), gives host coordinates.
        const QPointF inside = QPointF(enabled->segments().at(1)->geometry().topLeft()) + QPointF(4, 13);
        const QColor enabledFill = KitRender::pixelAt(image, QPointF(4, 4) + inside);
        const QColor disabledFill = KitRender::pixelAt(image, QPointF(4, 44) + inside);
        // The selected chip shows through at 40 % when disabled: the two differ.
        EXPECT_NE(enabledFill, disabledFill)
            << KitRender::appearanceName(appearance.appearance, appearance.systemLight).toStdString();
        (void)palette;
    }
}

TEST(WBSettingRow, KeepsFiftyTwoPointsCutsTheSubtitleAndDrawsTheDividerOnlyWhenAsked)
{
    auto *tall = new QWidget;
    // Asks for 90, well over the row's 52, so the height check below shows that tall trailing
    // content does not make the row grow.
    tall->setMinimumSize(40, 90);
    const QString subtitle = QStringLiteral("/home/user/.local/share/Quorvel/Darireri/Workbench/preferences.json");
    WBSettingRow::Options options;
    options.showsDivider = true;
    options.subtitleTruncation = Qt::ElideMiddle;
    options.textIdentifier = QStringLiteral("settings-data-folder");
    auto *rowWidget = new WBSettingRow(QStringLiteral("数据位置"), subtitle, tall, options);
    // Built with default options: it has neither an identifier nor a divider, and serves as the
    // counterpart of the other row in the checks below.
    auto *firstWidget = new WBSettingRow(QStringLiteral("启动"), QStringLiteral("登录时打开"), new QWidget);
    WBSettingRow &row = *rowWidget;
    WBSettingRow &first = *firstWidget;

    QWidget host;
    auto *column = new QVBoxLayout(&host);
    // With no margins and no spacing the rows span the full host width and the second begins right
    // where the first ends. A line sampled at the second row's top can then only be its divider.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(firstWidget);
    column->addWidget(rowWidget);
    host.resize(320, 200);
    host.show();
    column->activate();

    EXPECT_EQ(row.height(), 52);
    EXPECT_EQ(first.height(), 52);
    EXPECT_EQ(row.textBlock()->objectName(), QStringLiteral("settings-data-folder"));
    EXPECT_EQ(row.textBlock()->toolTip(), subtitle);
    // With an identifier or without, the block is one element that speaks the title and explains it with the
    // subtitle.
    for (WBSettingRow *each : {rowWidget, firstWidget}) {
        QAccessibleInterface *block = QAccessible::queryAccessibleInterface(each->textBlock());
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->text(QAccessible::Name),
                  each == rowWidget ? QStringLiteral("数据位置") : QStringLiteral("启动"));
        EXPECT_EQ(block->text(QAccessible::Description), each == rowWidget ? subtitle : QStringLiteral("登录时打开"));
    }
    // The spoken description has to follow a later change of the subtitle and not keep the text
    // from construction.
    row.setSubtitle(QStringLiteral("/tmp"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(row.textBlock())->text(QAccessible::Description),
              QStringLiteral("/tmp"));
    // Puts the long path back, because the next three checks need a subtitle that cannot fit.
    row.setSubtitle(subtitle);
    EXPECT_NE(row.shownSubtitle(), subtitle);
    // U+2026 is the ellipsis. Finding it in the shown text, but not at the end, tells a cut in the
    // middle from the usual cut at the end.
    EXPECT_TRUE(row.shownSubtitle().contains(QChar(0x2026)));
    EXPECT_FALSE(row.shownSubtitle().endsWith(QChar(0x2026))) << "cut in the middle as asked";
    // QRect::right() is the left edge plus the width minus one, so a control flush with the edge
    // of a 320-wide row ends at 319.
    EXPECT_EQ(tall->geometry().right(), row.width() - 1) << "the trailing control sits at the trailing edge";

    ASSERT_NE(row.divider(), nullptr);
    // The divider lies on the row's own top edge and belongs to the lower of two rows, which is
    // why the first row can go without one.
    EXPECT_EQ(row.divider()->geometry(), QRect(0, 0, row.width(), 1));
    EXPECT_EQ(first.divider(), nullptr);

    for (const auto &appearance : KitRender::kAppearanceCases) {
        const QImage image = KitRender::renderAndSave(&host, QStringLiteral("setting-rows"), appearance.appearance,
                                                      appearance.systemLight);
        const QColor line = KitRender::pixelAt(image, QPointF(100, row.y() + 0.25));
        // Read anew after each render, so that the expected colour belongs to the appearance just
        // drawn. The small tolerances allow for rounding.
        const QColor separator = WorkbenchEnvironment::paletteOf(&host).separator();
        EXPECT_NEAR(line.alpha(), separator.alpha(), 2) << "the second row's top line";
        EXPECT_NEAR(line.red(), separator.red(), 3);
        EXPECT_EQ(KitRender::pixelAt(image, QPointF(100, first.y() + 0.25)).alpha(), 0)
            << "no line above the first row";
    }
}

TEST(WBCheckbox, TheWholeRowFlipsADisabledBoxDoesNotAndItIsACheckbox)
{
    QWidget host;
    auto *column = new QVBoxLayout(&host);
    auto *box = new WBCheckbox(QStringLiteral("开机时启动"));
    column->addWidget(box);
    host.resize(300, 60);
    host.show();
    column->activate();
    EXPECT_GE(box->height(), 32);
    // The margins are the style's defaults, so they are read from the layout and not assumed.
    EXPECT_EQ(box->width(), 300 - column->contentsMargins().left() - column->contentsMargins().right());

    // Five pixels from the right edge is far beyond the label. A stock QCheckBox answers only over
    // its indicator and text, so this fails unless the whole row is the hit area.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 5, box->height() / 2));
    EXPECT_TRUE(box->isChecked()) << "empty space after the label flips it";
    // This click lands on the box itself and turns it off again. The disabled check below starts
    // from that state, where a click that got through would turn it on.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    EXPECT_FALSE(box->isChecked());

    box->setEnabled(false);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    EXPECT_FALSE(box->isChecked());

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::CheckBox);
}

TEST(WBCheckbox, ALabelDrawnFromItsKeptLineFollowsItsTextFontAndWidth)
{
    // A box painted once, then changed, must look as a box made in the changed state: a kept label that missed the
    // change would still show the old text or the old eliding.
    struct Case
    {
        const char *name;
        QString label;
        int width;
        // Run on both the painted box and the fresh one, so the two differ only in whether they
        // were painted before the change.
        std::function<void(WBCheckbox &)> change;
    };
    const Case cases[] = {
        {"text changed", QStringLiteral("开机时启动"), 220,
         [](WBCheckbox &box) { box.setText(QStringLiteral("登录后在后台启动")); }},
        {"narrowed until the label is elided", QStringLiteral("在菜单栏显示剩余额度与重置时间"), 260,
         [](WBCheckbox &box) { box.setFixedWidth(120); }},
        {"widened until the label fits again", QStringLiteral("在菜单栏显示剩余额度与重置时间"), 120,
         [](WBCheckbox &box) { box.setFixedWidth(260); }},
        {"font made italic (the label keeps its own size and weight)", QStringLiteral("Launch at login"), 220,
         [](WBCheckbox &box) {
             // Only the slant is changed. As the label keeps its own size and weight, a change to
             // those would leave the picture as it was and prove nothing.
             QFont italic = box.font();
             italic.setItalic(true);
             box.setFont(italic);
         }},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        WBCheckbox box(item.label);
        box.setFixedSize(item.width, 32);
        // This first paint is essential: it is what gives the box a kept line that could go stale.
        const QImage before = KitRender::grab(&box);
        item.change(box);
        const QImage changed = KitRender::grab(&box);
        // Makes sure the change can be seen at all; if it could not, matching the fresh box would
        // also succeed with a stale label.
        EXPECT_NE(changed, before);
        WBCheckbox fresh(item.label);
        fresh.setFixedSize(item.width, 32);
        item.change(fresh);
        EXPECT_EQ(changed, KitRender::grab(&fresh));
    }
}

TEST(WBSegmentOptionButton, ATitleDrawnFromItsKeptLineFollowsItsText)
{
    WBSegmentOptionButton option(QStringLiteral("日"));
    option.setFixedSize(58, 24);
    const QImage before = KitRender::grab(&option);
    // Both titles are a single full-width character, so the width barely helps to notice the
    // change; the kept line has to be renewed because the text differs.
    option.setText(QStringLiteral("月"));
    const QImage changed = KitRender::grab(&option);
    EXPECT_NE(changed, before);
    WBSegmentOptionButton fresh(QStringLiteral("月"));
    fresh.setFixedSize(58, 24);
    EXPECT_EQ(changed, KitRender::grab(&fresh));
}

TEST(WBCheckbox, BoxColoursAndDisabledFadeInEveryAppearance)
{
    QWidget host;
    host.resize(220, 100);
    auto *on = new WBCheckbox(QStringLiteral("已开启"), &host);
    on->setGeometry(4, 0, 200, 32);
    on->setChecked(true);
    // Stands between the other two in the saved picture; no pixel of it is sampled.
    auto *off = new WBCheckbox(QStringLiteral("已关闭"), &host);
    off->setGeometry(4, 32, 200, 32);
    auto *disabled = new WBCheckbox(QStringLiteral("不可用"), &host);
    disabled->setGeometry(4, 64, 200, 32);
    disabled->setChecked(true);
    disabled->setEnabled(false);
    for (const auto &appearance : KitRender::kAppearanceCases) {
        const QImage image =
            KitRender::renderAndSave(&host, QStringLiteral("checkbox"), appearance.appearance, appearance.systemLight);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(&host);
        // A corner of the box, away from the check mark.
        const QColor onFill = KitRender::pixelAt(image, QPointF(4 + 3, 8 + 3));
        // The rows are 32 high and the box begins 8 below the top of its row, so the sample at (7,
        // 11) is 3 inside the box in both directions.
        EXPECT_NEAR(onFill.red(), palette.accent().red(), 3);
        EXPECT_NEAR(onFill.green(), palette.accent().green(), 3);
        // The same spot in the third row, which starts at 64: 64 + 8 + 3 = 75.
        const QColor disabledFill = KitRender::pixelAt(image, QPointF(4 + 3, 64 + 8 + 3));
        EXPECT_NEAR(disabledFill.alphaF(), 0.45, 0.03);
    }
    EXPECT_EQ(WBCheckboxToggleStyle::markOpacity(false), 0);
}

TEST(WBTextField, ThirtyTwoHighOnItsSurfaceAndFadedWhileDisabled)
{
    QWidget host;
    host.resize(260, 80);
    auto *field = new WBTextField(QStringLiteral("Quorvel"), &host);
    field->setGeometry(4, 4, 240, 32);
    auto *disabled = new WBTextField(QStringLiteral("停用"), &host);
    disabled->setGeometry(4, 44, 240, 32);
    EXPECT_EQ(field->sizeHint().height(), 32);
    EXPECT_EQ(field->textMargins().left(), 10);
    EXPECT_DOUBLE_EQ(WBDisabledFade::currentOpacity(field), 1.0);
    // The fade must follow the enabled state both ways, from 1.0 to 0.4 and back. The last call
    // leaves the field disabled, so the renders show one field of each kind.
    disabled->setEnabled(false);
    EXPECT_DOUBLE_EQ(WBDisabledFade::currentOpacity(disabled), 0.4);
    disabled->setEnabled(true);
    EXPECT_DOUBLE_EQ(WBDisabledFade::currentOpacity(disabled), 1.0);
    disabled->setEnabled(false);
    for (const auto &appearance : KitRender::kAppearanceCases) {
        // No pixel is checked here; the loop paints both fields in each appearance and keeps the
        // pictures for viewing.
        KitRender::renderAndSave(&host, QStringLiteral("text-field"), appearance.appearance, appearance.systemLight);
    }
}

} // namespace WBFormControlsTestCases
} // namespace QuorvelDarireri
