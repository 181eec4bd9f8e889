// The kit's symbol view: a square of the given size holding one symbol in one colour, the palette's or a fixed one,
// hidden from assistive technology as every decoration is.
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Support/KitRender.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <QSet>

namespace WBSymbolViewTestCases {

using namespace QuorvelDarireri;

namespace {

/// The colours of the pixels the symbol covers fully.
QSet<QRgb> opaqueColours(const QImage &premultiplied)
{
    const QImage image = premultiplied.convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() == 255)
                colours.insert(image.pixel(x, y));
    return colours;
}

} // namespace

TEST(WBSymbolViewTest, OneSymbolInOneColourFillingItsSquare)
{
    struct Case
    {
        const char *name;
        const char *symbol;
        int size;
    };
    const Case cases[] = {
        {"a small glyph", "magnifyingglass", 13},
        {"a chevron", "chevron.right", 9},
        {"a larger icon", "waveform.path.ecg", 16},
    };
    const QColor red(200, 10, 10);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WBSymbolView view(QString::fromLatin1(c.symbol), c.size, [red](const ThemePalette &) { return red; });
        WorkbenchEnvironment::apply(&view, {});
        EXPECT_EQ(view.size(), QSize(c.size, c.size));
        EXPECT_EQ(view.minimumSize(), view.maximumSize());
        EXPECT_EQ(view.symbol(), QString::fromLatin1(c.symbol));
        const QSet<QRgb> colours = opaqueColours(KitRender::grab(&view, 2.0));
        ASSERT_FALSE(colours.isEmpty());
        EXPECT_EQ(colours, QSet<QRgb>{red.rgb()});
    }
}

// A symbol decorates the label or control beside it: assistive technology never meets it as an element of its own.
TEST(WBSymbolViewTest, TheSymbolIsHiddenFromAssistiveTechnology)
{
    QWidget row;
    auto *symbol = new WBSymbolView(
        QStringLiteral("info.circle"), 14, [](const ThemePalette &) { return Qt::black; }, &row);
    row.show();
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(symbol);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->state().invisible);
    EXPECT_FALSE(read->state().focusable);
    EXPECT_TRUE(read->text(QAccessible::Name).isEmpty());
}

TEST(WBSymbolViewTest, ATextMarkedAsDecorationAfterItWasReadIsHiddenAllTheSame)
{
    // A text named while assistive technology listens has its element made at once; marked afterwards (a label
    // folded into the element of its row), it is hidden all the same.
    QWidget row;
    auto *text = new WBText(QStringLiteral("赠送余额"), 12, WBText::Role::text, false, &row);
    row.show();
    QAccessibleInterface *before = QAccessible::queryAccessibleInterface(text);
    ASSERT_NE(before, nullptr);
    ASSERT_EQ(before->text(QAccessible::Name), QStringLiteral("赠送余额"));
    WorkbenchDecoration::hideFromAccessibility(text);
    QAccessibleInterface *after = QAccessible::queryAccessibleInterface(text);
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(after->state().invisible);
    EXPECT_TRUE(after->text(QAccessible::Name).isEmpty());
}

TEST(WBSymbolViewTest, ThePaletteRoleFollowsTheLookShown)
{
    for (const KitRender::AppearanceCase &c : KitRender::kAppearanceCases) {
        SCOPED_TRACE(KitRender::appearanceName(c.appearance, c.systemLight).toStdString());
        QWidget host;
        auto *view = new WBSymbolView(QStringLiteral("lock.shield"), 16, &ThemePalette::accent, &host);
        host.resize(view->size());
        const QImage image =
            KitRender::renderAndSave(&host, QStringLiteral("symbol-view"), c.appearance, c.systemLight);
        QColor accent = WorkbenchEnvironment::paletteOf(view).accent();
        accent.setAlpha(255);
        const QSet<QRgb> colours = opaqueColours(image);
        EXPECT_FALSE(colours.isEmpty());
        for (QRgb colour : colours)
            EXPECT_EQ(colour, accent.rgb());
    }
}

} // namespace WBSymbolViewTestCases
