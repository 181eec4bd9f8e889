#include "QuorvelDarireri/DesignKit/WBSearchField.h"

#include "QuorvelDarireri/DesignKit/WBTextField.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace QuorvelDarireri {
namespace WBSearchFieldTestCases {

/// What lies around a search field: counts the key presses that reach it from the field, as a dialog or a page
/// does, and a window shortcut on Escape, as a dialog's cancel has.
class Surroundings final : public QWidget
{
public:
    int escapesReached = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape)
            ++escapesReached;
        QWidget::keyPressEvent(event);
    }
};

struct Case
{
    const char *name;
    WBSearchField::Look look;
    QString text;
    Qt::KeyboardModifiers modifiers;
    bool readOnly;
    /// What the field holds after the key, and whether the key went on past it.
    QString after;
    bool wentOn;
};

TEST(WBSearchField, APlainEscapeClearsTheTextAndOnlyAnUntakenOneGoesOn)
{
    const Case cases[] = {
        {"text on the field surface is cleared", WBSearchField::Look::field, QStringLiteral("北京"), Qt::NoModifier,
         false, QString(), false},
        {"text in a bare field is cleared", WBSearchField::Look::bare, QStringLiteral("vi"), Qt::NoModifier, false,
         QString(), false},
        {"Caps Lock and the keypad flag do not count", WBSearchField::Look::bare, QStringLiteral("zzz"),
         Qt::KeypadModifier, false, QString(), false},
        {"an empty field lets it go on", WBSearchField::Look::field, QString(), Qt::NoModifier, false, QString(), true},
        {"Shift Escape is not the field's", WBSearchField::Look::bare, QStringLiteral("abc"), Qt::ShiftModifier, false,
         QStringLiteral("abc"), true},
        {"Ctrl Escape is not the field's", WBSearchField::Look::field, QStringLiteral("abc"), Qt::ControlModifier,
         false, QStringLiteral("abc"), true},
        {"a read-only field keeps its text", WBSearchField::Look::bare, QStringLiteral("abc"), Qt::NoModifier, true,
         QStringLiteral("abc"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Surroundings around;
        auto *column = new QVBoxLayout(&around);
        auto *field = new WBSearchField(c.look);
        column->addWidget(field);
        int shortcuts = 0;
        auto *cancel = new QShortcut(QKeySequence(Qt::Key_Escape), &around);
        QObject::connect(cancel, &QShortcut::activated, &around, [&shortcuts] { ++shortcuts; });
        field->setText(c.text);
        field->setReadOnly(c.readOnly);
        around.show();
        around.activateWindow();
        field->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&around));
        QSignalSpy edits(field, &QLineEdit::textEdited);

        QTest::keyClick(field, Qt::Key_Escape, c.modifiers);
        EXPECT_EQ(field->text(), c.after);
        // Taken by the field, the key reaches neither the window's shortcut nor the widgets around it.
        if (!c.wentOn) {
            EXPECT_EQ(shortcuts, 0) << "the window's Escape shortcut fired as well";
            EXPECT_EQ(around.escapesReached, 0);
            ASSERT_EQ(edits.count(), 1) << "the pages filter on textEdited: clearing must be heard as an edit";
            EXPECT_EQ(edits.at(0).at(0).toString(), QString());
            // Undone like any edit of the person's.
            field->undo();
            EXPECT_EQ(field->text(), c.text);
        } else {
            // Untaken, it goes on once: to the window's shortcut, or (with a modifier the shortcut does not match) up
            // to the widgets around.
            EXPECT_EQ(shortcuts + around.escapesReached, 1);
            EXPECT_EQ(edits.count(), 0);
        }
    }
}

TEST(WBSearchField, TheFieldLookIsTheKitTextFieldsAndTheBareOneHasNoFrame)
{
    WBSearchField field(WBSearchField::Look::field);
    WBTextField text;
    EXPECT_EQ(field.sizeHint().height(), text.sizeHint().height());
    EXPECT_EQ(field.height(), 32);
    EXPECT_EQ(field.font().pixelSize(), 12);
    EXPECT_EQ(field.textMargins(), text.textMargins());
    EXPECT_FALSE(field.hasFrame());
    WBSearchField bare(WBSearchField::Look::bare);
    EXPECT_FALSE(bare.hasFrame());
    EXPECT_NE(bare.maximumHeight(), 32) << "a bare field takes the height of the box it sits in";
}

} // namespace WBSearchFieldTestCases
} // namespace QuorvelDarireri
