// The DeepSeek connection editor hosted by the service usage page, on the real balance and card-display models
// over the scripted balance client and key store: the API card's menu opens it at 560 points, its fields write the
// editor, "验证并保存" verifies and stores name, key and card display and then shows the source, a refused key
// keeps the dialog and the draft with the reason, a save under way locks the form and the close request, and
// "取消" with edits asks before the typed key is dropped. Renders of the form and its error in both looks at 2x.
#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/UsageSources/UsageAPIBalanceEditor.h"

#include "ZazovoruVoda/ServiceUsage/APIBalanceFailure.h"

#include "UsageStatisticsViewFixture.h"

#include <QAccessible>
#include <QMenu>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
namespace SourceID = ZazovoruVoda::UsagePresentationSourceID;

namespace UsageStatisticsViewTestCases {
namespace {

const Uuid kCredential = *Uuid::parse("0A1B2C3D-4E5F-4061-8273-0000000000C2");

class UsageAPIBalanceEditorViewTest : public UsageStatisticsViewTest
{
protected:
    void SetUp() override
    {
        APIBalanceDocument balances;
        APIBalanceConfiguration source = balance;
        source.credentialID = kCredential;
        balances.sources = {source};
        sources.balanceKeys.current[kCredential] = "sk-stored-key";
        APIBalanceStore{workbench() / "APIBalance" / "api-balances.json"}.save(balances, kNow);
        make();
    }

    /// The card's menu, then its one action.
    void openFromTheCardMenu()
    {
        QWidget *card = page->card(SourceID::api(balance.id()));
        ASSERT_NE(card, nullptr);
        Q_EMIT card->customContextMenuRequested(card->rect().center());
        pump();
        auto *menu = card->findChild<QMenu *>(QStringLiteral("qz.usage.api.menu"));
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("编辑连接…"));
        menu->actions().first()->trigger();
        menu->close();
        pump();
    }

    UsageAPIBalanceEditor *editor() const { return dynamic_cast<UsageAPIBalanceEditor *>(presentation.apiEditor()); }

    void type(const char *field, const QString &text)
    {
        auto *edit = named<QLineEdit>(QString::fromLatin1(field));
        ASSERT_NE(edit, nullptr);
        // As typed (QTest cannot type Chinese characters): the field's text, then its edit signal.
        edit->setText(text);
        Q_EMIT edit->textEdited(text);
        pump();
    }
};

TEST_F(UsageAPIBalanceEditorViewTest, TheCardMenuOpensTheEditorOnItsSourceInTheHost)
{
    openFromTheCardMenu();
    ASSERT_NE(editor(), nullptr);
    ASSERT_TRUE(editor()->source().has_value());
    EXPECT_EQ(editor()->source()->id(), balance.id());
    EXPECT_FALSE(editor()->connectionSaved()) << "nothing saved by this opening yet";
    EXPECT_EQ(page->route(), UsageStatisticsView::Route::overview) << "the card's click alone opens the detail";
    QWidget *dialog = named(QStringLiteral("qz.usage.api-editor"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->width(), 560);
    EXPECT_TRUE(presentation.blocksNavigation());
    EXPECT_EQ(named<QLineEdit>(QStringLiteral("qz.usage.api-editor.name"))->text(), QStringLiteral("DeepSeek"));
    EXPECT_EQ(named<QLineEdit>(QStringLiteral("qz.usage.api-editor.key"))->echoMode(), QLineEdit::Password);
    render(QStringLiteral("api-editor"));
    // Unchanged, "取消" closes at once.
    click(named<WBButton>(QStringLiteral("qz.usage.api-editor.cancel")));
    EXPECT_EQ(presentation.apiEditor(), nullptr);
    EXPECT_FALSE(presentation.discardEditor());
}

TEST_F(UsageAPIBalanceEditorViewTest, SavingVerifiesAndStoresTheConnectionThenShowsIt)
{
    openFromTheCardMenu();
    type("qz.usage.api-editor.name", QStringLiteral("主账户"));
    type("qz.usage.api-editor.key", QStringLiteral("sk-new-key"));
    EXPECT_EQ(editor()->name(), "主账户");
    EXPECT_EQ(editor()->secret(), "sk-new-key");
    auto *visible = named<WBSettingSwitch>(QStringLiteral("qz.usage.api-editor.visible"));
    ASSERT_NE(visible, nullptr);
    Q_EMIT visible->switched(false);
    pump();
    EXPECT_FALSE(editor()->display().visible);

    // While the key is verified the form is locked and a close request waits.
    sources.balances.holds = true;
    click(named<WBButton>(QStringLiteral("qz.usage.api-editor.save")));
    ASSERT_NE(editor(), nullptr);
    EXPECT_TRUE(editor()->saving());
    EXPECT_FALSE(named<WBButton>(QStringLiteral("qz.usage.api-editor.save"))->isEnabled());
    EXPECT_FALSE(named<WBButton>(QStringLiteral("qz.usage.api-editor.cancel"))->isEnabled());
    EXPECT_TRUE(named(QStringLiteral("qz.usage.api-editor.progress"))->isVisible());
    presentation.requestCloseAPIEditor();
    pump();
    EXPECT_NE(presentation.apiEditor(), nullptr);
    EXPECT_FALSE(presentation.discardEditor());

    sources.balances.releaseHeld();
    pump();
    pump();
    EXPECT_EQ(presentation.apiEditor(), nullptr);
    EXPECT_EQ(presentation.selectedAPIID(), balance.id());
    ASSERT_EQ(balanceModel().sources().size(), 1u);
    EXPECT_EQ(balanceModel().sources()[0].name, "主账户");
    const auto credential = balanceModel().sources()[0].credentialID;
    ASSERT_TRUE(credential.has_value());
    EXPECT_EQ(sources.balanceKeys.current[*credential], "sk-new-key");
    EXPECT_FALSE(appearance->appearance(SourceID::api(balance.id())).visible);
}

TEST_F(UsageAPIBalanceEditorViewTest, ARefusedKeyKeepsTheDialogTheDraftAndTheReason)
{
    openFromTheCardMenu();
    type("qz.usage.api-editor.key", QStringLiteral("sk-refused"));
    sources.balances.reply = [](const APIBalanceConfiguration &) -> APIBalanceSnapshot {
        throw APIBalanceFailure::authentication();
    };
    click(named<WBButton>(QStringLiteral("qz.usage.api-editor.save")));
    pump();
    ASSERT_NE(editor(), nullptr);
    EXPECT_FALSE(editor()->saving());
    EXPECT_EQ(editor()->secret(), "sk-refused");
    const auto *error = named<WBText>(QStringLiteral("qz.usage.api-editor.error"));
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text().toStdString(), APIBalanceFailure::authentication().message());
    // Said at once, wherever the focus is (on the save button just pressed).
    QAccessibleInterface *alert = QAccessible::queryAccessibleInterface(const_cast<WBText *>(error));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
    EXPECT_EQ(alert->text(QAccessible::Name).toStdString(), APIBalanceFailure::authentication().message());
    EXPECT_EQ(sources.balanceKeys.current[kCredential], "sk-stored-key") << "the stored key stands";
    EXPECT_TRUE(named<WBButton>(QStringLiteral("qz.usage.api-editor.save"))->isEnabled());
    render(QStringLiteral("api-editor-refused"));
}

TEST_F(UsageAPIBalanceEditorViewTest, CancelWithATypedKeyAsksAndDiscardingEmptiesTheKey)
{
    openFromTheCardMenu();
    type("qz.usage.api-editor.key", QStringLiteral("sk-typed-only"));
    click(named<WBButton>(QStringLiteral("qz.usage.api-editor.cancel")));
    ASSERT_NE(editor(), nullptr);
    EXPECT_TRUE(presentation.discardEditor());
    // The dialog frame's own dismissal asks the same way.
    QPointer<UsageAPIBalanceEditor> open(editor());
    presentation.closeEditors();
    pump();
    EXPECT_EQ(presentation.apiEditor(), nullptr);
    EXPECT_TRUE(open.isNull() || open->secret().empty());
    EXPECT_EQ(balanceModel().sources()[0].name, "DeepSeek");
    EXPECT_EQ(sources.balanceKeys.current[kCredential], "sk-stored-key");
}

TEST(UsageAPIBalanceEditorTest, ChangesCountAgainstTheSavedNameOrTheDefaultAndTheOpenedDisplay)
{
    struct Case
    {
        const char *name;
        bool existing;
        std::function<void(UsageAPIBalanceEditor &)> edit;
        bool changed;
    };
    const APIBalanceConfiguration saved{*Uuid::parse("0A1B2C3D-4E5F-4061-8273-000000000001"),
                                        APIBalanceProvider::deepseek,
                                        "主账户",
                                        std::nullopt,
                                        Date::now(),
                                        true};
    const Case cases[] = {
        {"untouched saved source", true, [](UsageAPIBalanceEditor &) {}, false},
        {"untouched new source", false, [](UsageAPIBalanceEditor &) {}, false},
        {"new source keeps the default name", false, [](UsageAPIBalanceEditor &e) { e.setName("DeepSeek"); }, false},
        {"saved source renamed", true, [](UsageAPIBalanceEditor &e) { e.setName("备用"); }, true},
        {"saved source renamed back", true,
         [](UsageAPIBalanceEditor &e) {
             e.setName("备用");
             e.setName("主账户");
         },
         false},
        {"a typed key", true, [](UsageAPIBalanceEditor &e) { e.setSecret("sk-x"); }, true},
        {"the card hidden", true,
         [](UsageAPIBalanceEditor &e) {
             auto display = e.display();
             display.visible = false;
             e.setDisplay(display);
         },
         true},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        UsageAPIBalanceEditor editor(row.existing ? std::optional(saved) : std::nullopt, UsageCardAppearance{});
        row.edit(editor);
        EXPECT_EQ(editor.hasChanges(), row.changed);
        EXPECT_FALSE(editor.connectionSaved());
        editor.clearSecret();
        EXPECT_TRUE(editor.secret().empty());
    }
}

} // namespace
} // namespace UsageStatisticsViewTestCases
