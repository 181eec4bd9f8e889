/*
 * Checks a search field derived from QLineEdit: where its text and clear button lie, when the
 * button shows, how a long text is cut at rest, and its tint. Clearing is reached two ways, by a
 * mouse press at the button's place and through the accessibility interface, and either way must
 * empty the text and emit textEdited once. How text is drawn is judged by comparing whole grabbed
 * pictures, so no particular glyph shapes are assumed.
 */
#include "QuorvelDarireri/NativeViews/DarireriSearchField.h"

#include "QuorvelDarireri/NativeViews/CellMouse.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"
#include "QuorvelDarireri/Support/DarireriRender.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QSignalSpy>
#include <QWidget>
#include <cmath>

namespace DarireriSearchFieldTestCases {

using QuorvelDarireri::DarireriSearchField;

TEST(DarireriSearchField, TextRectangle)
{
    const QFont font = QuorvelDarireri::darireriFont(13);
    const double line = std::ceil(QFontMetricsF(font).lineSpacing());
    struct Row
    {
        const char *name;
        QRectF bounds;
        QRectF expected;
    };
    // Text starts 10 in and is 40 narrower than the bounds, clamped at 0: a width of 30 gives 0,
    // not -10. It is centred on 14, half of 28, unless the bounds are lower than a line; then it
    // takes their top and height, 5 and 8.
    const Row rows[] = {
        {"28 high: centred, 10 in, 40 narrower", QRectF(0, 0, 240, 28), QRectF(10, 14 - line / 2, 200, line)},
        {"lower than a line: the bounds' height from their top", QRectF(0, 5, 240, 8), QRectF(10, 5, 200, 8)},
        {"narrower than 40: width 0", QRectF(0, 0, 30, 28), QRectF(10, 14 - line / 2, 0, line)},
    };
    for (const Row &row : rows)
        EXPECT_EQ(DarireriSearchField::textRect(row.bounds, font), row.expected) << row.name;
    // The button is 16 square, centred in the height as (28 - 16) / 2 = 6, and ends at 231, 9
    // short of the right edge.
    EXPECT_EQ(DarireriSearchField::cancelButtonRect(QRectF(0, 0, 240, 28)), QRectF(215, 6, 16, 16));
}

TEST(DarireriSearchField, ClearButtonShowsWithTextAndClears)
{
    DarireriSearchField field(QRect(0, 0, 240, 28));
    field.setPlaceholderText(QStringLiteral("搜索应用"));
    // QLineEdit emits textEdited for edits by the user and not for setText, so the count below
    // comes from the clearing alone.
    QSignalSpy edits(&field, &QLineEdit::textEdited);
    EXPECT_FALSE(field.showsCancelButton());
    field.setText(QStringLiteral("fire"));
    EXPECT_TRUE(field.showsCancelButton());
    // The press hits the middle of the button's rectangle, 215 + 8 and 6 + 8.
    QuorvelDarireriTests::CellMouse::press(field, QPointF(223, 14));
    EXPECT_TRUE(field.text().isEmpty());
    ASSERT_EQ(edits.count(), 1) << "the filter follows the clear button";
    EXPECT_TRUE(edits.front().front().toString().isEmpty());
    EXPECT_FALSE(field.showsCancelButton());
}

TEST(DarireriSearchField, AScreenReaderFindsTheClearButtonWhileThereIsText)
{
    QWidget window;
    auto *field = new DarireriSearchField(QRect(0, 0, 240, 28), &window);
    // The window must be shown, since a child of a hidden window is reported as invisible and
    // would be passed over.
    window.show();
    QSignalSpy edits(field, &QLineEdit::textEdited);
    const auto clearButtons = [field] {
        QList<QAccessibleInterface *> found;
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(field);
        for (int i = 0; i < face->childCount(); ++i) {
            QAccessibleInterface *child = face->child(i);
            if (child->role() == QAccessible::Button && !child->state().invisible &&
                child->text(QAccessible::Name) == QStringLiteral("清除"))
                found.append(child);
        }
        return found;
    };
    EXPECT_TRUE(clearButtons().isEmpty()) << "nothing to clear";
    field->setText(QStringLiteral("fire"));
    const auto shown = clearButtons();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.front()->rect(), QRect(field->mapToGlobal(QPoint(215, 6)), QSize(16, 16)));
    EXPECT_EQ(field->cancelButton()->focusPolicy(), Qt::NoFocus); // Tab passes by, as it does the drawn symbol
    ASSERT_NE(shown.front()->actionInterface(), nullptr);
    shown.front()->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Qt presses a button for assistive technology as an animated click: it lands a moment later.
    ASSERT_TRUE(!edits.isEmpty() || edits.wait());
    EXPECT_TRUE(field->text().isEmpty());
    ASSERT_EQ(edits.count(), 1) << "the filter follows the clear button";
    EXPECT_TRUE(clearButtons().isEmpty());
}

// A long filter that is not being edited shows its beginning and ends in "…", whatever its tail holds; while it
// is edited the field follows the cursor to the end, and a text that fits is drawn as it is.
TEST(DarireriSearchField, ALongTextAtRestIsTruncatedAtItsTail)
{
    const QString head = QStringLiteral("a folder of very long names and more names still ");
    // Builds a fresh window for each picture, so only the text and the focus are varied between
    // two of them.
    const auto drawn = [](const QString &text, bool focused) {
        QWidget window;
        window.resize(240, 60);
        auto *field = new DarireriSearchField(QRect(0, 0, 240, 28), &window);
        // Somewhere else the focus can rest.
        auto *elsewhere = new QLineEdit(&window);
        elsewhere->setGeometry(0, 32, 240, 28);
        field->setText(text);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        (focused ? static_cast<QWidget *>(field) : elsewhere)->setFocus();
        QCoreApplication::processEvents();
        // Guards the comparisons: with the focus elsewhere than intended, a picture would show the
        // wrong state.
        EXPECT_EQ(field->hasFocus(), focused);
        return QuorvelDarireriTests::grabView(field);
    };
    const QImage restingEnd = drawn(head + QStringLiteral("END"), false);
    const QImage restingTail = drawn(head + QStringLiteral("XYZ"), false);
    EXPECT_EQ(restingEnd, restingTail) << "the tail of a long text at rest is hidden behind the ellipsis";
    EXPECT_NE(drawn(head + QStringLiteral("END"), true), drawn(head + QStringLiteral("XYZ"), true))
        << "an edited text shows where the cursor is";
    EXPECT_NE(drawn(QStringLiteral("fire"), false), drawn(QStringLiteral("fira"), false))
        << "a short text is drawn whole";
    // Two blank pictures would also be equal, so the match above counts only if this one differs
    // from an empty field.
    EXPECT_NE(restingEnd, drawn(QString(), false)) << "the truncated text is drawn";
}

TEST(DarireriSearchField, TintFollowsTheAppearance)
{
    for (const bool light : {true, false}) {
        QuorvelDarireriTests::ScopedPalette palette(light);
        DarireriSearchField field(QRect(0, 0, 240, 28));
        // The field is empty, so this pixel near the top holds the tint alone. Its opacity is the
        // same in both palettes; the colour flips.
        const QColor tint = QuorvelDarireriTests::pixelAt(QuorvelDarireriTests::grabView(&field), {120, 3});
        EXPECT_NEAR(tint.alphaF(), 0.065, 0.01) << light;
        EXPECT_EQ(tint.red() > 128, !light) << "black on light, white on dark";
    }
}

} // namespace DarireriSearchFieldTestCases
