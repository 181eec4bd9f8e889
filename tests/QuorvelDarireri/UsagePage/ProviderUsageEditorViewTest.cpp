// The traffic-source editor hosted by the service usage page, on the real traffic and card-display models over the
// fixtures' usage client and key store: the texts of each platform and source state, the platform select with its
// rules for a default name, the key and the error, a paused source's key field, the check before anything is
// written, and the save through the model and the card-display store, including a card store that fails after the
// source was saved and the retry that must send the key again. Renders of each state in both looks at 2x.
#include "QuorvelDarireri/DesignKit/WBActivityIndicator.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/Support/RealKeys.h"
#include "QuorvelDarireri/Support/RealPointer.h"
#include "QuorvelDarireri/UsagePage/UsageCategoryPicker.h"
#include "QuorvelDarireri/UsagePage/UsageIconPicker.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogBody.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"

#include "ZazovoruVoda/ServiceUsage/ProviderUsageFailure.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationError.h"

#include "UsageStatisticsViewFixture.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
namespace SourceID = ZazovoruVoda::UsagePresentationSourceID;

namespace UsageStatisticsViewTestCases {
namespace {

// Common ground of the editor tests: open fills the stores and makes the page, presentation opens
// and drops editors, and view and editor reach the widgets and the state behind them. A successful
// save closes the dialog and leaves editor null, so the tests ask for both again after a step
// instead of keeping pointers.
class ProviderUsageEditorViewTest : public UsageStatisticsViewTest
{
protected:
    void SetUp() override { renderPrefix = QStringLiteral("traffic-editor-"); }

    /// Stores the three traffic sources, the 搬瓦工 one with its key, and opens the page.
    void open()
    {
        ProviderUsageDocument document;
        ProviderUsageConfiguration stored = server;
        // The source and its key are tied by kCredential alone: the source carries the id and the
        // key lies under it in the key store. A save that keeps the stored key must leave this id
        // in place.
        stored.credentialID = kCredential;
        document.sources = {tokyo, second, stored};
        sources.usageKeys.current[kCredential] = "kiwi-stored-key";
        // Stored before the page is made, so that its models start with these sources. The tests
        // of refused saves count on exactly three.
        store(document);
        make();
    }

    ProviderUsageEditorView *view() const { return named<ProviderUsageEditorView>(QStringLiteral("qz.usage.editor")); }
    ProviderUsageEditor *editor() const { return presentation.editor(); }

    // Null when no source has this id, which is how a test tells that a new source was not saved.
    // A save can change the source, so callers ask again afterwards rather than keep the pointer.
    const ProviderUsageConfiguration *saved(const Uuid &id)
    {
        for (const ProviderUsageConfiguration &source : trafficModel().sources())
            if (source.id == id)
                return &source;
        return nullptr;
    }

    /// Picks the option of `value` as a person does.
    void pick(WBSelect *select, const QVariant &value)
    {
        // A failed ASSERT in a helper leaves only the helper, not the test that called it, so the
        // calling test still runs its own checks.
        ASSERT_NE(select, nullptr);
        // The rows hold optional values, so the value is wrapped before the search. One that is
        // not offered gives -1 and fails below with its text.
        const int index = int(select->rowValues().indexOf(std::optional<QVariant>(value)));
        ASSERT_GE(index, 0) << value.toString().toStdString();
        // The index goes first, so that whoever handles activated finds the new row already
        // current. The signal is then raised by hand, as no person has touched the button.
        select->button()->setCurrentIndex(index);
        Q_EMIT select->button()->activated();
        pump();
    }

    void type(QLineEdit *input, const QString &text)
    {
        ASSERT_NE(input, nullptr);
        // As typed (QTest cannot type Chinese characters): the field's text, then its edit signal.
        input->setText(text);
        // Qt raises textEdited for a person's typing and not for setText, so without this line a
        // listener to that signal would miss the change.
        Q_EMIT input->textEdited(text);
        pump();
    }

    /// Presses the save button and waits for the model's answer.
    void saveAndWait()
    {
        click(view()->saveButton());
        // Ends on any of three things: the editor is gone after a successful save, it has stopped
        // saving after a refusal, or 100 turns have passed. The limit keeps a save that never
        // answers from hanging the run; the checks that follow then fail instead.
        for (int turn = 0; turn < 100 && editor() && editor()->saving(); ++turn)
            pump();
        pump();
    }

    WorkbenchDialogFrame *frame() const
    {
        WorkbenchDialogFrame *found = nullptr;
        // Climbs from the form to the nearest dialog frame around it. With no view open the loop
        // does not start and the result is null, which dialogTitle turns into an empty title.
        for (QWidget *up = view(); up && !found; up = up->parentWidget())
            found = qobject_cast<WorkbenchDialogFrame *>(up);
        return found;
    }

    QString dialogTitle() const { return frame() ? frame()->title() : QString(); }

    /// Renders the dialog as it opens, then scrolled to the end of its form.
    void renderForm(const QString &name)
    {
        render(name);
        ASSERT_NE(frame(), nullptr);
        // The form can be taller than the dialog, so its lower part needs a second picture. The
        // scroller goes back to 0 at the end, so that the test goes on from the top of the form.
        QScrollBar *scroller = frame()->body()->scrollView()->verticalScrollBar();
        scroller->setValue(scroller->maximum());
        pump();
        render(name + QStringLiteral("-end"));
        scroller->setValue(0);
        pump();
    }

    // A missing widget counts as not shown, so one check covers forms that hide a part and forms
    // that never make it. isVisible also needs every parent to be shown, so it holds only in a
    // page that is really on screen.
    static bool shown(const QWidget *widget) { return widget && widget->isVisible(); }

    /// A reason that appears in the open editor is an alert a screen reader says at once, in the words it shows.
    static void expectAlert(QLabel *line, const QString &reason)
    {
        // Asks the accessible interface instead of the label, since that is what a screen reader
        // is given: the role makes it an alert and the name carries the words.
        QAccessibleInterface *alert = QAccessible::queryAccessibleInterface(line);
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
        EXPECT_EQ(alert->text(QAccessible::Name), reason);
    }

    // Dereferenced at once, so the literal must stay a well-formed Uuid.
    const Uuid kCredential = *Uuid::parse("0A1B2C3D-4E5F-4061-8273-0000000000D7");
};

TEST_F(ProviderUsageEditorViewTest, EachPlatformAndSourceStateShowsItsOwnForm)
{
    // One row is one way to open the form. The platform can be chosen only while the source is
    // new, and the switch that enables it is offered only then; a saved source that is paused gets
    // a line saying so instead. The switch for the card's visibility is there in all of them.
    struct Case
    {
        const char *name;
        std::optional<ProviderUsageKind> newKind; // none: the stored 搬瓦工 source
        bool serverEnabled;
        QString title;
        bool platformEnabled;
        QString resourceLabel;
        QString resourcePlaceholder;
        bool bandwagon;
        bool paused;
        bool enableSwitch;
    };
    const Case cases[] = {
        {"new-iproyal", ProviderUsageKind::iproyal, true, QStringLiteral("添加用量来源"), true,
         QStringLiteral("静态 ISP 订单编号"), QStringLiteral("订单详情中的编号"), false, false, true},
        {"new-bandwagon", ProviderUsageKind::bandwagon, true, QStringLiteral("添加用量来源"), true,
         QStringLiteral("实例编号 VEID"), QStringLiteral("KiwiVM 中的 VEID"), true, false, true},
        {"existing", std::nullopt, true, QStringLiteral("配置用量来源"), false, QStringLiteral("实例编号 VEID"),
         QStringLiteral("KiwiVM 中的 VEID"), true, false, false},
        {"paused", std::nullopt, false, QStringLiteral("配置用量来源"), false, QStringLiteral("实例编号 VEID"),
         QStringLiteral("KiwiVM 中的 VEID"), true, true, false},
    };
    open();
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Set for all rows, so that none inherits the pause of another. The first three rows set
        // the same state again, so setEnabled has to answer true even when nothing changes.
        ASSERT_TRUE(trafficModel().setEnabled(row.serverEnabled, server.id));
        if (row.newKind)
            presentation.beginNew(*row.newKind);
        else
            presentation.edit(*saved(server.id), {});
        pump();
        ASSERT_NE(view(), nullptr);
        EXPECT_EQ(dialogTitle(), row.title);
        EXPECT_EQ(view()->platformSelect()->isEnabled(), row.platformEnabled);
        EXPECT_EQ(view()->nameField()->placeholderText(), QStringLiteral("自定义显示名称"));
        EXPECT_EQ(view()->resourceField()->placeholderText(), row.resourcePlaceholder);
        EXPECT_EQ(view()->resourceField()->accessibleName(), row.resourceLabel);
        EXPECT_EQ(shown(view()->keyField()), row.bandwagon);
        EXPECT_EQ(shown(named(QStringLiteral("qz.usage.editor.bandwagon-help"))), row.bandwagon);
        EXPECT_EQ(view()->existingSourcePaused(), row.paused);
        EXPECT_EQ(shown(view()->pausedLine()), row.paused);
        EXPECT_EQ(shown(view()->enabledSwitch()), row.enableSwitch);
        EXPECT_TRUE(shown(view()->visibleSwitch()));
        EXPECT_FALSE(shown(view()->progress()));
        EXPECT_FALSE(shown(view()->errorLine()));
        // A saved key may be kept; a new instance needs one.
        if (row.bandwagon) {
            EXPECT_EQ(view()->keyField()->placeholderText(),
                      row.newKind ? QStringLiteral("填写此实例的 API Key") : QStringLiteral("留空保留现有凭据"));
        }
        // Compared with the editor's own title, since the words depend on its state: 保存来源 for a
        // new IPRoyal source, 保存修改 for a saved one with no new key, both pinned in other tests.
        EXPECT_EQ(view()->saveButton()->text(), editor()->saveTitle());
        renderForm(QString::fromLatin1(row.name));
        // Drops this row's editor, so that the next row opens a fresh one without its entries.
        presentation.dropEditor();
        pump();
    }
}

TEST_F(ProviderUsageEditorViewTest, ChangingThePlatformRenamesADefaultNameAndClearsTheKeyAndTheError)
{
    // With no typed name the default follows the platform: 搬瓦工 becomes IPRoyal and, on the way
    // back, 搬瓦工 again. A typed 东京线路 survives both changes.
    struct Case
    {
        const char *name;
        std::optional<QString> typedName;
        QString nameAfter;
    };
    const Case cases[] = {
        {"default name", std::nullopt, QStringLiteral("IPRoyal")},
        {"typed name", QStringLiteral("东京线路"), QStringLiteral("东京线路")},
    };
    open();
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        presentation.beginNew(ProviderUsageKind::bandwagon);
        pump();
        ASSERT_NE(view(), nullptr);
        if (row.typedName)
            type(view()->nameField(), *row.typedName);
        type(view()->keyField(), QStringLiteral("kiwi-typed-key"));
        // Put in by hand, as no save runs here. The change of platform has to remove it together
        // with the key.
        editor()->setError(QStringLiteral("请检查名称、订单或实例编号及刷新设置。"));
        pump();
        // Shows that the typed key did reach the editor; otherwise the empty secret after the
        // change would prove nothing.
        ASSERT_EQ(editor()->secret(), "kiwi-typed-key");

        pick(view()->platformSelect(), QStringLiteral("iproyal"));
        EXPECT_EQ(editor()->kind(), ProviderUsageKind::iproyal);
        EXPECT_EQ(editor()->name(), row.nameAfter);
        EXPECT_EQ(view()->nameField()->text(), row.nameAfter);
        // Checked in both the editor and the field: a key left in either could be seen or sent for
        // the wrong platform.
        EXPECT_TRUE(editor()->secret().empty());
        EXPECT_TRUE(view()->keyField()->text().isEmpty());
        EXPECT_FALSE(editor()->error().has_value());
        EXPECT_FALSE(shown(view()->errorLine()));
        // The form follows the platform: its number, its note, its default category and icon.
        EXPECT_EQ(view()->resourceField()->placeholderText(), QStringLiteral("订单详情中的编号"));
        EXPECT_FALSE(shown(view()->keyField()));
        // No category has been chosen, so the picker shows what shownID resolves for none with
        // static-isp as the default, and the test does not fix the resulting id itself.
        EXPECT_EQ(view()->categoryPicker()->select()->selection().toString().toStdString(),
                  UsageCategoryPicker::shownID(*appearance, std::nullopt, "static-isp"));
        EXPECT_EQ(editor()->saveTitle(), QStringLiteral("保存来源"));

        // Back again: a default name follows once more, a typed one stays.
        pick(view()->platformSelect(), QStringLiteral("bandwagon"));
        EXPECT_EQ(editor()->name(), row.typedName.value_or(QStringLiteral("搬瓦工")));
        presentation.dropEditor();
        pump();
    }
}

TEST_F(ProviderUsageEditorViewTest, APausedSourceTakesNoNewKeyWhileTheFieldIsEmpty)
{
    // The key field closes only when the source is paused and no key has been typed. With a key
    // already there it stays open, even on a paused source.
    struct Case
    {
        const char *name;
        bool enabled;
        std::string secret;
        bool keyEnabled;
    };
    const Case cases[] = {
        {"paused, empty", false, "", false},
        {"paused, a key already typed", false, "kiwi-typed-key", true},
        {"enabled, empty", true, "", true},
    };
    open();
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(trafficModel().setEnabled(row.enabled, server.id));
        presentation.edit(*saved(server.id), {});
        pump();
        ASSERT_NE(view(), nullptr);
        // Given to the editor directly, because the field of a paused source is closed while it is
        // empty and could not be typed into.
        if (!row.secret.empty())
            editor()->setSecret(QString::fromStdString(row.secret));
        pump();
        EXPECT_EQ(view()->keyField()->isEnabled(), row.keyEnabled);
        // The other fields stay open: a paused source's settings can still change.
        EXPECT_TRUE(view()->resourceField()->isEnabled());
        presentation.dropEditor();
        pump();
    }

    // A source paused while its editor is open closes the key field at once.
    ASSERT_TRUE(trafficModel().setEnabled(true, server.id));
    presentation.edit(*saved(server.id), {});
    pump();
    ASSERT_TRUE(view()->keyField()->isEnabled());
    // Paused through the model, not the form, so the open view has to follow the model's change by
    // itself.
    ASSERT_TRUE(trafficModel().setEnabled(false, server.id));
    pump();
    EXPECT_TRUE(view()->existingSourcePaused());
    EXPECT_FALSE(view()->keyField()->isEnabled());
    EXPECT_TRUE(shown(view()->pausedLine()));
}

TEST_F(ProviderUsageEditorViewTest, AFailedSaveKeepsTheDialogEveryEntryAndOneReason)
{
    // The first three rows are refused before the service is called, each by a different check;
    // only the last gets as far as the service. The reason must reach the dialog unchanged in all
    // four.
    struct Case
    {
        const char *name;
        // Runs after the number and the key are typed and just before the save, so it can spoil
        // one thing in an otherwise complete form.
        std::function<void()> arrange;
        QString reason;
        bool askedTheService;
    };
    const Case cases[] = {
        {"unreadable threshold", [this] { type(view()->thresholdField(), QStringLiteral("多")); },
         QString::fromStdString(ProviderUsageFailure::invalidConfiguration().message()), false},
        {"a card category that does not exist",
         [this] {
             // Changed on a copy and set back whole, past the picker, which offers only the
             // categories it lists.
             UsageCardAppearance display = editor()->cardAppearance();
             display.categoryID = "no-such-category";
             editor()->setCardAppearance(display);
         },
         QString::fromStdString(UsagePresentationError::invalid().message()), false},
        {"the model refuses a new instance without a key", [] {},
         QString::fromUtf8(ProviderUsageModel::kKeyNeededMessage), false},
        {"the model refuses the key",
         [this] {
             // The fake service throws as the real one would on a refused key, so the failure
             // travels through the model to the editor.
             sources.usage.reply = [](const ProviderUsageConfiguration &) -> ProviderUsageSnapshot {
                 throw ProviderUsageFailure::authentication();
             };
         },
         QString::fromStdString(ProviderUsageFailure::authentication().message()), true},
    };
    open();
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Clears a reply left by an earlier row, so that the refusal stays in the row that
        // arranged it.
        sources.usage.reply = nullptr;
        presentation.beginNew(ProviderUsageKind::bandwagon);
        pump();
        ASSERT_NE(view(), nullptr);
        type(view()->resourceField(), QStringLiteral("765432"));
        // The row's name decides whether a key is typed, as does the check near the end of the
        // loop, so a renamed row must be renamed there as well.
        if (std::string(row.name) != "the model refuses a new instance without a key")
            type(view()->keyField(), QStringLiteral("kiwi-typed-key"));
        row.arrange();
        // Read after arrange and just before the save, so that a higher count can only come from
        // this save.
        const int calls = sources.usage.calls;
        saveAndWait();
        ASSERT_NE(editor(), nullptr) << "the dialog stays";
        EXPECT_EQ(editor()->error(), std::optional<QString>(row.reason));
        EXPECT_EQ(view()->errorLine()->text(), row.reason);
        EXPECT_TRUE(shown(view()->errorLine()));
        expectAlert(view()->errorLine(), row.reason);
        EXPECT_EQ(sources.usage.calls > calls, row.askedTheService);
        // One of the entries typed before the save, still there after the refusal. Together with
        // the unchanged source count it shows that nothing was stored and nothing lost.
        EXPECT_EQ(editor()->resourceID(), QStringLiteral("765432"));
        EXPECT_FALSE(trafficModel().errorMessage().has_value()) << "the model's message is consumed";
        EXPECT_EQ(trafficModel().sources().size(), 3U) << "nothing was added";
        EXPECT_FALSE(editor()->connectionSaved());
        if (std::string(row.name) == "the model refuses the key") {
            EXPECT_EQ(editor()->secret(), "kiwi-typed-key") << "the key stays for another try";
            renderForm(QStringLiteral("error"));
        }
        presentation.dropEditor();
        pump();
    }
}

TEST_F(ProviderUsageEditorViewTest, ARefusalAtTheFootOfATallFormIsScrolledIntoView)
{
    struct Case
    {
        const char *name;
        ProviderUsageKind kind;
    };
    const Case cases[] = {{"IPRoyal", ProviderUsageKind::iproyal}, {"搬瓦工", ProviderUsageKind::bandwagon}};
    open();
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        presentation.beginNew(row.kind);
        pump();
        ASSERT_NE(view(), nullptr);
        ASSERT_NE(frame(), nullptr);
        QScrollArea *body = frame()->body()->scrollView();
        // Preconditions of the test: the form is taller than its view and stands at the top. In a
        // form that fits, the line would be in view without any scrolling and the last check would
        // pass for nothing.
        ASSERT_GT(body->verticalScrollBar()->maximum(), 0) << "the form fits: nothing stands below the fold";
        ASSERT_EQ(body->verticalScrollBar()->value(), 0);
        type(view()->resourceField(), QStringLiteral("765432"));
        type(view()->thresholdField(), QStringLiteral("多"));
        saveAndWait();
        ASSERT_NE(editor(), nullptr);
        ASSERT_EQ(editor()->error(),
                  std::optional(QString::fromStdString(ProviderUsageFailure::invalidConfiguration().message())));
        QLabel *line = view()->errorLine();
        ASSERT_TRUE(shown(line));
        // The line's rectangle in the coordinates of the viewport, so that contains means the
        // whole line is in view, not just its first pixels.
        const QRect seen(line->mapTo(body->viewport(), QPoint()), line->size());
        EXPECT_TRUE(body->viewport()->rect().contains(seen))
            << "the reason stands at " << seen.y() << "–" << seen.bottom() << " of a view "
            << body->viewport()->height() << " high";
        presentation.dropEditor();
        pump();
    }
}

TEST_F(ProviderUsageEditorViewTest, AModelThatRefusesWithoutAReasonGetsTheEditorsOwn)
{
    open();
    presentation.edit(*saved(server.id), {});
    pump();
    ASSERT_NE(view(), nullptr);
    type(view()->keyField(), QStringLiteral("kiwi-typed-key"));
    // A save of the same source already runs in the model: it refuses the second one without a word.
    sources.usage.holds = true;
    bool first = false;
    // Started on the model directly, with the editor's own configuration, so that both saves are
    // for the same source. The held service keeps this one running while the form tries its own.
    trafficModel().save(editor()->makeConfiguration(), std::string("kiwi-typed-key"),
                        [&](bool saved) { first = saved; });
    // Refused at once, so the wait ends without the held answer. The model leaves no message, and
    // the editor has to show its own rather than close or stay silent.
    saveAndWait();
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->error(), std::optional<QString>(QString::fromUtf8(ProviderUsageEditorView::kUnsavedMessage)));
    sources.usage.holds = false;
    // The callback writes to the local variable first, so the held answer must be let go before
    // the test returns. That first is true afterwards shows that the refused save did not disturb
    // the running one.
    sources.usage.releaseHeld();
    pump();
    EXPECT_TRUE(first);
}

TEST_F(ProviderUsageEditorViewTest, AFailedCardStoreShowsItsLineAndTheRetrySendsTheKeyAgain)
{
    open();
    presentation.beginNew(ProviderUsageKind::bandwagon);
    pump();
    ASSERT_NE(view(), nullptr);
    // Taken before the save: the new source is stored under the id the editor already holds, and
    // this is how it is found later.
    const Uuid id = editor()->original().id;
    type(view()->nameField(), QStringLiteral("洛杉矶 VPS"));
    type(view()->resourceField(), QStringLiteral("765432"));
    type(view()->keyField(), QStringLiteral("kiwi-typed-key"));
    Q_EMIT view()->visibleSwitch()->switched(false);
    pump();
    EXPECT_FALSE(editor()->cardAppearance().visible);

    // While the key is verified the form waits with the progress and its words.
    sources.usage.holds = true;
    // A plain click, as saveAndWait would spend its turns on an answer that is being held.
    click(view()->saveButton());
    ASSERT_TRUE(editor()->saving());
    EXPECT_TRUE(shown(view()->progress()));
    EXPECT_TRUE(view()->progress()->findChild<WBText *>()->text() == QStringLiteral("正在验证连接"));
    // The kit's indeterminate indicator, turning beside the words.
    const auto *indicator = view()->progress()->findChild<WBActivityIndicator *>();
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->isVisibleTo(window.get()));
    EXPECT_TRUE(indicator->isTurning());
    EXPECT_LT(indicator->x(), view()->progress()->findChild<WBText *>()->x());
    EXPECT_FALSE(view()->saveButton()->isEnabled());
    EXPECT_FALSE(named(QStringLiteral("qz.usage.editor.cancel"))->isEnabled());
    EXPECT_FALSE(view()->nameField()->isEnabled());
    // The request a person's closing makes. It must do nothing during a save, or the answer would
    // come back to a dialog that is gone.
    presentation.requestCloseEditor();
    pump();
    EXPECT_NE(editor(), nullptr) << "no close while saving";
    renderForm(QStringLiteral("saving"));

    // The card display cannot be written: a folder stands where its file goes.
    const auto displayFile = workbench() / "UsagePresentation" / "display-preferences.json";
    // The file has to go first, as no folder can be made where a file stands. All this happens
    // while the service is still held, so the block is in place before the save reaches the card
    // display.
    std::filesystem::remove(displayFile);
    std::filesystem::create_directories(displayFile);
    sources.usage.holds = false;
    sources.usage.releaseHeld();
    for (int turn = 0; turn < 100 && editor()->saving(); ++turn)
        pump();
    pump();
    ASSERT_NE(editor(), nullptr) << "the dialog stays for the retry";
    // The halfway state: source and key are stored, the card display is not. connectionSaved
    // records this, and the dialog shows two lines, the editor's own message and the store's
    // reason.
    ASSERT_NE(saved(id), nullptr) << "the source itself is saved";
    const auto firstCredential = saved(id)->credentialID;
    ASSERT_TRUE(firstCredential.has_value());
    EXPECT_EQ(sources.usageKeys.current[*firstCredential], "kiwi-typed-key");
    EXPECT_TRUE(editor()->connectionSaved());
    EXPECT_EQ(editor()->error(),
              std::optional<QString>(QString::fromUtf8(ProviderUsageEditorView::kCardUnsavedMessage)));
    ASSERT_TRUE(appearance->errorMessage().has_value());
    EXPECT_TRUE(shown(view()->cardErrorLine()));
    EXPECT_EQ(view()->cardErrorLine()->text(), QString::fromStdString(*appearance->errorMessage()));
    expectAlert(view()->errorLine(), QString::fromUtf8(ProviderUsageEditorView::kCardUnsavedMessage));
    expectAlert(view()->cardErrorLine(), QString::fromStdString(*appearance->errorMessage()));
    EXPECT_EQ(editor()->secret(), "kiwi-typed-key") << "kept for the retry";
    renderForm(QStringLiteral("card-error"));

    // The retry saves the source again with the key, verified again, then the card display.
    std::filesystem::remove(displayFile);
    // Emptied so that the key of the first save cannot satisfy the check below: the key can be
    // there again only if the retry sent it.
    sources.usageKeys.current.clear();
    const int calls = sources.usage.calls;
    saveAndWait();
    EXPECT_EQ(editor(), nullptr) << "closed once everything is stored";
    EXPECT_GT(sources.usage.calls, calls);
    // Read again from the source, since the retry may have stored the key under another id than
    // the first save.
    const auto credential = saved(id)->credentialID;
    ASSERT_TRUE(credential.has_value());
    EXPECT_EQ(sources.usageKeys.current[*credential], "kiwi-typed-key");
    EXPECT_EQ(presentation.selectedSourceID(), std::optional<Uuid>(id));
    EXPECT_EQ(saved(id)->name, "洛杉矶 VPS");
    const UsageCardAppearance stored = appearance->appearance(SourceID::service(id));
    EXPECT_FALSE(stored.visible);
    EXPECT_FALSE(stored.displayName.has_value()) << "the card shows the source's own name";
    EXPECT_FALSE(appearance->errorMessage().has_value());
}

TEST_F(ProviderUsageEditorViewTest, TheCardSettingsChosenInTheFormAreStoredWithTheSource)
{
    open();
    // Starts with a card name of its own, which must be gone after the save. This form has one
    // name field, and it names the source.
    UsageCardAppearance named;
    named.displayName = "旧名";
    presentation.edit(*saved(server.id), named);
    pump();
    ASSERT_NE(view(), nullptr);
    const std::string category = appearance->preferences().categories.front().id;
    pick(view()->categoryPicker()->select(), QString::fromStdString(category));
    EXPECT_EQ(editor()->cardAppearance().categoryID, std::optional<std::string>(category));
    view()->iconPicker()->choose(UsageCardIcon::symbol("server.rack"));
    pump();
    ASSERT_EQ(editor()->cardAppearance().icon, UsageCardIcon::symbol("server.rack"));
    // No key typed for a saved instance: the stored one is kept and nothing is verified.
    const int calls = sources.usage.calls;
    EXPECT_EQ(view()->saveButton()->text(), QStringLiteral("保存修改"));
    saveAndWait();
    EXPECT_EQ(editor(), nullptr);
    // An unchanged count and the old credential id belong together: with no key typed, neither the
    // service nor the key store has anything new to take.
    EXPECT_EQ(sources.usage.calls, calls);
    EXPECT_EQ(saved(server.id)->credentialID, std::optional<Uuid>(kCredential));
    const UsageCardAppearance stored = appearance->appearance(SourceID::service(server.id));
    EXPECT_EQ(stored.categoryID, std::optional<std::string>(category));
    EXPECT_EQ(stored.icon, UsageCardIcon::symbol("server.rack"));
    EXPECT_FALSE(stored.displayName.has_value());
}

/// The editor on a real X server (its own test entry), typed into with the server's pointer and keys.
class ProviderUsageEditorViewOnRealX : public ProviderUsageEditorViewTest
{
};

// Return typed in the 搬瓦工 form's VEID or API Key field verifies and saves, as "验证并保存" does.
TEST_F(ProviderUsageEditorViewOnRealX, ReturnInAFieldOfTheBandwagonFormVerifiesAndSaves)
{
    // Real clicks and keys need an X server, so on any other platform the test is skipped rather
    // than failed.
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    using TestSupport::processUntil;
    open();
    window->activateWindow();
    // The server activates a window in its own time. Keys sent before that could go elsewhere, so
    // the test waits for it.
    ASSERT_TRUE(processUntil([&] { return window->isActiveWindow(); }));
    TestSupport::RealKeys keys;
    // Goes one step at a time, waiting for the focus before typing and for the full text before
    // going on, because the server delivers clicks and keys later than the calls return. A failed
    // step leaves only this lambda.
    const auto typeInto = [&](QLineEdit *field, const QString &text) {
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(TestSupport::realClick(field->mapToGlobal(field->rect().center()), window->windowHandle()));
        ASSERT_TRUE(processUntil([&] { return field->hasFocus(); }));
        ASSERT_TRUE(TestSupport::xdotool({QStringLiteral("type"), text}).has_value());
        ASSERT_TRUE(processUntil([&] { return field->text() == text; }));
    };
    struct Case
    {
        const char *name;
        /// The field Return is typed in last.
        bool inKey;
        // Different numbers, so the second row adds an instance of its own and not one with the
        // first row's number.
        QString resource;
    };
    const Case cases[] = {
        {"Return in the API Key field", true, QStringLiteral("765432")},
        {"Return in the VEID field", false, QStringLiteral("765433")},
    };
    // Three at the start, then four and five as the rows save.
    std::size_t count = trafficModel().sources().size();
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        presentation.beginNew(ProviderUsageKind::bandwagon);
        pump();
        ASSERT_NE(view(), nullptr);
        // The order of typing decides which field has the focus when Return is pressed, and that
        // is the one difference between the rows.
        if (row.inKey) {
            typeInto(view()->resourceField(), row.resource);
            typeInto(view()->keyField(), QStringLiteral("kiwi-typed-key"));
        } else {
            typeInto(view()->keyField(), QStringLiteral("kiwi-typed-key"));
            typeInto(view()->resourceField(), row.resource);
        }
        // Stops the test when a step in typeInto failed, as its ASSERT could not; Return would
        // otherwise be pressed in a half-filled form.
        ASSERT_FALSE(HasFatalFailure());
        const int calls = sources.usage.calls;
        ASSERT_TRUE(keys.press(QStringLiteral("Return")));
        EXPECT_TRUE(processUntil([&] { return sources.usage.calls > calls; })) << "the key was never verified";
        EXPECT_TRUE(processUntil([&] { return editor() == nullptr; })) << "the form stays open";
        EXPECT_TRUE(processUntil([&] { return trafficModel().sources().size() == count + 1; })) << "nothing was saved";
        // Taken from the model instead of adding one, so that a row that saved nothing does not
        // make the next one fail too. A form still open is dropped for the same reason.
        count = trafficModel().sources().size();
        if (editor() != nullptr) {
            presentation.dropEditor();
            pump();
        }
    }
}

} // namespace
} // namespace UsageStatisticsViewTestCases
