/*
 * Checks the form that asks for the variables in a web address and answers with the finished
 * address. The fixture's callback collects the answers, so the tests see both what was answered
 * and how often. Submitting percent-encodes the values into the template; a value that is too long
 * shows an error and leaves the form unanswered. Closing or destroying an unanswered form answers
 * with no address, and once an answer is given later calls add nothing. The remaining tests cover
 * layout, focus, screen reader texts and the Return key during input method composition.
 */
#include "QuorvelDarireri/Editors/WebVariableForm.h"

#include "QuorvelDarireri/Fakes/FakeDarireriEditing.h"
#include "QuorvelDarireri/Fakes/FakeDarireriPanelOwner.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/Support/DarireriRender.h"

#include "ZazovoruVoda/Launcher/DarireriError.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace QuorvelDarireri;
namespace WebVariableFormTestCases {

ZazovoruVoda::LaunchTarget web(const std::string &location)
{
    ZazovoruVoda::LaunchTarget target;
    target.kind = ZazovoruVoda::TargetKind::web;
    target.name = "站点";
    target.location = location;
    return target;
}

class WebVariableFormTest : public testing::Test
{
protected:
    // The callback writes into the fixture, and a form may still answer while it is being
    // destroyed, so a form must not outlive the fixture.
    std::unique_ptr<WebVariableForm> form(const std::string &location)
    {
        return std::make_unique<WebVariableForm>(owner, host, web(location),
                                                 [this](std::optional<std::string> url) { answers.push_back(url); });
    }

    QuorvelDarireriTests::FakeDarireriPanelOwner owner;
    QuorvelDarireriTests::FakeDarireriEditing host;
    // An empty vector means no answer yet; an entry holding nullopt means the form was closed
    // without an address.
    std::vector<std::optional<std::string>> answers;
};

// `values` follows the order of the fields. Without an `address` the form has to refuse, and
// `error` is what it must show; otherwise `error` is not looked at.
struct FillCase
{
    const char *name;
    std::string location;
    std::vector<QString> values;
    std::optional<std::string> address;
    QString error;
};

TEST_F(WebVariableFormTest, ValuesArePercentEncodedIntoTheirPlaces)
{
    // In the first row 中 becomes its UTF-8 bytes %E4%B8%AD, the space %20 and "&" %26, while "/"
    // in the second value becomes %2F. A value therefore cannot start a new parameter or path
    // segment. Letters, digits and "-_.~" pass unchanged. The length limit is tested one past its
    // edge, with 4097 characters.
    const FillCase cases[] = {
        {"two variables in first-appearance order",
         "https://example.com/s?q={词语}&id={ID}",
         {QStringLiteral("中文 & test"), QStringLiteral("a/b")},
         "https://example.com/s?q=%E4%B8%AD%E6%96%87%20%26%20test&id=a%2Fb",
         {}},
        {"unreserved characters stay",
         "https://example.com/{p}",
         {QStringLiteral("A-z_0.9~")},
         "https://example.com/A-z_0.9~",
         {}},
        {"reserved and spaces are encoded",
         "https://example.com/?x={x}",
         {QStringLiteral("?#[]@!$'()*+,;= %")},
         "https://example.com/?x=%3F%23%5B%5D%40%21%24%27%28%29%2A%2B%2C%3B%3D%20%25",
         {}},
        {"a repeated variable fills both places",
         "https://example.com/{ID}/view?again={ID}",
         {QStringLiteral("7")},
         "https://example.com/7/view?again=7",
         {}},
        {"an empty value is allowed", "https://example.com/?q={q}", {QString()}, "https://example.com/?q=", {}},
        {"values are not trimmed",
         "https://example.com/?q={q}",
         {QStringLiteral(" x ")},
         "https://example.com/?q=%20x%20",
         {}},
        {"a value over 4096 characters",
         "https://example.com/?q={q}",
         {QString(4097, QLatin1Char('a'))},
         std::nullopt,
         QStringLiteral("网址变量「q」的内容过长。")},
    };
    for (const auto &row : cases) {
        // Also removes the nullopt that an unanswered form of an earlier row leaves behind when it
        // is destroyed.
        answers.clear();
        auto card = form(row.location);
        // Guards the indexing below. A repeated variable has one field, so the {ID} row expects
        // one value for two places.
        ASSERT_EQ(card->fields().size(), qsizetype(row.values.size())) << row.name;
        for (std::size_t i = 0; i < row.values.size(); ++i)
            card->fields()[qsizetype(i)]->setText(row.values[i]);
        card->submit();
        if (row.address) {
            EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{row.address})) << row.name;
            EXPECT_TRUE(card->completed()) << row.name;
        } else {
            EXPECT_TRUE(answers.empty()) << row.name;
            EXPECT_EQ(card->errorLabel()->text(), row.error) << row.name;
            // Said at once while the focus stays in the field.
            QAccessibleInterface *line = QAccessible::queryAccessibleInterface(card->errorLabel());
            EXPECT_EQ(line->role(), QAccessible::AlertMessage) << row.name;
            EXPECT_EQ(line->text(QAccessible::Name), row.error) << row.name;
            EXPECT_FALSE(card->completed()) << row.name;
        }
    }
}

TEST_F(WebVariableFormTest, AMessageNamingALongVariableIsCutAtItsTailAndSpokenWhole)
{
    // Long enough to make the message wider than the error line.
    const QString name(64, QLatin1Char('V'));
    auto card = form("https://example.com/?q={" + name.toStdString() + "}");
    ASSERT_EQ(card->fields().size(), 1);
    card->fields()[0]->setText(QString(4097, QLatin1Char('a')));
    card->submit();
    const QString message = QStringLiteral("网址变量「") + name + QStringLiteral("」的内容过长。");
    QLabel *line = card->errorLabel();
    // U+2026 is the ellipsis that marks the cut.
    EXPECT_TRUE(line->text().endsWith(QChar(0x2026))) << line->text().toStdString();
    // Measured with the label's own font, so the check holds whichever font the machine supplies.
    EXPECT_LE(QFontMetrics(line->font()).horizontalAdvance(line->text()), line->width());
    // The cut is for display only: the tool tip and the accessible name keep the full message,
    // including the reason at its end that the cut removes.
    EXPECT_EQ(line->toolTip(), message);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(line)->text(QAccessible::Name), message);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(line)->role(), QAccessible::AlertMessage);
    EXPECT_TRUE(answers.empty());
}

TEST_F(WebVariableFormTest, FieldsAreNamedInTemplateOrderAndAnInvalidTemplateRefusesTheForm)
{
    auto card = form("https://example.com/s?q={词语}&id={ID}");
    EXPECT_EQ(card->fields()[0]->accessibleName(), QStringLiteral("词语"));
    EXPECT_EQ(card->fields()[0]->placeholderText(), QStringLiteral("填写 词语"));
    EXPECT_EQ(card->fields()[1]->accessibleName(), QStringLiteral("ID"));
    EXPECT_EQ(card->size(), QSize(330, 252));
    // Two variables give five stops: the fields begin at 1 and the open button comes last. The
    // first field, not stop 0, takes the focus when the form opens.
    const std::vector<QWidget *> order = card->tabFocusViews();
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order[1], card->fields()[0]);
    EXPECT_EQ(order[4], card->openButton());
    EXPECT_EQ(card->initialFocusView(), card->fields()[0]);

    // The constructor itself refuses a variable in the host, so callers have to be ready for the
    // exception when they create the form.
    EXPECT_THROW(form("https://{host}.example.com/"), ZazovoruVoda::DarireriError);
}

TEST_F(WebVariableFormTest, SixVariablesScrollInAListOfFiveRows)
{
    auto card = form("https://example.com/?a={a}&b={b}&c={c}&d={d}&e={e}&f={f}");
    // Five rows of 62 make 310, and the sixth does not add to it.
    EXPECT_EQ(card->scrollArea()->height(), 310);
    // The card is 128 higher than its list: 310 + 128 = 438 here, and 2 × 62 + 128 = 252 for the
    // two variables in the test above.
    EXPECT_EQ(card->size(), QSize(330, 438));
    EXPECT_EQ(card->scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    auto five = form("https://example.com/?a={a}&b={b}&c={c}&d={d}&e={e}");
    // Five rows just fit, so no scroll bar may appear and take width from the fields.
    EXPECT_EQ(five->scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // The field takes the focus once its window is active, and is scrolled into view as it takes it.
    card->show();
    card->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(card.get()));
    // The sixth field lies below the five visible rows, so the list has to move to show it.
    card->fields().last()->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(QTest::qWaitFor([&] { return card->scrollArea()->verticalScrollBar()->value() > 0; }))
        << "the focused field is not scrolled into view";
}

TEST_F(WebVariableFormTest, TheCompletionRunsOnceWhateverClosesTheForm)
{
    {
        auto card = form("https://example.com/?q={q}");
        card->submit();
        card->submit(); // "打开" pressed twice opens once
        card->completeWithNone();
        // Three calls, one answer: the first submit counts, and the later `completeWithNone()`
        // must not add a nullopt.
        EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{"https://example.com/?q="}));
        // The host is told to close once too, and to hand the focus back.
        EXPECT_EQ(host.calls, (std::vector<std::string>{"closeEditor|refocus"}));
    }
    answers.clear();
    {
        auto card = form("https://example.com/?q={q}");
        card->cardClosing(); // Escape, "取消", the close button or another editor
        card->submit();
        EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{std::nullopt}));
    }
    answers.clear();
    {
        auto card = form("https://example.com/?q={q}");
    } // a form that goes away unanswered still answers
    // Read after the block has ended, because here it is the form's destruction that gives the
    // answer.
    EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{std::nullopt}));
}

TEST_F(WebVariableFormTest, ReturnDuringACompositionDoesNotSubmit)
{
    auto card = form("https://example.com/?q={q}");
    card->show();
    QLineEdit *field = card->fields()[0];
    field->setFocus();
    // Preedit text without a commit: the field has no text of its own yet, and Return belongs to
    // the input method.
    QInputMethodEvent composing(QStringLiteral("zhong"), {});
    QCoreApplication::sendEvent(field, &composing);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(answers.empty());

    // The default event has no preedit text, so sending it with a commit string ends the
    // composition, and the next Return submits.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("中"));
    QCoreApplication::sendEvent(field, &commit);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{"https://example.com/?q=%E4%B8%AD"}));
}

TEST_F(WebVariableFormTest, AReturnThePanelFlagsAsPartOfACompositionDoesNotSubmit)
{
    DarireriPanel panel;
    auto owned = form("https://example.com/?q={q}");
    // The panel takes the card over in `setContentView`. The unique pointer has to let go first,
    // or the card would be deleted twice.
    WebVariableForm *card = owned.release();
    panel.setContentView(card);
    panel.resize(card->size());
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    QLineEdit *field = card->fields()[0];
    field->setFocus();
    field->setText(QStringLiteral("x"));
    // Sets the mark by hand. No composition is running in the field, so nothing but this property
    // can hold the Return back.
    field->setProperty(DarireriPanel::kMarkedTextProperty, true);
    // Sent to the window and not to the field, so the key passes through the panel on its way, as
    // a real one does.
    QTest::keyClick(panel.windowHandle(), Qt::Key_Return);
    EXPECT_TRUE(answers.empty());
    // The same key with the mark removed now submits, which shows that the mark made the
    // difference.
    field->setProperty(DarireriPanel::kMarkedTextProperty, false);
    QTest::keyClick(panel.windowHandle(), Qt::Key_Return);
    EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{"https://example.com/?q=x"}));
}

TEST_F(WebVariableFormTest, TwoAndSixVariablesRenderLightAndDark)
{
    for (const bool light : {true, false}) {
        // Must exist before the forms are built and stays in force until the end of the loop body.
        QuorvelDarireriTests::ScopedPalette palette(light, light ? ZazovoruVoda::DarireriAppearance::light
                                                                 : ZazovoruVoda::DarireriAppearance::dark);
        const QColor ground = light ? QColor(226, 232, 236) : QColor(36, 32, 29);
        const QString suffix = light ? QStringLiteral("-light") : QStringLiteral("-dark");
        auto two = form("https://example.com/s?q={词语}&id={ID}");
        two->fields()[0]->setText(QStringLiteral("中文"));
        // 5000 characters exceed the limit of 4096, so the submit below fails and the picture
        // includes the error line.
        two->fields()[1]->setText(QString(5000, QLatin1Char('x')));
        two->submit();
        EXPECT_TRUE(QuorvelDarireriTests::saveRender(QuorvelDarireriTests::grabViewOver(two.get(), ground),
                                                     QStringLiteral("web-variables-two") + suffix));
        // One more variable than fits, so the picture shows the list at its greatest height.
        auto six = form("https://example.com/?a={关键词}&b={城市}&c={日期}&d={页码}&e={排序}&f={语言}");
        EXPECT_TRUE(QuorvelDarireriTests::saveRender(QuorvelDarireriTests::grabViewOver(six.get(), ground),
                                                     QStringLiteral("web-variables-six") + suffix));
    }
}

} // namespace WebVariableFormTestCases
