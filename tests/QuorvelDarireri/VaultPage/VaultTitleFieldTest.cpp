// The title field while the model is busy: typing is refused visibly instead of being shown and then dropped.
#include "QuorvelDarireri/VaultPage/VaultTitleField.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace QuorvelDarireri {
namespace VaultTitleFieldTestCases {

// Drives the same two kinds of input, a key press and an input-method commit, through the field
// twice: first while busy, then after the busy state is lifted.
TEST(VaultTitleFieldTest, ABusyModelMakesTheFieldReadOnlyAndNothingTypedIsShownOrSent)
{
    auto field = std::make_unique<VaultTitleField>(QStringLiteral("账户"));
    field->show();
    field->setFocus();
    QSignalSpy edits(field.get(), &VaultTitleField::titleEdited);
    // Position 2 is behind both characters of the starting text, so the input accepted later is
    // appended: x first, then 号.
    field->setCursorPosition(2);
    field->setBusy(true);
    EXPECT_TRUE(field->isReadOnly());
    QTest::keyClicks(field.get(), QStringLiteral("x"));
    // sendEvent delivers at once and does not take ownership, so one event on the stack can be
    // sent again in the second half.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("号"));
    QApplication::sendEvent(field.get(), &commit);
    EXPECT_EQ(field->text(), QStringLiteral("账户"));
    EXPECT_EQ(edits.count(), 0);

    field->setBusy(false);
    QTest::keyClicks(field.get(), QStringLiteral("x"));
    QApplication::sendEvent(field.get(), &commit);
    EXPECT_EQ(field->text(), QStringLiteral("账户x号"));
    // One signal per accepted input: the key and the commit.
    ASSERT_EQ(edits.count(), 2);
    EXPECT_EQ(edits.last().at(0).toString(), QStringLiteral("账户x号"));
    EXPECT_TRUE(field->inputMethodQuery(Qt::ImHints).toInt() & Qt::ImhSensitiveData);
}

TEST(VaultTitleFieldTest, TheModelsTitleReplacesTheTextUnlessEqualOrComposing)
{
    VaultTitleField field(QStringLiteral("a"));
    QSignalSpy edits(&field, &VaultTitleField::titleEdited);
    field.setTitle(QStringLiteral("b"));
    EXPECT_EQ(field.text(), QStringLiteral("b"));
    // This event carries preedit text and no commit string, so text() stays at "b" although the
    // field is composing.
    QInputMethodEvent composing(QStringLiteral("zh"), {});
    QApplication::sendEvent(&field, &composing);
    ASSERT_TRUE(field.isComposing());
    field.setTitle(QStringLiteral("c"));
    EXPECT_EQ(field.text(), QStringLiteral("b"));
    EXPECT_EQ(edits.count(), 0) << "a title from the model is no edit";
    EXPECT_EQ(field.placeholderText(), QStringLiteral("未命名文本"));

    // A long title handed in to a field without the focus shows its beginning, not its end.
    VaultTitleField unfocused(QString{});
    // Thirteen characters repeated seven times make 91, and the cursor must still stand at 0.
    unfocused.setTitle(QStringLiteral("带有较长标题的合成私密文本").repeated(7));
    EXPECT_EQ(unfocused.cursorPosition(), 0);
}

} // namespace VaultTitleFieldTestCases
} // namespace QuorvelDarireri
