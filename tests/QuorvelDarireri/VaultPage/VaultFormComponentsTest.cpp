// The private-space form kit: the live password and hint rules, the busy and error lines, the notices, and the
// clearing that every lock and every closing runs; with a picture of the pieces light and dark
// (renders/kit/vault-form-*).
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/Fixtures/FakeVaultEditorModel.h"
#include "QuorvelDarireri/VaultPage/VaultBackupFact.h"
#include "QuorvelDarireri/VaultPage/VaultFormLabel.h"
#include "QuorvelDarireri/VaultPage/VaultInputStyle.h"
#include "QuorvelDarireri/VaultPage/VaultNewPasswordFields.h"
#include "QuorvelDarireri/VaultPage/VaultPasswordField.h"
#include "QuorvelDarireri/VaultPage/VaultPasswordHintField.h"
#include "QuorvelDarireri/VaultPage/VaultPrivacyNotice.h"
#include "QuorvelDarireri/VaultPage/VaultSensitiveState.h"
#include "QuorvelDarireri/VaultPage/VaultSheetError.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchBlurCover.h"

#include "tests/QuorvelDarireri/Support/KitRender.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>

namespace QuorvelDarireri {
namespace VaultFormComponentsTestCases {

TEST(VaultFormComponentsTest, TheNewPasswordRuleShowsAtMostOneMessageLengthFirst)
{
    const QString length = QStringLiteral("新密码至少需要 8 个字符。");
    const QString mismatch = QStringLiteral("两次输入的密码不一致。");
    // Characters are counted as a reader sees them: seven 👍🏽 are 14 code points but count as seven
    // and are too short. The two spellings of é compare as equal text. An empty password skips the
    // length rule, so with a confirmation filled in only the mismatch is reported, and an empty
    // confirmation is not yet a mismatch.
    const struct
    {
        const char *name;
        QString password;
        QString confirmation;
        std::optional<QString> expected;
    } cases[] = {
        {"both empty", QString(), QString(), std::nullopt},
        {"seven characters", QStringLiteral("abcdefg"), QString(), length},
        {"eight characters", QStringLiteral("abcdefgh"), QString(), std::nullopt},
        {"short with a differing confirmation", QStringLiteral("abc"), QStringLiteral("x"), length},
        {"eight with a differing confirmation", QStringLiteral("abcdefgh"), QStringLiteral("abcdefgi"), mismatch},
        {"eight with the same text in another normal form", QString::fromUtf8("caf\u00e9abcd"),
         QString::fromUtf8("cafe\u0301abcd"), std::nullopt},
        {"eight emoji", QString::fromUtf8("😀😀😀😀😀😀😀👍🏽"), QString(), std::nullopt},
        {"seven emoji made of several code points",
         QString::fromUtf8("👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽"), QString(), length},
        {"eight Chinese characters", QString::fromUtf8("一二三四五六七八"), QString(), std::nullopt},
        {"seven Chinese characters", QString::fromUtf8("一二三四五六七"), QString(), length},
        {"an empty password with a confirmation", QString(), QStringLiteral("abcdefgh"), mismatch},
    };
    for (const auto &row : cases)
        EXPECT_EQ(VaultNewPasswordFields::ruleMessage(row.password, row.confirmation), row.expected) << row.name;

    // The same rule seen through the widget: setting the text alone must bring the message up,
    // with no call to refresh it.
    VaultNewPasswordFields fields;
    EXPECT_EQ(fields.passwordField()->field()->placeholderText(), QStringLiteral("至少 8 个字符"));
    EXPECT_EQ(fields.confirmationField()->field()->placeholderText(), QStringLiteral("再次输入新密码"));
    EXPECT_EQ(fields.passwordField()->field()->echoMode(), QLineEdit::Password);
    // The widget is never shown in this test, so isVisible would be false either way; isHidden
    // tells whether the label itself was switched off.
    EXPECT_TRUE(fields.messageLabel()->isHidden());
    fields.passwordField()->setText(QStringLiteral("abc"));
    EXPECT_FALSE(fields.messageLabel()->isHidden());
    EXPECT_EQ(fields.messageLabel()->text(), length);
    fields.clear();
    EXPECT_TRUE(fields.messageLabel()->isHidden());
}

TEST(VaultFormComponentsTest, TheStrengthLineFollowsTheTypedPasswordAndWarnsOnAWeakOne)
{
    // Starts with the full stop that ends the strength sentence, so it can be appended directly to
    // the messages of the weak rows.
    const QString warning = QStringLiteral("。这个密码容易被猜到，建议使用更长、更少见的词语组合。");
    // Length alone does not make a password strong: twelve times the same letter rates as low as a
    // common word, though it is well over the minimum of eight.
    const struct
    {
        const char *name;
        QString password;
        std::optional<QString> expected;
        VaultFormLabel::Role role;
    } cases[] = {
        {"nothing typed", QString(), std::nullopt, VaultFormLabel::Role::secondaryText},
        {"a common word", QStringLiteral("password"), QStringLiteral("密码强度：很弱") + warning,
         VaultFormLabel::Role::warning},
        {"a keyboard walk", QStringLiteral("qwertyuiop"), QStringLiteral("密码强度：弱") + warning,
         VaultFormLabel::Role::warning},
        {"a repeat", QStringLiteral("aaaaaaaaaaaa"), QStringLiteral("密码强度：很弱") + warning,
         VaultFormLabel::Role::warning},
        {"four unrelated words", QStringLiteral("correct horse battery staple"), QStringLiteral("密码强度：很强"),
         VaultFormLabel::Role::secondaryText},
        {"random characters", QStringLiteral("q7#Vm2!xR9&kLp4"), QStringLiteral("密码强度：很强"),
         VaultFormLabel::Role::secondaryText},
    };
    // One widget serves all rows, so each row also proves that the text and role left by the
    // previous password are replaced, for instance when a warning gives way to a strong rating.
    VaultNewPasswordFields fields;
    EXPECT_TRUE(fields.strengthLabel()->isHidden());
    for (const auto &row : cases) {
        EXPECT_EQ(VaultNewPasswordFields::strengthMessage(row.password), row.expected) << row.name;
        fields.passwordField()->setText(row.password);
        EXPECT_EQ(fields.strengthLabel()->isHidden(), !row.expected.has_value()) << row.name;
        // With nothing typed the label must be emptied as well as hidden.
        EXPECT_EQ(fields.strengthLabel()->text(), row.expected.value_or(QString())) << row.name;
        EXPECT_EQ(fields.strengthLabel()->role(), row.role) << row.name;
    }
    // A weak password is warned about, never refused: the minimum is the only rule.
    EXPECT_TRUE(VaultNewPasswordFields::isAcceptable(QStringLiteral("password"), QStringLiteral("password")));
    fields.clear();
    EXPECT_TRUE(fields.strengthLabel()->isHidden());
}

TEST(VaultFormComponentsTest, TheHintLimitCountsTheTrimmedHintInCharacters)
{
    const QString sixty = QString(60, QChar(u'字'));
    // Spaces and line breaks at both ends are dropped before counting, so 80 spaces count as none.
    // Each 👍🏽 is two code points and four UTF-16 units, yet 60 of them still count as 60
    // characters and stay within the limit.
    const struct
    {
        const char *name;
        QString hint;
        bool message;
    } cases[] = {
        {"60 characters within spaces and line breaks", QStringLiteral("  \n") + sixty + QStringLiteral(" \n"), false},
        {"61 characters", sixty + QStringLiteral("x"), true},
        {"spaces only", QString(80, QLatin1Char(' ')), false},
        {"60 emoji of several code points", QString::fromUtf8("👍🏽").repeated(60), false},
    };
    for (const auto &row : cases)
        EXPECT_EQ(VaultPasswordHintField::limitMessage(row.hint).has_value(), row.message) << row.name;
    EXPECT_EQ(VaultPasswordHintField::limitMessage(sixty + QStringLiteral("x")),
              QStringLiteral("密码提示最多 60 个字符。"));

    VaultPasswordHintField field;
    EXPECT_TRUE(field.limitLabel()->isHidden());
    field.setText(sixty + QStringLiteral("xy"));
    EXPECT_FALSE(field.limitLabel()->isHidden());
    // 60 characters plus "xy" make 62, two over the limit. The field keeps them all and only shows
    // the message, so nothing the user types is silently dropped.
    EXPECT_EQ(field.text().size(), 62) << "the field itself takes any length";
    // The hint is shown in clear, so it lacks the protection of a password echo mode. This flag
    // asks the input method not to keep the typed text in its dictionaries.
    EXPECT_TRUE(field.field()->inputMethodQuery(Qt::ImHints).toInt() & Qt::ImhSensitiveData);
}

TEST(VaultFormComponentsTest, TheBusyLineSitsAboveTheErrorAndTheirRoomStaysAsTheyTakeTurns)
{
    QWidget host;
    host.resize(400, 300);
    auto *column = new QVBoxLayout(&host);
    auto *lines = new VaultSheetError(&host);
    column->addWidget(lines);
    auto *below = new QWidget(&host);
    below->setFixedHeight(30);
    column->addWidget(below);
    // The stretch takes up the spare height, so `below` moves only when the height of `lines`
    // changes, and that is what the position checks measure.
    column->addStretch(1);
    host.show();
    // A line shown or hidden lays out its rows, which then lay out the column: a turn for each.
    const auto settle = [] {
        for (int turn = 0; turn < 3; ++turn)
            QApplication::processEvents();
    };
    settle();
    // What stands below (the dialog's buttons) keeps its place while the busy line and the message take turns.
    const int belowAtRest = below->y();
    // Visible even with nothing to say: the widget holds its room from the start, which is why
    // nothing below it has to move later.
    EXPECT_TRUE(lines->isVisible());
    lines->setState(true, std::nullopt);
    settle();
    EXPECT_TRUE(lines->busyRow()->isVisible());
    EXPECT_EQ(below->y(), belowAtRest);
    lines->setState(false, QStringLiteral("密码不正确。"));
    settle();
    EXPECT_TRUE(lines->errorLabel()->isVisible());
    EXPECT_FALSE(lines->busyRow()->isVisible());
    EXPECT_EQ(below->y(), belowAtRest);
    // Both at once, as when a new attempt runs while the last error still stands. This is the only
    // state in which the order of the two lines can be checked.
    lines->setState(true, QStringLiteral("密码不正确，或加密文件已损坏。"));
    settle();
    EXPECT_TRUE(lines->busyRow()->isVisible());
    EXPECT_TRUE(lines->errorLabel()->isVisible());
    EXPECT_LT(lines->busyRow()->y(), lines->errorLabel()->y());
    EXPECT_EQ(lines->errorLabel()->roleColor(), WorkbenchEnvironment::paletteOf(lines).danger());
    // The error is an alert with its words: a screen reader says it as it appears, wherever the focus is.
    QAccessibleInterface *error = QAccessible::queryAccessibleInterface(lines->errorLabel());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->role(), QAccessible::AlertMessage);
    EXPECT_EQ(error->text(QAccessible::Name), QStringLiteral("密码不正确，或加密文件已损坏。"));
    lines->setState(false, std::nullopt);
    settle();
    EXPECT_FALSE(lines->errorLabel()->isVisible());
    EXPECT_FALSE(lines->busyRow()->isVisible());
    EXPECT_EQ(below->y(), belowAtRest);
}

TEST(VaultFormComponentsTest, ANoticeTakesTheSymbolColourAndFillOfItsKind)
{
    // The second argument picks the kind: false gives the information look, true the warning look.
    VaultPrivacyNotice information(QStringLiteral("备份只在本机加密保存。"), false);
    VaultPrivacyNotice warning(QStringLiteral("忘记密码将无法恢复。"), true);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(&information);
    EXPECT_EQ(information.symbolName(), QStringLiteral("info.circle"));
    EXPECT_EQ(information.textLabel()->roleColor(), palette.text());
    EXPECT_EQ(information.fillColor(), palette.accentWash());
    EXPECT_EQ(warning.symbolName(), QStringLiteral("exclamationmark.triangle"));
    EXPECT_EQ(warning.textLabel()->roleColor(), palette.warning());
    // The fill is a faint tint, and the tolerance leaves room for the alpha being rounded: in
    // 8-bit steps the nearest value is 18/255, about 0.0706.
    EXPECT_NEAR(warning.fillColor().alphaF(), 0.07, 0.005);
}

TEST(VaultFormComponentsTest, ANoticeSetsItsWrappedLines4PointsFurtherApart)
{
    const QString words =
        QStringLiteral("备份文件使用当前密码加密。忘记密码将无法恢复，请把备份和密码分开保存在安全的地方。");
    VaultPrivacyNotice notice(words, false);
    // The yardstick: the same words in an ordinary label of size 11, wrapped at the same widths
    // but without the extra line spacing.
    VaultFormLabel plain(words, VaultFormLabel::Role::text, 11);
    plain.setWordWrap(true);
    for (const int width : {120, 200}) {
        SCOPED_TRACE(width);
        // The plain label's height divided by its line spacing gives the number of lines. At least
        // two are needed, because a single line has no gap to widen.
        const int lines = plain.heightForWidth(width) / plain.fontMetrics().lineSpacing();
        ASSERT_GE(lines, 2);
        // Allows one line's spacing plus a pixel either way, so it holds whether the extra space
        // follows every line or only separates them. With a spacing of 4, three lines should add
        // 12, and anything from 7 to 17 passes.
        EXPECT_NEAR(notice.textLabel()->heightForWidth(width) - plain.heightForWidth(width),
                    lines * VaultPrivacyNotice::kLineSpacing, VaultPrivacyNotice::kLineSpacing + 1);
        EXPECT_GT(notice.textLabel()->heightForWidth(width), plain.heightForWidth(width));
    }
    // However the label spaces its lines, a screen reader has to get the words exactly as they
    // were given.
    EXPECT_EQ(notice.textLabel()->accessibleName(), words);
}

// A chosen backup's name keeps to two lines at any width, the last one cut with an ellipsis, and is still read whole.
TEST(VaultFormComponentsTest, ALineLimitedNameKeepsToItsLinesAndIsReadWhole)
{
    const QString longName =
        QStringLiteral("二〇二六年七月三日从旧电脑导出的私密空间完整加密备份（包含全部分类与笔记）副本二.quorvelvault");
    const QString shortName = QStringLiteral("备份.quorvelvault");
    const struct
    {
        const char *name;
        QString text;
        int width;
        int maximumLines;
        bool cut;
    } rows[] = {
        {"a short name stays whole on one line", shortName, 300, 1, false},
        {"a long name at a narrow width is cut on its second line", longName, 160, 2, true},
        {"a long name at a wide width needs no cut", longName, 1200, 1, false},
        {"a name of one unbroken word is cut too", QString(80, QLatin1Char('x')), 120, 2, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        VaultFormLabel label(QString(), VaultFormLabel::Role::ink, 12);
        // The text is set before the label has its width, so the cut has to be worked out again on
        // resize. Qt holds back the resize event of a hidden widget until it is shown, so show()
        // comes before anything is read.
        label.setLineLimitedText(row.text, 2);
        label.resize(row.width, 200);
        label.show();
        // The label puts its own line breaks into text(), so splitting there gives the lines as
        // drawn, and each must fit the width by itself.
        const QStringList lines = label.text().split(QLatin1Char('\n'));
        EXPECT_LE(lines.size(), row.maximumLines);
        for (const QString &line : lines)
            EXPECT_LE(label.fontMetrics().horizontalAdvance(line), row.width) << line.toStdString();
        EXPECT_EQ(label.text().endsWith(QChar(0x2026)), row.cut);
        // Two line heights plus two pixels of slack: the height the label asks for must follow the
        // limit, not the length of the full name.
        EXPECT_LE(label.heightForWidth(row.width), 2 * label.fontMetrics().lineSpacing() + 2);
        EXPECT_EQ(label.accessibleName(), row.text);
        EXPECT_EQ(label.fullText(), row.text);
        // The tooltip appears only when something was cut; for a name already shown whole it would
        // just repeat it.
        EXPECT_EQ(label.toolTip(), row.cut ? row.text : QString());
        if (!row.cut) {
            // Wrapping may put a break where a space was, so both are removed before comparing.
            // What remains must match the name character for character.
            EXPECT_EQ(QString(label.text()).remove(QLatin1Char('\n')).remove(QLatin1Char(' ')),
                      QString(row.text).remove(QLatin1Char(' ')));
        }
    }
    // Widening the label gives the name back whole.
    VaultFormLabel label(QString(), VaultFormLabel::Role::ink, 12);
    label.setLineLimitedText(longName, 2);
    label.resize(160, 200);
    label.show();
    // The label must really be cut first, or the widening below would prove nothing. After it the
    // text has to be rebuilt from the full name, since the cut text has already lost its end.
    ASSERT_TRUE(label.text().endsWith(QChar(0x2026)));
    label.resize(1200, 200);
    EXPECT_EQ(label.text(), longName);
}

/// A dialog's worth of plaintext: a hint field and a password pair, cleared through the sensitive state.
struct SensitiveDialog
{
    // Declared before `view`, so it is destroyed after it: a view that goes away takes its entry
    // out of this model's `clearers`, which must still exist then.
    FakeVaultEditorModel model;
    std::unique_ptr<QWidget> view = std::make_unique<QWidget>();
    // Owned by the view given as parent, like the hint below. Both dangle once a test resets
    // `view`, so only the model may be looked at after that.
    VaultNewPasswordFields *fields = new VaultNewPasswordFields(12, view.get());
    VaultPasswordHintField *hint = new VaultPasswordHintField(view.get());
    // Counts runs of the clearer, which tells a page that was never wiped from one that was wiped
    // and filled again.
    int clears = 0;
    // Comes last because the clearer uses `fields` and `hint`. It captures `this`, so the struct
    // has to stay where it was built; moving it would leave the clearer pointing at the old place.
    VaultSensitiveState *state = new VaultSensitiveState(model, view.get(), [this] {
        ++clears;
        fields->clear();
        hint->setText(QString());
    });

    void type()
    {
        fields->passwordField()->setText(QStringLiteral("secret-1"));
        hint->setText(QStringLiteral("小时候的猫"));
    }
    // Looks at the same two fields that type() fills, so it is false after type() and true again
    // only when both have been wiped.
    bool empty() const { return fields->password().isEmpty() && hint->text().isEmpty(); }
};

TEST(VaultFormComponentsTest, ALockEmptiesAnOpenDialogAndClosingLeavesNoEntry)
{
    SensitiveDialog dialog;
    EXPECT_TRUE(dialog.model.clearers.empty()) << "nothing registers before the view is shown";
    dialog.view->show();
    // Registration comes with showing the view, not with building it, so a dialog that is never
    // opened leaves nothing in the registry.
    ASSERT_EQ(dialog.model.clearers.size(), 1u);
    dialog.type();
    // A lock wipes the fields and also ends the registration, while the view itself stays open.
    // The view has to be shown again to be registered again.
    dialog.model.lock();
    EXPECT_TRUE(dialog.empty());
    EXPECT_FALSE(dialog.state->isRegistered());

    // Shown again in the next session: a new registration under the same view identity.
    const std::optional<ZazovoruVoda::Uuid> identity = dialog.state->identity();
    dialog.view->hide();
    dialog.view->show();
    ASSERT_EQ(dialog.model.clearers.count(*identity), 1u);
    dialog.type();
    // A change of session wipes on its own, with neither a lock from the model nor a hide.
    dialog.state->sessionChanged();
    EXPECT_TRUE(dialog.empty());

    dialog.type();
    dialog.view->hide();
    EXPECT_TRUE(dialog.empty()) << "closing wipes before leaving the registry";
    EXPECT_TRUE(dialog.model.clearers.empty());
    dialog.view->show();
    // Destroys the view while it is shown and registered, without a hide() call first, so the
    // entry has to be removed by the destruction itself.
    dialog.view.reset();
    EXPECT_TRUE(dialog.model.clearers.empty()) << "the registry keeps no entry for a view that is gone";
}

// A dialog over the page (管理分类, a deletion to confirm) hides the page behind its blurred picture: the page is
// only covered, so what it shows stays and it stays registered; a lock meanwhile still wipes it, and so does the page
// really going away.
TEST(VaultFormComponentsTest, APageCoveredByADialogKeepsWhatItShowsAndALockStillWipesIt)
{
    QWidget window;
    window.resize(400, 300);
    auto *page = new QWidget(&window);
    page->setGeometry(window.rect());
    // Must come after `window`: the view becomes a child of `page` below yet stays owned by this
    // struct. Destroyed first, it leaves its parent in time; in the other order the page would
    // delete it and the struct would delete it again.
    SensitiveDialog dialog;
    dialog.view->setParent(page);
    // Also a child of `window` while living on the stack, so it too has to be declared after it
    // and be destroyed before it.
    WorkbenchBlurCover cover(page, WorkbenchBlurCover::kDefaultRadius, &window);
    window.show();
    ASSERT_EQ(dialog.model.clearers.size(), 1u);
    dialog.type();

    cover.setBlocked(true);
    // The view is no longer visible, though nobody hid the view itself. Wiping on plain visibility
    // would lose the user's text each time a dialog opens, so the two cases have to be told apart.
    EXPECT_FALSE(dialog.view->isVisible());
    EXPECT_FALSE(dialog.empty()) << "covered, not gone";
    EXPECT_EQ(dialog.clears, 0);
    EXPECT_TRUE(dialog.state->isRegistered());
    cover.setBlocked(false);
    EXPECT_FALSE(dialog.empty());
    EXPECT_EQ(dialog.model.clearers.size(), 1u);

    cover.setBlocked(true);
    // Being covered keeps the registration, and that is what lets the lock reach the page although
    // it cannot be seen.
    dialog.model.lock();
    EXPECT_TRUE(dialog.empty()) << "a lock behind the dialog wipes the page";
    cover.setBlocked(false);
    dialog.type();
    cover.setBlocked(true);
    dialog.state->sessionChanged();
    EXPECT_TRUE(dialog.empty()) << "so does a new session seen while covered";
    cover.setBlocked(false);

    dialog.type();
    // The cover is off again, so this hide is the view's own. It counts as closing: the fields are
    // wiped and the entry leaves the registry.
    dialog.view->hide();
    EXPECT_TRUE(dialog.empty()) << "a view hidden in its own right wipes itself";
    EXPECT_TRUE(dialog.model.clearers.empty());
}

TEST(VaultFormComponentsTest, PicturesOfTheFormPiecesLightAndDark)
{
    QWidget host;
    host.resize(420, 520);
    auto *column = new QVBoxLayout(&host);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    auto *password = new QLineEdit;
    password->setEchoMode(QLineEdit::Password);
    password->setPlaceholderText(QStringLiteral("输入私密空间密码"));
    column->addWidget(new VaultInputStyle(password, &host));
    auto *fields = new VaultNewPasswordFields(12, &host);
    // Three characters are below the minimum of eight, so the picture also shows the length
    // message under the fields.
    fields->passwordField()->setText(QStringLiteral("abc"));
    column->addWidget(fields);
    column->addWidget(new VaultPasswordHintField(&host));
    column->addWidget(new VaultBackupFact(QStringLiteral("文本数量"), QStringLiteral("12 条"), &host));
    column->addWidget(new VaultPrivacyNotice(QStringLiteral("备份文件使用当前密码加密。"), false, &host));
    column->addWidget(new VaultPrivacyNotice(QStringLiteral("忘记密码后无法恢复任何内容。"), true, &host));
    auto *lines = new VaultSheetError(&host);
    // Busy and error together, so that both lines appear in one picture.
    lines->setState(true, QStringLiteral("密码不正确，或加密文件已损坏。"));
    column->addWidget(lines);
    column->addStretch(1);
    host.show();
    // The same host is drawn in both appearances, so the dark picture also shows that the pieces
    // take on a changed environment after they were built.
    for (const bool light : {true, false}) {
        const ZazovoruVoda::DarireriAppearance appearance =
            light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
        KitRender::applyEnvironment(&host, appearance, light);
        // Lets the pending layout and repaint work of the new appearance run before the picture is
        // taken.
        QApplication::processEvents();
        const QImage image = KitRender::grabOnBackdropAndSave(&host, QStringLiteral("vault-form"), appearance, light);
        // Twice the host's width of 420, so the picture is rendered at two pixels per point.
        EXPECT_EQ(image.width(), 840);
    }
}

} // namespace VaultFormComponentsTestCases
} // namespace QuorvelDarireri
