// The AI usage page over a model in a temporary folder: the section and back title of each destination, the way
// back to the settings, the dialogs and the message they show, a refused removal keeping its dialog, and renders
// of every section in both looks at two widths; the manual reading and alert forms typed into, their refusals,
// the question before dropping edits, and renders of each dialog.
#include "QuorvelDarireri/AIUsagePage/AIUsageModuleView.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/ClaudeClientMissingSubscription.h"
#include "QuorvelDarireri/AIUsagePage/AIActionCard.h"
#include "QuorvelDarireri/AIUsagePage/AIAlertRuleForm.h"
#include "QuorvelDarireri/AIUsagePage/AICardTitle.h"
#include "QuorvelDarireri/AIUsagePage/AIClaudeConnectionForm.h"
#include "QuorvelDarireri/AIUsagePage/AIConnectionPreviewForm.h"
#include "QuorvelDarireri/AIUsagePage/AIDialogShell.h"
#include "QuorvelDarireri/AIUsagePage/AIHistoryShareBar.h"
#include "QuorvelDarireri/AIUsagePage/AIManualQuotaForm.h"
#include "QuorvelDarireri/AIUsagePage/AINotice.h"
#include "QuorvelDarireri/AIUsagePage/AIProviderQuotaCard.h"
#include "QuorvelDarireri/AIUsagePage/AIQuotaLayoutInspection.h"
#include "QuorvelDarireri/AIUsagePage/AISourcesView.h"
#include "QuorvelDarireri/AIUsagePage/AITokenActivityView.h"
#include "QuorvelDarireri/AIUsagePage/AITokenChart.h"
#include "QuorvelDarireri/AIUsagePage/AITokenTable.h"
#include "QuorvelDarireri/AIUsagePage/AITokenText.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageDialogContent.h"
#include "QuorvelDarireri/AIUsagePage/AIUsagePageNavigation.h"
#include "QuorvelDarireri/DesignKit/AIProviderLogo.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/UsageResetClock.h"
#include "QuorvelDarireri/DesignKit/UsageResetDetailsView.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBContentPopup.h"
#include "QuorvelDarireri/DesignKit/WBDateInput.h"
#include "QuorvelDarireri/DesignKit/WBEditableComboSurface.h"
#include "QuorvelDarireri/DesignKit/WBPageHeader.h"
#include "QuorvelDarireri/DesignKit/WBPageNote.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/DesignKit/WorkbenchCoveredView.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusKeeper.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPopover.h"
#include "QuorvelDarireri/Fakes/FakeClaudeSubscription.h"
#include "QuorvelDarireri/Fakes/FakeFileChooser.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/FakeAIQuotaNotifications.h"
#include "QuorvelDarireri/Fixtures/FakeNotificationSettings.h"
#include "QuorvelDarireri/Support/KitRender.h"
#include "QuorvelDarireri/Support/PageLookRender.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/RealKeys.h"
#include "QuorvelDarireri/Support/XdoTool.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogBody.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchPageCanvas.h"

#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"
#include "ZazovoruVoda/AIUsage/AIProviderDisplayName.h"
#include "ZazovoruVoda/AIUsage/AITokenLedger.h"
#include "ZazovoruVoda/AIUsage/AITokenLedgerStore.h"
#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"

#include "AIUsagePageFixture.h"
#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <span>
#include <typeinfo>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace AIUsageModuleViewTestCases {

namespace {

// The one clock the cases share: records, readings and scans are placed as offsets from it, so
// ages and periods come out the same in each run. The typed-time case also leans on its hour,
// which is 16 in Shanghai on 16 December 2026; moving the fixture's clock would break the hour and
// the date expected there.
const Date kNow = QuorvelDarireriTests::AIUsagePageFixture::now();

// Adds to the page fixture what these cases share: files laid in the data folder, the two hooks
// that adjust the model's and the page's environment, and helpers that find controls by object
// name and press them. Ledger and reading files and the flags below are set first, then make()
// builds the window, then refreshed() takes the files in. Cases that need another width or other
// data reset the window and call make() again.
class AIUsageModuleViewTest : public QuorvelDarireriTests::AIUsagePageFixture
{
protected:
    /// A Claude status-line reading of `percent` in its five-hour window, which a refresh takes in.
    void writeClaudeReading(double percent)
    {
        // The reading is 30 seconds old at kNow and its window resets 5,400 seconds after it,
        // which the provider page must word as 1 hour 30 minutes. Only the five-hour window is
        // given, so a card built from this file has a single row and a note that other periods are
        // missing.
        const std::string quota = R"({"observedAt":")" + *AIDocumentDate::formatISO8601(kNow.addingSeconds(-30)) +
                                  R"(","rate_limits":{"five_hour":{"used_percentage":)" + std::to_string(percent) +
                                  R"(,"resets_at":)" + std::to_string(kNow.unixSeconds() + 5400) + "}}}";
        // The path is relative to the temporary folder and has to land in dataFolder(), because
        // the source configured below names its quota file through dataFolder(). Were the two to
        // differ, the refresh would find no reading.
        folder.write("AI/AIUsage/claude-quota.json", quota);
        // Replaces the folder's mode, leaving read, write and search to its owner alone. It has to
        // follow the write above, which brings the folder into being: setting the permissions of a
        // path that does not exist throws.
        std::filesystem::permissions(dataFolder(), std::filesystem::perms::owner_all);
        // Filled by position: the provider, whether it is read, the sessions folder, the quota
        // file, then three empty values. A member put in the middle of the struct would shift
        // these values without the names here showing it.
        AIUsageSourceConfiguration claude{AIProvider::claude,
                                          true,
                                          (folder.path() / "home/.claude/projects").string(),
                                          (dataFolder() / "claude-quota.json").string(),
                                          {},
                                          {},
                                          {}};
        // The stored list holds Claude alone; nothing is written for Codex here. The file has to
        // be there before make(), since the model takes its sources from the data folder.
        folder.write("AI/AIUsage/sources.json", AIUsageDocuments::encodeConfigurations({claude}));
    }

    void adjustModel(AIUsageModel::Environment &environment) override
    {
        // The model gets a pointer to the test's own fake, so a request stays in claude.pending
        // until the test calls claude.answer(). That lets a case look at the busy state for as
        // long as it needs. With the flag off the environment stays as the fixture prepared it.
        if (holdsClaude) {
            environment.claudeSubscription = &claude;
            environment.fetchesClaudeSubscription = true;
        }
    }

    void adjustPage(AIUsageModuleView::Environment &environment) override
    {
        // The pages below the overview are expected to write this title on their back button, so
        // the back title checks compare with the same words.
        environment.overviewTitle = QStringLiteral("用量与额度");
        // The callback only counts. The count tells a back step that left for the settings from
        // one that stayed on the AI page, and shows that leaving happened once.
        environment.returnToSettingsPrivacy = [this] { ++returnedToSettings; };
        // The place name becomes part of the reset explanation, which reads "上海 · GMT+8 ·
        // Asia/Shanghai" in the provider page case.
        workbenchZone.place = "上海";
        environment.notificationSettings = &notificationSettings;
        if (holdsClaude)
            environment.chooser = [this] { return &chooser; };
        // An empty function leaves the overview without a supplement, with the token activity 20
        // points below the cards. The supplement case sets this anew before each make().
        environment.overviewSupplement = supplement;
    }

    /// The ledger the next `make` reads: these records, those older than the detail window folded into months.
    void writeLedger(const std::vector<AITokenRecord> &records, bool capacityLimited = false)
    {
        // Each record scanned when it was made, so that the older ones leave the detail window as time moves on
        // and are folded into their months, as a ledger kept over months would have them.
        AITokenLedger ledger(kNow.addingSeconds(-300 * 86400));
        // Sorted oldest first, because each record is merged as of its own time and the scan times
        // handed to the ledger must not run backwards. The sort is stable, so records of the same
        // time keep the order the case gave them. It works on a copy; the caller's list is left
        // alone.
        std::vector<AITokenRecord> sorted = records;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto &a, const auto &b) { return a.timestamp < b.timestamp; });
        // Each record is scanned 60 seconds after it was made, but no later than kNow. A record
        // made 300 seconds before kNow is scanned 240 seconds before it; one made 30 seconds
        // before would come out 30 seconds ahead and is held to kNow.
        for (const auto &record : sorted)
            ledger.merge({record}, std::min(record.timestamp.addingSeconds(60), kNow));
        // A last merge without records brings the ledger's scan time up to kNow and is where the
        // capacity flag goes in. With an empty list it is the only merge, so writing no records
        // still leaves a ledger scanned now, which replaces one written earlier in the case.
        ledger.merge({}, kNow, AITokenLedger::kMaximumRecords, capacityLimited);
        // Several cases write the ledger before the first make(), when the data folder may not be
        // there yet. Where it already exists the call changes nothing.
        std::filesystem::create_directories(dataFolder());
        AITokenLedgerStore{dataFolder() / AIUsageDocuments::kTokenLedgerFileName}.save(ledger);
    }

    /// Chooses `value` in the select named `name` as a person picking its row would.
    void choose(const QString &name, const QVariant &value)
    {
        // The assertions in this helper leave only the helper: when a select or a value is
        // missing, the calling test records the failure and goes on to its next line. That holds
        // for the other helpers with ASSERT lines too.
        auto *select = page->section()->findChild<WBSelect *>(name);
        ASSERT_NE(select, nullptr) << name.toStdString();
        // Row values are optionals, so the value is wrapped before it is looked up. A value the
        // select does not offer gives -1, which the next line turns into a failure instead of
        // picking a wrong row.
        const int row = int(select->rowValues().indexOf(std::optional<QVariant>(value)));
        ASSERT_GE(row, 0) << name.toStdString();
        // Setting the row and reporting the pick are two steps: the row is selected from code,
        // then the button's activated signal is emitted by hand in place of a person's pick. The
        // page's filters are expected to follow that signal, and the pump lets the section be made
        // again.
        select->button()->selectItem(row);
        Q_EMIT select->button()->activated();
        pump();
    }

    // Looks in the section shown at the moment of the call and gives null when nothing has that
    // name. Navigation, filters and refreshes can replace the section, so a pointer got here
    // should be fetched again after such a step. Hidden widgets are found as well; visibility
    // needs its own check.
    template <typename Widget> Widget *shown(const QString &name) const
    {
        return page->section()->findChild<Widget *>(name);
    }

    // A missing label reads "(none)", so a comparison fails with readable words instead of a null
    // pointer ending the whole run.
    QString shownText(const QString &name) const
    {
        auto *text = shown<WBText>(name);
        return text != nullptr ? text->text() : QStringLiteral("(none)");
    }

    // The refresh ends later than the call, so the helper polls for up to 20 seconds until the
    // model is idle. The pump after it lets the page rebuild from the new data; without it the
    // checks would still see the widgets from before.
    void refreshed()
    {
        model->refresh();
        ASSERT_TRUE(CheckWait::until([&] { return !model->isRefreshing(); }, std::chrono::seconds(20)));
        pump();
    }

    // A section without a header and a header without a back button both read as an empty title,
    // which is what the overview is expected to give.
    QString backTitle() const
    {
        auto *header = page->section()->findChild<WBPageHeader *>();
        return header != nullptr && header->backButton() != nullptr ? header->backButton()->label().text : QString();
    }

    // Searched from the window and not from the page's section, because a dialog is shown outside
    // the section. Null means no dialog is up, and the cases wait for exactly that after closing
    // one. A dialog can be made again while it is open, so this is asked anew after each step.
    AIUsageDialogContent *dialogContent() const { return window->findChild<AIUsageDialogContent *>(); }

    void render(const QString &name)
    {
        TestSupport::renderPageInBothLooks(window.get(), QStringLiteral("ai-pages"), name, [this] { pump(); });
    }

    /// Set before `make`: the Claude client's answers wait for the test, and the page has a file chooser.
    bool holdsClaude = false;
    // Requests gather in pending, each with its name first; answer() settles them and returns
    // false once none is left, which is why cases call it in a loop. A case clears pending before
    // the action it watches, so that an entry found afterwards comes from that action.
    QuorvelDarireriTests::FakeClaudeSubscription claude;
    // Stands in for the system's file dialog. A case can wait until it is open and then answer
    // with paths, or set an immediate answer beforehand for a dialog that should close at once.
    QuorvelDarireriTests::FakeFileChooser chooser;
    int returnedToSettings = 0;
    FakeNotificationSettings notificationSettings;
    /// Set before `make`: what the embedding page gives the overview below the quota cards.
    std::function<QWidget *()> supplement;

    // Null both when no dialog is open and when the open one has no such control, so callers check
    // the result before using it.
    template <typename Widget> Widget *inDialog(const QString &name) const
    {
        return dialogContent() != nullptr ? dialogContent()->findChild<Widget *>(name) : nullptr;
    }

    /// The open dialog's error line is an alert a screen reader says as it appears, in the words it shows.
    void expectAlert(const QString &message) const
    {
        auto *line = inDialog<WBText>(QStringLiteral("qz.ai.dialog.error"));
        ASSERT_NE(line, nullptr);
        // The interface belongs to Qt's own cache of accessible objects, so nothing here or in the
        // cases below deletes it. It can be null for a widget without one, hence the check before
        // its role is read.
        QAccessibleInterface *alert = QAccessible::queryAccessibleInterface(line);
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
        EXPECT_EQ(alert->text(QAccessible::Name), message);
    }

    /// Types `text` over what the field holds, as a person selecting it all and typing would.
    void typeInto(const QString &name, const QString &text)
    {
        auto *field = inDialog<WBTextField>(name);
        ASSERT_NE(field, nullptr) << name.toStdString();
        field->selectAll();
        // Typing an empty text would send no key and leave the selected text standing. One
        // Backspace removes the selection, which is how the rows with an empty entry really clear
        // their field.
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else if (text.size() > 12) {
            // A long text arrives as if its last character was typed: one edit, not one per character.
            field->setText(text.chopped(1));
            // The event carries the last character as its text and no known key code, so a
            // character outside the keyboard's own set can be entered too. For a note of 200
            // characters, 199 are set at once and the 200th arrives as this key press, which the
            // form sees as an edit.
            QKeyEvent last(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text.right(1));
            // Sent, not posted: the event lives on the stack and is handled before the call
            // returns. A posted event would have to be allocated and left to the event queue.
            QCoreApplication::sendEvent(field, &last);
        } else
            QTest::keyClicks(field, text);
        pump();
    }

    // Looks through the whole window, so the same helper reaches the page's buttons, those of an
    // open dialog and those of the question lying over it. It calls the button's own click() and
    // sends no mouse press.
    void click(const QString &name)
    {
        auto *button = window->findChild<WBButton *>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
        pump();
    }

    // Presses the close button in the dialog's header, the one control whose way out depends on
    // the draft: an untouched dialog closes, an edited one brings up the question first. Cases
    // that only want to get rid of an edited dialog use discardDialogChanges() instead.
    void clickClose()
    {
        auto *shell = dialogContent() != nullptr ? dialogContent()->findChild<AIDialogShell *>() : nullptr;
        ASSERT_NE(shell, nullptr);
        shell->closeButton()->click();
        pump();
    }
};

} // namespace

// Visits each page straight from the overview and checks its object name and back title, then
// stacks two pages to show that the title comes from the page beneath and is not fixed for each
// destination.
TEST_F(AIUsageModuleViewTest, EachDestinationShowsItsSectionAndBackTitle)
{
    make();
    EXPECT_EQ(page->objectName(), QStringLiteral("qz.page.ai"));
    EXPECT_TRUE(backTitle().isEmpty()) << "the overview has no back button";
    const struct
    {
        AIUsageDestination destination;
        const char *identifier;
    } cases[] = {
        {AIUsageDestination::providerPage(AIProvider::claude), "qz.page.ai.claude"},
        {AIUsageDestination::history(), "qz.page.ai.history"},
        {AIUsageDestination::prices(), "qz.page.ai.prices"},
        {AIUsageDestination::sources(), "qz.page.ai.sources"},
    };
    for (const auto &c : cases) {
        // Without the reset the page of the previous row would lie beneath this one, and its name,
        // not the overview's, would be expected on the back button.
        model->navigation().resetNavigation();
        model->navigation().navigate(c.destination);
        pump();
        EXPECT_EQ(page->objectName(), QString::fromUtf8(c.identifier));
        EXPECT_EQ(backTitle(), QStringLiteral("用量与额度")) << c.identifier;
    }
    // A detail opened from the history page names the history on its way back.
    model->navigation().resetNavigation();
    model->navigation().navigate(AIUsageDestination::history());
    model->navigation().navigate(AIUsageDestination::providerPage(AIProvider::codex));
    pump();
    EXPECT_EQ(backTitle(), QStringLiteral("Token 活动记录"));
    // One step back takes off only the provider page, so the history it was opened from is shown
    // again and not the overview.
    page->goBack();
    pump();
    EXPECT_EQ(page->objectName(), QStringLiteral("qz.page.ai.history"));

    // Before any reading Claude's detail shows the placeholder, never a 0 % bar.
    model->navigation().navigate(AIUsageDestination::providerPage(AIProvider::claude));
    pump();
    auto *card = page->section()->findChild<AIProviderQuotaCard *>();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->presentation().rows.empty());
    // None of the back steps above started from a sources page that the settings had opened, so
    // the callback for returning to the settings must not have been called.
    EXPECT_EQ(returnedToSettings, 0);
}

// Builds the page three times, with no supplement, with one and with a maker that returns null,
// and measures the gaps in the section's coordinates. Each round then leaves the overview and
// comes back to see that the supplement lives and dies with the overview that holds it.
TEST_F(AIUsageModuleViewTest, TheSupplementStandsBetweenTheQuotaCardsAndTheTokenActivity)
{
    enum class Given { none, view, nothingMade };
    const struct
    {
        const char *name;
        Given given;
    } cases[] = {
        {"no supplement: the token activity follows the cards", Given::none},
        {"a supplement: 20 points below the cards, 20 above the token activity", Given::view},
        {"a maker that makes nothing: as without one", Given::nothingMade},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int made = 0;
        // The function from the previous round holds a reference to that round's counter, which is
        // gone by now. It has to be cleared before make(), or a round without a supplement would
        // call it.
        supplement = nullptr;
        if (c.given != Given::none)
            supplement = [&made, given = c.given]() -> QWidget * {
                // Counted before the choice below, so a maker that returns null still shows that
                // it was asked.
                ++made;
                if (given == Given::nothingMade)
                    return nullptr;
                // Made without a parent. The overview that receives it takes it over, which the
                // check after navigating away confirms: the widget is deleted together with its
                // section.
                auto *extra = new QWidget;
                extra->setObjectName(QStringLiteral("test.supplement"));
                extra->setFixedHeight(40);
                return extra;
            };
        make();
        QWidget *section = page->section();
        ASSERT_NE(section, nullptr);
        const QList<AIProviderQuotaCard *> cards = section->findChildren<AIProviderQuotaCard *>();
        ASSERT_EQ(cards.size(), 2);
        // Both cards must share this parent, since its lower edge is taken as the lower edge of
        // the cards. The gaps below are measured from there.
        QWidget *row = cards[0]->parentWidget();
        ASSERT_EQ(cards[1]->parentWidget(), row);
        // The token activity view is no QObject type of its own: found among the section's children by its class.
        QWidget *activity = nullptr;
        for (QWidget *child : section->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (dynamic_cast<AITokenActivityView *>(child) != nullptr)
                activity = child;
        ASSERT_NE(activity, nullptr);
        // Each position is mapped into the section, because the widgets may have different parents
        // and their own y values could not be compared. The point taken is one row's height down,
        // so it is the first coordinate below the cards.
        const int cardsBottom = row->mapTo(section, QPoint(0, row->height())).y();
        const int activityTop = activity->mapTo(section, QPoint()).y();
        auto *extra = section->findChild<QWidget *>(QStringLiteral("test.supplement"));
        if (c.given == Given::view) {
            ASSERT_NE(extra, nullptr);
            EXPECT_TRUE(extra->isVisible());
            const int extraTop = extra->mapTo(section, QPoint()).y();
            // With the fixed height of 40 the token activity starts 20 + 40 + 20 = 80 points below
            // the cards. Without a supplement, or with a maker that gave nothing, it starts 20
            // points below, with no empty slot left in between.
            EXPECT_EQ(extraTop - cardsBottom, 20);
            EXPECT_EQ(activityTop - (extraTop + extra->height()), 20);
        } else {
            EXPECT_EQ(extra, nullptr);
            EXPECT_EQ(activityTop - cardsBottom, 20);
        }
        // Only whether the maker was asked is checked, not how often: the overview may be built
        // more than once before it settles.
        EXPECT_EQ(made > 0, c.given != Given::none);

        // Only the overview holds it, and each overview built holds one of its own.
        const QPointer<QWidget> first = extra;
        // The overview may have been built several times already, so coming back is measured
        // against the count at this point. A higher count afterwards means the new overview asked
        // for a supplement of its own.
        const int madeBefore = made;
        model->navigation().navigate(AIUsageDestination::history());
        pump();
        EXPECT_EQ(page->section()->findChild<QWidget *>(QStringLiteral("test.supplement")), nullptr);
        EXPECT_TRUE(first.isNull()) << "the overview's supplement goes with it";
        model->navigation().goBack();
        pump();
        EXPECT_EQ(made > madeBefore, c.given != Given::none);
        EXPECT_EQ(page->section()->findChildren<QWidget *>(QStringLiteral("test.supplement")).size(),
                  c.given == Given::view ? 1 : 0);
        // The window goes first because the page in it works on the model. Both have to go before
        // the round ends, since the supplement function in the page refers to the counter declared
        // in this round.
        window.reset();
        model.reset();
    }
}

// The flag given to openSources() records who opened the page. With true the back button names the
// settings and leads there, with false the same page leads back to the overview. The second half
// shows that the mark is used up by the first return: the count stays at 1.
TEST_F(AIUsageModuleViewTest, BackFromASourcesPageTheSettingsOpenedReturnsThereOnce)
{
    make();
    model->navigation().openSources(true);
    pump();
    EXPECT_EQ(backTitle(), QStringLiteral("隐私与锁定"));
    page->goBack();
    pump();
    EXPECT_EQ(returnedToSettings, 1);
    // Leaving for the settings must also tidy up the AI page: destination, stack and mark are back
    // at their start. Otherwise the next visit would open on the sources, or a later back step
    // would jump to the settings again.
    EXPECT_EQ(model->navigation().destination(), AIUsageDestination::overview());
    EXPECT_TRUE(model->navigation().navigationStack().empty());
    EXPECT_FALSE(model->navigation().returnsToSettingsPrivacy());
    // Opened from the page itself, back stays on the AI page.
    model->navigation().openSources(false);
    pump();
    EXPECT_EQ(backTitle(), QStringLiteral("用量与额度"));
    page->goBack();
    pump();
    EXPECT_EQ(returnedToSettings, 1);
    EXPECT_EQ(model->navigation().destination(), AIUsageDestination::overview());
}

// Follows one message through both places it can show: in a dialog of its own when nothing else is
// open, and inside the open dialog otherwise. In both cases closing the dialog is what clears the
// message in the model.
TEST_F(AIUsageModuleViewTest, AMessageOpensTheErrorDialogOnlyWithoutAnotherDialog)
{
    make();
    // sources.json turned into a folder: switching a source cannot be saved and the settings stay.
    std::filesystem::create_directories(dataFolder() / "sources.json");
    // A folder at the file's path refuses the save whoever runs the tests, while taking away write
    // permission would not stop root. The call reports false, leaves a message in the model and
    // keeps the source enabled, as the lines below check.
    EXPECT_FALSE(model->connections().setSourceEnabled(AIProvider::codex, false));
    pump();
    ASSERT_TRUE(model->errorMessage().has_value());
    EXPECT_TRUE(model->sources().configuration(AIProvider::codex).enabled);
    EXPECT_TRUE(page->isErrorPresented());
    auto *message = window->findChild<QWidget *>(QStringLiteral("qz.ai.error.message"));
    ASSERT_NE(message, nullptr);
    // Stands for Escape: the coordinator is asked to close whatever lies on top, here the error
    // dialog.
    coordinator.requestDismissTopmost();
    pump();
    EXPECT_FALSE(page->isErrorPresented());
    EXPECT_FALSE(model->errorMessage().has_value()) << "closing the dialog reads the message";

    // With a dialog open the message shows in it, and closing that dialog clears it: no error dialog follows.
    model->dialogs().presentDialog(AIUsageDialog::disconnect(AIProvider::claude));
    pump();
    ASSERT_NE(dialogContent(), nullptr);
    auto *confirm = window->findChild<WBButton *>(QStringLiteral("qz.ai.disconnect.confirm"));
    ASSERT_NE(confirm, nullptr);
    // The folder still lies in the place of sources.json, so this disconnect is refused as well.
    // The page must now hand the message to the dialog that is open instead of putting an error
    // dialog over it.
    confirm->click();
    pump();
    EXPECT_TRUE(model->errorMessage().has_value());
    EXPECT_TRUE(page->isDialogPresented()) << "a refused disconnect keeps its dialog";
    EXPECT_FALSE(page->isErrorPresented());
    ASSERT_NE(dialogContent(), nullptr);
    EXPECT_EQ(dialogContent()->shownMessage(), QString::fromStdString(*model->errorMessage()));
    coordinator.requestDismissTopmost();
    pump();
    EXPECT_FALSE(model->dialogs().dialog().has_value());
    EXPECT_FALSE(model->errorMessage().has_value());
    EXPECT_FALSE(page->isErrorPresented());
}

// The same dialog is opened at four visible heights. The limits are 180 for 300, 460 for 600 and
// 600 for 900, so the space kept back is no fixed amount and each height needs its own row.
TEST_F(AIUsageModuleViewTest, ADialogsBodyLimitFollowsTheVisibleContentHeightNotThePagesOwn)
{
    make();
    // The page grows with its content inside the window's page scroll; the room a dialog has is the scene's
    // visible content height. Outside a scene (no height given) the page's own height is all there is.
    struct Case
    {
        double visible;
        double limit;
    };
    for (const Case &c : {Case{300, 180}, Case{600, 460}, Case{900, 600}, Case{0, 0}}) {
        // Starts from the layout the window already has, so that only the content height differs
        // between rows; insets and width stay as they were.
        WorkbenchPageLayout layout = WorkbenchEnvironment::of(window.get()).page;
        layout.contentHeight = c.visible;
        WorkbenchEnvironment::setPageLayout(window.get(), layout);
        model->dialogs().presentDialog(AIUsageDialog::manual(), AIProvider::codex);
        pump();
        auto *shell = window->findChild<AIDialogShell *>();
        ASSERT_NE(shell, nullptr) << c.visible;
        // A height of 0 means that no scene gave one. The expected limit is then worked out from
        // the page's own height by the same function the dialog shell offers, since that height
        // depends on what the page holds.
        const double expected = c.visible > 0 ? c.limit : AIDialogShell::bodyLimit(double(page->height()));
        EXPECT_DOUBLE_EQ(shell->body()->maximumHeight(), expected) << c.visible;
        coordinator.requestDismissTopmost();
        pump();
        // The dialog has to be closed before the next height is set, so that each row measures a
        // shell made under its own layout.
        ASSERT_FALSE(model->dialogs().dialog().has_value()) << c.visible;
    }
}

// The price is first saved for real and then its file is swapped for a folder, so the list holds
// something to remove while the removal cannot be written. The dialog must stay, name the same
// price and show why.
TEST_F(AIUsageModuleViewTest, ARemovalTheFileRefusesKeepsItsDialog)
{
    make();
    model->prices().editPrice({AIProvider::codex, "gpt-5", "1.25", "10", "0", "0"});
    ASSERT_TRUE(model->prices().savePrice());
    std::filesystem::remove(dataFolder() / "model-prices.json");
    std::filesystem::create_directories(dataFolder() / "model-prices.json");
    model->navigation().navigate(AIUsageDestination::prices());
    pump();
    // The button's name ends in the price's key, the provider and the model joined by a colon. The
    // dialog checked below carries the same key, codex:gpt-5.
    auto *remove = page->section()->findChild<WBButton *>(QStringLiteral("qz.ai.price.remove.codex:gpt-5"));
    ASSERT_NE(remove, nullptr);
    remove->click();
    pump();
    ASSERT_NE(dialogContent(), nullptr);
    window->findChild<WBButton *>(QStringLiteral("qz.ai.dialog.confirm"))->click();
    pump();
    EXPECT_TRUE(page->isDialogPresented());
    EXPECT_EQ(model->dialogs().dialog(), AIUsageDialog::removePrice("codex:gpt-5"));
    EXPECT_EQ(model->sources().prices().size(), 1u) << "the price stays as it was";
    ASSERT_NE(dialogContent(), nullptr);
    EXPECT_FALSE(dialogContent()->shownMessage().isEmpty());
    // The refused save must also leave the disk alone: the folder is still in place and was not
    // replaced by a new file.
    EXPECT_TRUE(std::filesystem::is_directory(dataFolder() / "model-prices.json"));
}

// Runs on a page without any records. The pages set here are therefore beyond the end of their
// lists, which shows that the resets come from the changed filter and not from the lists
// shrinking.
TEST_F(AIUsageModuleViewTest, HistoryPagesResetWithTheirFilters)
{
    make();
    model->navigation().navigate(AIUsageDestination::history());
    pump();
    page->setHistoryTab(1);
    page->setHistoryPage(5);
    page->setMonthPage(2);
    pump();
    EXPECT_EQ(page->historySelection().records.size(), 0u);
    // A new period resets only the record page, a new source both.
    model->navigation().setSelectedPeriod(AIUsagePeriod::month);
    pump();
    EXPECT_EQ(page->historyPage(), 0);
    // The archive has no months, so a stored month page of 2 points at nothing and still stays. A
    // new period concerns the records only, and an unchanged month count gives no reason to mend
    // the month page; the view shows a page within range in the meantime.
    EXPECT_EQ(page->monthPage(), 2);
    page->setHistoryPage(3);
    model->navigation().setSelectedProvider(AIProvider::claude);
    pump();
    EXPECT_EQ(page->historyPage(), 0);
    EXPECT_EQ(page->monthPage(), 0);
    // A size that is not offered falls back to 8 and is not rounded to a neighbour: 12 lies
    // between 8 and 16 and becomes 8.
    page->setHistoryPageSize(12);
    EXPECT_EQ(page->historyPageSize(), 8) << "only 8, 16 and 32 are page sizes";
    page->setHistoryPageSize(32);
    EXPECT_EQ(page->historyPageSize(), 32);
}

// The record tab shows the shown page of the selection, newest first, as the token table: compact on a page
// narrower than 800 points, and its empty text when nothing is selected. Resizing across 800 points makes the
// history's and the overview's tables again.
TEST_F(AIUsageModuleViewTest, TheRecordTabShowsItsPageAsATokenTable)
{
    // Record 0 is the newest, one hour old, and each further one is ten minutes older. The index
    // of a record is thus its place in a list sorted newest first, which lets the rows below be
    // compared with records[row]. Even ones are Codex, odd ones Claude.
    std::vector<AITokenRecord> records;
    for (int i = 0; i < 20; ++i)
        records.emplace_back("r" + std::to_string(i), i % 2 == 0 ? AIProvider::codex : AIProvider::claude,
                             kNow.addingSeconds(-3600.0 - i * 600), i % 2 == 0 ? "gpt-5" : "claude-sonnet-4-5",
                             AITokenCounts{1'000 * (i + 1), 10 * i, 5'000, 0});
    // Goes to the history, switches to the second tab and returns the table found there. The table
    // is looked up after the pump, when the section for that tab has been made.
    const auto tableOnTheRecordTab = [this] {
        model->navigation().navigate(AIUsageDestination::history());
        page->setHistoryTab(1);
        pump();
        return page->section()->findChild<AITokenTable *>();
    };
    // The expected cells are built with the page's own formatting functions, in the Shanghai zone.
    // The comparison therefore checks which record stands in which row and which figure in which
    // column, not how a time or a count is written.
    const auto rowOf = [](const AITokenRecord &record) {
        return QStringList{readingTimeText(record.timestamp, "Asia/Shanghai"),
                           QString::fromUtf8(displayName(record.provider)) + QStringLiteral(" · ") +
                               QString::fromStdString(record.model),
                           compactTokenCount(record.tokens.input), compactTokenCount(record.tokens.output)};
    };
    // The window is 48 points wider than its content, 24 on each side: 848 leaves 800 and 847
    // leaves 799. The limit itself still counts as wide.
    const struct
    {
        const char *name;
        int width;
        bool compact;
    } widths[] = {{"a page of 800 points", 848, false}, {"a page of 799 points", 847, true}};
    {
        // The first build runs before any ledger is written, so it shows the empty selection: no
        // record rows, one text row under the heading, and a pager with nothing to move to.
        make(848);
        AITokenTable *table = tableOnTheRecordTab();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->recordRows(), 0);
        EXPECT_EQ(table->rowTexts(1), QStringList{QStringLiteral("此范围内尚无可识别的本机计量记录")});
        auto *range = page->section()->findChild<WBText *>(QStringLiteral("qz.ai.history.records.range"));
        ASSERT_NE(range, nullptr);
        EXPECT_EQ(range->text(), QStringLiteral("暂无记录"));
        EXPECT_FALSE(page->section()->findChild<WBButton *>(QStringLiteral("qz.ai.history.records.next"))->isEnabled());
    }

    // One merge at kNow is enough here, because the records are only hours old and none has to be
    // folded into a month. The ledger starts 40 days back, well before the first of them.
    AITokenLedger ledger(kNow.addingSeconds(-40 * 86400));
    ledger.merge(records, kNow);
    std::filesystem::create_directories(dataFolder());
    AITokenLedgerStore{dataFolder() / AIUsageDocuments::kTokenLedgerFileName}.save(ledger);
    for (const auto &row : widths) {
        SCOPED_TRACE(row.name);
        window.reset();
        make(row.width);
        refreshed();
        AITokenTable *table = tableOnTheRecordTab();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->isCompact(), row.compact);
        EXPECT_EQ(table->rowTexts(0), (QStringList{QStringLiteral("时间"), QStringLiteral("来源 / 模型"),
                                                   QStringLiteral("输入"), QStringLiteral("输出")}));
        ASSERT_EQ(table->recordRows(), 8);
        // Row 0 of the table is its heading, so the first record stands in row 1 and is compared
        // with records[0].
        for (int shown = 0; shown < 8; ++shown)
            EXPECT_EQ(table->rowTexts(shown + 1), rowOf(records[std::size_t(shown)])) << shown;
        // Pages count from 0, so this is the third one. With 8 records to a page it starts at
        // index 16 and holds 20 - 16 = 4 rows, records[16] to records[19].
        page->setHistoryPage(2);
        pump();
        table = page->section()->findChild<AITokenTable *>();
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->recordRows(), 4) << "the last page holds records 17 to 20";
        EXPECT_EQ(table->rowTexts(1), rowOf(records[16]));
        EXPECT_EQ(table->rowTexts(4), rowOf(records[19]));
        EXPECT_EQ(page->section()->findChild<WBText *>(QStringLiteral("qz.ai.history.records.range"))->text(),
                  QStringLiteral("第 17\u201320 条，共 20 条"));
    }

    // A window resized across 800 points of content makes the tables again, in the history and on the overview;
    // a resize that stays on one side keeps what is shown.
    const auto resizeTo = [this](int width) {
        // Without a scene around it the window does not pass a new width on by itself. Window
        // size, page layout and scroll area are set together, with the layout's width less the two
        // insets of 24, so that 848 again means 800 points of content.
        window->resize(width, 900);
        WorkbenchPageLayout layout;
        layout.insets = QMarginsF(24, 24, 24, 24);
        layout.width = width - 48;
        WorkbenchEnvironment::setPageLayout(window.get(), layout);
        scroll->setGeometry(0, 0, width, 900);
        pump();
    };
    for (const bool history : {true, false}) {
        SCOPED_TRACE(history ? "history" : "overview");
        if (history)
            tableOnTheRecordTab();
        else
            model->navigation().resetNavigation();
        resizeTo(847);
        // A guarded pointer, because the next check asks for the same table object. Had the table
        // been deleted and made again, the pointer would be null and the comparison would fail,
        // even if the new table happened to get the old address.
        QPointer<AITokenTable> table = page->section()->findChild<AITokenTable *>();
        ASSERT_NE(table, nullptr);
        EXPECT_TRUE(table->isCompact());
        // 700 leaves 652 points of content and 847 left 799, both on the compact side. The next
        // step to 848 crosses the limit and must bring a new, wide table.
        resizeTo(700);
        EXPECT_EQ(page->section()->findChild<AITokenTable *>(), table.data()) << "still compact: nothing made again";
        resizeTo(848);
        table = page->section()->findChild<AITokenTable *>();
        ASSERT_NE(table, nullptr);
        EXPECT_FALSE(table->isCompact());
    }
}

// The overview's token card, models card and newest records are each one button: a press anywhere on them opens
// the token history, the price table and the token history again; the help link in the history's privacy note
// opens the explanation.
TEST_F(AIUsageModuleViewTest, TheOverviewsTokenCardsAreButtonsThatOpenTheirPages)
{
    std::vector<AITokenRecord> records;
    for (int i = 0; i < 4; ++i)
        records.emplace_back("r" + std::to_string(i), AIProvider::codex, kNow.addingSeconds(-600.0 * (i + 1)), "gpt-5",
                             AITokenCounts{100, 10, 0, 0});
    // Written before make() so that the three cards have tokens, a model and recent rows to show.
    // The refresh then brings them onto the overview.
    writeLedger(records);
    make();
    refreshed();
    const struct
    {
        const char *card;
        const char *actionTitle;
        AIUsageDestination opens;
    } cards[] = {
        {"qz.ai.overview.tokens", "查看 Token 记录", AIUsageDestination::history()},
        {"qz.ai.overview.models", "管理模型单价", AIUsageDestination::prices()},
        {"qz.ai.overview.recent", "全部活动记录", AIUsageDestination::history()},
    };
    for (const auto &row : cards) {
        SCOPED_TRACE(row.card);
        // Each press leads away from the overview, so the next row starts by going back to it. The
        // card is then looked up again in the new section.
        model->navigation().resetNavigation();
        pump();
        auto *card = shown<AIActionCard>(QString::fromLatin1(row.card));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->actionTitle(), QString::fromUtf8(row.actionTitle));
        // Over the card's content, where a person would press it.
        QWidget *content = card->childAt(card->width() / 2, card->height() / 2);
        ASSERT_NE(content, nullptr);
        QTest::mouseClick(content, Qt::LeftButton, Qt::NoModifier, content->rect().center());
        pump();
        EXPECT_EQ(model->navigation().destination(), row.opens);
    }
    model->navigation().navigate(AIUsageDestination::history());
    pump();
    // The help link stands on the history page, which is why the test goes there first. Its press
    // opens a dialog and leaves the destination alone.
    click(QStringLiteral("qz.ai.help"));
    ASSERT_TRUE(model->dialogs().dialog().has_value());
    EXPECT_EQ(model->dialogs().dialog()->kind, AIUsageDialog::Kind::help);
}

// The source and period selects in the history's header write the model's filters, and the summary follows them:
// its count and period, and the shares of the two sources (0% for a source without tokens while the other has
// some, "暂无记录" for both when nothing is selected).
TEST_F(AIUsageModuleViewTest, TheHistoryHeaderFiltersChangeTheListAndItsShares)
{
    std::vector<AITokenRecord> records;
    // Today: three Codex records of 300 tokens and one Claude record of 100; three days ago, two more Claude.
    for (int i = 0; i < 3; ++i)
        records.emplace_back("c" + std::to_string(i), AIProvider::codex, kNow.addingSeconds(-600.0 * (i + 1)), "gpt-5",
                             AITokenCounts{200, 100, 0, 0});
    // Its identifier is the same as that of the first Codex record. The two must stay two records,
    // told apart by their source, or the count of six below would come out as five. Its four kinds
    // of tokens add up to 60 + 20 + 10 + 10 = 100, so all of them go into the shares.
    records.emplace_back("c0", AIProvider::claude, kNow.addingSeconds(-300), "claude-sonnet-4-5",
                         AITokenCounts{60, 20, 10, 10});
    for (int i = 1; i < 3; ++i)
        records.emplace_back("a" + std::to_string(i), AIProvider::claude, kNow.addingSeconds(-3 * 86400.0 - i),
                             "claude-sonnet-4-5", AITokenCounts{60, 20, 10, 10});
    writeLedger(records);
    make();
    refreshed();
    model->navigation().navigate(AIUsageDestination::history());
    pump();
    auto *header = page->section()->findChild<WBPageHeader *>();
    ASSERT_NE(header, nullptr);
    EXPECT_NE(header->findChild<WBSelect *>(QStringLiteral("qz.ai.filter.source")), nullptr);
    EXPECT_NE(header->findChild<WBSelect *>(QStringLiteral("qz.ai.filter.period")), nullptr);
    // The numbers are the selects' row values: -1 for all sources, 0 for Codex, 1 for Claude; 0
    // for today, 1 for 7 days, 2 for 30. Over 7 days Codex has 900 of 1,200 tokens, or 75%; today
    // it has 900 of 1,000, or 90%. A filtered source reads 100% because the shares are taken of
    // the selection.
    const struct
    {
        const char *name;
        int source;
        int period;
        QString trailing;
        QStringList shares;
    } filters[] = {
        {"all sources, 7 days",
         -1,
         1,
         QStringLiteral("6 条记录 · 7 天"),
         {QStringLiteral("Codex 75%"), QStringLiteral("Claude 25%")}},
        {"Claude, 7 days",
         1,
         1,
         QStringLiteral("3 条记录 · 7 天"),
         {QStringLiteral("Codex 0%"), QStringLiteral("Claude 100%")}},
        {"Claude, today",
         1,
         0,
         QStringLiteral("1 条记录 · 今天"),
         {QStringLiteral("Codex 0%"), QStringLiteral("Claude 100%")}},
        {"all sources, today",
         -1,
         0,
         QStringLiteral("4 条记录 · 今天"),
         {QStringLiteral("Codex 90%"), QStringLiteral("Claude 10%")}},
        {"Codex, 30 days",
         0,
         2,
         QStringLiteral("3 条记录 · 30 天"),
         {QStringLiteral("Codex 100%"), QStringLiteral("Claude 0%")}},
    };
    for (const auto &filter : filters) {
        SCOPED_TRACE(filter.name);
        // Both selects are set in each row, though often only one changes, so a row does not
        // depend on what the previous one left. The widgets below are looked up afterwards because
        // each choice can replace the section.
        choose(QStringLiteral("qz.ai.filter.source"), filter.source);
        choose(QStringLiteral("qz.ai.filter.period"), filter.period);
        EXPECT_EQ(model->navigation().selectedProvider(),
                  filter.source < 0 ? std::nullopt : std::optional<AIProvider>(AIProvider(filter.source)));
        auto *overview = shown<QWidget>(QStringLiteral("qz.ai.history.overview"));
        ASSERT_NE(overview, nullptr);
        auto *title = overview->findChild<AICardTitle *>();
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->title(), QStringLiteral("本机 Token 活动"));
        EXPECT_EQ(title->trailing(), filter.trailing);
        auto *summary = shown<AIHistorySourceSummary>(QStringLiteral("qz.ai.history.source-summary"));
        ASSERT_NE(summary, nullptr);
        EXPECT_EQ(summary->labels(), filter.shares);
    }
    // A selection without records: no share, a pale track.
    model->navigation().setSelectedProvider(AIProvider::claude);
    model->navigation().setSelectedPeriod(AIUsagePeriod::today);
    pump();
    choose(QStringLiteral("qz.ai.filter.source"), 0);
    choose(QStringLiteral("qz.ai.filter.period"), 0);
    // Confirms first that this selection holds the three Codex records of today. Only then does
    // the empty ledger below mean that the records are gone and not that the filter missed them.
    ASSERT_EQ(page->historySelection().records.size(), 3u);
    writeLedger({});
    window.reset();
    make();
    refreshed();
    model->navigation().navigate(AIUsageDestination::history());
    pump();
    auto *title = shown<QWidget>(QStringLiteral("qz.ai.history.overview"))->findChild<AICardTitle *>();
    ASSERT_NE(title, nullptr);
    // Only the beginning is compared, so the check does not depend on which period the newly made
    // page starts with.
    EXPECT_TRUE(title->trailing()->startsWith(QStringLiteral("0 条记录 · ")));
    EXPECT_EQ(shown<AIHistorySourceSummary>(QStringLiteral("qz.ai.history.source-summary"))->labels(),
              (QStringList{QStringLiteral("Codex 暂无记录"), QStringLiteral("Claude 暂无记录")}));
}

// The share bar lays its segments side by side as wide as each source's share; only an empty selection shows the
// pale track, and a selection whose tokens all come to 0 shows neither.
TEST_F(AIUsageModuleViewTest, TheShareBarsSegmentsFollowTheShares)
{
    using Shares = AIHistoryShareBar::Shares;
    // Builds the pair of shares in the bar's fixed order, Codex first and Claude second. The
    // expected widths below follow the same order.
    const auto shares = [](std::int64_t codex, std::int64_t claude) {
        return Shares{AITokenHistorySelection::Share{AIProvider::codex, codex},
                      AITokenHistorySelection::Share{AIProvider::claude, claude}};
    };
    // For a bar of 200 points, 300 of 400 tokens take 150 and the other 100 take 50. Shares of -5
    // and 5 come to 0 and leave nothing to divide by, so both widths are 0 and the track takes all
    // 200, just as with nothing selected.
    const struct
    {
        const char *name;
        Shares shares;
        std::vector<double> widths;
        double track;
    } bars[] = {
        {"three to one", shares(300, 100), {150, 50}, 0},
        {"Claude alone", shares(0, 7), {0, 200}, 0},
        {"nothing selected", shares(0, 0), {0, 0}, 200},
        {"tokens that sum below one", shares(-5, 5), {0, 0}, 200},
    };
    for (const auto &bar : bars) {
        SCOPED_TRACE(bar.name);
        EXPECT_EQ(AIHistoryShareBar::segmentWidths(bar.shares, 200), bar.widths);
        EXPECT_EQ(AIHistoryShareBar::trackWidth(bar.shares, 200), bar.track);
    }

    // One Claude record and three Codex records of 100 tokens each give the same three to one as
    // the first row above, now through the ledger, the model and the drawn bar.
    std::vector<AITokenRecord> records;
    for (int i = 0; i < 4; ++i)
        records.emplace_back("r" + std::to_string(i), i == 0 ? AIProvider::claude : AIProvider::codex,
                             kNow.addingSeconds(-600.0 * (i + 1)), "m", AITokenCounts{100, 0, 0, 0});
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty" : "three to one");
        writeLedger(empty ? std::vector<AITokenRecord>() : records);
        window.reset();
        make();
        refreshed();
        model->navigation().navigate(AIUsageDestination::history());
        pump();
        auto *summary = shown<AIHistorySourceSummary>(QStringLiteral("qz.ai.history.source-summary"));
        ASSERT_NE(summary, nullptr);
        AIHistoryShareBar *bar = summary->bar();
        EXPECT_EQ(bar->height(), 5);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(bar);
        // Laid over white, as the bar shows on an opaque card: the wash is translucent.
        QImage image(bar->size() * 2, QImage::Format_ARGB32_Premultiplied);
        // The image has twice the bar's size and a ratio of 2, so painting still counts in points
        // while each point has four pixels. The middle of the 5-point bar, at 2.5, then falls
        // clear of its rounded or blended edges.
        image.setDevicePixelRatio(2);
        image.fill(Qt::white);
        QPainter painter(&image);
        // Drawn with its children but without a window background, so the white filled in before
        // stays beneath the translucent colours.
        bar->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
        // Mixes a colour with white in an image of the same format, so that the expected colour
        // goes through the same blending and rounding as the drawn bar. The two can then be
        // compared for equality without a tolerance.
        const auto over = [](const QColor &fill) {
            QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
            pixel.fill(Qt::white);
            QPainter(&pixel).fillRect(QRect(0, 0, 1, 1), fill);
            return pixel.pixelColor(0, 0);
        };
        const double width = bar->width();
        const auto colourAt = [&](double x) { return KitRender::pixelAt(image, QPointF(x, 2.5)); };
        if (empty) {
            EXPECT_EQ(colourAt(width / 2), over(palette.accentWash()));
        } else {
            // Codex fills the bar from 0 to 0.75 of its width and Claude the rest. The samples at
            // 0.375 and 0.875 are the middles of the two segments, as far from their borders as
            // they can be.
            EXPECT_EQ(colourAt(width * 0.375), over(palette.success())) << "Codex takes the first three quarters";
            EXPECT_EQ(colourAt(width * 0.875), over(palette.info())) << "Claude the last";
        }
    }
}

// The source shares are read by their labels ("来源占比", "Codex 75%", ...): the bar drawn under them says the same
// in colour and is no element of its own that a screen reader stops on without a word.
TEST_F(AIUsageModuleViewTest, TheSourceShareBarIsHiddenFromAssistiveTechnology)
{
    std::vector<AITokenRecord> records;
    for (int i = 0; i < 4; ++i)
        records.emplace_back("r" + std::to_string(i), i == 0 ? AIProvider::claude : AIProvider::codex,
                             kNow.addingSeconds(-600.0 * (i + 1)), "m", AITokenCounts{100, 0, 0, 0});
    writeLedger(records);
    make();
    refreshed();
    model->navigation().navigate(AIUsageDestination::history());
    pump();
    auto *summary = shown<AIHistorySourceSummary>(QStringLiteral("qz.ai.history.source-summary"));
    ASSERT_NE(summary, nullptr);
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(summary->bar());
    ASSERT_NE(bar, nullptr);
    // The bar still has an accessible object, since Qt gives widgets one; what keeps a screen
    // reader away is its invisible state. The shares are told by the summary's own name, which
    // joins the caption and both labels.
    EXPECT_TRUE(bar->state().invisible) << "a screen reader stops on a nameless bar";
    EXPECT_FALSE(bar->state().focusable);
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(summary);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("来源占比 Codex 75% Claude 25%"));
}

// Each model's share is read once, as the models card writes it: the figure is the share rounded to a whole percent
// (2,000 of 3,000 tokens read 67%), and the bar under it draws that share without a second reading cut down to 66%.
TEST_F(AIUsageModuleViewTest, EachModelsShareReadsOnceAsTheCardWritesIt)
{
    // The two records make shares of 66.67% and 33.33%. The first is the telling one: rounded it
    // reads 67, cut off it would read 66, so a second reading made in another way would show up as
    // another text.
    writeLedger(
        {AITokenRecord("a", AIProvider::codex, kNow.addingSeconds(-3600), "gpt-5", AITokenCounts{2000, 0, 0, 0}),
         AITokenRecord("b", AIProvider::claude, kNow.addingSeconds(-7200), "claude-sonnet-4-5",
                       AITokenCounts{1000, 0, 0, 0})});
    make();
    // A std::function, because it calls itself for the children, which a plain lambda cannot do by
    // name. It gathers each text with a percent sign that a screen reader could meet in the row.
    const std::function<void(QAccessibleInterface *, QStringList &)> percentages = [&](QAccessibleInterface *element,
                                                                                       QStringList &found) {
        // An invisible element ends the walk for everything beneath it. A bar that is drawn but
        // hidden from assistive technology therefore adds nothing to the list.
        if (element == nullptr || element->state().invisible)
            return;
        // Both kinds are read because a bar would tell its share as a value while a label tells it
        // as a name. A share told in both ways would give two entries and fail the comparison with
        // a single one.
        for (const auto kind : {QAccessible::Name, QAccessible::Value})
            if (const QString text = element->text(kind); text.contains(QLatin1Char('%')))
                found << text;
        for (int i = 0; i < element->childCount(); ++i)
            percentages(element->child(i), found);
    };
    const struct
    {
        const char *row;
        const char *share;
    } rows[] = {{"Codex · gpt-5", "67%"}, {"Claude · claude-sonnet-4-5", "33%"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.row);
        auto *shareRow = shown<QWidget>(QStringLiteral("qz.ai.overview.models.") + QString::fromUtf8(row.row));
        ASSERT_NE(shareRow, nullptr);
        QStringList found;
        percentages(QAccessible::queryAccessibleInterface(shareRow), found);
        EXPECT_EQ(found, QStringList{QString::fromUtf8(row.share)});
    }
}

// A text field under its title is named by that title, as a screen reader says it and a person calls it; what the
// field shows while empty is its hint. The threshold fields show the default figures while empty: "75" is no name
// for a field that may hold 80, and four price fields are never four fields called "USD / 百万 Token".
TEST_F(AIUsageModuleViewTest, EachTitledFieldIsNamedByItsTitle)
{
    make();
    // The title is expected as the accessible name and the hint as the description. The four price
    // fields share one hint, so only their titles tell them apart.
    struct Field
    {
        const char *identifier;
        const char *title;
        const char *hint;
    };
    const Field priceFields[] = {{"qz.ai.price.model", "模型标识", "填写日志中的完整模型标识"},
                                 {"qz.ai.price.input", "输入（不含缓存）", "USD / 百万 Token"},
                                 {"qz.ai.price.output", "输出", "USD / 百万 Token"},
                                 {"qz.ai.price.read", "缓存读取", "USD / 百万 Token"},
                                 {"qz.ai.price.write", "缓存写入", "USD / 百万 Token"}};
    const Field alertFields[] = {{"qz.ai.alert.warning", "留意 · 已用达到（%）", "75"},
                                 {"qz.ai.alert.critical", "紧张 · 已用达到（%）", "90"}};
    const Field manualFields[] = {{"qz.ai.manual.short", "5 小时已用（%）", "未知请留空"},
                                  {"qz.ai.manual.weekly", "每周已用（%）", "未知请留空"},
                                  {"qz.ai.manual.note", "记录备注（可选）", "例如：从账户用量页面查看"}};
    // Checks the three texts as one set, so a hint that slipped into the name fails even if the
    // description is right. The value is compared with what the field holds at that moment, which
    // lets the same check run before and after typing.
    const auto expectNamed = [](WBTextField *field, const Field &expected) {
        ASSERT_NE(field, nullptr);
        QAccessibleInterface *element = QAccessible::queryAccessibleInterface(field);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->text(QAccessible::Name), QString::fromUtf8(expected.title));
        EXPECT_EQ(element->text(QAccessible::Description), QString::fromUtf8(expected.hint));
        EXPECT_EQ(element->text(QAccessible::Value), field->text());
    };

    model->navigation().navigate(AIUsageDestination::prices());
    pump();
    for (const Field &expected : priceFields) {
        SCOPED_TRACE(expected.identifier);
        expectNamed(shown<WBTextField>(QString::fromUtf8(expected.identifier)), expected);
    }
    // The two lists differ in length, two fields and three, so they are passed as spans. The spans
    // only refer to the arrays above, which live until the test ends.
    const std::pair<AIUsageDialog, std::span<const Field>> dialogs[] = {{AIUsageDialog::alert(), alertFields},
                                                                        {AIUsageDialog::manual(), manualFields}};
    for (const auto &[dialog, fields] : dialogs) {
        model->dialogs().presentDialog(dialog);
        pump();
        for (const Field &expected : fields) {
            SCOPED_TRACE(expected.identifier);
            auto *field = inDialog<WBTextField>(QString::fromUtf8(expected.identifier));
            expectNamed(field, expected);
            // Typed into, the field keeps its name and reads what it holds.
            QTest::keyClicks(field, QStringLiteral("8"));
            pump();
            expectNamed(field, expected);
        }
        // Typing has made the dialog's draft differ from what it opened with. Discarding closes it
        // at once; an ordinary close would bring up the question about unsaved edits and the next
        // dialog could not be checked.
        model->dialogs().discardDialogChanges();
        pump();
    }
}

// The record pager: the chevrons move a page at a time and stop at the ends, the range and page labels follow; a
// stored page a list no longer reaches shows as the last page, and the first click counts from the page shown. A
// larger page size returns to the first page.
TEST_F(AIUsageModuleViewTest, TheRecordPagerMovesByItsChevronsAndMendsAPageOutOfRange)
{
    // Twenty records at 8 to a page make three pages of 8, 8 and 4. All are a few hours old at
    // most, so the default period of 7 days takes them in.
    std::vector<AITokenRecord> records;
    for (int i = 0; i < 20; ++i)
        records.emplace_back("r" + std::to_string(i), AIProvider::codex, kNow.addingSeconds(-600.0 * (i + 1)), "gpt-5",
                             AITokenCounts{100, 10, 0, 0});
    writeLedger(records);
    make();
    refreshed();
    model->navigation().navigate(AIUsageDestination::history());
    page->setHistoryTab(1);
    pump();
    auto *previous = shown<WBButton>(QStringLiteral("qz.ai.history.records.previous"));
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(previous->accessibleName(), QStringLiteral("上一页"));
    EXPECT_EQ(previous->label().symbol, QStringLiteral("chevron.left"));
    // The button shows only a symbol and no text, so its accessible name is the only wording a
    // screen reader can tell it by.
    EXPECT_TRUE(previous->label().text.isEmpty());
    EXPECT_EQ(shown<WBButton>(QStringLiteral("qz.ai.history.records.next"))->accessibleName(),
              QStringLiteral("下一页"));
    EXPECT_EQ(shown<WBButton>(QStringLiteral("qz.ai.history.records.next"))->label().symbol,
              QStringLiteral("chevron.right"));
    // The rows form one walk and are not independent: each starts from the page the previous press
    // reached. The first has no press and describes the list as first shown. At the third page
    // "next" is off, at the first "previous".
    const struct
    {
        const char *press;
        QString range;
        QString where;
        bool previousEnabled;
        bool nextEnabled;
    } steps[] = {
        {nullptr, QStringLiteral("第 1\u20138 条，共 20 条"), QStringLiteral("1 / 3"), false, true},
        {"qz.ai.history.records.next", QStringLiteral("第 9\u201316 条，共 20 条"), QStringLiteral("2 / 3"), true,
         true},
        {"qz.ai.history.records.next", QStringLiteral("第 17\u201320 条，共 20 条"), QStringLiteral("3 / 3"), true,
         false},
        {"qz.ai.history.records.previous", QStringLiteral("第 9\u201316 条，共 20 条"), QStringLiteral("2 / 3"), true,
         true},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.press != nullptr ? step.press : "first shown");
        if (step.press != nullptr)
            click(QString::fromLatin1(step.press));
        EXPECT_EQ(shownText(QStringLiteral("qz.ai.history.records.range")), step.range);
        EXPECT_EQ(shownText(QStringLiteral("qz.ai.history.records.page")), step.where);
        EXPECT_EQ(shown<WBButton>(QStringLiteral("qz.ai.history.records.previous"))->isEnabled(), step.previousEnabled);
        EXPECT_EQ(shown<WBButton>(QStringLiteral("qz.ai.history.records.next"))->isEnabled(), step.nextEnabled);
    }
    // Pages count from 0, so 7 would be an eighth page of a list that has three. The number of
    // records does not change, so the stored value stays while the pager shows the last page.
    page->setHistoryPage(7);
    pump();
    EXPECT_EQ(shownText(QStringLiteral("qz.ai.history.records.page")), QStringLiteral("3 / 3"));
    click(QStringLiteral("qz.ai.history.records.previous"));
    // The page shown was the third, index 2, and one back is index 1. Counted from the stored 7
    // the click would have led to 6, which still shows as the third page, so the button would have
    // seemed dead.
    EXPECT_EQ(page->historyPage(), 1) << "one page back from the page shown, not from the page stored";
    EXPECT_EQ(shownText(QStringLiteral("qz.ai.history.records.page")), QStringLiteral("2 / 3"));

    // With 32 to a page all 20 records fit on one, so the range ends at 20 and not at 32, and both
    // chevrons are off.
    choose(QStringLiteral("qz.ai.history.page-size"), 32);
    EXPECT_EQ(page->historyPageSize(), 32);
    EXPECT_EQ(page->historyPage(), 0);
    EXPECT_EQ(shownText(QStringLiteral("qz.ai.history.records.range")), QStringLiteral("第 1\u201320 条，共 20 条"));
    EXPECT_EQ(shownText(QStringLiteral("qz.ai.history.records.page")), QStringLiteral("1 / 1"));
    EXPECT_FALSE(shown<WBButton>(QStringLiteral("qz.ai.history.records.previous"))->isEnabled());
    EXPECT_FALSE(shown<WBButton>(QStringLiteral("qz.ai.history.records.next"))->isEnabled());
    auto *details = shown<QWidget>(QStringLiteral("qz.ai.history.details"));
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->findChild<AICardTitle *>()->trailing(), QStringLiteral("20 条记录"));
}

// The monthly card pages the archive four at a time, newest first, in 36-point rows; a source without months shows
// "暂无月度记录" without a pager. A history that reached its capacity says so on the card and under the page.
TEST_F(AIUsageModuleViewTest, TheMonthlyCardPagesTheArchiveNewestFirst)
{
    // Each record has 200,000 output tokens on top of 1 to 5 million input tokens, so the months
    // read 1.2M to 5.2M. The figure alone tells which month a row holds.
    std::vector<AITokenRecord> records;
    // One Codex record in each of five UTC months, from August to this December.
    const char *times[] = {"2026-08-10T00:00:00Z", "2026-09-10T00:00:00Z", "2026-10-10T00:00:00Z",
                           "2026-11-10T00:00:00Z", "2026-12-15T00:00:00Z"};
    for (int i = 0; i < 5; ++i)
        records.emplace_back("m" + std::to_string(i), AIProvider::codex, *AIDocumentDate::parseISO8601(times[i]),
                             "gpt-5", AITokenCounts{1'000'000 * (i + 1), 200'000, 0, 0});
    // The flag marks the history as having reached its capacity, which brings up the two notes
    // checked below. The older records are folded into months on the way in.
    writeLedger(records, true);
    make();
    refreshed();
    model->navigation().navigate(AIUsageDestination::history());
    pump();
    ASSERT_EQ(model->tokens().monthlyTokenHistory().size(), 5u);
    auto *monthly = shown<QWidget>(QStringLiteral("qz.ai.history.monthly"));
    ASSERT_NE(monthly, nullptr);
    EXPECT_EQ(monthly->findChild<AICardTitle *>()->trailing(), QStringLiteral("最近 120 个月"));
    // Finds the rows anew at each call, as paging and filtering can replace the card, and checks
    // the height of each row while passing. The texts of a row come in the order month, source,
    // tokens.
    const auto monthRows = [this] {
        QList<QStringList> rows;
        for (QWidget *row : shown<QWidget>(QStringLiteral("qz.ai.history.monthly"))
                                ->findChildren<QWidget *>(QStringLiteral("qz.ai.history.months.row"))) {
            EXPECT_EQ(row->height(), 36);
            QStringList texts;
            for (auto *text : row->findChildren<WBText *>())
                texts << text->text();
            rows << texts;
        }
        return rows;
    };
    EXPECT_EQ(monthRows(), (QList<QStringList>{
                               {QStringLiteral("2026年12月"), QStringLiteral("Codex"), QStringLiteral("5.2M Token")},
                               {QStringLiteral("2026年11月"), QStringLiteral("Codex"), QStringLiteral("4.2M Token")},
                               {QStringLiteral("2026年10月"), QStringLiteral("Codex"), QStringLiteral("3.2M Token")},
                               {QStringLiteral("2026年9月"), QStringLiteral("Codex"), QStringLiteral("2.2M Token")},
                           }));
    // Four of the five months fit on the first page. The fifth stands alone on the second, whose
    // range therefore starts and ends with the same number.
    EXPECT_EQ(shownText(QStringLiteral("qz.ai.history.months.range")), QStringLiteral("第 1\u20134 条，共 5 条"));
    EXPECT_EQ(shownText(QStringLiteral("qz.ai.history.months.page")), QStringLiteral("1 / 2"));
    EXPECT_NE(shown<WBText>(QStringLiteral("qz.ai.history.months.partial")), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("qz.ai.history.capacity")), nullptr);
    // The archive's two notes are 11-point reading lines 2.75 apart, never less than a line high.
    for (const QString &name :
         {QStringLiteral("qz.ai.history.months.note"), QStringLiteral("qz.ai.history.months.partial")}) {
        const auto *note = shown<WBText>(name);
        ASSERT_NE(note, nullptr) << name.toStdString();
        EXPECT_EQ(note->lineSpacing(), 2.75) << name.toStdString();
        // The least height is one line of 11-point text: 11 × 1.45 = 15.95. The spacing above is a
        // quarter of the size, 11 × 0.25 = 2.75.
        EXPECT_GE(note->minimumHeight(), 15.95) << name.toStdString();
    }
    render(QStringLiteral("history-months-capacity-1052"));
    click(QStringLiteral("qz.ai.history.months.next"));
    EXPECT_EQ(monthRows(), (QList<QStringList>{
                               {QStringLiteral("2026年8月"), QStringLiteral("Codex"), QStringLiteral("1.2M Token")}}));
    EXPECT_EQ(shownText(QStringLiteral("qz.ai.history.months.range")), QStringLiteral("第 5\u20135 条，共 5 条"));
    EXPECT_EQ(shownText(QStringLiteral("qz.ai.history.months.page")), QStringLiteral("2 / 2"));
    EXPECT_FALSE(shown<WBButton>(QStringLiteral("qz.ai.history.months.next"))->isEnabled());

    // The value 1 stands for Claude, which has no month in this archive. The second month page was
    // open just before, so the choice also has to bring the month page back to 0.
    choose(QStringLiteral("qz.ai.filter.source"), 1);
    EXPECT_EQ(page->monthPage(), 0);
    EXPECT_TRUE(monthRows().isEmpty());
    EXPECT_EQ(shownText(QStringLiteral("qz.ai.history.months.empty")), QStringLiteral("暂无月度记录"));
    EXPECT_EQ(shown<WBText>(QStringLiteral("qz.ai.history.months.range")), nullptr) << "no pager for no months";

    // Replaces the ledger with an empty one that did not reach its capacity, so both notes must be
    // gone in the page built from it.
    writeLedger({});
    window.reset();
    make();
    refreshed();
    model->navigation().navigate(AIUsageDestination::history());
    pump();
    EXPECT_EQ(shown<WBText>(QStringLiteral("qz.ai.history.months.partial")), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("qz.ai.history.capacity")), nullptr);
    render(QStringLiteral("history-empty-1052"));
}

// Writes one image set for each section at each width while making a few checks on the way. The
// windows of 912 and 1,408 points leave 864 and 1,360 for the content, and the images carry those
// smaller numbers in their names.
TEST_F(AIUsageModuleViewTest, RendersOfEverySectionAtTwoWidths)
{
    writeClaudeReading(76);
    // A few days of local records, so that the token card shows its bars, parts and newest rows.
    AITokenLedger ledger(kNow.addingSeconds(-40 * 86400));
    std::vector<AITokenRecord> records;
    // Twelve records 13 hours apart, the newest one hour old, reach back 1 + 11 × 13 = 144 hours,
    // or six days. They therefore spread over the bars of the 7-day chart. Source and model
    // alternate at different steps, so both vary.
    for (int i = 0; i < 12; ++i)
        records.emplace_back("r" + std::to_string(i), i % 2 == 0 ? AIProvider::codex : AIProvider::claude,
                             kNow.addingSeconds(-3600.0 - i * 13 * 3600), i % 3 == 0 ? "gpt-5" : "claude-sonnet-4-5",
                             AITokenCounts{12'000 + i * 5'000, 3'000 + i * 700, 40'000, i * 90});
    ledger.merge(records, kNow);
    std::filesystem::create_directories(dataFolder());
    AITokenLedgerStore{dataFolder() / AIUsageDocuments::kTokenLedgerFileName}.save(ledger);
    for (const int width : {912, 1408}) {
        window.reset();
        make(width);
        refreshed();
        const QString suffix = QStringLiteral("-%1").arg(width - 48);
        auto *claude = page->section()->findChild<AIProviderQuotaCard *>(QStringLiteral("qz.ai.provider.claude"));
        ASSERT_NE(claude, nullptr);
        // The reading holds the five-hour window only, so the card has one row and must say in a
        // note that the other periods are not known.
        ASSERT_EQ(claude->presentation().rows.size(), 1u);
        EXPECT_EQ(claude->presentation().rows[0].percentText, QStringLiteral("76%"));
        // The single-window note's text is an 11-point line set 3 points apart from the next should it wrap.
        const auto *note = claude->findChild<QWidget *>(QStringLiteral("qz.ai.quota.claude.availability"));
        ASSERT_NE(note, nullptr);
        const WBText *noteText = nullptr;
        // The note holds several texts without names of their own, so the one meant is found by
        // its exact wording. Should the wording change, the check after the loop fails on the null
        // pointer.
        for (const WBText *text : note->findChildren<WBText *>())
            if (text->text() == QStringLiteral("其他周期暂未提供；缺失值不代表已用 0%。"))
                noteText = text;
        ASSERT_NE(noteText, nullptr);
        EXPECT_EQ(noteText->lineSpacing(), 3);
        render(QStringLiteral("overview") + suffix);
        model->navigation().navigate(AIUsageDestination::providerPage(AIProvider::claude));
        pump();
        render(QStringLiteral("claude") + suffix);
        model->navigation().navigate(AIUsageDestination::sources());
        pump();
        render(QStringLiteral("sources") + suffix);
        model->navigation().navigate(AIUsageDestination::history());
        pump();
        render(QStringLiteral("history") + suffix);
        page->setHistoryTab(1);
        pump();
        render(QStringLiteral("history-records") + suffix);
        page->setHistoryTab(0);
        model->navigation().navigate(AIUsageDestination::prices());
        pump();
        render(QStringLiteral("prices") + suffix);
        model->dialogs().presentDialog(AIUsageDialog::help());
        pump();
        render(QStringLiteral("help") + suffix);
        model->dialogs().dismissDialog();
        model->navigation().resetNavigation();
        pump();
    }
}

// Uses an empty 7-day chart, where a bucket can be picked though it has no bar. The pick is then
// followed into the 30-day chart, which is a new widget.
TEST_F(AIUsageModuleViewTest, ThePickOnTheTokenChartNamesItsBucketAndOutlivesARebuild)
{
    make();
    AITokenChart *chart = page->tokenChart();
    ASSERT_NE(chart, nullptr);
    auto *footnote = page->section()->findChild<WBText *>(QStringLiteral("qz.ai.tokens.footnote"));
    ASSERT_NE(footnote, nullptr);
    EXPECT_EQ(footnote->text(), QStringLiteral("此范围内尚无可识别记录"));
    ASSERT_EQ(chart->inputs().buckets.size(), 7u) << "the model starts on 7 days";

    // Without tokens the bar is empty and gives no place to point at. The fallback is the middle
    // of the fourth of seven equal slots, at 3.5 sevenths of the width, with a small rectangle so
    // that its centre can be taken in the same way.
    const QRectF slot = chart->barRect(3).isEmpty() ? QRectF(chart->width() * 3.5 / 7, 10, 1, 1) : chart->barRect(3);
    QTest::mouseMove(chart, slot.center().toPoint());
    pump();
    // The pick is kept as the bucket's date. An index would name another day once the period, and
    // with it the number of buckets, changes from 7 to 30.
    const Date picked = chart->inputs().buckets[3].date;
    EXPECT_EQ(page->selectedBucket(), picked);
    EXPECT_TRUE(footnote->text().endsWith(QStringLiteral(" · 0 Token"))) << footnote->text().toStdString();

    // Another period rebuilds the section; the pick stays and the footnote names its nearest bucket there.
    model->navigation().setSelectedPeriod(AIUsagePeriod::month);
    pump();
    ASSERT_NE(page->tokenChart(), nullptr);
    EXPECT_EQ(page->tokenChart()->inputs().buckets.size(), 30u);
    EXPECT_EQ(page->tokenChart()->selection(), picked);
    auto *rebuilt = page->section()->findChild<WBText *>(QStringLiteral("qz.ai.tokens.footnote"));
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_TRUE(rebuilt->text().endsWith(QStringLiteral(" · 0 Token")));
    model->navigation().setSelectedPeriod(AIUsagePeriod::week);
}

// One entry of the manual reading form and what becomes of it. The first three texts are typed as
// they stand, spaces included. Where a message is given the two saved values are not looked at.
struct ManualCase
{
    const char *name;
    QString shortPercent;
    QString weeklyPercent;
    QString note;
    /// None: the reading is saved.
    const char *message;
    // The share expected in each stored window. None means that the window must be missing from
    // the reading, which is not the same as a share of 0.
    std::optional<double> savedShort;
    std::optional<double> savedWeekly;
};

// Each row opens the dialog, types all three fields and saves. A refusal has to leave four things
// alone: the dialog, the typed texts, the stored reading and the page's error dialog, which must
// not appear. A saved row closes the dialog, so either way the next row starts without one.
TEST_F(AIUsageModuleViewTest, ManualReadingsAreSavedOrRefusedWithTheDraftKept)
{
    // The note is made of a character that takes three bytes in UTF-8, so 200 of them are 600
    // bytes: the limit counts characters. The shares "101" and "12a" give different messages, as
    // the first is a number out of range and the second no number at all.
    const ManualCase cases[] = {
        {"a note of exactly 200 characters is saved", "", "40", QString(200, QChar(0x8BB0)), nullptr, std::nullopt, 40},
        {"a note of 201 characters is refused", "", "40", QString(201, QChar(0x8BB0)), "记录备注最多 200 个字符。",
         std::nullopt, std::nullopt},
        {"both shares empty are refused", "", "", "", "读数需要有效采集时间和至少一个额度窗口。", std::nullopt,
         std::nullopt},
        {"a share of 101 is refused", "101", "", "", "额度比例应在 0–100 之间，窗口时长必须大于 0。", std::nullopt,
         std::nullopt},
        {"a share that is not a number is refused", "12a", "", "", "请输入 0–100 的数字，未知的窗口请留空。",
         std::nullopt, std::nullopt},
        {"spaces around 12.5 are accepted", " 12.5 ", "", "", nullptr, 12.5, std::nullopt},
    };
    make();
    for (const ManualCase &row : cases) {
        SCOPED_TRACE(row.name);
        model->dialogs().presentDialog(AIUsageDialog::manual(), AIProvider::codex);
        pump();
        ASSERT_NE(dialogContent(), nullptr);
        ASSERT_NE(dialogContent()->manualForm(), nullptr);
        // A copy, not a reference: after the refused save it is compared with what the model holds
        // then, and a reference would compare the configuration with itself. It already contains
        // whatever an earlier row saved.
        const auto stored = model->sources().configuration(AIProvider::codex);
        // Empty entries are typed as well, which clears whatever the field opened with. The row
        // then tests exactly its own values and not something left from a reading saved before.
        typeInto(QStringLiteral("qz.ai.manual.short"), row.shortPercent);
        typeInto(QStringLiteral("qz.ai.manual.weekly"), row.weeklyPercent);
        typeInto(QStringLiteral("qz.ai.manual.note"), row.note);
        click(QStringLiteral("qz.ai.manual.save"));
        if (row.message != nullptr) {
            EXPECT_EQ(model->errorMessage(), std::optional<std::string>(row.message));
            ASSERT_TRUE(page->isDialogPresented()) << "a refusal keeps the dialog";
            ASSERT_NE(dialogContent(), nullptr);
            EXPECT_EQ(dialogContent()->shownMessage(), QString::fromUtf8(row.message));
            expectAlert(QString::fromUtf8(row.message));
            EXPECT_FALSE(page->isErrorPresented()) << "the message shows in the dialog, not over it";
            EXPECT_EQ(inDialog<WBTextField>(QStringLiteral("qz.ai.manual.short"))->text(), row.shortPercent);
            EXPECT_EQ(inDialog<WBTextField>(QStringLiteral("qz.ai.manual.note"))->text(), row.note);
            EXPECT_EQ(model->sources().configuration(AIProvider::codex), stored) << "the stored reading is unchanged";
            model->dialogs().discardDialogChanges();
            pump();
            continue;
        }
        EXPECT_FALSE(model->dialogs().dialog().has_value());
        EXPECT_FALSE(page->isDialogPresented());
        const auto &saved = model->sources().configuration(AIProvider::codex);
        ASSERT_TRUE(saved.manualSnapshot.has_value());
        EXPECT_EQ(saved.manualSnapshot->shortWindow.has_value(), row.savedShort.has_value());
        EXPECT_EQ(saved.manualSnapshot->weeklyWindow.has_value(), row.savedWeekly.has_value());
        if (row.savedShort) {
            EXPECT_DOUBLE_EQ(saved.manualSnapshot->shortWindow->usedPercent, *row.savedShort);
        }
        if (row.savedWeekly) {
            EXPECT_DOUBLE_EQ(saved.manualSnapshot->weeklyWindow->usedPercent, *row.savedWeekly);
        }
        // An empty note is stored as no note and not as an empty text.
        EXPECT_EQ(saved.manualNote, row.note.isEmpty() ? std::nullopt : std::optional(row.note.toStdString()));
    }
}

// Looks at the header and the footer as a screen reader meets them: each a group that has its
// control as a direct child and covers it on the screen. The order from top to bottom is checked
// at the end.
TEST_F(AIUsageModuleViewTest, TheDialogsHeaderAndFooterAreContainersOfTheirControls)
{
    make();
    model->dialogs().presentDialog(AIUsageDialog::manual(), AIProvider::codex);
    pump();
    ASSERT_NE(dialogContent(), nullptr);
    auto *header = inDialog<QWidget>(QStringLiteral("qz.ai.dialog.header"));
    auto *body = inDialog<QWidget>(QStringLiteral("qz.ai.dialog.body"));
    auto *footer = inDialog<QWidget>(QStringLiteral("qz.ai.dialog.footer"));
    ASSERT_TRUE(header && body && footer);
    auto *save = inDialog<QWidget>(QStringLiteral("qz.ai.manual.save"));
    ASSERT_NE(save, nullptr);
    // The button is sought by its accessible name and only among the header's children. A close
    // button standing elsewhere would therefore fail here, not just in the table below.
    QWidget *close = nullptr;
    for (auto *button : header->findChildren<QAbstractButton *>())
        if (button->accessibleName() == QStringLiteral("关闭弹窗"))
            close = button;
    ASSERT_NE(close, nullptr) << "the close button stands in the header";
    struct Case
    {
        const char *name;
        QWidget *container;
        QWidget *control;
    };
    const Case cases[] = {{"the close button in the header", header, close},
                          {"the save button in the footer", footer, save}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.container->isAncestorOf(c.control));
        QAccessibleInterface *group = QAccessible::queryAccessibleInterface(c.container);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->role(), QAccessible::Grouping);
        // The index is -1 when the control is not a direct child of the group in the accessible
        // tree. Being somewhere beneath the container as a widget, which the check above asks, is
        // not enough.
        EXPECT_GE(group->indexOfChild(QAccessible::queryAccessibleInterface(c.control)), 0);
        EXPECT_TRUE(group->rect().contains(QAccessible::queryAccessibleInterface(c.control)->rect()));
    }
    // Top to bottom: header, body, footer.
    EXPECT_LE(header->geometry().bottom(), body->mapTo(header->parentWidget(), QPoint()).y());
    // Both values are in the coordinates of the header's parent. The footer's geometry is used
    // without mapping, so this holds as long as header and footer have the same parent.
    EXPECT_LT(body->mapTo(header->parentWidget(), QPoint(0, body->height())).y(), footer->geometry().bottom());
}

// Opens and folds the form's times through the accessible action a screen reader would use, and
// reads the result from the state flags.
TEST_F(AIUsageModuleViewTest, TheTimesDisclosureTellsItsExpandedStateAsAState)
{
    make();
    model->dialogs().presentDialog(AIUsageDialog::manual(), AIProvider::codex);
    pump();
    ASSERT_NE(dialogContent(), nullptr);
    AIManualQuotaForm *form = dialogContent()->manualForm();
    ASSERT_NE(form, nullptr);
    auto *disclosure = inDialog<QWidget>(QStringLiteral("qz.ai.manual.times"));
    ASSERT_NE(disclosure, nullptr);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(disclosure);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("采集时间与重置时间"));
    // Starts with the state as first shown, then opens and folds again. The action is only taken
    // when the form is not yet in the wanted state, so the first round presses nothing.
    for (const bool expanded : {false, true, false}) {
        SCOPED_TRACE(expanded ? "expanded" : "collapsed");
        if (form->timesExpanded() != expanded) {
            accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            pump();
        }
        ASSERT_EQ(form->timesExpanded(), expanded);
        const QAccessible::State state = accessible->state();
        EXPECT_TRUE(state.expandable);
        EXPECT_EQ(bool(state.expanded), expanded);
        EXPECT_EQ(bool(state.collapsed), !expanded);
        // The state must be told by its flags alone. A description such as "expanded" would be
        // read out on top of it and could fall out of step with it.
        EXPECT_TRUE(accessible->text(QAccessible::Description).isEmpty());
    }
}

// Covers both disclosures in the AI dialogs with one table, so they keep the same label size and
// tell their state in the same way.
TEST_F(AIUsageModuleViewTest, TheDialogsDisclosuresDrawTheirLabelAt11PointsAndTellTheirState)
{
    struct Case
    {
        const char *name;
        AIUsageDialog dialog;
        const char *disclosure;
        const char *label;
    };
    const Case cases[] = {
        {"the Claude connection's further ways", AIUsageDialog::claudeConnect(), "qz.ai.claude.advanced",
         "高级连接方式"},
        {"the manual reading's times", AIUsageDialog::manual(), "qz.ai.manual.times", "采集时间与重置时间"},
    };
    make();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model->dialogs().presentDialog(c.dialog, AIProvider::claude);
        pump();
        ASSERT_NE(dialogContent(), nullptr);
        auto *disclosure = inDialog<WBButton>(QString::fromLatin1(c.disclosure));
        ASSERT_NE(disclosure, nullptr);
        // Each round first checks and then clicks, so the second one sees the state the first
        // click made. The last click folds the disclosure again before the dialog is dropped.
        for (const bool expanded : {false, true}) {
            ASSERT_EQ(bool(QAccessible::queryAccessibleInterface(disclosure)->state().expanded), expanded);
            EXPECT_EQ(disclosure->label().text, QString::fromUtf8(c.label));
            ASSERT_TRUE(disclosure->label().font.has_value());
            EXPECT_EQ(disclosure->label().font->pixelSize(), 11);
            disclosure->click();
            pump();
        }
        model->dialogs().discardDialogChanges();
        pump();
    }
}

// Reads the link's colour from its pixels, since the style could name the accent and still draw
// something else. The pointer must not be over the link, because the colour at rest is what is
// asked for.
TEST_F(AIUsageModuleViewTest, TheHelpsLoginLinkIsDrawnInTheAccentAtRestInBothLooks)
{
    make();
    model->dialogs().presentDialog(AIUsageDialog::help());
    pump();
    auto *link = inDialog<WBButton>(QStringLiteral("qz.ai.help.claude-login"));
    ASSERT_NE(link, nullptr);
    ASSERT_FALSE(link->hovering());
    for (const bool light : {true, false}) {
        SCOPED_TRACE(light ? "light" : "dark");
        // Both the chosen appearance and the system's own are set to the same look, so the palette
        // does not depend on which of the two the window goes by. The other values keep their
        // defaults.
        WorkbenchEnvironmentValues look;
        look.appearance = light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
        look.systemLight = light;
        WorkbenchEnvironment::apply(window.get(), look);
        pump();
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(link);
        // Where accent and text colour are the same, the test could not tell which of them the
        // link uses, so that is ruled out first.
        ASSERT_NE(palette.accent().rgb(), palette.text().rgb());
        // The link over a plain ground: the glyphs' fullest pixel (the one farthest from the ground) is the colour
        // they are drawn in.
        QImage image(link->size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        const QColor ground = light ? QColor(255, 255, 255) : QColor(0, 0, 0);
        image.fill(ground);
        QPainter painter(&image);
        link->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
        // The sum of the differences in red, green and blue: 0 for equal colours, 765 between
        // black and white.
        const auto distance = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        };
        QColor fullest = ground;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (const QColor seen = image.pixelColor(x, y); distance(seen, ground) > distance(fullest, ground))
                    fullest = seen;
        // Thin glyphs may have no pixel that is fully covered, so the fullest one can fall a
        // little short of the drawing colour. A distance of up to 24 is let through, and the next
        // check makes sure that the text colour lies outside that margin.
        EXPECT_LE(distance(fullest, palette.accent()), 24)
            << fullest.name().toStdString() << " where the accent is " << palette.accent().name().toStdString();
        EXPECT_GT(distance(fullest, palette.text()), 24) << "drawn in the text colour";
    }
    model->dialogs().dismissDialog();
    pump();
}

/// The page on a real X server (its own test entry), pressed with the server's pointer and keys.
class AIUsageModuleViewOnRealX : public AIUsageModuleViewTest
{
protected:
    // Presses the middle of the widget with the server's pointer. The result only says whether the
    // tool carried out the move and the click; the application gets the events later, so callers
    // wait for the effect.
    static bool realClick(const QWidget &widget)
    {
        using TestSupport::xdotool;
        const QPoint global = widget.mapToGlobal(widget.rect().center());
        // A move onto the place the pointer already is never ends under --sync.
        if (QCursor::pos() != global && !xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                                                  QString::number(global.x()), QString::number(global.y())}))
            return false;
        return xdotool({QStringLiteral("click"), QStringLiteral("1")}).has_value();
    }
};

// Opens the manual reading with a real click and closes it once by cancelling and once by saving.
// Saving changes the source and may make the page beneath again, so the button that regains the
// focus need not be the same object that was pressed.
TEST_F(AIUsageModuleViewOnRealX, TheManualReadingGivesTheFocusBackToAddRecordWhenItCloses)
{
    // On another platform the server's pointer and keys do not reach the window, so the case is
    // skipped there and does not fail. The skip leaves the test at once, before anything is built.
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    using TestSupport::processUntil;
    using TestSupport::xdotool;
    make();
    model->navigation().openSources(false);
    pump();
    // Typed keys go to the active window only. Waiting here keeps the first input from getting
    // lost while the window manager is still bringing the window up.
    ASSERT_TRUE(processUntil([&] { return window->isActiveWindow(); }));
    // Several buttons may carry this name, so the visible one is taken. It is looked up at each
    // use because the sources page may have been made again since.
    const auto addRecord = [&] {
        for (auto *button : window->findChildren<WBButton *>(QStringLiteral("qz.ai.manual")))
            if (button->isVisible())
                return button;
        return static_cast<WBButton *>(nullptr);
    };
    struct Case
    {
        const char *name;
        bool saves;
    };
    for (const Case &c : {Case{"取消", false}, Case{"保存记录", true}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(processUntil([&] { return addRecord() != nullptr; }));
        ASSERT_TRUE(realClick(*addRecord()));
        ASSERT_TRUE(processUntil([&] { return dialogContent() != nullptr && dialogContent()->isVisible(); }));
        WBButton *close = nullptr;
        if (c.saves) {
            auto *field = inDialog<WBTextField>(QStringLiteral("qz.ai.manual.short"));
            ASSERT_NE(field, nullptr);
            // The field is clicked and its focus awaited before anything is typed, as the server
            // delivers the click in its own time. Keys sent too early would go to whatever held
            // the focus before.
            ASSERT_TRUE(realClick(*field));
            ASSERT_TRUE(processUntil([&] { return field->hasFocus(); }));
            ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("42")}).has_value());
            ASSERT_TRUE(processUntil([&] { return field->text() == QStringLiteral("42"); }));
            close = inDialog<WBButton>(QStringLiteral("qz.ai.manual.save"));
        } else {
            // The cancel button is found by its label, among the dialog's own visible buttons
            // only.
            for (auto *button : dialogContent()->findChildren<WBButton *>())
                if (button->label().text == QStringLiteral("取消") && button->isVisible())
                    close = button;
        }
        ASSERT_NE(close, nullptr);
        ASSERT_TRUE(realClick(*close));
        ASSERT_TRUE(processUntil([&] { return dialogContent() == nullptr; })) << "the dialog stays";
        // Compared with the button as it is found now, after the dialog has gone. The failure
        // message names the class and object that hold the focus instead.
        EXPECT_TRUE(processUntil([&] {
            QWidget *focus = QApplication::focusWidget();
            return focus != nullptr && focus == addRecord();
        })) << "the focus is on "
            << (QApplication::focusWidget()
                    ? QApplication::focusWidget()->metaObject()->className() + std::string(" ") +
                          QApplication::focusWidget()->objectName().toStdString()
                    : "nothing");
        if (c.saves)
            EXPECT_TRUE(model->sources().configuration(AIProvider::codex).manualSnapshot.has_value());
    }
}

// Return typed into a field of the manual reading or the alert dialog takes the dialog's primary action, as a
// click on it does; on the alert's switch it saves too and leaves the switch as it was.
TEST_F(AIUsageModuleViewOnRealX, ReturnInAFieldOrOnTheSwitchOfAnAIDialogTakesItsPrimaryAction)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    using TestSupport::processUntil;
    using TestSupport::xdotool;
    make();
    ASSERT_TRUE(processUntil([&] { return window->isActiveWindow(); }));
    TestSupport::RealKeys keys;
    // Hides the fixture's helper of the same name: this one takes visible widgets only and
    // searches the whole window, since the triggers stand on different pages.
    const auto shown = [&](const QString &name) {
        for (auto *widget : window->findChildren<QWidget *>(name))
            if (widget->isVisible())
                return widget;
        return static_cast<QWidget *>(nullptr);
    };
    // Hides the fixture's helper as well and goes through the server. The field is clicked, its
    // text selected with Ctrl+A so that the new text replaces it, and the result awaited before
    // Return may be pressed.
    const auto typeInto = [&](const QString &name, const QString &text) {
        auto *field = inDialog<WBTextField>(name);
        ASSERT_NE(field, nullptr) << name.toStdString();
        ASSERT_TRUE(realClick(*field));
        ASSERT_TRUE(processUntil([&] { return field->hasFocus(); }));
        ASSERT_TRUE(keys.press(QStringLiteral("ctrl+a")));
        ASSERT_TRUE(xdotool({QStringLiteral("type"), text}).has_value());
        ASSERT_TRUE(processUntil([&] { return field->text() == text; }));
    };
    struct Case
    {
        const char *name;
        /// The page the dialog's trigger is on, and the trigger.
        AIUsageDestination page;
        const char *trigger;
        std::function<void()> edit;
        std::function<bool()> saved;
    };
    // The figures differ from row to row, 42 and 43, then 76 and 91, and from the defaults of 75
    // and 90. A value saved by an earlier row can therefore not pass for this row's save.
    const Case cases[] = {
        {"添加记录, Return in 5 小时已用", AIUsageDestination::sources(), "qz.ai.manual",
         [&] { typeInto(QStringLiteral("qz.ai.manual.short"), QStringLiteral("42")); },
         [&] {
             const auto snapshot = model->sources().configuration(AIProvider::codex).manualSnapshot;
             return snapshot && snapshot->shortWindow && snapshot->shortWindow->usedPercent == 42;
         }},
        {"添加记录, Return in the note", AIUsageDestination::sources(), "qz.ai.manual",
         [&] {
             typeInto(QStringLiteral("qz.ai.manual.short"), QStringLiteral("43"));
             typeInto(QStringLiteral("qz.ai.manual.note"), QStringLiteral("usage page"));
         },
         [&] {
             const auto snapshot = model->sources().configuration(AIProvider::codex).manualSnapshot;
             return snapshot && snapshot->shortWindow && snapshot->shortWindow->usedPercent == 43;
         }},
        {"额度提醒, Return in 留意", AIUsageDestination::providerPage(AIProvider::codex), "qz.ai.alert",
         [&] { typeInto(QStringLiteral("qz.ai.alert.warning"), QStringLiteral("76")); },
         [&] { return model->quotas().alertRule().warningPercent == 76; }},
        {"额度提醒, Return on the switch", AIUsageDestination::providerPage(AIProvider::codex), "qz.ai.alert",
         [&] {
             typeInto(QStringLiteral("qz.ai.alert.critical"), QStringLiteral("91"));
             ASSERT_TRUE(keys.tabUntil([&] {
                 QWidget *focus = QApplication::focusWidget();
                 return focus != nullptr && focus->objectName() == QStringLiteral("qz.ai.alert.enabled");
             })) << "Tab never reached the switch";
         },
         [&] { return model->quotas().alertRule().criticalPercent == 91 && !model->quotas().alertRule().enabled; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model->navigation().navigate(c.page);
        pump();
        ASSERT_TRUE(processUntil([&] { return shown(QString::fromLatin1(c.trigger)) != nullptr; }));
        ASSERT_TRUE(realClick(*shown(QString::fromLatin1(c.trigger))));
        ASSERT_TRUE(processUntil([&] { return dialogContent() != nullptr && dialogContent()->isVisible(); }));
        c.edit();
        // The assertions inside edit() leave only that function. Without this check the test would
        // press Return on a form that was not filled in.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(keys.press(QStringLiteral("Return")));
        EXPECT_TRUE(processUntil([&] { return dialogContent() == nullptr; })) << "Return left the dialog open";
        EXPECT_TRUE(processUntil(c.saved)) << "nothing was saved";
        // If Return did not close the dialog, it is dropped here with its edits. Otherwise it
        // would cover the next row's trigger and one failure would cause several.
        if (dialogContent() != nullptr) {
            model->dialogs().discardDialogChanges();
            pump();
        }
    }
}

// A button pressed from the keyboard that works a while (disabled meanwhile) shows its keyboard ring again when it
// comes back with the focus, as it showed before the press.
TEST_F(AIUsageModuleViewOnRealX, AButtonPressedFromTheKeyboardKeepsItsRingThroughItsBusyTime)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    using TestSupport::processUntil;
    // Set before make(), so that the request stays open until the test answers it. The busy time
    // can then be observed instead of being over at once.
    holdsClaude = true;
    make();
    ASSERT_TRUE(processUntil([&] { return window->isActiveWindow(); }));
    TestSupport::RealKeys keys;
    model->dialogs().presentDialog(AIUsageDialog::claudeConnect());
    pump();
    ASSERT_TRUE(processUntil([&] { return dialogContent() != nullptr && dialogContent()->isVisible(); }));
    auto *connectButton = inDialog<WBButton>(QStringLiteral("qz.ai.claude.enableSync"));
    ASSERT_NE(connectButton, nullptr);
    ASSERT_TRUE(keys.tabUntil([&] { return connectButton->hasFocus(); })) << "Tab never reached the button";
    // Shows that the ring was there before the press. Only then does its absence afterwards mean
    // that it was lost on the way.
    ASSERT_TRUE(connectButton->styleContext().focused) << "Tab gives no ring";
    // Drops requests made while the page and the dialog were built. An entry found below is then
    // the work of the Return press.
    claude.pending.clear();
    ASSERT_TRUE(keys.press(QStringLiteral("Return")));
    ASSERT_TRUE(processUntil([&] { return !claude.pending.empty(); })) << "Return started nothing";
    // A disabled widget cannot keep the keyboard focus, so Qt takes it away here. The dialog has
    // to give it back when the work ends, and as a keyboard focus, or the ring would be missing.
    ASSERT_TRUE(processUntil([&] { return !connectButton->isEnabled(); }));
    // Settling one request may start another, so the loop goes on until none is open, with a pump
    // in between to let each answer take effect.
    while (claude.answer(ZazovoruVoda::ClaudeSubscriptionReading::unavailable("未登录")))
        pump();
    ASSERT_TRUE(processUntil([&] { return !model->dialogs().dialogBusy(); }));
    // Looked up again, since the dialog may have been made anew while it was busy.
    auto *again = inDialog<WBButton>(QStringLiteral("qz.ai.claude.enableSync"));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(processUntil([&] { return again->hasFocus(); })) << "the focus did not come back to the button";
    EXPECT_TRUE(processUntil([&] { return again->styleContext().focused; }))
        << "the button holds the keyboard without its ring";
}

// The Claude connection dialog hands over to the connection preview of the file or folder one of its advanced
// buttons chose, and is made anew when the preview ends. Whether the preview is cancelled by Escape, confirmed or
// cancelled by its 取消, the dialog comes back as the person left it: 高级连接方式 still open and the keyboard on
// the button that chose, in view. Opened afresh later, it is folded again.
TEST_F(AIUsageModuleViewOnRealX, BackFromThePreviewTheKeyboardIsOnTheButtonThatChoseTheFile)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    using TestSupport::processUntil;
    holdsClaude = true;
    const std::string quota = R"({"observedAt":")" + *AIDocumentDate::formatISO8601(kNow.addingSeconds(-30)) +
                              R"(","rate_limits":{"five_hour":{"used_percentage":40,"resets_at":)" +
                              std::to_string(kNow.unixSeconds() + 5400) + "}}}";
    // Three things to choose: a file that is no JSON, a readable reading that can be connected,
    // and an empty folder for the sessions. They lead the preview through its refused, confirmed
    // and cancelled ends.
    folder.write("picked/bad.json", "{bad");
    folder.write("picked/quota.json", quota);
    std::filesystem::create_directories(folder.path() / "picked/sessions");
    make();
    model->navigation().openSources(false);
    pump();
    ASSERT_TRUE(processUntil([&] { return window->isActiveWindow(); }));
    TestSupport::RealKeys keys;
    // The newest shown control of that name: a dialog made again leaves the old one until it is deleted.
    const auto visible = [&](const QString &name) {
        QWidget *found = nullptr;
        for (auto *widget : window->findChildren<QWidget *>(name))
            if (widget->isVisible())
                found = widget;
        return found;
    };
    const auto focusName = [] {
        QWidget *focus = QApplication::focusWidget();
        return focus != nullptr
                   ? (focus->metaObject()->className() + std::string(" ") + focus->objectName().toStdString())
                   : std::string("nothing");
    };
    // Opens the dialog from its button on the sources page and waits until the form stands. It is
    // used again at the end, when the dialog must open folded.
    const auto openDialog = [&] {
        ASSERT_TRUE(processUntil([&] { return visible(QStringLiteral("qz.ai.source.claude.connect")) != nullptr; }));
        ASSERT_TRUE(realClick(*visible(QStringLiteral("qz.ai.source.claude.connect"))));
        ASSERT_TRUE(processUntil([&] { return model->dialogs().dialog() == AIUsageDialog::claudeConnect(); }));
        ASSERT_TRUE(processUntil([&] { return visible(QStringLiteral("qz.ai.claude.advanced")) != nullptr; }));
    };
    openDialog();
    ASSERT_FALSE(HasFatalFailure());
    // 高级连接方式 opened from the keyboard, as a person would: once, before the first case.
    ASSERT_TRUE(keys.tabUntil([&] { return visible(QStringLiteral("qz.ai.claude.advanced"))->hasFocus(); }));
    ASSERT_TRUE(keys.press(QStringLiteral("space")));
    ASSERT_TRUE(processUntil([&] { return visible(QStringLiteral("qz.ai.claude.json")) != nullptr; }));

    struct Case
    {
        const char *name;
        const char *button;
        const char *chosen;
        /// Ends the preview as a person does.
        std::function<void()> end;
    };
    // Goes through the whole window for visible buttons labelled 取消 and keeps the last one found,
    // as both the dialog and the preview can have one.
    const auto pressCancel = [&] {
        WBButton *cancel = nullptr;
        for (auto *button : window->findChildren<WBButton *>())
            if (button->isVisible() && button->label().text == QStringLiteral("取消"))
                cancel = button;
        ASSERT_NE(cancel, nullptr);
        ASSERT_TRUE(realClick(*cancel));
    };
    // The rows build on one another: the further ways were opened once above and must still be
    // open when the next row starts. Only the second row stores anything, so the quota path
    // checked after the loop comes from it and has survived the cancelled third preview.
    const Case cases[] = {
        {"a bad JSON, Escape", "qz.ai.claude.json", "picked/bad.json",
         [&] { ASSERT_TRUE(keys.press(QStringLiteral("Escape"))); }},
        {"a quota file, 连接来源", "qz.ai.claude.json", "picked/quota.json",
         [&] {
             auto *confirm = visible(QStringLiteral("qz.ai.connection.confirm"));
             ASSERT_NE(confirm, nullptr);
             ASSERT_TRUE(processUntil([&] { return confirm->isEnabled(); })) << "the file cannot be connected";
             ASSERT_TRUE(realClick(*confirm));
         }},
        {"a sessions folder, 取消", "qz.ai.claude.sessions", "picked/sessions", pressCancel},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString button = QString::fromLatin1(c.button);
        ASSERT_TRUE(processUntil([&] { return visible(button) != nullptr; })) << "高级连接方式 is folded";
        ASSERT_TRUE(keys.tabUntil([&] { return visible(button)->hasFocus(); })) << "Tab never reached the button";
        ASSERT_TRUE(keys.press(QStringLiteral("Return")));
        ASSERT_TRUE(processUntil([&] { return chooser.state()->isOpen(); })) << "Return opened no file dialog";
        chooser.state()->answer(QStringList{QString::fromStdString((folder.path() / c.chosen).string())});
        // Three conditions together: the preview has taken the dialog's place, its check has
        // finished, and its confirm button is on the screen. Ending the preview earlier would test
        // the loading state instead.
        ASSERT_TRUE(processUntil([&] {
            return model->dialogs().dialog() == AIUsageDialog::connectionPreview() &&
                   !model->previews().connectionPreviewLoading() && visible(QStringLiteral("qz.ai.connection.confirm"));
        })) << "no preview";
        c.end();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(processUntil([&] { return model->dialogs().dialog() == AIUsageDialog::claudeConnect(); }))
            << "the preview did not return to the dialog";
        EXPECT_TRUE(processUntil([&] {
            QWidget *back = visible(button);
            return back != nullptr && back->hasFocus();
        })) << "the keyboard is on "
            << focusName();
        QWidget *back = visible(button);
        ASSERT_NE(back, nullptr) << "高级连接方式 came back folded";
        // The visible region leaves out what a scroll area cuts off. Only when it is as high as
        // the button itself has the form scrolled the button fully into view.
        EXPECT_TRUE(processUntil([&] { return back->visibleRegion().boundingRect().height() == back->height(); }))
            << "the button is out of view";
    }
    EXPECT_TRUE(model->sources().configuration(AIProvider::claude).quotaPath.has_value());

    // Closed and opened again, the dialog starts folded: the way back was for the preview only.
    ASSERT_TRUE(keys.press(QStringLiteral("Escape")));
    ASSERT_TRUE(processUntil([&] { return !model->dialogs().dialog().has_value(); }));
    openDialog();
    ASSERT_FALSE(HasFatalFailure());
    pump();
    EXPECT_EQ(visible(QStringLiteral("qz.ai.claude.json")), nullptr) << "the dialog opened with its advanced ways";
}

// A dialog opened from the keyboard starts on its first control, or on the one it names, in a window whose keeper
// mends a focus it takes for the toolkit's guess. The page beneath makes its section again as the dialog opens, and
// the keeper, looking for the control that opened that section, found the dialog's close button nearest to it: the
// focus the dialog takes then is its own choice, not a guess to move on. Each page is reached from the overview by
// the keyboard, as a person gets there.
TEST_F(AIUsageModuleViewOnRealX, ADialogOpenedByTheKeyboardStartsOnItsFirstControl)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    using TestSupport::processUntil;
    make();
    WorkbenchFocusKeeper::keep(window.get(), nullptr);
    // The window's picture over the page while a dialog is up, as the workbench shows it: the page is disabled and
    // hidden beneath it, marked as only covered.
    QObject::connect(&coordinator, &WorkbenchModalCoordinator::changed, scroll, [this] {
        // The page counts as covered while the coordinator has at least one presentation. When
        // that already agrees with the scroll area's hidden state there is nothing to do, so
        // further changes with a dialog open do not repeat the steps below.
        const bool covered = !coordinator.presentations().empty();
        if (covered == scroll->isHidden())
            return;
        // Disabled, then marked, then hidden. The mark is set before the hiding, so that whoever
        // reacts to the page going away can already tell a covered page from one that is gone.
        scroll->setEnabled(!covered);
        WorkbenchCoveredView::setCovered(scroll, covered);
        scroll->setVisible(!covered);
    });
    // Off, the Claude card of its page offers 连接设置 beside 开启读取.
    ASSERT_TRUE(model->connections().setSourceEnabled(AIProvider::claude, false));
    // The price page needs one price, or there would be no removal button to open a dialog from.
    // Its key becomes codex:a, as the last row names it.
    model->prices().editPrice({AIProvider::codex, "a", "1", "1", "0", "0"});
    ASSERT_TRUE(model->prices().savePrice());
    model->navigation().navigate(AIUsageDestination::overview());
    pump();
    ASSERT_TRUE(processUntil([&] { return window->isActiveWindow(); }));
    TestSupport::RealKeys keys;
    // The shown control of that name, else the shown button of that title.
    const auto shownControl = [&](const char *name) {
        QWidget *found = nullptr;
        for (auto *widget : window->findChildren<QWidget *>(QLatin1String(name)))
            if (widget->isVisible())
                found = widget;
        if (found == nullptr)
            for (auto *button : window->findChildren<WBButton *>())
                if (button->isVisible() && button->label().text == QString::fromUtf8(name))
                    found = button;
        return found;
    };
    const auto focusName = [] {
        QWidget *focus = QApplication::focusWidget();
        if (focus == nullptr)
            return std::string("nothing");
        const auto *button = qobject_cast<WBButton *>(focus);
        return focus->objectName().toStdString() + " " +
               (button != nullptr ? button->label().text : focus->accessibleName()).toStdString();
    };
    // Waits for the control, reaches it with Tab alone and presses the key there. The control is
    // looked up in each step of the tabbing, because the page may replace it meanwhile.
    const auto pressOn = [&](const char *name, const char *key) {
        ASSERT_TRUE(processUntil([&] { return shownControl(name) != nullptr; })) << name << " is not shown";
        ASSERT_TRUE(keys.tabUntil([&] {
            QWidget *control = shownControl(name);
            return control != nullptr && control->hasFocus();
        })) << "Tab never reached "
            << name;
        ASSERT_TRUE(keys.press(QString::fromLatin1(key)));
    };
    struct Case
    {
        const char *name;
        /// Pressed first to reach the dialog's page: Escape, or the name of a control to press Return on.
        std::vector<const char *> route;
        /// The opener, by its name or its title, and the key pressed on it.
        const char *trigger;
        const char *key;
        /// Where the keyboard starts: the control's name, else its title.
        const char *first;
    };
    // The rows follow one path through the page and cannot be reordered. An empty route stays
    // where the row before ended. The last row presses Escape twice, from the sources to Claude's
    // page and from there to the overview, and then opens the price table from the models card.
    const Case cases[] = {
        {"Claude's page, Return on 连接设置",
         {"qz.ai.provider.claude"},
         "连接设置",
         "Return",
         "qz.ai.claude.enableSync"},
        {"Claude's page, Space on 连接设置", {}, "连接设置", "space", "qz.ai.claude.enableSync"},
        // The first field: a dialog to type in starts where the typing goes.
        {"Claude's page, Return on 提醒设置", {}, "qz.ai.alert", "Return", "qz.ai.alert.warning"},
        {"the sources, Return on 连接设置",
         {"qz.ai.detail.manageSources"},
         "qz.ai.source.claude.connect",
         "Return",
         "qz.ai.claude.enableSync"},
        {"the sources, Return on 来源与隐私说明", {}, "qz.ai.sources.help", "Return", "知道了"},
        {"the prices, Return on 删除此模型单价",
         {"Escape", "Escape", "qz.ai.overview.models"},
         "qz.ai.price.remove.codex:a",
         "Return",
         "取消"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *step : c.route) {
            // Compared as text; comparing the two pointers would only ask whether they are the
            // same address.
            if (std::string_view(step) == "Escape") {
                ASSERT_TRUE(keys.press(QStringLiteral("Escape")));
                pump();
                continue;
            }
            pressOn(step, "Return");
            ASSERT_FALSE(HasFatalFailure());
            pump();
        }
        pressOn(c.trigger, c.key);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(processUntil([&] { return dialogContent() != nullptr && dialogContent()->isVisible(); }))
            << "the key opened no dialog";
        // The focus must lie inside the dialog and on the named control or a child of it, as a
        // composed field can pass the focus to an inner one. The first condition matters for
        // titles that also stand elsewhere in the window.
        const auto onFirst = [&] {
            QWidget *first = shownControl(c.first);
            QWidget *focus = QApplication::focusWidget();
            return focus != nullptr && first != nullptr && dialogContent()->isAncestorOf(focus) &&
                   (focus == first || first->isAncestorOf(focus));
        };
        EXPECT_TRUE(processUntil(onFirst)) << "the dialog opened with the keyboard on " << focusName();
        // Still there once the window has taken its looks after the page beneath made its section again.
        pump();
        // Asked a second time without waiting. The first check is met as soon as the focus has
        // been there once; this one fails if it has moved on after the page was made again.
        EXPECT_TRUE(onFirst()) << "the keyboard moved on to " << focusName();
        ASSERT_TRUE(keys.press(QStringLiteral("Escape")));
        ASSERT_TRUE(processUntil([&] { return dialogContent() == nullptr; })) << "Escape left the dialog open";
        pump();
    }
}

// Goes from the overview to Claude's page and on to the sources by keyboard, then back with
// Escape. The provider page is made again on the way back, so the focus has to be put on the new
// button that corresponds to the one pressed.
TEST_F(AIUsageModuleViewOnRealX, BackFromTheSourcesTheKeyboardIsOnTheButtonThatOpenedThem)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    using TestSupport::processUntil;
    make();
    WorkbenchFocusKeeper::keep(window.get(), nullptr);
    model->navigation().navigate(AIUsageDestination::overview());
    pump();
    ASSERT_TRUE(processUntil([&] { return window->isActiveWindow(); }));
    TestSupport::RealKeys keys;
    const auto shown = [&](const char *name) -> QWidget * {
        for (auto *widget : window->findChildren<QWidget *>(QLatin1String(name)))
            if (widget->isVisible())
                return widget;
        return nullptr;
    };
    // A name may be missing for a moment while a page is being replaced, so the lookup inside the
    // tabbing tests for null before it asks for the focus.
    const auto returnOn = [&](const char *name) {
        ASSERT_TRUE(processUntil([&] { return shown(name) != nullptr; })) << name << " is not shown";
        ASSERT_TRUE(keys.tabUntil([&] { return shown(name) != nullptr && shown(name)->hasFocus(); }))
            << "Tab never reached " << name;
        ASSERT_TRUE(keys.press(QStringLiteral("Return")));
    };
    returnOn("qz.ai.provider.claude");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(
        processUntil([&] { return model->navigation().destination().kind == AIUsageDestination::Kind::provider; }));
    returnOn("qz.ai.detail.manageSources");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(processUntil([&] { return model->navigation().destination() == AIUsageDestination::sources(); }));
    pump();
    ASSERT_TRUE(keys.press(QStringLiteral("Escape")));
    const auto onOpener = [&] {
        QWidget *opener = shown("qz.ai.detail.manageSources");
        return opener != nullptr && opener->hasFocus();
    };
    EXPECT_TRUE(processUntil(onOpener)) << "back from the sources the keyboard is on "
                                        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                                        : QStringLiteral("nothing"))
                                               .toStdString();
    // Still there once the window has taken its looks.
    pump();
    // Asked without waiting, after another pump, so a focus that was right for a moment and then
    // moved does not pass.
    EXPECT_TRUE(onOpener());
}

// Types an hour and saves while the field is still being edited. The save has to take the pending
// entry in first: a valid one goes into the reading, and one that cannot be accepted stops the
// save.
TEST_F(AIUsageModuleViewTest, TheTimeBeingTypedIsTakenInBeforeTheReadingIsSaved)
{
    make();
    // A field only gets the focus, and with it an edit in progress, in an active window. The case
    // therefore waits for that before it touches the hour.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    for (const bool accepted : {false, true}) {
        SCOPED_TRACE(accepted ? "an hour of 09 is taken" : "an hour of 99 beeps and saves nothing");
        model->dialogs().presentDialog(AIUsageDialog::manual(), AIProvider::codex);
        pump();
        ASSERT_NE(dialogContent(), nullptr);
        // The times start folded, so they are opened before the input is looked for. Several date
        // inputs may stand in the form, and the one meant is told by its title.
        dialogContent()->manualForm()->setTimesExpanded(true);
        typeInto(QStringLiteral("qz.ai.manual.short"), QStringLiteral("20"));
        WBDateInput *time = nullptr;
        for (auto *input : dialogContent()->findChildren<WBDateInput *>())
            if (input->surface()->title() == QStringLiteral("实际采集时间 · 时间"))
                time = input;
        ASSERT_NE(time, nullptr);
        // The first field of the time input holds the hour.
        auto *hour = time->surface()->fields().front()->field();
        hour->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(hour->isEditing());
        hour->selectAll();
        QTest::keyClicks(hour, accepted ? QStringLiteral("09") : QStringLiteral("99"));
        // Saved without leaving the field.
        click(QStringLiteral("qz.ai.manual.save"));
        if (!accepted) {
            EXPECT_TRUE(page->isDialogPresented());
            EXPECT_FALSE(model->errorMessage().has_value()) << "a refused time beeps and says nothing";
            EXPECT_EQ(hour->text(), QStringLiteral("16")) << "the input shows its last accepted hour again";
            EXPECT_FALSE(model->sources().configuration(AIProvider::codex).manualSnapshot.has_value());
            // The draft still has the time it opened with. Neither the typed 99 nor a part of it
            // has reached the model.
            EXPECT_EQ(model->dialogs().manualDraft().observedAt, kNow);
            model->dialogs().discardDialogChanges();
            pump();
            continue;
        }
        EXPECT_FALSE(model->dialogs().dialog().has_value());
        const auto &saved = model->sources().configuration(AIProvider::codex).manualSnapshot;
        ASSERT_TRUE(saved.has_value());
        // 09:00 in Shanghai on the day of 16:00 there.
        EXPECT_EQ(saved->observedAt, *AIDocumentDate::parseISO8601("2026-12-16T01:00:00Z"));
    }
}

// One pair of thresholds as typed and the message expected for it. They are texts and not numbers,
// because entries such as "75.0", " 75" and an empty field are part of what is tested.
struct AlertCase
{
    const char *name;
    QString warning;
    QString critical;
    /// None: the rule is saved.
    const char *message;
};

// The row that saves has to stay the last: each round expects the dialog to open with the stored
// 75 and 90, which only holds while nothing has been saved. This also shows that a refused entry
// is gone once the dialog was discarded.
TEST_F(AIUsageModuleViewTest, AlertThresholdsAreSavedOrRefusedWithTheEntryKept)
{
    // Two messages for two stages. The last three refusals are no whole number as typed and do not
    // get as far as the rule. The first three are numbers that break it: both must lie from 1 to
    // 99 and the second must be greater, so 80 and 80 fail too.
    const AlertCase cases[] = {
        {"80 and 80 are refused", "80", "80", "额度提醒未能保存：请设置递增且在 1–99% 之间的额度提醒阈值。"},
        {"0 is refused", "0", "90", "额度提醒未能保存：请设置递增且在 1–99% 之间的额度提醒阈值。"},
        {"100 is refused", "75", "100", "额度提醒未能保存：请设置递增且在 1–99% 之间的额度提醒阈值。"},
        {"75.0 is not a whole number", "75.0", "90", "请输入 1–99% 之间的整数阈值。"},
        {"a space before 75 is refused", " 75", "90", "请输入 1–99% 之间的整数阈值。"},
        {"an empty field is refused", "", "90", "请输入 1–99% 之间的整数阈值。"},
        {"1 and 99 are saved", "1", "99", nullptr},
    };
    make();
    for (const AlertCase &row : cases) {
        SCOPED_TRACE(row.name);
        model->dialogs().presentDialog(AIUsageDialog::alert());
        pump();
        ASSERT_NE(dialogContent(), nullptr);
        EXPECT_EQ(inDialog<WBTextField>(QStringLiteral("qz.ai.alert.warning"))->text(), QStringLiteral("75"));
        EXPECT_EQ(inDialog<WBTextField>(QStringLiteral("qz.ai.alert.critical"))->text(), QStringLiteral("90"));
        typeInto(QStringLiteral("qz.ai.alert.warning"), row.warning);
        typeInto(QStringLiteral("qz.ai.alert.critical"), row.critical);
        click(QStringLiteral("qz.ai.alert.save"));
        // Saving an alert can wait for the notification permission and may end after the click
        // returns. While it runs the model reports the dialog as busy, so the result is read only
        // when that is over.
        ASSERT_TRUE(CheckWait::until([&] { return !model->dialogs().dialogBusy(); }, std::chrono::seconds(5)));
        pump();
        if (row.message != nullptr) {
            EXPECT_EQ(model->errorMessage(), std::optional<std::string>(row.message));
            ASSERT_NE(dialogContent(), nullptr) << "a refusal keeps the dialog";
            EXPECT_EQ(dialogContent()->shownMessage(), QString::fromUtf8(row.message));
            expectAlert(QString::fromUtf8(row.message));
            EXPECT_EQ(inDialog<WBTextField>(QStringLiteral("qz.ai.alert.warning"))->text(), row.warning);
            EXPECT_EQ(inDialog<WBTextField>(QStringLiteral("qz.ai.alert.critical"))->text(), row.critical);
            auto *save = inDialog<WBButton>(QStringLiteral("qz.ai.alert.save"));
            // The button is off while a save runs. After a refusal it must work again under its
            // usual label, or the corrected entry could not be saved.
            EXPECT_TRUE(save->isEnabled());
            EXPECT_EQ(save->label().text, QStringLiteral("保存提醒"));
            EXPECT_EQ(model->quotas().alertRule().warningPercent, 75) << "the stored rule is unchanged";
            // The file is written only by a rule that was accepted, so a refused one must leave no
            // trace on disk.
            EXPECT_FALSE(std::filesystem::exists(dataFolder() / "quota-alerts.json"));
            model->dialogs().discardDialogChanges();
            pump();
            continue;
        }
        EXPECT_FALSE(model->dialogs().dialog().has_value());
        EXPECT_EQ(model->quotas().alertRule().warningPercent, 1);
        EXPECT_EQ(model->quotas().alertRule().criticalPercent, 99);
        EXPECT_TRUE(std::filesystem::exists(dataFolder() / "quota-alerts.json"));
    }
}

// A refused save, then the corrected one: the second stores and closes the dialog, and nothing of the refusal is
// left to be shown afterwards (the page opens its "AI 用量" dialog for any message still standing).
TEST_F(AIUsageModuleViewTest, ASaveAfterARefusedOneLeavesNoFailureBehind)
{
    // A single field is enough for each dialog: it is typed into twice, first with the refused and
    // then with the accepted text, while the dialog stays open in between.
    struct Case
    {
        const char *name;
        AIUsageDialog dialog;
        /// The field, the refused entry, the accepted one, the save button.
        const char *field;
        QString refused;
        QString accepted;
        const char *save;
    };
    // 95 is within range but not below the second threshold of 90, and 150 is above 100. Both are
    // whole numbers, so they are refused by the rules for the values and not by the reading of the
    // text.
    const Case cases[] = {
        {"额度提醒 with 95 before 90", AIUsageDialog::alert(), "qz.ai.alert.warning", QStringLiteral("95"),
         QStringLiteral("75"), "qz.ai.alert.save"},
        {"添加记录 with a share of 150", AIUsageDialog::manual(), "qz.ai.manual.short", QStringLiteral("150"),
         QStringLiteral("40"), "qz.ai.manual.save"},
    };
    make();
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        model->dialogs().presentDialog(row.dialog, AIProvider::codex);
        pump();
        ASSERT_NE(dialogContent(), nullptr);
        typeInto(QString::fromUtf8(row.field), row.refused);
        click(QString::fromUtf8(row.save));
        ASSERT_TRUE(CheckWait::until([&] { return !model->dialogs().dialogBusy(); }, std::chrono::seconds(5)));
        pump();
        // Without a refusal first, the clean end below would prove nothing.
        ASSERT_TRUE(model->errorMessage().has_value()) << "refused first";
        ASSERT_TRUE(page->isDialogPresented());
        typeInto(QString::fromUtf8(row.field), row.accepted);
        click(QString::fromUtf8(row.save));
        ASSERT_TRUE(CheckWait::until([&] { return !model->dialogs().dialogBusy(); }, std::chrono::seconds(5)));
        pump();
        EXPECT_FALSE(model->dialogs().dialog().has_value()) << "saved";
        EXPECT_EQ(model->errorMessage(), std::nullopt);
        EXPECT_FALSE(page->isErrorPresented()) << "the earlier refusal is shown as a failure";
        EXPECT_EQ(window->findChild<QWidget *>(QStringLiteral("qz.ai.error")), nullptr);
    }
    EXPECT_EQ(model->quotas().alertRule().warningPercent, 75);
    ASSERT_TRUE(model->sources().configuration(AIProvider::codex).manualSnapshot.has_value());
    EXPECT_DOUBLE_EQ(model->sources().configuration(AIProvider::codex).manualSnapshot->shortWindow->usedPercent, 40);
}

// The preview dialog of a chosen quota file is titled for the check while it runs, and for the source once the check
// has finished, whatever the file held.
TEST_F(AIUsageModuleViewTest, TheQuotaFilePreviewIsTitledForItsSourceOnceTheCheckEnds)
{
    const std::string observed = *AIDocumentDate::formatISO8601(kNow.addingSeconds(-60));
    // The second file cannot be parsed at all. It must still get the title of its source, since
    // the title follows the end of the check and not its result; only the confirm button differs.
    const struct
    {
        const char *name;
        std::string content;
        bool connects;
    } rows[] = {
        {"a valid reading",
         R"({"provider":"claude","source":"manual","observedAt":")" + observed +
             R"(","shortWindow":{"usedPercent":42.5,"durationMinutes":300}})",
         true},
        {"a broken file", "{ not json", false},
    };
    make();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        model->dialogs().presentDialog(AIUsageDialog::claudeConnect());
        pump();
        const auto file = folder.write(std::string("in/") + (row.connects ? "good" : "broken") + ".json", row.content);
        model->previews().previewQuotaFile(file, AIProvider::claude);
        // The check has started but its result comes later, so the loading state can be relied on
        // straight after the call. After the pump that is no longer so, which is why the title for
        // the check is only compared while loading goes on.
        ASSERT_TRUE(model->previews().connectionPreviewLoading());
        pump();
        auto *shell = window->findChild<WorkbenchDialogFrame *>(QStringLiteral("qz.modal.ai.connection-preview"));
        ASSERT_NE(shell, nullptr);
        if (model->previews().connectionPreviewLoading()) {
            EXPECT_EQ(shell->accessibleName(), QStringLiteral("检查来源"));
        }
        ASSERT_TRUE(
            CheckWait::until([&] { return !model->previews().connectionPreviewLoading(); }, std::chrono::seconds(20)));
        pump();
        // Looked up again, because the dialog may have been made anew when the result came in.
        shell = window->findChild<WorkbenchDialogFrame *>(QStringLiteral("qz.modal.ai.connection-preview"));
        ASSERT_NE(shell, nullptr);
        EXPECT_EQ(shell->accessibleName(), QStringLiteral("连接 Claude 来源"));
        EXPECT_EQ(shell->titleLabel()->text(), QStringLiteral("连接 Claude 来源"));
        EXPECT_EQ(shell->closeButton()->accessibleName(), QStringLiteral("关闭弹窗")) << "the new title renamed it";
        auto *confirm = inDialog<WBButton>(QStringLiteral("qz.ai.connection.confirm"));
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(confirm->isEnabled(), row.connects);
        // Cancelling leads back to the Claude dialog the preview was opened from, so that one
        // still has to be dismissed before the next row.
        model->previews().cancelConnectionPreview();
        pump();
        model->dialogs().dismissDialog();
        pump();
    }
}

// A permission state before the save and what the dialog must offer afterwards. The row and its
// button are separate answers, as an unavailable permission shows the text without a button.
struct PermissionCase
{
    const char *name;
    AIQuotaNotificationPermission permission;
    bool switchedOn;
    bool rowShown;
    bool buttonShown;
    /// Prompts the save puts to the person.
    int requests;
};

// Saves the alert once with the given permission and looks at the dialog when it is opened again,
// because the permission is learnt during the save. A refusal does not stop the rule from being
// stored.
TEST_F(AIUsageModuleViewTest, ARefusedPermissionOffersTheNotificationSettings)
{
    const PermissionCase cases[] = {
        {"denied shows the text and the button", AIQuotaNotificationPermission::denied, true, true, true, 0},
        {"unavailable shows only the text", AIQuotaNotificationPermission::unavailable, true, true, false, 0},
        {"authorized shows no row", AIQuotaNotificationPermission::authorized, true, false, false, 0},
        {"undetermined asks once and a refusal shows the row", AIQuotaNotificationPermission::notDetermined, true, true,
         true, 1},
        {"switched off asks nothing", AIQuotaNotificationPermission::notDetermined, false, false, false, 0},
    };
    for (const PermissionCase &row : cases) {
        SCOPED_TRACE(row.name);
        window.reset();
        // A new fake starts without requests or answers from the row before. Permission is what
        // the system reports at first, answer what a person replies when asked; here each question
        // is answered with a refusal.
        notifications = FakeAIQuotaNotifications();
        notifications.permission = row.permission;
        notifications.answer = AIQuotaNotificationPermission::denied;
        notificationSettings.opens = 0;
        // Without the file the next page starts from the default rule, so the switch state saved
        // by one row does not carry over to the next.
        std::filesystem::remove(dataFolder() / "quota-alerts.json");
        make();
        model->dialogs().presentDialog(AIUsageDialog::alert());
        pump();
        auto *enabled = inDialog<WBSettingSwitch>(QStringLiteral("qz.ai.alert.enabled"));
        ASSERT_NE(enabled, nullptr);
        // A click flips the switch, so it is only pressed when it does not already stand as the
        // row wants.
        if (enabled->isOn() != row.switchedOn)
            enabled->click();
        pump();
        // Counted from here, so requests made while the page was built are left out. Only the row
        // with an undetermined permission and the switch on expects one.
        const int requestsBefore = notifications.permissionRequests;
        click(QStringLiteral("qz.ai.alert.save"));
        ASSERT_TRUE(CheckWait::until([&] { return !model->dialogs().dialog().has_value(); }, std::chrono::seconds(5)))
            << "a refused permission still saves the rule";
        EXPECT_EQ(model->quotas().alertRule().enabled, row.switchedOn);
        EXPECT_EQ(notifications.permissionRequests - requestsBefore, row.requests);
        model->dialogs().presentDialog(AIUsageDialog::alert());
        pump();
        auto *permission = inDialog<QWidget>(QStringLiteral("qz.ai.alert.permission"));
        ASSERT_NE(permission, nullptr);
        // Asks whether the row would show within the dialog. That does not depend on the window
        // around it being shown, which isVisible() would.
        EXPECT_EQ(permission->isVisibleTo(dialogContent()), row.rowShown);
        auto *open = inDialog<WBButton>(QStringLiteral("qz.ai.alert.openSettings"));
        EXPECT_EQ(open->isVisibleTo(dialogContent()), row.buttonShown);
        if (row.buttonShown) {
            open->click();
            pump();
            EXPECT_EQ(notificationSettings.opens, 1);
            EXPECT_TRUE(page->isDialogPresented()) << "the dialog stays open behind the settings";
        }
    }
}

// Goes through the ways out of an edited dialog: keeping the edits by the button, keeping them by
// Escape, and dropping them. The question lies over the dialog, so the first two lead back to a
// form that still has its text.
TEST_F(AIUsageModuleViewTest, UnsavedEditsAskBeforeTheyAreDropped)
{
    make();
    // A clean dialog closes at once.
    model->dialogs().presentDialog(AIUsageDialog::manual());
    pump();
    clickClose();
    EXPECT_FALSE(model->dialogs().dialog().has_value());
    EXPECT_FALSE(page->isDiscardQuestionPresented());

    model->dialogs().presentDialog(AIUsageDialog::manual());
    pump();
    typeInto(QStringLiteral("qz.ai.manual.short"), QStringLiteral("30"));
    clickClose();
    ASSERT_TRUE(page->isDiscardQuestionPresented());
    EXPECT_NE(window->findChild<QWidget *>(QStringLiteral("qz.modal.ai.discard")), nullptr);
    EXPECT_TRUE(page->isDialogPresented()) << "the question lies over the dialog it protects";
    click(QStringLiteral("qz.ai.discard.keep"));
    EXPECT_FALSE(page->isDiscardQuestionPresented());
    ASSERT_NE(dialogContent(), nullptr);
    EXPECT_EQ(inDialog<WBTextField>(QStringLiteral("qz.ai.manual.short"))->text(), QStringLiteral("30"));
    // The draft in the model must agree with the field. The form can be made again from it, and a
    // text that lived only in the field would then be lost.
    EXPECT_EQ(model->dialogs().manualDraft().shortPercent, "30");

    // Escape over the question keeps editing too; "放弃修改" closes both and the message with them.
    clickClose();
    ASSERT_TRUE(page->isDiscardQuestionPresented());
    coordinator.requestDismissTopmost();
    pump();
    EXPECT_FALSE(page->isDiscardQuestionPresented());
    EXPECT_TRUE(page->isDialogPresented());
    // A refused share leaves both an edit and a message. Dropping the edit must clear the message
    // too, or the page would open its error dialog for it as soon as the form is gone.
    typeInto(QStringLiteral("qz.ai.manual.short"), QStringLiteral("300"));
    click(QStringLiteral("qz.ai.manual.save"));
    ASSERT_TRUE(model->errorMessage().has_value());
    clickClose();
    click(QStringLiteral("qz.ai.discard.confirm"));
    EXPECT_FALSE(page->isDiscardQuestionPresented());
    EXPECT_FALSE(page->isDialogPresented());
    EXPECT_FALSE(model->errorMessage().has_value());
    EXPECT_FALSE(page->isErrorPresented());

    // An alert threshold of 075 where 75 is stored is an edit: Escape on the dialog asks as well.
    model->dialogs().presentDialog(AIUsageDialog::alert());
    pump();
    // Edits are told by the text: 075 has the same value as 75 but is not what the field opened
    // with.
    typeInto(QStringLiteral("qz.ai.alert.warning"), QStringLiteral("075"));
    coordinator.requestDismissTopmost();
    pump();
    EXPECT_TRUE(page->isDiscardQuestionPresented());
    EXPECT_TRUE(page->isDialogPresented());
}

// Connects a quota file through the menu, removes it through the menu and presses the switch. The
// file goes through a preview first and the switch through a question, so neither click changes
// the stored source by itself.
TEST_F(AIUsageModuleViewTest, TheSourcesMenuConnectsTheCodexQuotaFileAndTheSwitchAsksBeforeItStopsReading)
{
    holdsClaude = true;
    make();
    const std::string observed = *AIDocumentDate::formatISO8601(kNow.addingSeconds(-60));
    const auto file =
        folder.write("in/codex-quota.json", R"({"provider":"codex","source":"manual","observedAt":")" + observed +
                                                R"(","shortWindow":{"usedPercent":37,"durationMinutes":300}})");
    // The chooser answers as soon as it is opened, so the click on the menu row leads straight on
    // to the preview.
    chooser.state()->immediateAnswer = std::optional<QStringList>(QStringList{QString::fromStdString(file.string())});
    model->navigation().navigate(AIUsageDestination::sources());
    pump();
    // Searches all widgets of the application, as the menu's popup need not be a child of the
    // page. Only a visible one counts, so a row left over from a closed menu is not pressed.
    const auto menuRow = [](const QString &name) -> QAbstractButton * {
        for (QWidget *widget : QApplication::allWidgets())
            if (widget->objectName() == name && widget->isVisible())
                return qobject_cast<QAbstractButton *>(widget);
        return nullptr;
    };

    // 更多 → 连接 Codex 额度 JSON: the chosen file is previewed, and only the confirmation connects it.
    auto *more = page->findChild<WBButton *>(QStringLiteral("qz.ai.sources.more"));
    ASSERT_NE(more, nullptr);
    more->click();
    pump();
    QAbstractButton *connectRow = menuRow(QStringLiteral("qz.ai.sources.more.2"));
    ASSERT_NE(connectRow, nullptr) << "the menu has no row to connect the Codex quota file";
    EXPECT_EQ(connectRow->accessibleName(), QStringLiteral("连接 Codex 额度 JSON"));
    connectRow->click();
    ASSERT_TRUE(CheckWait::until(
        [&] {
            pump();
            return model->previews().connectionPreview().has_value() && !model->previews().connectionPreviewLoading();
        },
        std::chrono::seconds(10)));
    // The preview has read the file by now, and still nothing may be stored before the
    // confirmation.
    EXPECT_FALSE(model->sources().configuration(AIProvider::codex).quotaPath.has_value()) << "connected unconfirmed";
    auto *confirm = inDialog<WBButton>(QStringLiteral("qz.ai.connection.confirm"));
    ASSERT_NE(confirm, nullptr);
    confirm->click();
    pump();
    EXPECT_EQ(model->sources().configuration(AIProvider::codex).quotaPath, std::optional(file.string()));

    // The menu now offers the removal, which disconnects the file.
    page->findChild<WBButton *>(QStringLiteral("qz.ai.sources.more"))->click();
    pump();
    // A row of its own, with another number than the one that connects. It is found only while a
    // quota file is connected, as the earlier check of the path has shown.
    QAbstractButton *removeRow = menuRow(QStringLiteral("qz.ai.sources.more.3"));
    ASSERT_NE(removeRow, nullptr);
    EXPECT_EQ(removeRow->accessibleName(), QStringLiteral("移除 Codex 额度 JSON 连接"));
    removeRow->click();
    pump();
    EXPECT_FALSE(model->sources().configuration(AIProvider::codex).quotaPath.has_value());

    // Switching 自动读取 off never disconnects directly: it asks first.
    auto *toggle = page->findChild<WBSettingSwitch *>(QStringLiteral("qz.ai.disconnect.codex"));
    ASSERT_NE(toggle, nullptr);
    ASSERT_TRUE(toggle->isOn());
    toggle->click();
    pump();
    EXPECT_EQ(model->dialogs().dialog(), AIUsageDialog::disconnect(AIProvider::codex));
    // The question is open and unanswered, so the source must still be enabled in the model. The
    // switch on the screen is no proof of that, since the click may already have moved it.
    EXPECT_TRUE(model->sources().configuration(AIProvider::codex).enabled) << "switched off without asking";
}

// Opens and closes the menu in three ways, by Escape, by a second press and by choosing a row, and
// reads after each what the button tells. The menu's own state is checked beside it, so the two
// cannot drift apart.
TEST_F(AIUsageModuleViewTest, TheMoreButtonTellsWhetherItsMenuIsOpen)
{
    holdsClaude = true;
    make();
    model->navigation().navigate(AIUsageDestination::sources());
    pump();
    const auto more = [&] { return page->findChild<WBButton *>(QStringLiteral("qz.ai.sources.more")); };
    // Turns the state flags into one word, so a failure says what was told. Exactly one of
    // expanded and collapsed must be set; both or neither counts as wrong.
    const auto told = [&]() -> QString {
        QAccessibleInterface *button = more() != nullptr ? QAccessible::queryAccessibleInterface(more()) : nullptr;
        if (button == nullptr)
            return QStringLiteral("no button");
        const QAccessible::State state = button->state();
        if (!state.expandable)
            return QStringLiteral("not expandable");
        return state.expanded && !state.collapsed   ? QStringLiteral("expanded")
               : !state.expanded && state.collapsed ? QStringLiteral("collapsed")
                                                    : QStringLiteral("both or neither");
    };
    const auto menuShown = [&] {
        auto *view = page->findChild<AISourcesView *>();
        return view != nullptr && view->menu() != nullptr && view->menu()->popup() != nullptr;
    };
    EXPECT_EQ(told(), QStringLiteral("collapsed"));
    more()->click();
    pump();
    ASSERT_TRUE(menuShown());
    EXPECT_EQ(told(), QStringLiteral("expanded"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(more())->text(QAccessible::Name), QStringLiteral("更多"));
    // Escape closes the menu, and the button tells so.
    QTest::keyClick(page->findChild<AISourcesView *>()->menu()->popup(), Qt::Key_Escape);
    pump();
    EXPECT_FALSE(menuShown());
    EXPECT_FALSE(page->sourcesMenuOpen());
    ASSERT_EQ(told(), QStringLiteral("collapsed")) << "Escape also left the page";
    // Pressed twice, the button closes its menu again.
    more()->click();
    pump();
    EXPECT_EQ(told(), QStringLiteral("expanded"));
    more()->click();
    pump();
    EXPECT_FALSE(menuShown());
    EXPECT_EQ(told(), QStringLiteral("collapsed"));
    // A chosen row closes the menu before its file dialog opens.
    chooser.state()->immediateAnswer = std::optional<QStringList>();
    more()->click();
    pump();
    QAbstractButton *exportRow = nullptr;
    for (QWidget *widget : QApplication::allWidgets())
        if (widget->objectName() == QStringLiteral("qz.ai.sources.more.1") && widget->isVisible())
            exportRow = qobject_cast<QAbstractButton *>(widget);
    ASSERT_NE(exportRow, nullptr);
    exportRow->click();
    pump();
    EXPECT_FALSE(menuShown());
    EXPECT_EQ(told(), QStringLiteral("collapsed"));
}

// Visits three pages that show provider logos. The name of the provider stands in text beside
// them, so a logo must neither be met by a screen reader, nor take the focus, nor carry a name.
TEST_F(AIUsageModuleViewTest, TheProviderLogosAreHiddenFromAssistiveTechnology)
{
    make();
    for (const auto destination : {AIUsageDestination::overview(), AIUsageDestination::sources(),
                                   AIUsageDestination::providerPage(AIProvider::claude)}) {
        model->navigation().navigate(destination);
        pump();
        const QList<AIProviderLogo *> logos = page->section()->findChildren<AIProviderLogo *>();
        // Without this the loop below would pass on a page that has no logos at all.
        ASSERT_FALSE(logos.isEmpty()) << int(destination.kind);
        for (AIProviderLogo *logo : logos) {
            QAccessibleInterface *seen = QAccessible::queryAccessibleInterface(logo);
            ASSERT_NE(seen, nullptr);
            EXPECT_TRUE(seen->state().invisible)
                << "a screen reader stops on the logo on page " << int(destination.kind);
            EXPECT_FALSE(seen->state().focusable);
            EXPECT_TRUE(seen->text(QAccessible::Name).isEmpty());
        }
    }
}

// Imports the same file twice from within the Claude dialog, cancelling first and confirming
// second. That order matters: the check that nothing is stored yet would fail in a round after the
// confirmed one.
TEST_F(AIUsageModuleViewTest, AQuotaFileIsPreviewedBeforeItIsStoredAndTheDialogReturns)
{
    make();
    model->dialogs().presentDialog(AIUsageDialog::claudeConnect());
    pump();
    ASSERT_NE(dialogContent(), nullptr);
    ASSERT_NE(dialogContent()->claudeForm(), nullptr);
    EXPECT_NE(window->findChild<QWidget *>(QStringLiteral("qz.modal.ai.claude-connect")), nullptr);
    auto *connectButton = inDialog<WBButton>(QStringLiteral("qz.ai.claude.enableSync"));
    ASSERT_NE(connectButton, nullptr);
    EXPECT_EQ(connectButton->label().text, QStringLiteral("连接本机订阅"));
    // Asks for the visibility within the dialog: the button is there from the start, but its group
    // is folded.
    EXPECT_FALSE(inDialog<WBButton>(QStringLiteral("qz.ai.claude.json"))->isVisibleTo(dialogContent()))
        << "the further ways start folded";

    const std::string observed = *AIDocumentDate::formatISO8601(kNow.addingSeconds(-60));
    const auto file =
        folder.write("in/reading.json", R"({"provider":"codex","source":"manual","observedAt":")" + observed +
                                            R"(","shortWindow":{"usedPercent":42.5,"durationMinutes":300}})");
    for (const bool confirmed : {false, true}) {
        SCOPED_TRACE(confirmed ? "confirmed" : "cancelled");
        ASSERT_TRUE(model->quotas().importQuotaRecord(file)) << model->errorMessage().value_or("");
        pump();
        ASSERT_NE(dialogContent(), nullptr);
        EXPECT_EQ(dialogContent()->dialog(), AIUsageDialog::connectionPreview());
        auto *shell = window->findChild<QWidget *>(QStringLiteral("qz.modal.ai.connection-preview"));
        ASSERT_NE(shell, nullptr);
        EXPECT_EQ(shell->accessibleName(), QStringLiteral("连接 Codex 来源"));
        auto *confirm = inDialog<WBButton>(QStringLiteral("qz.ai.connection.confirm"));
        ASSERT_NE(confirm, nullptr);
        EXPECT_TRUE(confirm->isEnabled());
        EXPECT_EQ(confirm->label().text, QStringLiteral("确认导入"));
        auto *status = inDialog<QWidget>(QStringLiteral("qz.ai.connection.status"));
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->accessibleName(), QStringLiteral("可读取")) << "60 s old by the page's clock";
        bool showsShare = false;
        // The reading says 42.5 and the preview must show it as 42%. Labels are searched for the
        // text because the figure is one part of a longer line or a row of its own.
        for (const auto *text : dialogContent()->findChildren<QLabel *>())
            showsShare = showsShare || text->text().contains(QStringLiteral("42%"));
        EXPECT_TRUE(showsShare) << "the window found is shown before anything is stored";
        EXPECT_FALSE(model->sources().configuration(AIProvider::codex).manualSnapshot.has_value());
        if (confirmed) {
            confirm->click();
        } else {
            clickClose();
        }
        pump();
        // The preview took the place of the Claude dialog. Both ends must bring that one back,
        // though the file was a Codex reading.
        EXPECT_EQ(model->dialogs().dialog(), AIUsageDialog::claudeConnect())
            << "back to the dialog the preview came from";
        ASSERT_NE(dialogContent(), nullptr);
        EXPECT_NE(dialogContent()->claudeForm(), nullptr);
        EXPECT_EQ(model->sources().configuration(AIProvider::codex).manualSnapshot.has_value(), confirmed);
    }
    // The exact 42.5 is stored; the shorter figure belongs to the display only.
    EXPECT_DOUBLE_EQ(model->sources().configuration(AIProvider::codex).manualSnapshot->shortWindow->usedPercent, 42.5);
}

// Builds the preview form directly, without a dialog around it, so the loading row can be examined
// before the event loop gets a chance to deliver the result of the check.
TEST_F(AIUsageModuleViewTest, ThePreviewsIndicatorTellsAssistiveTechnologyTheCheckIsBusy)
{
    make();
    const auto sessions = folder.write("chosen/session.jsonl", "");
    // The folder is what is checked, so the parent of the written file is passed. The file itself
    // is empty: only the time while the check runs matters here.
    model->previews().previewSessionsFolder(sessions.parent_path(), AIProvider::codex);
    ASSERT_TRUE(model->previews().connectionPreviewLoading());
    // Built before the scan's answer can arrive: the form shows the loading row.
    AIConnectionPreviewForm form(*model, "UTC");
    // Its buttons belong to the dialog's footer, which is not built here.
    for (QWidget *action : form.actions())
        action->setParent(&form);
    auto *row = form.findChild<QWidget *>(QStringLiteral("qz.ai.connection.loading"));
    ASSERT_NE(row, nullptr);
    QWidget *indicator = nullptr;
    // The row's direct children are its text labels and the indicator. The indicator has no object
    // name and is found as the child that is not a label.
    for (QWidget *child : row->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (qobject_cast<QLabel *>(child) == nullptr)
            indicator = child;
    ASSERT_NE(indicator, nullptr);
    QAccessibleInterface *seen = QAccessible::queryAccessibleInterface(indicator);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->role(), QAccessible::ProgressBar) << "a screen reader meets a nameless element";
    EXPECT_TRUE(seen->state().busy);
    EXPECT_FALSE(seen->state().focusable);
    EXPECT_EQ(seen->text(QAccessible::Name), QStringLiteral("正在检查可识别的计量字段…"));
    // Ends the check before the form and the folder it reads are gone.
    model->previews().cancelConnectionPreview();
}

// A stored reading is there first, so the case can show that neither the cancelled login nor its
// late answer takes it away. The second half changes the sessions folder from the same dialog,
// which must still be usable.
TEST_F(AIUsageModuleViewTest, AMemberLoginCanBeCancelledAndTheSessionsFolderChangedFromTheClaudeDialog)
{
    writeClaudeReading(40);
    holdsClaude = true;
    make();
    refreshed();
    model->dialogs().presentDialog(AIUsageDialog::claudeConnect());
    pump();
    AIClaudeConnectionForm *form = dialogContent() != nullptr ? dialogContent()->claudeForm() : nullptr;
    ASSERT_NE(form, nullptr);
    auto *cancel = inDialog<WBButton>(QStringLiteral("qz.ai.claude.cancel-member-login"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(cancel->isVisibleTo(dialogContent())) << "no login runs";

    form->setAdvancedExpanded(true);
    // Requests from the refresh are dropped, so the last one found below is the separate login.
    claude.pending.clear();
    click(QStringLiteral("qz.ai.claude.member-login"));
    ASSERT_FALSE(claude.pending.empty());
    EXPECT_EQ(claude.pending.back().first, "signInSeparately");
    EXPECT_TRUE(form->isBusy());
    EXPECT_TRUE(cancel->isVisibleTo(dialogContent()));
    // While the login is out the other buttons are off. This one has to stay on, or a login that
    // is not finished could only be left by closing the dialog.
    EXPECT_TRUE(cancel->isEnabled()) << "the one control that works while the login waits";
    EXPECT_FALSE(inDialog<WBButton>(QStringLiteral("qz.ai.claude.enableSync"))->isEnabled());

    click(QStringLiteral("qz.ai.claude.cancel-member-login"));
    EXPECT_FALSE(form->isBusy());
    EXPECT_FALSE(cancel->isVisibleTo(dialogContent()));
    auto *outcome = inDialog<AINotice>(QStringLiteral("qz.ai.claude.outcome"));
    ASSERT_NE(outcome, nullptr);
    EXPECT_EQ(outcome->text(), QString::fromUtf8(AIUsageModel::kClaudeLoginCancelled));
    // The login's late answer changes nothing: the stored reading stays, the dialog stays usable.
    while (claude.answer(ZazovoruVoda::ClaudeSubscriptionReading::unavailable("登录超时")))
        pump();
    pump();
    EXPECT_FALSE(form->isBusy());
    ASSERT_NE(inDialog<AINotice>(QStringLiteral("qz.ai.claude.outcome")), nullptr);
    EXPECT_EQ(inDialog<AINotice>(QStringLiteral("qz.ai.claude.outcome"))->text(),
              QString::fromUtf8(AIUsageModel::kClaudeLoginCancelled))
        << "the late answer does not replace the line";
    // The summary is what the page shows for Claude. It still has a snapshot, so the failed login
    // has not replaced the reading taken from the file.
    const auto summary = AIUsagePageNavigation::providerSummary(*model, AIProvider::claude);
    ASSERT_TRUE(summary.snapshot.has_value());
    EXPECT_EQ(model->dialogs().dialog(), AIUsageDialog::claudeConnect());

    // "更改目录" opens the folder dialog at the stored folder, and the chosen folder is previewed first.
    const std::string stored = model->sources().configuration(AIProvider::claude).sessionsPath;
    click(QStringLiteral("qz.ai.claude.sessions"));
    ASSERT_TRUE(chooser.state()->isOpen());
    // The dialog opens where the sessions are read now, so a person starts from the present
    // folder.
    EXPECT_EQ(chooser.state()->requests.back().startDirectory, QString::fromStdString(stored));
    const auto chosen = folder.path() / "elsewhere";
    std::filesystem::create_directories(chosen);
    chooser.state()->answer(QStringList{QString::fromStdString(chosen.string())});
    ASSERT_TRUE(CheckWait::until(
        [&] {
            pump();
            return model->dialogs().dialog() == AIUsageDialog::connectionPreview();
        },
        std::chrono::seconds(20)));
    // Choosing leads to the preview only. The path in the configuration must be the same as before
    // the dialog was opened.
    EXPECT_EQ(model->sources().configuration(AIProvider::claude).sessionsPath, stored)
        << "nothing stored before confirming";
}

// Checks Claude's page with one known window: the wording of the reset, the named parts, the daily
// chart and the places registered for measuring. The reading resets 90 minutes after kNow, which
// the text gives as 1 hour 30 minutes.
TEST_F(AIUsageModuleViewTest, TheProviderPageExplainsTheResetOfTheChosenWindow)
{
    writeClaudeReading(40);
    make();
    refreshed();
    model->navigation().navigate(AIUsageDestination::providerPage(AIProvider::claude));
    pump();
    auto *resets = page->section()->findChild<WBCard *>(QStringLiteral("qz.ai.reset-details"));
    ASSERT_NE(resets, nullptr);
    auto *details = resets->findChild<UsageResetDetailsView *>();
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(details->text().contains(QStringLiteral("工作台时间")));
    EXPECT_TRUE(details->text().contains(QStringLiteral("上海 · GMT+8 · Asia/Shanghai")))
        << details->text().toStdString();
    EXPECT_TRUE(details->text().startsWith(QStringLiteral("1小时30分钟后重置"))) << details->text().toStdString();
    // Claude's status line gives one window: nothing to choose between.
    EXPECT_EQ(page->section()->findChild<QWidget *>(QStringLiteral("qz.ai.reset-windows")), nullptr);
    // The page's parts a check measures carry their names.
    for (const char *name : {"qz.ai.detail.quota.claude", "qz.ai.detail.validity", "qz.ai.detail.manageSources",
                             "qz.ai.detail.dailyHistory", "qz.ai.history.claude"})
        EXPECT_NE(page->section()->findChild<QWidget *>(QString::fromUtf8(name)), nullptr) << name;
    ASSERT_NE(page->dailyChart(), nullptr);
    EXPECT_EQ(page->dailyChart()->visibleCount(), 31);
    // With a check's registry on the window, the quota card and its rows are measured where they lie.
    AIQuotaLayoutInspection registry;
    // Installed before the overview is opened, so that the cards made for it find the registry on
    // the window and report their places.
    AIQuotaLayoutInspection::install(window.get(), &registry);
    model->navigation().navigate(AIUsageDestination::overview());
    pump();
    const auto card = registry.screenFrame(QStringLiteral("qz.ai.provider.claude"));
    const auto header = registry.screenFrame(QStringLiteral("qz.ai.quota.header.claude"));
    ASSERT_TRUE(card && header);
    EXPECT_TRUE(card->contains(*header)) << "the header lies inside its card";
    // The registry is a local object while the window lives on after the test body, so it is taken
    // off the window again.
    AIQuotaLayoutInspection::install(window.get(), nullptr);
    model->navigation().navigate(AIUsageDestination::providerPage(AIProvider::claude));
    pump();
    ASSERT_NE(page->dailyChart(), nullptr);
    EXPECT_EQ(page->dailyChart()->dayButtons().size(), 31u);
    // A refresh rebuilds the page; the chosen day stays chosen.
    page->dailyChart()->select(30);
    model->navigation().setSelectedPeriod(AIUsagePeriod::month);
    pump();
    ASSERT_NE(page->dailyChart(), nullptr);
    EXPECT_EQ(page->dailyChart()->selectedDate(), page->dailyChart()->visibleDate(30));
}

// The Claude dialog after its member login was cancelled: the line that says so, the stored reading kept, and
// the dialog usable again; then the record tab of a page with no records.
TEST_F(AIUsageModuleViewTest, RendersOfTheCancelledMemberLoginAndAnEmptyRecordTab)
{
    writeClaudeReading(40);
    holdsClaude = true;
    for (const int width : {912, 1408}) {
        window.reset();
        make(width);
        refreshed();
        model->dialogs().presentDialog(AIUsageDialog::claudeConnect());
        pump();
        AIClaudeConnectionForm *form = dialogContent() != nullptr ? dialogContent()->claudeForm() : nullptr;
        ASSERT_NE(form, nullptr);
        form->setAdvancedExpanded(true);
        // The refresh and the dialog may have left requests open. They are dropped, so those
        // answered after the render belong to the login that was cancelled.
        claude.pending.clear();
        click(QStringLiteral("qz.ai.claude.member-login"));
        ASSERT_TRUE(form->isBusy());
        click(QStringLiteral("qz.ai.claude.cancel-member-login"));
        ASSERT_FALSE(form->isBusy());
        auto *outcome = inDialog<AINotice>(QStringLiteral("qz.ai.claude.outcome"));
        ASSERT_NE(outcome, nullptr);
        EXPECT_EQ(outcome->text(), QString::fromUtf8(AIUsageModel::kClaudeLoginCancelled));
        render(QStringLiteral("dialog-claude-cancelled-%1").arg(width - 48));
        // Answers what is still open, so that nothing of this login is left waiting when the next
        // width builds its window.
        while (claude.answer(ZazovoruVoda::ClaudeSubscriptionReading::unavailable("登录超时")))
            pump();
        model->dialogs().dismissDialog();
        // Both widths hold the wide table; the empty one is shown once.
        if (width == 912) {
            model->navigation().navigate(AIUsageDestination::history());
            page->setHistoryTab(1);
            pump();
            render(QStringLiteral("history-records-empty-864"));
        }
        pump();
    }
}

// A card's subtitle is one 16-high line cut in its middle where the header leaves it too little room: both ends of
// the source's name stay, and the whole text stays its tooltip and accessible name.
TEST_F(AIUsageModuleViewTest, AQuotaCardCutsALongSubtitleInItsMiddle)
{
    AIProviderQuotaCardPresentation::Input input;
    input.summary.provider = AIProvider::claude;
    input.summary.state = AIUsageState::ready;
    AIQuotaSnapshot snapshot;
    snapshot.provider = AIProvider::claude;
    snapshot.observedAt = kNow.addingSeconds(-60);
    snapshot.source = AIQuotaSource::claudeCLI;
    snapshot.shortWindow = AIQuotaWindow::make(42, AIQuotaWindow::kFiveHourDurationMinutes);
    input.summary.snapshot = snapshot;
    // Adds the second half of the subtitle, that automatic reading is off. It makes the text long
    // enough to be cut and gives its end a wording that can be recognised.
    input.automaticReadingEnabled = false;
    AIProviderQuotaCard card(input, {}, {});
    ASSERT_TRUE(card.presentation().subtitle.has_value());
    const QString full = *card.presentation().subtitle;
    EXPECT_EQ(full, QStringLiteral("Claude 官方客户端额度 · 自动读取已关闭"));
    // The card is shown and pumped because the cut depends on the width the layout gives the
    // label, which is not settled before that.
    card.resize(300, 284);
    card.show();
    pump();
    auto *subtitle = card.findChild<WBText *>(QStringLiteral("qz.ai.quota.subtitle.claude"));
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(subtitle->height(), 16);
    EXPECT_EQ(subtitle->toolTip(), full);
    EXPECT_EQ(subtitle->accessibleName(), full);
    // The character sought is the ellipsis, one single character and not three dots. Beginning and
    // end are checked beside it, so a text cut at its end would fail.
    EXPECT_TRUE(subtitle->text().contains(QChar(0x2026))) << subtitle->text().toStdString();
    EXPECT_TRUE(subtitle->text().startsWith(QStringLiteral("Claude"))) << subtitle->text().toStdString();
    EXPECT_TRUE(subtitle->text().endsWith(QStringLiteral("已关闭"))) << subtitle->text().toStdString();
    // The shortened text must really fit, measured with the label's own font against the space
    // inside its margins.
    EXPECT_LE(subtitle->fontMetrics().horizontalAdvance(subtitle->text()), subtitle->contentsRect().width());
    // Given room, the whole text stands.
    card.resize(900, 284);
    pump();
    EXPECT_EQ(subtitle->text(), full);
}

// The dialogs' paragraphs wrap as reading text: lines a quarter of their size apart and never less than one line
// (1.45 times their size) high — the error line at 11 points, the question, the explanation and the error at 12.
TEST_F(AIUsageModuleViewTest, TheDialogsParagraphsAreSpacedAsTheirSize)
{
    make();
    // Takes the size alone and derives the rest: at 11 points a spacing of 2.75 and a least height
    // of 15.95, at 12 points 3 and 17.4. A null text ends only this check.
    const auto check = [](const WBText *text, int size) {
        ASSERT_NE(text, nullptr);
        SCOPED_TRACE(text->text().toStdString());
        EXPECT_EQ(text->fontInfo().pixelSize(), size);
        EXPECT_EQ(text->lineSpacing(), size * 0.25);
        EXPECT_GE(text->minimumHeight(), size * 1.45);
    };
    model->dialogs().presentDialog(AIUsageDialog::manual());
    pump();
    // A share of 300 is refused, which brings up the error line, and it is an edit, so that
    // closing the dialog brings up the question measured next.
    typeInto(QStringLiteral("qz.ai.manual.short"), QStringLiteral("300"));
    click(QStringLiteral("qz.ai.manual.save"));
    ASSERT_TRUE(model->errorMessage().has_value());
    check(dialogContent()->findChild<WBText *>(QStringLiteral("qz.ai.dialog.error")), 11);
    clickClose();
    const QWidget *discard = window->findChild<QWidget *>(QStringLiteral("qz.modal.ai.discard"));
    ASSERT_NE(discard, nullptr);
    const WBText *question = nullptr;
    for (const WBText *text : discard->findChildren<WBText *>())
        if (text->text() == QStringLiteral("你填写的内容尚未保存。继续编辑可保留当前内容。"))
            question = text;
    check(question, 12);
    click(QStringLiteral("qz.ai.discard.confirm"));
    model->dialogs().presentDialog(AIUsageDialog::disconnect(AIProvider::codex));
    pump();
    const WBText *explanation = nullptr;
    // The explanation has no name to find it by, so the last text of 12 points that is not the
    // error line is taken. Should none be found, the check fails on the null pointer.
    for (const WBText *text : dialogContent()->findChildren<WBText *>())
        if (text->fontInfo().pixelSize() == 12 && text->objectName() != QStringLiteral("qz.ai.dialog.error"))
            explanation = text;
    check(explanation, 12);
    model->dialogs().dismissDialog();
    std::filesystem::create_directories(dataFolder() / "sources.json");
    model->connections().setSourceEnabled(AIProvider::codex, false);
    pump();
    ASSERT_TRUE(page->isErrorPresented());
    check(window->findChild<WBText *>(QStringLiteral("qz.ai.error.message")), 12);
    // Clears the message and then the folder that stood in the place of sources.json. Removing
    // works because the refused save has left the folder empty.
    model->clearErrorMessage();
    std::filesystem::remove(dataFolder() / "sources.json");
    pump();
}

// Leads each dialog into the state worth looking at and writes its images at both widths. The
// order counts: each step closes or drops its dialog before the next one opens, since a message or
// a question left over would show in the next picture.
TEST_F(AIUsageModuleViewTest, RendersOfEveryDialog)
{
    notifications.permission = AIQuotaNotificationPermission::denied;
    for (const int width : {912, 1408}) {
        window.reset();
        make(width);
        const QString suffix = QStringLiteral("-%1").arg(width - 48);
        model->dialogs().presentDialog(AIUsageDialog::manual());
        pump();
        dialogContent()->manualForm()->setTimesExpanded(true);
        // A refused share puts the error line into the first picture. It also leaves an edit, so
        // that the close below brings up the question for the second one.
        typeInto(QStringLiteral("qz.ai.manual.short"), QStringLiteral("300"));
        click(QStringLiteral("qz.ai.manual.save"));
        render(QStringLiteral("dialog-manual") + suffix);
        clickClose();
        render(QStringLiteral("dialog-discard") + suffix);
        click(QStringLiteral("qz.ai.discard.confirm"));
        // The permission is learnt at a save; the dialog reopened shows the refused row.
        model->quotas().saveAlertRule(true, 75, 90);
        ASSERT_TRUE(CheckWait::until([&] { return !model->dialogs().dialogBusy(); }, std::chrono::seconds(5)));
        model->dialogs().presentDialog(AIUsageDialog::alert());
        pump();
        render(QStringLiteral("dialog-alert") + suffix);
        model->dialogs().dismissDialog();
        model->dialogs().presentDialog(AIUsageDialog::claudeConnect());
        pump();
        dialogContent()->claudeForm()->setAdvancedExpanded(true);
        pump();
        render(QStringLiteral("dialog-claude-connect") + suffix);
        const auto file =
            folder.write("in/reading.json", R"({"provider":"codex","source":"manual","observedAt":")" +
                                                *AIDocumentDate::formatISO8601(kNow.addingSeconds(-60)) +
                                                R"(","shortWindow":{"usedPercent":42.5,"durationMinutes":300}})");
        ASSERT_TRUE(model->quotas().importQuotaRecord(file));
        pump();
        render(QStringLiteral("dialog-connection-preview") + suffix);
        model->previews().cancelConnectionPreview();
        model->dialogs().dismissDialog();
        model->navigation().navigate(AIUsageDestination::providerPage(AIProvider::codex));
        pump();
        render(QStringLiteral("daily-chart") + suffix);
        model->navigation().resetNavigation();
        std::filesystem::create_directories(dataFolder() / "sources.json");
        // The folder made just before refuses the save, which is the shortest way to the page's
        // own error dialog. No other dialog may be open here, or the message would show in that
        // one.
        model->connections().setSourceEnabled(AIProvider::codex, false);
        pump();
        ASSERT_TRUE(page->isErrorPresented());
        render(QStringLiteral("dialog-error") + suffix);
        // Message and folder both go before the next width, so that the second round starts with a
        // source file that can be written and without an error on the page.
        model->clearErrorMessage();
        std::filesystem::remove(dataFolder() / "sources.json");
        pump();
    }
}

} // namespace AIUsageModuleViewTestCases
