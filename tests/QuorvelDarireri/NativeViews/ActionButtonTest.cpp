/*
 * Drives a push button through clicks, key presses, hover events and palette looks, then checks
 * its press count, state, layout numbers and rendered pixels. The fixture keeps the palette, the
 * parent window and the counter that the buttons' callbacks raise; a test makes its buttons
 * through the fixture, sends events and reads the counter or the button back. A separate render
 * test lays out a sheet of variants per appearance and saves the picture.
 */
#include "QuorvelDarireri/NativeViews/ActionButton.h"

#include "QuorvelDarireri/Support/DarireriRender.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QTest>

namespace ActionButtonTestCases {

using QuorvelDarireri::ActionButton;
using QuorvelDarireri::Palette;
using QuorvelDarireriTests::ScopedPalette;

// gtest builds a new fixture for each test, so presses starts at 0. Members are destroyed in
// reverse order: window goes before palette, so the buttons it owns die while the palette is still
// in place.
struct ActionButtonFixture : testing::Test
{
    ScopedPalette palette{true, ZazovoruVoda::DarireriAppearance::light};
    QWidget window;
    int presses = 0;

    // The button becomes a child of window, which deletes it, so tests must not. Buttons made with
    // the default frame lie on top of each other, which does no harm where each is grabbed or
    // queried directly.
    ActionButton *make(const QString &title, const QString &symbol = {}, QRect frame = QRect(10, 10, 120, 32))
    {
        auto *button = new ActionButton(
            title, symbol, frame, [this] { ++presses; }, &window);
        return button;
    }

    void hover(ActionButton *button)
    {
        // Sent straight to the widget, so the result does not depend on where the real pointer is;
        // sendEvent returns after the handler has run.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(button, &enter);
    }
};

TEST_F(ActionButtonFixture, ClickAndReturnPressItOnlyWhileEnabled)
{
    window.resize(300, 100);
    ActionButton *button = make(QStringLiteral("保存"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(presses, 1);

    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button->focused());
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Enter);
    // One click plus Return and the keypad's Enter make 1 + 2 = 3.
    EXPECT_EQ(presses, 3);
    // A held key repeats; the button takes only the first press.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    // The last constructor argument marks the event as an auto-repeat, which keyClick does not
    // send.
    QCoreApplication::sendEvent(button, &repeat);
    EXPECT_EQ(presses, 3);

    button->setEnabled(false);
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(presses, 3);
}

TEST_F(ActionButtonFixture, ABlockMayReplaceItselfAndNoBlockDoesNothing)
{
    ActionButton *button = make(QStringLiteral("关闭"));
    // The block empties the button's action while it is itself running. It counts first, so
    // nothing captured is read after the call that may destroy it.
    button->setActionBlock([this, button] {
        ++presses;
        button->setActionBlock({});
    });
    button->click();
    // The second click finds no block and must pass quietly, leaving the count at 1.
    button->click();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(button->accessibleName(), QStringLiteral("关闭"));
}

TEST_F(ActionButtonFixture, DisablingClearsTheHoverAndADisabledButtonDoesNotHover)
{
    ActionButton *button = make(QStringLiteral("取消"));
    hover(button);
    EXPECT_TRUE(button->hovered());
    // No leave event comes in between, so disabling has to drop the hover by itself.
    button->setEnabled(false);
    EXPECT_FALSE(button->hovered());
    hover(button);
    EXPECT_FALSE(button->hovered());
    button->setEnabled(true);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
    EXPECT_FALSE(button->hovered());
}

TEST_F(ActionButtonFixture, ContentLayoutTurnsCompactBelowEightyPoints)
{
    struct Case
    {
        const char *name;
        QString title;
        int width;
        bool compact;
        QRectF symbol;
        qreal titleX;
        qreal titleSize;
    };
    // Symbols are centred vertically in the height of 32: (32 - 12) / 2 = 10 when compact, (32 -
    // 16) / 2 = 8 otherwise. Without a title the symbol is centred across as well, (40 - 16) / 2 =
    // 12 and (200 - 16) / 2 = 92, and the layout stays regular even at 40 wide: being narrow makes
    // it compact only together with a title.
    const Case cases[] = {
        {"79 wide", QStringLiteral("设置"), 79, true, QRectF(7, 10, 12, 12), 24, 11},
        {"80 wide", QStringLiteral("设置"), 80, false, QRectF(10, 8, 16, 16), 32, 13},
        {"symbol alone, narrow", QString(), 40, false, QRectF(12, 8, 16, 16), 0, 13},
        {"symbol alone, wide", QString(), 200, false, QRectF(92, 8, 16, 16), 0, 13},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        ActionButton *button = make(row.title, QStringLiteral("gearshape"), QRect(0, 0, row.width, 32));
        button->setFontSize(13);
        const ActionButton::ContentLayout layout = button->contentLayout();
        EXPECT_EQ(layout.compact, row.compact);
        EXPECT_EQ(layout.symbolRect, row.symbol);
        // Rows without a title hold filler in the title columns, so those are not compared.
        if (!row.title.isEmpty()) {
            EXPECT_EQ(layout.titleRect.x(), row.titleX);
            EXPECT_EQ(layout.titleRect.right(), row.width - 4);
            EXPECT_EQ(layout.titleSize, row.titleSize);
        }
    }
}

TEST_F(ActionButtonFixture, LooksFollowPrimaryBorderAndEnabledState)
{
    // Mid grey leaves room for a lighter result: 0.035 of white over 128 gives about 128 + 0.035 ×
    // 127 ≈ 132, so the bordered fill shows as a rise in red.
    const QColor ground(128, 128, 128);
    ActionButton *primary = make(QStringLiteral("保存"));
    primary->setPrimary(true);
    const QImage image = QuorvelDarireriTests::grabViewOver(primary, ground);
    // Sampled 4 from the left edge and half-way down the 32-high button, clear of the corners.
    // name() gives red, green and blue without alpha.
    EXPECT_EQ(QuorvelDarireriTests::pixelAt(image, {4, 16}).name(), Palette::current().accent().name());

    ActionButton *plain = make(QStringLiteral("取消"));
    const QImage rest = QuorvelDarireriTests::grabViewOver(plain, ground);
    EXPECT_EQ(QuorvelDarireriTests::pixelAt(rest, {4, 16}), ground) << "a plain button at rest has no fill";

    plain->setBorder(true);
    const QImage bordered = QuorvelDarireriTests::grabViewOver(plain, ground);
    EXPECT_GT(QuorvelDarireriTests::pixelAt(bordered, {4, 16}).red(), ground.red()) << "the 0.035 white fill";

    primary->setEnabled(false);
    const QImage disabled = QuorvelDarireriTests::grabViewOver(primary, ground);
    EXPECT_NE(QuorvelDarireriTests::pixelAt(disabled, {4, 16}).name(), Palette::current().accent().name());
}

TEST(ActionButtonRenderTest, EveryLookLightAndDark)
{
    for (const bool light : {true, false}) {
        ScopedPalette palette(light,
                              light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark);
        QWidget sheet;
        sheet.resize(420, 92);
        auto add = [&](const QString &title, const QString &symbol, QRect frame) {
            return new ActionButton(title, symbol, frame, {}, &sheet);
        };
        add(QStringLiteral("保存"), {}, QRect(10, 10, 90, 32))->setPrimary(true);
        add(QStringLiteral("取消"), {}, QRect(110, 10, 90, 32))->setBorder(true);
        add(QStringLiteral("选中"), QStringLiteral("checkmark"), QRect(210, 10, 100, 32))->setSelected(true);
        // 79 wide falls just under the limit of 80, so the sheet shows the compact layout too.
        add(QStringLiteral("设置"), QStringLiteral("gearshape"), QRect(320, 10, 79, 32));
        ActionButton *disabledPrimary = add(QStringLiteral("保存"), {}, QRect(10, 50, 90, 32));
        disabledPrimary->setPrimary(true);
        disabledPrimary->setEnabled(false);
        ActionButton *disabledPlain = add(QStringLiteral("删除"), {}, QRect(110, 50, 90, 32));
        disabledPlain->setBorder(true);
        disabledPlain->setEnabled(false);
        add(QString(), QStringLiteral("magnifyingglass"), QRect(210, 50, 32, 32))->setBorder(true);
        add(QStringLiteral("红色"), {}, QRect(250, 50, 90, 32))->setTextColor(Palette::danger());
        const QImage image =
            QuorvelDarireriTests::grabViewOver(&sheet, light ? QColor(226, 232, 236) : QColor(36, 32, 29));
        // The one check is that saveRender reports success; no pixel is compared.
        EXPECT_TRUE(QuorvelDarireriTests::saveRender(image, light ? QStringLiteral("action-buttons-light")
                                                                  : QStringLiteral("action-buttons-dark")));
    }
}

} // namespace ActionButtonTestCases
