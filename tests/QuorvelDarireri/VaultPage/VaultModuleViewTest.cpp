// The private-space page over a real model in a temporary folder, inside a window with the workbench's modal layer:
// which page shows, the panel sizes, the road from the locked card through a created, typed and styled text to a lock
// and an unlock that gives it back, the wipe of every open view at a lock, and pictures of each page in both looks.
#include "QuorvelDarireri/VaultPage/VaultModuleView.h"

#include "QuorvelDarireri/Checks/Harness/ReviewPicture.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBActivityIndicator.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBChoicePopup.h"
#include "QuorvelDarireri/DesignKit/WBPageHeader.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/DesignKit/WBSearchField.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBSettingRow.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Fakes/FakeFileChooser.h"
#include "QuorvelDarireri/Fixtures/FakeVaultBiometricStore.h"
#include "QuorvelDarireri/Fixtures/HandVaultSchedule.h"
#include "QuorvelDarireri/Fixtures/InMemoryVaultClipboardBackend.h"
#include "QuorvelDarireri/Fixtures/VaultEnvironmentOnThisMachine.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/RealKeys.h"
#include "QuorvelDarireri/Support/XdoTool.h"
#include "QuorvelDarireri/Vault/SharedTestVault.h"
#include "QuorvelDarireri/Vault/VaultModel.h"
#include "QuorvelDarireri/Vault/VaultModule.h"
#include "QuorvelDarireri/VaultPage/VaultBackupSheet.h"
#include "QuorvelDarireri/VaultPage/VaultBodyTextView.h"
#include "QuorvelDarireri/VaultPage/VaultCategoryManager.h"
#include "QuorvelDarireri/VaultPage/VaultFingerprintDefaultSheet.h"
#include "QuorvelDarireri/VaultPage/VaultFormLabel.h"
#include "QuorvelDarireri/VaultPage/VaultFormattingToolbar.h"
#include "QuorvelDarireri/VaultPage/VaultLockedView.h"
#include "QuorvelDarireri/VaultPage/VaultNewPasswordFields.h"
#include "QuorvelDarireri/VaultPage/VaultPasswordField.h"
#include "QuorvelDarireri/VaultPage/VaultPasswordHintField.h"
#include "QuorvelDarireri/VaultPage/VaultPasswordHintSheet.h"
#include "QuorvelDarireri/VaultPage/VaultPasswordSheet.h"
#include "QuorvelDarireri/VaultPage/VaultPrivacyNotice.h"
#include "QuorvelDarireri/VaultPage/VaultPrivateTextEditor.h"
#include "QuorvelDarireri/VaultPage/VaultProtectionPage.h"
#include "QuorvelDarireri/VaultPage/VaultRestoreSheet.h"
#include "QuorvelDarireri/VaultPage/VaultSetupSheet.h"
#include "QuorvelDarireri/VaultPage/VaultSheetError.h"
#include "QuorvelDarireri/VaultPage/VaultTitleField.h"
#include "QuorvelDarireri/VaultPage/VaultUnlockedView.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogBody.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchQuitConfirmation.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchSceneFixture.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchShellMetrics.h"

#include "ZazovoruVoda/Vault/VaultCryptography.h"
#include "ZazovoruVoda/Vault/VaultProtectionPreferences.h"

#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <fstream>
#include <functional>

using namespace QuorvelDarireri;
using namespace std::chrono_literals;

namespace VaultModuleViewTestCases {

namespace {

using QuorvelDarireri::TestSupport::processUntil;

/// A refusal shown under the controls is an alert a screen reader says as it appears, in the words it shows.
void expectAlert(QWidget *line, const QString &text)
{
    // The ASSERT in this helper leaves the helper only. A caller goes on with its next statement,
    // which is harmless here because nothing after a call relies on the alert.
    QAccessibleInterface *alert = QAccessible::queryAccessibleInterface(line);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
    EXPECT_EQ(alert->text(QAccessible::Name), text);
}

/// A model over `<temporary folder>/Vault` with hand-moved timers and held key derivations, and the page in a
/// 1100 x 758 window with the modal layer.
struct VaultPageFixture
{
    // Members are declared in the order they depend on one another. The folder comes first and is
    // removed last. The hand clock, the held work and the clipboard board follow, since the
    // model's environment is built from them and must not outlive them.
    ZazovoruVodaTests::TemporaryFolder folder;
    HandVaultSchedule hand;
    HeldVaultBackground held;
    InMemoryVaultClipboardBackend::State board;
    // Made by make(), not by the constructor, so a test can first put files in the vault folder or
    // set `biometrics`. Until make() has run, the model, window, host and page are null.
    std::unique_ptr<VaultModel> model;
    WorkbenchModalCoordinator coordinator;
    std::unique_ptr<QWidget> window;
    // The host and the page are children of the window and die with it. After window.reset() these
    // pointers dangle until the next make() fills them again.
    WorkbenchModalHost *host = nullptr;
    VaultModuleView *page = nullptr;
    std::vector<QString> toasts;
    // Shared with the chooser that make() moves into the model, so a test can still read the
    // requests and answer them from outside.
    std::shared_ptr<QuorvelDarireriTests::FakeFileChooser::State> panels =
        std::make_shared<QuorvelDarireriTests::FakeFileChooser::State>();
    /// A fingerprint store to use instead of this desktop's (which never offers one); kept by the model.
    std::unique_ptr<VaultBiometricStore> biometrics;

    // A subfolder, so that backups and damaged copies written beside it in the temporary folder
    // are not files of the vault itself.
    std::filesystem::path vaultFolder() const { return folder.path() / "Vault"; }

    // Builds everything from disk up to a shown window. With `planted` the shared test vault is on
    // disk before the model is made, so the page starts with an existing space to unlock. Without
    // it the folder stays as the test left it: empty for a first visit, or holding files the test
    // wrote.
    void make(bool planted)
    {
        if (planted)
            QuorvelDarireriTests::plantSharedTestVault(vaultFolder());
        VaultModel::Environment environment;
        environment.protectedDataAvailable = [] { return true; };
        // The clipboard works on the in-memory board, so the desktop's own clipboard is untouched
        // and a test can see what is left on the board. It gets the same hand-moved schedule as
        // the model.
        environment.clipboard =
            std::make_unique<VaultClipboard>(std::make_unique<InMemoryVaultClipboardBackend>(board), hand.schedule());
        environment.panels = std::make_unique<QuorvelDarireriTests::FakeFileChooser>(panels);
        environment.uptime = hand.uptime();
        environment.schedule = hand.schedule();
        environment.watchIdle = false;
        // Key derivations wait in `held` until a test runs them. That is what makes the busy state
        // observable: between the press and runAll() the model stays busy for as long as the test
        // wants.
        environment.executor = held.executor();
        // The store is moved into the environment, so it has to be set before make() and is null
        // afterwards. When none is set, the environment keeps its own default.
        if (biometrics)
            environment.biometrics = std::move(biometrics);
        model = std::make_unique<VaultModel>(vaultFolder(), vaultEnvironmentOnThisMachine(std::move(environment)));
        window = std::make_unique<QWidget>();
        window->resize(1100, 758);
        // The coordinator is attached to the window before the page and the host are created
        // inside it, so both are made in a window that already has its modal layer.
        WorkbenchModalEnvironment::setCoordinator(window.get(), &coordinator);
        VaultModuleEnvironment pageEnvironment;
        // The callback captures the fixture's address, so the fixture must stay where it was
        // built. Toasts are kept in order of posting.
        pageEnvironment.postToast = [this](const QString &message) { toasts.push_back(message); };
        page = new VaultModuleView(*model, std::move(pageEnvironment), window.get());
        // Nothing lays the page out, so its place is set by hand: 20 points off each edge of the
        // window, 1100-40=1060 by 758-40=718. A test that resizes the window and needs the page to
        // follow has to set this again.
        page->setGeometry(20, 20, 1060, 718);
        // Created after the page, so among the window's children it stands above it, and it covers
        // the whole window. Dialogs therefore appear over the page.
        host = new WorkbenchModalHost(coordinator, window.get());
        host->setGeometry(0, 0, 1100, 758);
        coordinator.setHostWindow(window.get());
        window->show();
        pump();
    }

    // The views work on the model, so the window goes first. Doing it here also keeps `toasts`
    // alive while the page is torn down; in plain reverse member order that list would be gone
    // before the window.
    ~VaultPageFixture()
    {
        window.reset();
        model.reset();
    }

    // The third call names DeferredDelete because, with no event loop running, the two calls
    // before it can leave objects passed to deleteLater() alive. Without it a replaced page or a
    // closed dialog could still be found by findChild.
    void pump()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    /// Runs held derivations until `done` holds.
    void settle(const std::function<bool()> &done)
    {
        // The held work is run again on each turn, since finishing one derivation can queue
        // another. The result of the wait is dropped, so running out of time is not a failure
        // here: tests assert the state they waited for after the call.
        processUntil([&] {
            held.runAll();
            return done();
        });
        pump();
    }

    // Sends the key events straight to the widget, so neither focus nor an input method is needed
    // and the text has arrived when the call returns. It goes in at the cursor and replaces
    // nothing by itself: typing 春江 and then 潮水 leaves 春江潮水. One event carries one UTF-16 unit.
    static void type(QWidget *field, const QString &text)
    {
        for (const QChar character : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
            QCoreApplication::sendEvent(field, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
            QCoreApplication::sendEvent(field, &release);
        }
    }

    // Searches the whole window by object name, dialogs included, and gives null when no such
    // button exists at that moment. Ask again after the page has changed rather than keeping the
    // pointer.
    WBButton *button(const QString &name) const { return window->findChild<WBButton *>(name); }

    /// The password typed into the locked card and submitted with Return, then the answer awaited.
    void unlockThroughCard(const QString &password)
    {
        // Serves right and wrong passwords alike, so it waits only for the model to be idle and
        // leaves the outcome to the caller. After a successful unlock the card is gone, and card
        // pointers taken before the call must not be used.
        VaultLockedView *card = page->lockedView();
        ASSERT_NE(card, nullptr);
        type(card->passwordField(), password);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(card->passwordField(), &enter);
        // Checked before the held derivation has run, so the field has to be emptied by the press
        // itself, not by the answer.
        EXPECT_TRUE(card->passwordField()->text().isEmpty()) << "the field keeps the password";
        settle([&] { return !model->sessionModel().busy(); });
    }

    // Applies the look to the window and leaves it there, so a test goes on in the look drawn
    // last. The pump after applying lets style and layout changes arrive before the widgets are
    // drawn.
    QImage render(const QString &name, bool light)
    {
        WorkbenchEnvironmentValues look;
        look.appearance = light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
        look.systemLight = light;
        WorkbenchEnvironment::apply(window.get(), look);
        pump();
        const QString output = QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() + "/vault-pages");
        QDir().mkpath(output);
        // Drawn at two pixels to a point: a 1100 by 758 window gives a 2200 by 1516 picture, while
        // the painter goes on working in points.
        QImage image(window->size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(light ? QColor(236, 238, 242) : QColor(28, 30, 36));
        QPainter painter(&image);
        // With DrawChildren alone the window's own background is left out, so the filled backdrop
        // colour shows behind the page.
        window->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
        QuorvelDarireri::writeReviewPicture(image,
                                            output + QLatin1Char('/') + name +
                                                (light ? QStringLiteral("-light.png") : QStringLiteral("-dark.png")));
        return image;
    }

    // Light first, dark last: what a test measures after this call is measured in the dark look.
    void renderBoth(const QString &name)
    {
        render(name, true);
        render(name, false);
    }
};

} // namespace

// Checks the two static rules by table and then the same rules on a live page. The four cases are
// the full set of combinations: the protection page needs an unlocked space, and a locked space
// shows the card even while protection is asked for.
TEST(VaultModuleView, ChoosesItsPageAndSizesItsPanelsFromTheWindow)
{
    struct Choice
    {
        bool unlocked;
        bool protection;
        VaultModuleView::Content content;
    };
    for (const Choice &choice : {Choice{true, true, VaultModuleView::Content::protection},
                                 Choice{true, false, VaultModuleView::Content::unlocked},
                                 Choice{false, true, VaultModuleView::Content::locked},
                                 Choice{false, false, VaultModuleView::Content::locked}})
        EXPECT_EQ(VaultModuleView::contentFor(choice.unlocked, choice.protection), choice.content);

    struct Size
    {
        double window;
        double panel;
        double lockedMinimum;
    };
    // The rows agree with the window height less 183, held to bounds. 758-183=575 fits both.
    // 500-183=317 is raised to 480 for the panel and to 320 for the locked card. 1200-183=1017 is
    // cut to 720 for the panel, while the card's minimum takes it whole.
    for (const Size &size : {Size{758, 575, 575}, Size{500, 480, 320}, Size{1200, 720, 1017}}) {
        SCOPED_TRACE(size.window);
        EXPECT_EQ(VaultModuleView::panelHeight(size.window), size.panel);
        EXPECT_EQ(VaultModuleView::lockedMinimumHeight(size.window), size.lockedMinimum);
    }

    // The page reads its window: a taller window gives a taller panel.
    VaultPageFixture fixture;
    fixture.make(true);
    // Hands the model an opened vault directly. This skips the password and its derivation, so
    // tests about the unlocked space need no held work.
    fixture.model->sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
    fixture.pump();
    // The frame's height, title bar included.
    EXPECT_EQ(fixture.page->windowHeight(), fixture.window->frameGeometry().height());
    fixture.window->resize(1100, 1200);
    fixture.pump();
    EXPECT_EQ(fixture.page->windowHeight(), fixture.window->frameGeometry().height());
    ASSERT_NE(fixture.page->unlockedView(), nullptr);
    // A window of 1200 is beyond the panel's upper bound, so the sidebar stands at exactly 720
    // whatever the title bar adds to the frame.
    EXPECT_EQ(fixture.page->unlockedView()->findChild<QWidget *>(QStringLiteral("qz.vault.sidebar"))->height(), 720);
}

// Starts with an empty folder, opens both dialogs a first visit can lead to and checks what they
// leave out while there is nothing to replace.
TEST(VaultModuleView, AFirstVisitOffersTheSetUpAndTheHeaderSaysSo)
{
    VaultPageFixture fixture;
    fixture.make(false);
    EXPECT_EQ(fixture.page->objectName(), QStringLiteral("qz.page.vault"));
    ASSERT_NE(fixture.page->lockedView(), nullptr);
    EXPECT_EQ(fixture.page->lockedView()->titleLabel()->text(), QStringLiteral("建立你的私密空间"));
    EXPECT_EQ(fixture.page->banner(), nullptr);
    fixture.renderBoth(QStringLiteral("locked-first-visit"));

    fixture.page->lockedView()->setupButton()->click();
    fixture.pump();
    ASSERT_TRUE(fixture.page->shownSheet());
    EXPECT_EQ(fixture.page->shownSheet()->id, VaultSheet::setup);
    EXPECT_NE(fixture.host->topmostContent(), nullptr);
    // The close request goes through the coordinator, as a close by the person does. The model's
    // sheet must be cleared by it, and the page's shown sheet follows. If the model kept its
    // sheet, the page and the model would disagree on whether a dialog is open.
    fixture.coordinator.requestDismissTopmost();
    fixture.pump();
    EXPECT_FALSE(fixture.model->sessionModel().sheet()) << "a close request reaches the model";
    EXPECT_FALSE(fixture.page->shownSheet());

    // Before any space exists a backup can become it: nothing to replace, so the plain notices.
    fixture.window->findChild<WBButton *>(QStringLiteral("qz.vault.setup.restore"))->click();
    fixture.pump();
    VaultRestoreSheet *restore = fixture.window->findChild<VaultRestoreSheet *>();
    ASSERT_NE(restore, nullptr);
    // isVisibleTo() asks whether the label would show once its dialog does, so the answer does not
    // hang on the state of the widgets above the dialog.
    EXPECT_FALSE(restore->notReplacedLabel()->isVisibleTo(restore));
    EXPECT_FALSE(restore->verifyNotice()->isVisibleTo(restore));
    fixture.renderBoth(QStringLiteral("sheet-restore-first-visit"));
}

// Walks one space through its whole life: refused, opened, edited, locked and opened again. Each
// stage takes the page's current view anew, because locking and unlocking replace it.
TEST(VaultModuleView, ATextCreatedTypedAndStyledComesBackAfterALockAndAnUnlock)
{
    VaultPageFixture fixture;
    fixture.make(true);
    const QString wrong = QStringLiteral("not the password");
    fixture.unlockThroughCard(wrong);
    ASSERT_FALSE(fixture.model->sessionModel().isUnlocked());
    ASSERT_NE(fixture.page->lockedView(), nullptr);
    EXPECT_EQ(fixture.page->lockedView()->errorLabel()->text(), QStringLiteral("密码不正确，或加密文件已损坏。"));
    EXPECT_TRUE(fixture.page->lockedView()->errorLabel()->isVisibleTo(fixture.page));
    expectAlert(fixture.page->lockedView()->errorLabel(), QStringLiteral("密码不正确，或加密文件已损坏。"));
    // The card grew by the error line; its gaps stay whole.
    const QWidget *row = fixture.page->lockedView()->passwordRow();
    const QWidget *unlockButton = fixture.page->lockedView()->unlockButton();
    // The point (0, height) of the row is its first free line below, so the difference to the
    // button's top is exactly the gap, with no pixel to add or take off.
    EXPECT_EQ(unlockButton->mapTo(fixture.page, QPoint()).y() - row->mapTo(fixture.page, QPoint(0, row->height())).y(),
              VaultLockedView::kPasswordEntrySpacing);
    fixture.renderBoth(QStringLiteral("locked-wrong-password"));

    fixture.unlockThroughCard(QuorvelDarireriTests::kSharedVaultPassword);
    ASSERT_TRUE(fixture.model->sessionModel().isUnlocked());
    VaultUnlockedView *unlocked = fixture.page->unlockedView();
    ASSERT_NE(unlocked, nullptr);
    EXPECT_EQ(unlocked->emptyMessage()->text(), QStringLiteral("新建你的第一条文本"));
    EXPECT_EQ(unlocked->listEmptyLabel()->text(), QStringLiteral("此分类暂无文本"));
    // The model's error under the empty state's buttons is said as it appears.
    const QString refused = QStringLiteral("保存失败。最新更改已加密保留在内存中，请重试保存后再退出。");
    // The error is set and announced on the model directly, which brings up the message without
    // having to make a write fail. It is then cleared the same way, so the later steps start
    // without it.
    fixture.model->sessionModel().setError(refused);
    fixture.model->sessionModel().announce();
    fixture.pump();
    EXPECT_TRUE(unlocked->emptyErrorLabel()->isVisibleTo(unlocked));
    expectAlert(unlocked->emptyErrorLabel(), refused);
    fixture.model->sessionModel().setError(std::nullopt);
    fixture.model->sessionModel().announce();
    fixture.pump();

    unlocked->newButton()->click();
    fixture.pump();
    ASSERT_NE(unlocked->editor(), nullptr);
    // The title is typed before the body, through the same events a keyboard sends, so the fields,
    // the list row and the model all have to follow the edits.
    VaultPageFixture::type(unlocked->titleField(), QStringLiteral("银行卡"));
    VaultBodyTextView *body = unlocked->editor()->textView();
    body->setFocus();
    VaultPageFixture::type(body, QStringLiteral("密码 1234"));
    // Bold over the first two characters through the toolbar.
    QTextCursor cursor = body->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    body->setTextCursor(cursor);
    fixture.pump();
    unlocked->toolbar()->shownControls().styles[0]->click();
    fixture.pump();
    // 密码, the space and 1234 make 2+1+4=7: the space counts as a character.
    EXPECT_EQ(unlocked->countLabel()->text(), QStringLiteral("7 字"));
    ASSERT_EQ(unlocked->rows().size(), 1);
    EXPECT_EQ(unlocked->rows().front()->text(), QStringLiteral("银行卡"));
    fixture.renderBoth(QStringLiteral("unlocked-editing"));

    // The test does not move the hand clock, so it does not lean on the delayed save. The text has
    // to be in the vault by the time this lock is done.
    fixture.button(QStringLiteral("qz.vault.lock.now"))->click();
    fixture.pump();
    ASSERT_FALSE(fixture.model->sessionModel().isUnlocked());
    EXPECT_EQ(fixture.page->unlockedView(), nullptr);
    EXPECT_TRUE(fixture.toasts.empty()) << "a manual lock posts no toast";

    fixture.unlockThroughCard(QuorvelDarireriTests::kSharedVaultPassword);
    ASSERT_TRUE(fixture.model->sessionModel().isUnlocked());
    ASSERT_EQ(fixture.model->documentsModel().documents().size(), 1u);
    const ZazovoruVoda::PrivateDocument &text = fixture.model->documentsModel().documents().front();
    // The model holds its texts as UTF-8 strings, so they are compared with plain literals, while
    // the widgets are compared with QStrings.
    EXPECT_EQ(text.title, "银行卡");
    EXPECT_EQ(text.body, "密码 1234");
    ASSERT_TRUE(text.formatting.has_value());
    ASSERT_FALSE(text.formatting->empty());
    // The bold given to the first two characters comes back as a run at 0 with length 2, which
    // shows the formatting was stored with the text and not rebuilt from the view.
    EXPECT_EQ(text.formatting->front().location(), 0);
    EXPECT_EQ(text.formatting->front().length(), 2);
    EXPECT_TRUE(text.formatting->front().bold());
    VaultUnlockedView *again = fixture.page->unlockedView();
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->editor(), nullptr);
    EXPECT_EQ(again->editor()->textView()->toPlainText(), QStringLiteral("密码 1234"));
    EXPECT_EQ(again->titleField()->text(), QStringLiteral("银行卡"));
}

// Leaves text in as many places as it can, namely the title, the body, the search, the name field
// of an open dialog and the clipboard, then locks once and looks at each of them.
TEST(VaultModuleView, ALockWithEveryDialogOpenLeavesNoTextBehind)
{
    VaultPageFixture fixture;
    fixture.make(true);
    fixture.model->sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
    fixture.pump();
    VaultUnlockedView *unlocked = fixture.page->unlockedView();
    ASSERT_NE(unlocked, nullptr);
    unlocked->createDocument();
    fixture.pump();
    VaultPageFixture::type(unlocked->titleField(), QStringLiteral("护照"));
    // Held in a QPointer because the lock may delete the view at once or a little later. The
    // checks after the lock accept both: a pointer gone null, or a widget still there but empty.
    QPointer<VaultBodyTextView> body = unlocked->editor()->textView();
    VaultPageFixture::type(body, QStringLiteral("E1234567"));
    ASSERT_TRUE(fixture.model->documentsModel().addCategory(QStringLiteral("证件")));
    // 护 is part of the title 护照, so the search holds text while the row stays listed.
    VaultPageFixture::type(unlocked->searchField(), QStringLiteral("护"));
    fixture.pump();
    ASSERT_EQ(unlocked->rows().size(), 1);
    unlocked->openCategoryManager();
    fixture.pump();
    QPointer<VaultCategoryManager> manager = unlocked->categoryManager();
    ASSERT_NE(manager, nullptr);
    VaultPageFixture::type(manager->nameField(), QStringLiteral("机密"));
    fixture.renderBoth(QStringLiteral("category-manager"));
    // Opens the question about deleting a category inside the manager, so the lock meets a dialog
    // in the middle of a further step.
    manager->requestDeletion(fixture.model->documentsModel().categories().front().id);
    fixture.pump();
    ASSERT_TRUE(manager->deletion());
    EXPECT_EQ(manager->destinations(fixture.model->documentsModel().categories().front().id).front().second,
              QStringLiteral("未分类"));
    fixture.renderBoth(QStringLiteral("category-delete"));
    QPointer<WBSearchField> search = unlocked->searchField();
    QPointer<WBTextField> name = manager->nameField();
    QPointer<VaultTitleField> title = unlocked->titleField();
    // The copy goes to the in-memory board through the model's own clipboard. The lock must clear
    // it, which is read from the board's empty formats below.
    ASSERT_TRUE(fixture.model->sessionModel().clipboard().copy(QStringLiteral("E1234567")));

    // No pump follows before the checks. An event loop turn here would let the page drop its old
    // views, and the test could no longer tell cleared text from deleted widgets.
    fixture.model->sessionModel().lock(QStringLiteral("已手动锁定"));
    // Checked before the old views are gone: the clearing actions ran inside the lock.
    if (search) {
        EXPECT_TRUE(search->text().isEmpty());
    }
    if (name) {
        EXPECT_TRUE(name->text().isEmpty());
    }
    if (title) {
        EXPECT_TRUE(title->text().isEmpty());
    }
    if (body) {
        EXPECT_TRUE(body->toPlainText().isEmpty());
        // An emptied document can still give its text back through undo, so the undo history has
        // to be gone as well.
        EXPECT_FALSE(body->document()->isUndoAvailable());
    }
    EXPECT_TRUE(fixture.board.formats.isEmpty()) << "the owned copy outlived the lock";
    fixture.pump();
    EXPECT_FALSE(fixture.coordinator.isPresenting()) << "a dialog outlived the lock";
    ASSERT_NE(fixture.page->lockedView(), nullptr);
    fixture.renderBoth(QStringLiteral("locked-password"));
}

// Adds the longest name the field allows and checks the row from both sides: the whole name stays
// available to the tooltip and to a screen reader, while the drawn text is cut to fit.
TEST(VaultModuleView, ALongCategoryNameStaysOnOneLineInsideItsManagerRow)
{
    VaultPageFixture fixture;
    fixture.make(true);
    fixture.model->sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
    fixture.pump();
    const QString longest = QStringLiteral("家庭成员的证件与医疗保险资料以及银行卡和账户密码备份清单总览").left(30);
    // Guards the test itself: left(30) would pass silently over a shorter literal, and the name
    // would no longer be at the limit.
    ASSERT_EQ(longest.size(), 30);
    ASSERT_TRUE(fixture.model->documentsModel().addCategory(longest));
    VaultUnlockedView *unlocked = fixture.page->unlockedView();
    ASSERT_NE(unlocked, nullptr);
    unlocked->openCategoryManager();
    fixture.pump();
    VaultCategoryManager *manager = unlocked->categoryManager();
    ASSERT_NE(manager, nullptr);
    auto *frame = manager->findChild<WorkbenchDialogFrame *>();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width(), 420) << "the manager keeps its width";
    const QList<VaultFormLabel *> names =
        manager->findChildren<VaultFormLabel *>(QStringLiteral("qz.vault.categories.row.name"));
    ASSERT_FALSE(names.isEmpty());
    // The category just added is the last one, so its label is the last in the list.
    VaultFormLabel *name = names.back();
    EXPECT_EQ(name->fullText(), longest);
    EXPECT_EQ(name->toolTip(), longest);
    EXPECT_EQ(name->accessibleName(), longest);
    EXPECT_TRUE(name->text().endsWith(QChar(0x2026))) << name->text().toStdString();
    QWidget *row = name->parentWidget();
    EXPECT_LE(name->fontMetrics().horizontalAdvance(name->text()), name->contentsRect().width());
    // Looks at the row's direct children alone, whose geometry is in the row's own coordinates.
    // QRect::right() is the last pixel inside, hence the comparison with width - 1: a child from 0
    // with width 100 has its right at 99.
    for (QWidget *child : row->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_LE(child->geometry().right(), row->width() - 1) << child->metaObject()->className();
    fixture.renderBoth(QStringLiteral("category-manager-long-name"));
}

// Reads the field's accessible name in four states: empty, with a letter typed, renaming, and
// adding again. The placeholder shown at the time has to be reflected in the name even when it is
// no longer drawn.
TEST(VaultModuleView, TheCategoryNameFieldIsHeardAsWhatItAsksForInEitherMode)
{
    VaultPageFixture fixture;
    fixture.make(true);
    fixture.model->sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
    fixture.pump();
    ASSERT_TRUE(fixture.model->documentsModel().addCategory(QStringLiteral("证件")));
    VaultUnlockedView *unlocked = fixture.page->unlockedView();
    ASSERT_NE(unlocked, nullptr);
    unlocked->openCategoryManager();
    fixture.pump();
    VaultCategoryManager *manager = unlocked->categoryManager();
    ASSERT_NE(manager, nullptr);
    const auto spokenName = [&] {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(manager->nameField());
        return accessible ? accessible->text(QAccessible::Name) : QString();
    };
    // The placeholder is the field's only label; a screen reader drops it once a letter is typed.
    EXPECT_EQ(spokenName(), QStringLiteral("新分类名称（1–30 个字）"));
    VaultPageFixture::type(manager->nameField(), QStringLiteral("机"));
    EXPECT_EQ(spokenName(), QStringLiteral("新分类名称（1–30 个字）")) << "still named with a letter typed";
    // Renaming uses the same field as adding, so its name has to change with the mode and change
    // back on cancel.
    manager->beginRename(fixture.model->documentsModel().categories().front().id);
    fixture.pump();
    EXPECT_EQ(spokenName(), QStringLiteral("新的分类名称")) << "rename mode";
    manager->cancelRenameButton()->click();
    fixture.pump();
    EXPECT_EQ(spokenName(), QStringLiteral("新分类名称（1–30 个字）")) << "back to adding";
}

// Builds the expected order from the model's categories and compares it with the names met by
// pressing Tab, so a wrong order shows as the whole sequence and not as one missed step.
TEST(VaultModuleView, TabGoesThroughTheCategoryRowsBeforeTheNameFieldAndItsButtonsAsTheyStand)
{
    VaultPageFixture fixture;
    fixture.make(true);
    fixture.model->sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
    fixture.pump();
    // Makes the window the active one for Qt. Without an active window focusWidget() can be null,
    // and the key presses below would have no target.
    QApplication::setActiveWindow(fixture.window.get());
    VaultUnlockedView *unlocked = fixture.page->unlockedView();
    ASSERT_NE(unlocked, nullptr);
    unlocked->openCategoryManager();
    fixture.pump();
    VaultCategoryManager *manager = unlocked->categoryManager();
    ASSERT_NE(manager, nullptr);
    VaultPageFixture::type(manager->nameField(), QStringLiteral("证件"));
    // Added through the field: the rows are made again, after the field and its buttons were.
    manager->submit();
    fixture.pump();
    // A second name is typed but not added: with text in the field the 新增 button is enabled, and a
    // disabled button would be left out of the Tab order.
    VaultPageFixture::type(manager->nameField(), QStringLiteral("票据"));
    fixture.pump();
    QStringList expected;
    for (const ZazovoruVoda::VaultCategory &category : fixture.model->documentsModel().categories()) {
        expected << QStringLiteral("重命名 ") + QString::fromStdString(category.name)
                 << QStringLiteral("删除分类 ") + QString::fromStdString(category.name);
    }
    // Two names for each category make six, so three categories: the one added here and two that
    // were there before. Index 5 is therefore the last row's delete button.
    ASSERT_EQ(expected.size(), 6);
    expected << QStringLiteral("新分类名称（1–30 个字）") << QStringLiteral("新增");
    const auto spoken = [] {
        QWidget *focus = QApplication::focusWidget();
        QAccessibleInterface *accessible = focus ? QAccessible::queryAccessibleInterface(focus) : nullptr;
        return accessible ? accessible->text(QAccessible::Name) : QString();
    };
    QList<WBButton *> rowButtons;
    // Rows that do not show are passed over, so a row left behind by the rebuild cannot become the
    // starting point.
    for (QWidget *row : manager->findChildren<QWidget *>(QStringLiteral("qz.vault.categories.row")))
        if (row->isVisible())
            rowButtons << row->findChildren<WBButton *>();
    ASSERT_FALSE(rowButtons.isEmpty());
    rowButtons.front()->setFocus(Qt::TabFocusReason);
    QStringList heard{spoken()};
    // The first name was taken before the loop, so the loop presses Tab one time less than there
    // are names. The key goes to whatever holds the focus at that moment.
    for (int step = 1; step < expected.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        fixture.pump();
        heard << spoken();
    }
    EXPECT_EQ(heard, expected) << "Tab follows the rows down to the field, as they stand";
    // And back: from the field Shift+Tab returns to the last row's trash button.
    manager->nameField()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(manager->nameField(), Qt::Key_Backtab, Qt::ShiftModifier);
    fixture.pump();
    EXPECT_EQ(spoken(), expected[5]);
}

// The text is created and never titled, so the question must hold an empty title. The text is gone
// only after the confirm button, and the empty state comes back with it.
TEST(VaultModuleView, TheDeleteConfirmationNamesTheTextAndDeletesOnlyOnConfirm)
{
    VaultPageFixture fixture;
    fixture.make(true);
    fixture.model->sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
    fixture.pump();
    VaultUnlockedView *unlocked = fixture.page->unlockedView();
    unlocked->createDocument();
    fixture.pump();
    unlocked->requestDeletion();
    fixture.pump();
    ASSERT_TRUE(unlocked->deletion());
    EXPECT_TRUE(unlocked->deletion()->title.isEmpty());
    fixture.renderBoth(QStringLiteral("delete-text"));
    fixture.button(QStringLiteral("qz.vault.delete.confirm"))->click();
    fixture.pump();
    EXPECT_TRUE(fixture.model->documentsModel().documents().empty());
    EXPECT_FALSE(unlocked->deletion());
    EXPECT_EQ(unlocked->emptyMessage()->text(), QStringLiteral("新建你的第一条文本"));
}

// Runs the set-up and the change of password one after the other on one fixture, since the second
// needs the space and the hint the first has made. It ends by trying the old and the new password
// on the card.
TEST(VaultModuleView, TheSetUpDialogCreatesTheSpaceAndThePasswordDialogChangesItsPassword)
{
    VaultPageFixture fixture;
    fixture.make(false);
    fixture.page->lockedView()->setupButton()->click();
    fixture.pump();
    QPointer<VaultSetupSheet> setup = fixture.window->findChild<VaultSetupSheet *>();
    ASSERT_NE(setup, nullptr);
    const QString password = QStringLiteral("春江潮水连海平海上明月共潮生");
    VaultPageFixture::type(setup->newPasswordFields()->passwordField()->field(), password);
    // The confirmation is the first 7 of the password's 14 characters. Typing the other 7 further
    // down completes it in place, which also shows that the fields kept their text through the
    // refusal.
    VaultPageFixture::type(setup->newPasswordFields()->confirmationField()->field(), QStringLiteral("春江潮水连海平"));
    EXPECT_EQ(setup->newPasswordFields()->messageLabel()->text(), QStringLiteral("两次输入的密码不一致。"));
    EXPECT_FALSE(setup->confirmButton()->isEnabled()) << "a mismatched confirmation can be confirmed";
    // The model refuses the mismatch on its own too, and the dialog shows its word and stays.
    fixture.model->sessionModel().createVault(password, QStringLiteral("春江潮水连海平"), std::nullopt);
    fixture.settle([&] { return !fixture.model->sessionModel().busy(); });
    ASSERT_FALSE(fixture.model->sessionModel().isConfigured());
    // The pointer would be null had the dialog closed on the refusal.
    ASSERT_TRUE(setup);
    EXPECT_TRUE(setup->errorRows()->errorLabel()->isVisibleTo(setup));
    EXPECT_EQ(setup->errorRows()->errorLabel()->text(), QStringLiteral("两次输入的密码不一致。"));
    EXPECT_EQ(fixture.model->sessionModel().sheet(), VaultSheet::setup);

    VaultPageFixture::type(setup->newPasswordFields()->confirmationField()->field(), QStringLiteral("海上明月共潮生"));
    VaultPageFixture::type(setup->hintField()->field(), QStringLiteral("春江花月夜"));
    EXPECT_TRUE(setup->confirmButton()->isEnabled());
    fixture.renderBoth(QStringLiteral("sheet-setup"));
    setup->confirmButton()->click();
    // Checked before the held derivation runs: both password fields are empty from the press on,
    // while the hint, which is no password, may stay.
    EXPECT_TRUE(setup->newPasswordFields()->password().isEmpty()) << "the password outlived the press";
    EXPECT_TRUE(setup->newPasswordFields()->confirmation().isEmpty());
    EXPECT_EQ(setup->hintField()->text(), QStringLiteral("春江花月夜")) << "the hint stays until the dialog goes";
    fixture.settle([&] { return !fixture.model->sessionModel().busy(); });
    ASSERT_TRUE(fixture.model->sessionModel().isUnlocked())
        << fixture.model->sessionModel().errorMessage().value_or(QString()).toStdString();
    EXPECT_FALSE(fixture.model->sessionModel().sheet());
    EXPECT_FALSE(fixture.coordinator.isPresenting());

    fixture.model->sessionModel().beginPasswordChange();
    fixture.pump();
    QPointer<VaultPasswordSheet> change = fixture.window->findChild<VaultPasswordSheet *>();
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->hintField()->text(), QStringLiteral("春江花月夜")) << "the stored hint carries over";
    const QString next = QStringLiteral("江畔何人初见月江月何年初照人");
    VaultPageFixture::type(change->newPasswordFields()->passwordField()->field(), next);
    VaultPageFixture::type(change->newPasswordFields()->confirmationField()->field(), next);
    // Both new fields match, so the one thing missing is the current password.
    EXPECT_FALSE(change->confirmButton()->isEnabled()) << "confirmable without the current password";
    VaultPageFixture::type(change->currentField()->field(), password);
    EXPECT_TRUE(change->confirmButton()->isEnabled());
    fixture.renderBoth(QStringLiteral("sheet-password"));
    change->confirmButton()->click();
    EXPECT_TRUE(change->currentField()->text().isEmpty());
    EXPECT_TRUE(change->newPasswordFields()->password().isEmpty());
    fixture.settle([&] { return !fixture.model->sessionModel().busy(); });
    // After the change the space is locked, so the card is what the page shows next and the new
    // password has to prove itself there.
    ASSERT_FALSE(fixture.model->sessionModel().isUnlocked()) << "a changed password locks";
    EXPECT_FALSE(fixture.model->sessionModel().sheet());
    fixture.pump();
    EXPECT_FALSE(fixture.coordinator.isPresenting());
    VaultLockedView *card = fixture.page->lockedView();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->noticeLabel()->isVisibleTo(card));
    EXPECT_FALSE(card->errorLabel()->isVisibleTo(card));

    // The old password now: its error takes the notice's place, never beside it.
    fixture.unlockThroughCard(password);
    ASSERT_FALSE(fixture.model->sessionModel().isUnlocked());
    card = fixture.page->lockedView();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->errorLabel()->isVisibleTo(card));
    EXPECT_FALSE(card->noticeLabel()->isVisibleTo(card)) << card->noticeLabel()->text().toStdString();
    fixture.renderBoth(QStringLiteral("locked-wrong-password-after-change"));

    fixture.unlockThroughCard(next);
    EXPECT_TRUE(fixture.model->sessionModel().isUnlocked()) << "the new password does not open the space";
    // The hint was not retyped in the change. It has to survive there, through the lock and
    // through the new unlock.
    EXPECT_EQ(fixture.model->protectionModel().passwordHint(), QStringLiteral("春江花月夜"));
}

// Typing the new password brings the length message, then the strength line and its warning for a weak password;
// the dialog keeps its size and place throughout, so the confirmation field never moves from under the pointer.
TEST(VaultModuleView, ThePasswordDialogKeepsItsSizeAndItsFieldsInPlaceWhileAPasswordIsTyped)
{
    // Measures the dialog and the confirmation field once, then compares after each change of the
    // messages. The positions are taken in window coordinates, so a dialog that grows and is
    // centred anew is noticed as well as a field that slides inside it.
    VaultPageFixture fixture;
    fixture.make(true);
    fixture.model->sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
    fixture.pump();
    fixture.model->sessionModel().beginPasswordChange();
    fixture.pump();
    QPointer<VaultPasswordSheet> change = fixture.window->findChild<VaultPasswordSheet *>();
    ASSERT_NE(change, nullptr);
    VaultNewPasswordFields *fields = change->newPasswordFields();
    QWidget *confirmation = fields->confirmationField()->field();
    // Gives two rectangles, the dialog's and the confirmation field's, and compares them as a
    // pair: place and size of both have to stay.
    const auto place = [&] {
        return std::pair(QRect(change->mapTo(fixture.window.get(), QPoint()), change->size()),
                         QRect(confirmation->mapTo(fixture.window.get(), QPoint()), confirmation->size()));
    };
    const auto before = place();
    ASSERT_FALSE(before.first.isEmpty());
    // Each step types on: a short password, a long weak one, a strong one, then a differing confirmation.
    for (const QString &typed :
         {QStringLiteral("p"), QStringLiteral("assword"), QStringLiteral(" horse battery 7#Vm")}) {
        // The pieces add up in the field: p, then password, then password horse battery 7#Vm. They
        // take the field from too short through weak to strong, so each kind of message appears
        // once.
        VaultPageFixture::type(fields->passwordField()->field(), typed);
        fixture.pump();
        EXPECT_EQ(place(), before) << "after typing " << fields->password().toStdString() << ", "
                                   << fields->strengthLabel()->text().toStdString();
    }
    EXPECT_FALSE(fields->strengthLabel()->isHidden());
    VaultPageFixture::type(confirmation, QStringLiteral("passw"));
    fixture.pump();
    EXPECT_EQ(fields->messageLabel()->text(), QStringLiteral("两次输入的密码不一致。"));
    EXPECT_EQ(place(), before);
    // Clearing removes the messages again, which must not shrink the dialog either.
    fields->clear();
    fixture.pump();
    EXPECT_EQ(place(), before);
}

// A wrong current password: the dialog's form is disabled while the model works, and the focus it held stays in
// the dialog instead of falling to the close button; once the model answers it is on the current password, the
// field to type again (the password fields were emptied with the press).
TEST(VaultModuleView, AWrongCurrentPasswordLeavesTheFocusOnTheCurrentPassword)
{
    // Runs the refusal twice on one fixture, once confirmed by a click and once with Return,
    // because the two leave the focus in different places at the moment the form is disabled.
    VaultPageFixture fixture;
    fixture.make(true);
    fixture.model->sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
    fixture.pump();
    QApplication::setActiveWindow(fixture.window.get());
    struct Case
    {
        const char *name;
        bool byClick;
    };
    for (const Case &c : {Case{"confirmed by a click", true}, Case{"confirmed with Return", false}}) {
        SCOPED_TRACE(c.name);
        fixture.model->sessionModel().beginPasswordChange();
        fixture.pump();
        QPointer<VaultPasswordSheet> change = fixture.window->findChild<VaultPasswordSheet *>();
        ASSERT_NE(change, nullptr);
        const QString next = QStringLiteral("江畔何人初见江月");
        VaultPageFixture::type(change->newPasswordFields()->passwordField()->field(), next);
        VaultPageFixture::type(change->newPasswordFields()->confirmationField()->field(), next);
        // The current password is typed last, so in the Return case the focus is in that field
        // when the key is pressed.
        change->currentField()->field()->setFocus(Qt::MouseFocusReason);
        VaultPageFixture::type(change->currentField()->field(), QStringLiteral("不是这个密码"));
        ASSERT_TRUE(change->confirmButton()->isEnabled());
        if (c.byClick)
            QTest::mouseClick(change->confirmButton(), Qt::LeftButton);
        else
            QTest::keyClick(change->currentField()->field(), Qt::Key_Return);
        fixture.settle([&] { return !fixture.model->sessionModel().busy(); });
        fixture.pump();
        // The dialog has to outlive the refusal, and the space stays unlocked: a wrong current
        // password is an error in the form, not a reason to lock.
        ASSERT_TRUE(change);
        ASSERT_TRUE(fixture.model->sessionModel().isUnlocked());
        EXPECT_TRUE(fixture.model->sessionModel().errorMessage().has_value());
        QWidget *focus = QApplication::focusWidget();
        auto *frame = change->findChild<WorkbenchDialogFrame *>();
        ASSERT_NE(frame, nullptr);
        EXPECT_NE(focus, frame->closeButton()) << "the focus fell to the close button";
        EXPECT_EQ(focus, change->currentField()->field())
            << "focus is on " << (focus ? focus->metaObject()->className() : "nothing");
        // Closes the dialog so that the next case opens a new one with empty fields.
        fixture.model->sessionModel().dismissSheet();
        fixture.pump();
    }
}

// A refusal comes up at the foot of a form: in 修改独立密码 (a wrong current password) and 建立独立密码 (the model's
// word on a mismatch), in a window of the usual height, where the password change's form runs past the body's
// 480, and at the workbench window's least height, where the host leaves even less, the red line stands in the body's
// view, clear of the divider above the buttons by the body's bottom padding, in both looks.
TEST(VaultModuleView, ARefusalAtTheFootOfADialogStandsClearAboveTheDividerOfItsButtons)
{
    // Each case builds its own fixture, because the set-up dialog needs a folder without a vault
    // and the password dialog needs an unlocked one. The refusal is brought about first, then its
    // line is measured in both looks.
    struct Case
    {
        const char *name;
        VaultSheet sheet;
        int windowHeight;
        QString message;
    };
    const Case cases[] = {
        {"password-wrong-current", VaultSheet::password, 758, QStringLiteral("密码不正确，或加密文件已损坏。")},
        {"password-wrong-current-short", VaultSheet::password, 620, QStringLiteral("密码不正确，或加密文件已损坏。")},
        {"setup-mismatch-short", VaultSheet::setup, 620, QStringLiteral("两次输入的密码不一致。")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VaultPageFixture fixture;
        const bool setup = c.sheet == VaultSheet::setup;
        fixture.make(!setup);
        // The window, the page and the host are resized one by one, since no layout ties them
        // together. If the host kept its old height, the dialog would have more room than the case
        // means to give it.
        fixture.window->resize(1100, c.windowHeight);
        fixture.page->setGeometry(20, 20, 1060, c.windowHeight - 40);
        fixture.host->setGeometry(0, 0, 1100, c.windowHeight);
        if (!setup)
            fixture.model->sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
        fixture.pump();
        VaultSheetError *rows = nullptr;
        if (setup) {
            fixture.model->sessionModel().beginSetup();
            fixture.pump();
            auto *sheet = fixture.window->findChild<VaultSetupSheet *>();
            ASSERT_NE(sheet, nullptr);
            rows = sheet->errorRows();
            // Goes to the model directly, because the dialog does not let a mismatch be confirmed.
            fixture.model->sessionModel().createVault(QStringLiteral("春江潮水连海平"), QStringLiteral("海上明月"),
                                                      std::nullopt);
        } else {
            fixture.model->sessionModel().beginPasswordChange();
            fixture.pump();
            auto *sheet = fixture.window->findChild<VaultPasswordSheet *>();
            ASSERT_NE(sheet, nullptr);
            rows = sheet->errorRows();
            const QString next = QStringLiteral("江畔何人初见江月");
            VaultPageFixture::type(sheet->newPasswordFields()->passwordField()->field(), next);
            VaultPageFixture::type(sheet->newPasswordFields()->confirmationField()->field(), next);
            VaultPageFixture::type(sheet->currentField()->field(), QStringLiteral("不是这个密码"));
            ASSERT_TRUE(sheet->confirmButton()->isEnabled());
            sheet->confirmButton()->click();
        }
        fixture.settle([&] { return !fixture.model->sessionModel().busy(); });
        // Makes sure the refusal under test is the one that came up before anything is measured.
        ASSERT_EQ(fixture.model->sessionModel().errorMessage().value_or(QString()), c.message);
        VaultFormLabel *error = rows->errorLabel();
        auto *frame = qobject_cast<WorkbenchDialogFrame *>(
            fixture.window
                ->findChild<QWidget *>(setup ? QStringLiteral("qz.modal.vault.setup")
                                             : QStringLiteral("qz.modal.vault.password"))
                ->findChild<WorkbenchDialogFrame *>());
        ASSERT_NE(frame, nullptr);
        // The divider is found by its place as the third item of the frame's layout. The height
        // check after it catches a layout whose order has changed.
        QWidget *divider = frame->layout()->itemAt(2)->widget();
        ASSERT_NE(divider, nullptr);
        ASSERT_EQ(divider->height(), 1) << "not the divider";
        const auto inWindow = [&](const QWidget *widget) {
            return QRect(widget->mapTo(fixture.window.get(), QPoint()), widget->size());
        };
        const auto view = [&] { return inWindow(frame->body()->scrollView()->viewport()); };
        const int padding = int(WorkbenchDialogBody::kDefaultPadding);
        // Holds when the line is shown with the right text, lies whole inside the scrolled view
        // and keeps the body's padding to the divider. QRect::bottom() is the last row inside,
        // hence the + 1: a line at 400 with height 20 ends at 419, and its gap is counted from
        // 420.
        const auto clear = [&] {
            const QRect line = inWindow(error);
            return error->isVisible() && error->text() == c.message && view().contains(line) &&
                   !line.intersects(inWindow(divider)) && inWindow(divider).top() - (line.bottom() + 1) >= padding;
        };
        for (const bool light : {true, false}) {
            SCOPED_TRACE(light ? "light" : "dark");
            fixture.render(QStringLiteral("sheet-refusal-") + QString::fromLatin1(c.name), light);
            // Waits instead of checking once, because scrolling the line into view may take
            // further turns of the event loop. The text after it gives the measured places when
            // the wait runs out.
            EXPECT_TRUE(processUntil(clear))
                << "the line " << inWindow(error).y() << "+" << inWindow(error).height() << " in the view "
                << view().y() << "+" << view().height() << ", the divider at " << inWindow(divider).y();
            // Drawn a second time under the same name, so the picture that stays shows the dialog
            // after the line has come into view.
            fixture.render(QStringLiteral("sheet-refusal-") + QString::fromLatin1(c.name), light);
        }
    }
}

// Covers three dialogs that take typed text: the set-up dialog on a first visit, then the password
// and hint dialogs over an existing space. Each is filled, locked over and checked before any
// event runs.
TEST(VaultModuleView, ALockWithASheetOpenEmptiesItsFields)
{
    VaultPageFixture fixture;
    fixture.make(false);
    fixture.model->sessionModel().beginSetup();
    fixture.pump();
    QPointer<VaultSetupSheet> setup = fixture.window->findChild<VaultSetupSheet *>();
    ASSERT_NE(setup, nullptr);
    VaultPageFixture::type(setup->newPasswordFields()->passwordField()->field(), QStringLiteral("abcdef"));
    VaultPageFixture::type(setup->newPasswordFields()->confirmationField()->field(), QStringLiteral("abcdef"));
    VaultPageFixture::type(setup->hintField()->field(), QStringLiteral("字母"));
    QPointer<QLineEdit> field = setup->newPasswordFields()->passwordField()->field();
    QPointer<QLineEdit> hint = setup->hintField()->field();
    // A lock without a space yet still has to clear the open form.
    fixture.model->sessionModel().lock(QStringLiteral("已手动锁定"));
    if (field) {
        EXPECT_TRUE(field->text().isEmpty());
    }
    if (hint) {
        EXPECT_TRUE(hint->text().isEmpty());
    }
    fixture.pump();
    EXPECT_FALSE(fixture.coordinator.isPresenting()) << "the set-up dialog outlived the lock";

    // The window goes before the model its views work on, and make() then builds both again in the
    // same temporary folder, this time with the planted vault.
    fixture.window.reset();
    fixture.model.reset();
    fixture.make(true);
    fixture.model->sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
    fixture.pump();
    ASSERT_TRUE(fixture.model->protectionModel().setPasswordHint(QStringLiteral("老地方")));
    struct Typed
    {
        VaultSheet sheet;
        std::function<std::vector<QLineEdit *>(QWidget *)> fields;
    };
    // The fields are looked up by functions, not stored, because the dialogs do not exist until
    // their row of the table opens them.
    const Typed cases[] = {
        {VaultSheet::password,
         [](QWidget *window) {
             auto *sheet = window->findChild<VaultPasswordSheet *>();
             return std::vector<QLineEdit *>{
                 sheet->currentField()->field(), sheet->newPasswordFields()->passwordField()->field(),
                 sheet->newPasswordFields()->confirmationField()->field(), sheet->hintField()->field()};
         }},
        {VaultSheet::passwordHint,
         [](QWidget *window) {
             return std::vector<QLineEdit *>{window->findChild<VaultPasswordHintSheet *>()->hintField()->field()};
         }},
    };
    for (const Typed &row : cases) {
        SCOPED_TRACE(vaultSheetRawValue(row.sheet).toStdString());
        // The row before ended with a lock, so the space is opened again when needed.
        if (!fixture.model->sessionModel().isUnlocked()) {
            fixture.model->sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
            fixture.pump();
        }
        fixture.model->sessionModel().setSheet(row.sheet);
        fixture.pump();
        // Kept as QPointers: the lock may already have deleted the edits, and a raw pointer could
        // not tell that.
        std::vector<QPointer<QLineEdit>> fields;
        for (QLineEdit *edit : row.fields(fixture.window.get())) {
            VaultPageFixture::type(edit, QStringLiteral("秘密"));
            fields.emplace_back(edit);
        }
        if (row.sheet == VaultSheet::passwordHint)
            fixture.renderBoth(QStringLiteral("sheet-password-hint"));
        fixture.model->sessionModel().lock(QStringLiteral("已手动锁定"));
        for (const QPointer<QLineEdit> &edit : fields)
            if (edit) {
                EXPECT_TRUE(edit->text().isEmpty()) << "a field kept its text through the lock";
            }
        fixture.pump();
        EXPECT_FALSE(fixture.coordinator.isPresenting());
    }
}

// First reads the hint button's spoken state through its clicks, then holds an unlock in the
// middle to look at the button while it works.
TEST(VaultModuleView, TheLockedCardSaysWhetherTheHintIsShownAndTurnsAnIndicatorWhileItUnlocks)
{
    VaultPageFixture fixture;
    fixture.make(true);
    fixture.model->sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
    fixture.pump();
    ASSERT_TRUE(fixture.model->protectionModel().setPasswordHint(QStringLiteral("老地方")));
    fixture.model->sessionModel().lock(QStringLiteral("已手动锁定"));
    fixture.pump();
    VaultLockedView *card = fixture.page->lockedView();
    ASSERT_NE(card, nullptr);
    WBButton *hint = fixture.button(QStringLiteral("qz.vault.lock.hintButton"));
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(hint->isVisibleTo(fixture.page));
    QAccessibleInterface *hintAccessible = QAccessible::queryAccessibleInterface(hint);
    ASSERT_NE(hintAccessible, nullptr);
    // Each state is read before the click that changes it: hidden at the start, shown after one
    // click, hidden after two. The third click at the end of the loop leaves the hint shown.
    for (const char *expected : {"已隐藏", "已显示", "已隐藏"}) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(hintAccessible->text(QAccessible::Value), QString::fromUtf8(expected));
        // The bus carries no value text: the state of the hint follows the name.
        EXPECT_EQ(hintAccessible->text(QAccessible::Name), QStringLiteral("密码提示，") + QString::fromUtf8(expected));
        // The description is the help text "密码提示" only.
        EXPECT_FALSE(hintAccessible->text(QAccessible::Description).contains(QStringLiteral("已")));
        hint->click();
        fixture.pump();
    }

    // A wrong password keeps the card: the attempt is held until the derivation runs.
    VaultPageFixture::type(card->passwordField(), QStringLiteral("not the password"));
    WBButton *unlock = card->unlockButton();
    // Looks the indicator up on each call, as it may not exist before the first attempt. Being
    // null and being hidden both count as no indicator at that point.
    const auto indicator = [unlock] {
        return unlock->findChild<WBActivityIndicator *>(QString(), Qt::FindDirectChildrenOnly);
    };
    EXPECT_TRUE(indicator() == nullptr || !indicator()->isVisible()) << "no attempt runs yet";
    EXPECT_EQ(unlock->label().text, QStringLiteral("解锁"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(card->passwordField(), &enter);
    fixture.pump();
    // Return has started the attempt and nothing has run the held derivation, so the busy look
    // stands still for the checks and the pictures.
    ASSERT_TRUE(fixture.model->sessionModel().busy());
    ASSERT_NE(indicator(), nullptr);
    EXPECT_TRUE(indicator()->isVisible());
    EXPECT_TRUE(indicator()->isTurning());
    EXPECT_NEAR(indicator()->geometry().center().x(), unlock->width() / 2.0, 1);
    EXPECT_TRUE(unlock->label().text.isEmpty()) << "the indicator stands in place of the title";
    // The drawn title is empty now, so the spoken name cannot be taken from it and has to be kept
    // apart.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(unlock)->text(QAccessible::Name), QStringLiteral("解锁"));
    fixture.renderBoth(QStringLiteral("locked-unlocking"));
    fixture.settle([&] { return !fixture.model->sessionModel().busy(); });
    fixture.pump();
    // The same card object has to stay through the refusal. A new one would lose the state it
    // holds, such as whether the hint is shown.
    ASSERT_EQ(fixture.page->lockedView(), card);
    EXPECT_FALSE(indicator()->isVisible());
    EXPECT_EQ(unlock->label().text, QStringLiteral("解锁"));
    EXPECT_EQ(unlock->label().symbol, QStringLiteral("lock.open"));
}

// Sets the fingerprint up through the model, locks, and follows Return twice: on the fingerprint
// face, where it must unlock, and in the empty password field, where it must not.
TEST(VaultModuleView, ReturnOnTheFingerprintFaceUnlocksWithTheFingerprintAndNothingElse)
{
    VaultPageFixture fixture;
    // Given before make(), which moves the store into the model's environment. Without it the
    // fixture's desktop offers no fingerprint.
    fixture.biometrics = std::make_unique<FakeVaultBiometricStore>(FakeVaultBiometricStore::Script{true, true, {}, {}});
    fixture.make(true);
    fixture.model->sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
    fixture.model->protectionModel().refreshBiometricAvailability();
    ASSERT_TRUE(fixture.model->protectionModel().biometricAvailable());
    std::optional<bool> enabled;
    // Enabling answers through a callback, so the optional stays empty until then. That tells an
    // answer of false apart from no answer yet.
    fixture.model->protectionModel().enableFingerprint([&](bool done) { enabled = done; });
    fixture.settle([&] { return enabled.has_value(); });
    ASSERT_EQ(enabled, true);
    ASSERT_TRUE(fixture.model->protectionModel().setPreferredUnlockMethod(ZazovoruVoda::VaultUnlockMethod::touchID));
    // Puts away a dialog that may be open after enabling, so the page returns to the card with
    // nothing over it.
    fixture.model->sessionModel().setSheet(std::nullopt);
    fixture.model->sessionModel().lock(QStringLiteral("已手动锁定"));
    fixture.pump();
    VaultLockedView *card = fixture.page->lockedView();
    ASSERT_NE(card, nullptr);
    ASSERT_FALSE(card->showsPasswordEntry()) << "the card opens on the fingerprint";
    QApplication::setActiveWindow(fixture.window.get());
    fixture.pump();

    // The face's default action holds the focus as the card opens on it: Return presses it.
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->objectName(), QStringLiteral("qz.vault.lock.touchID"));
    // The key is sent to the widget that holds the focus, not to the button by name, so the test
    // also fails when the focus starts elsewhere.
    QTest::keyClick(focus, Qt::Key_Return);
    fixture.settle([&] { return !fixture.model->sessionModel().busy(); });
    EXPECT_TRUE(fixture.model->sessionModel().isUnlocked()) << "Return did not unlock with the fingerprint";

    // On the password entry Return belongs to the password field: with the field empty it does nothing.
    fixture.model->sessionModel().lock(QStringLiteral("已手动锁定"));
    fixture.pump();
    card = fixture.page->lockedView();
    ASSERT_NE(card, nullptr);
    fixture.button(QStringLiteral("qz.vault.lock.usePassword"))->click();
    fixture.pump();
    ASSERT_TRUE(card->showsPasswordEntry());
    // With the field empty no attempt should start. The wait below then ends at once, and the
    // space is still locked.
    QTest::keyClick(card->passwordField(), Qt::Key_Return);
    fixture.settle([&] { return !fixture.model->sessionModel().busy(); });
    EXPECT_FALSE(fixture.model->sessionModel().isUnlocked()) << "Return in the empty password field unlocked";
}

// Enables the fingerprint first, because the dialog's confirm button is enabled only when the
// fingerprint can be used. One press of Return then has to change the preference, close the dialog
// and post a single toast.
TEST(VaultModuleView, ReturnInTheFingerprintDefaultDialogMakesTheFingerprintTheDefault)
{
    VaultPageFixture fixture;
    fixture.biometrics = std::make_unique<FakeVaultBiometricStore>(FakeVaultBiometricStore::Script{true, true, {}, {}});
    fixture.make(true);
    fixture.model->sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
    fixture.model->protectionModel().refreshBiometricAvailability();
    std::optional<bool> enabled;
    fixture.model->protectionModel().enableFingerprint([&](bool done) { enabled = done; });
    fixture.settle([&] { return enabled.has_value(); });
    ASSERT_EQ(enabled, true);
    QApplication::setActiveWindow(fixture.window.get());
    fixture.model->sessionModel().setSheet(VaultSheet::touchIDDefault);
    fixture.pump();
    auto *sheet = fixture.window->findChild<VaultFingerprintDefaultSheet *>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(fixture.button(QStringLiteral("qz.vault.touchIDDefault.confirm"))->isEnabled());
    // "设为默认" is the dialog's default action: Return where the dialog holds the focus presses it.
    QWidget *focus = QApplication::focusWidget();
    // Falls back to the dialog itself when the focus is null or outside it, so the key reaches the
    // dialog in either case.
    QWidget *target = focus != nullptr && sheet->isAncestorOf(focus) ? focus : sheet;
    QTest::keyClick(target, Qt::Key_Return);
    fixture.pump();
    EXPECT_EQ(fixture.model->protectionModel().preferredUnlockMethod(), ZazovoruVoda::VaultUnlockMethod::touchID)
        << "Return went to " << target->objectName().toStdString();
    EXPECT_FALSE(fixture.model->sessionModel().sheet().has_value());
    // Compared as a whole list: a second toast or an earlier one would fail too.
    EXPECT_EQ(fixture.toasts, std::vector<QString>{QStringLiteral("已将指纹设为默认解锁方式")});
}

// Compares distances measured on the card with the card's own constants, first without a message
// and then with an error. A hidden message must take no room, or the bottom padding would look too
// large.
TEST(VaultModuleView, TheLockedCardSpacesItsDescriptionAndGivesAGapOnlyToTheMessagesItShows)
{
    VaultPageFixture fixture;
    fixture.make(true);
    VaultLockedView *card = fixture.page->lockedView();
    ASSERT_NE(card, nullptr);
    // Gives the first line below a widget in the card's coordinates, so subtracting it from
    // another top or from the card's height gives the gap itself.
    const auto bottomOf = [card](const QWidget *widget) {
        return widget->mapTo(card, QPoint(0, widget->height())).y();
    };

    // The two lines of the description stand 5 points further apart than the font alone sets them.
    VaultFormLabel *description = card->descriptionLabel();
    QLabel plain(QStringLiteral("你的内容留在这台电脑上。\n离开此页面后会自动锁定。"));
    plain.setFont(description->font());
    plain.setWordWrap(true);
    // A plain label with the same font, text and width serves as the measure. Two lines have one
    // gap between them, so the description has to be taller by at least one line spacing.
    EXPECT_GE(description->heightForWidth(description->width()) - plain.heightForWidth(description->width()),
              VaultLockedView::kDescriptionLineSpacing);
    EXPECT_EQ(description->accessibleName(), QStringLiteral("你的内容留在这台电脑上。\n离开此页面后会自动锁定。"));

    // No message: the unlock button ends where the card's bottom padding begins.
    EXPECT_FALSE(card->errorLabel()->isVisibleTo(card));
    EXPECT_FALSE(card->noticeLabel()->isVisibleTo(card));
    EXPECT_EQ(card->height() - bottomOf(card->unlockButton()), VaultLockedView::kBottomPadding);

    // An error line takes its 10 points above it, the bottom padding stays 24.
    fixture.unlockThroughCard(QStringLiteral("not the password"));
    // Taken again, since the page may have made a new card after the refusal.
    card = fixture.page->lockedView();
    ASSERT_TRUE(card->errorLabel()->isVisibleTo(card));
    EXPECT_EQ(card->errorLabel()->mapTo(card, QPoint()).y() - bottomOf(card->unlockButton()),
              VaultLockedView::kMessageTopPadding);
    EXPECT_EQ(card->height() - bottomOf(card->errorLabel()), VaultLockedView::kBottomPadding);
}

// Takes the hint dialog through its ways out: closing with nothing real changed, cancelling an
// edit, going back from the question, and saving. It then opens the fingerprint dialog on a
// desktop that offers no fingerprint.
TEST(VaultModuleView, TheHintDialogSavesAsksBeforeDroppingAnEditAndTheFingerprintDialogSaysItIsUnavailable)
{
    VaultPageFixture fixture;
    fixture.make(true);
    fixture.model->sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
    fixture.pump();
    fixture.model->sessionModel().setSheet(VaultSheet::passwordHint);
    fixture.pump();
    QPointer<VaultPasswordHintSheet> hint = fixture.window->findChild<VaultPasswordHintSheet *>();
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->removeButton()->isVisibleTo(hint)) << "nothing stored to remove";
    // Spaces count as no hint: they cannot be saved, and the close request that follows does not
    // ask, because the trimmed text still equals the stored empty one.
    VaultPageFixture::type(hint->hintField()->field(), QStringLiteral("   "));
    EXPECT_FALSE(hint->saveButton()->isEnabled()) << "a hint of spaces can be saved";
    fixture.coordinator.requestDismissTopmost();
    fixture.pump();
    EXPECT_FALSE(fixture.model->sessionModel().sheet()) << "only surrounding spaces changed: the dialog closes at once";

    fixture.model->sessionModel().setSheet(VaultSheet::passwordHint);
    fixture.pump();
    hint = fixture.window->findChild<VaultPasswordHintSheet *>();
    ASSERT_NE(hint, nullptr);
    VaultPageFixture::type(hint->hintField()->field(), QStringLiteral("老地方"));
    hint->cancelButton()->click();
    fixture.pump();
    EXPECT_TRUE(hint->confirmingDiscard()) << "an edited hint closes without asking";
    EXPECT_EQ(fixture.model->sessionModel().sheet(), VaultSheet::passwordHint);
    // The question is now on top, so this request answers the question and not the dialog: it goes
    // back to editing with the typed text in place.
    fixture.coordinator.requestDismissTopmost();
    fixture.pump();
    ASSERT_TRUE(hint);
    EXPECT_FALSE(hint->confirmingDiscard()) << "the question's own close request continues editing";
    EXPECT_EQ(hint->hintField()->text(), QStringLiteral("老地方"));
    hint->saveButton()->click();
    fixture.pump();
    EXPECT_EQ(fixture.model->protectionModel().passwordHint(), QStringLiteral("老地方"));
    EXPECT_FALSE(fixture.model->sessionModel().sheet());
    ASSERT_FALSE(fixture.toasts.empty());
    EXPECT_EQ(fixture.toasts.back(), QStringLiteral("已保存密码提示"));

    // This fixture sets no fingerprint store, so the dialog opens with its reason shown and its
    // confirm button off.
    fixture.model->sessionModel().setSheet(VaultSheet::touchIDDefault);
    fixture.pump();
    auto *touch = fixture.window->findChild<VaultFingerprintDefaultSheet *>();
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(touch->unavailableLabel()->text(), QStringLiteral("这台电脑当前无法使用指纹。请继续使用私密空间密码。"));
    EXPECT_TRUE(touch->unavailableLabel()->isVisibleTo(touch));
    EXPECT_FALSE(touch->confirmButton()->isEnabled());
    // Its explanation wraps with 4 points more between the lines than the font sets them.
    auto *explanation = touch->findChild<VaultFormLabel *>(QStringLiteral("qz.vault.touchIDDefault.explanation"));
    ASSERT_NE(explanation, nullptr);
    const QString said =
        QStringLiteral("设为默认后，锁定页会优先显示「使用指纹解锁」。点击后开始验证，也可以改用独立密码。");
    EXPECT_EQ(explanation->accessibleName(), said);
    QLabel plain(said);
    plain.setFont(explanation->font());
    plain.setWordWrap(true);
    const int width = explanation->width();
    // Guards the comparison below: on a single line there would be no gap to be wider, and the
    // test would measure nothing.
    ASSERT_GT(plain.heightForWidth(width), plain.fontMetrics().height() + 2) << "the explanation wraps";
    EXPECT_GE(explanation->heightForWidth(width) - plain.heightForWidth(width), 4);
    fixture.renderBoth(QStringLiteral("sheet-touch-id-default"));
    touch->keepPasswordButton()->click();
    fixture.pump();
    EXPECT_FALSE(fixture.model->sessionModel().sheet());
    // Keeping the password closes the dialog without changing the preference.
    EXPECT_EQ(fixture.model->protectionModel().preferredUnlockMethod(), ZazovoruVoda::VaultUnlockMethod::password);
}

/// A click of the X server's pointer at the middle of `widget`.
bool realClick(const QWidget &widget)
{
    using TestSupport::xdotool;
    // The middle of the widget in screen coordinates, so the widget has to be visible and in place
    // before the call. The click then reaches whatever window lies on top there, as a person's
    // would.
    const QPoint global = widget.mapToGlobal(widget.rect().center());
    // A move onto the place the pointer already is never ends under --sync.
    if (QCursor::pos() != global && !xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                                              QString::number(global.x()), QString::number(global.y())}))
        return false;
    // Says only that the click was sent. Its effect arrives through the X server later, so callers
    // wait for it with processUntil.
    return xdotool({QStringLiteral("click"), QStringLiteral("1")}).has_value();
}

// On a real X server (its own test entry): three wrong passwords typed and sent with Return bring the hint up by
// themselves, and from then on the hint button hides and shows it by real clicks, a fourth wrong password leaving a
// hidden hint hidden.
TEST(VaultLockedViewOnRealX, AfterThreeWrongPasswordsTheHintButtonStillHidesAndShowsTheHint)
{
    // xdotool needs an X server to send keys and pointer moves to, so on another platform the test
    // is skipped rather than failed.
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    using TestSupport::xdotool;
    VaultPageFixture fixture;
    fixture.make(true);
    fixture.model->sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
    fixture.pump();
    ASSERT_TRUE(fixture.model->protectionModel().setPasswordHint(QStringLiteral("cat name")));
    fixture.model->sessionModel().lock(QStringLiteral("已手动锁定"));
    fixture.pump();
    VaultLockedView *card = fixture.page->lockedView();
    ASSERT_NE(card, nullptr);
    WBButton *hintButton = fixture.button(QStringLiteral("qz.vault.lock.hintButton"));
    ASSERT_NE(hintButton, nullptr);
    // Looks the hint line up on each call, as the card may make or drop it between attempts. A
    // missing line counts as hidden.
    const auto hintShown = [&] {
        const auto *line = fixture.window->findChild<QWidget *>(QStringLiteral("qz.vault.lock.hint"));
        return line != nullptr && line->isVisible();
    };
    // Real input goes to the active window, so the test must not begin before the window has that
    // state and its button can be hit.
    ASSERT_TRUE(processUntil([&] { return fixture.window->isActiveWindow() && hintButton->isVisible(); }));

    // The ASSERTs in here leave the lambda only, so a failed attempt is reported and the loop
    // outside goes on.
    const auto wrongAttempt = [&] {
        ASSERT_TRUE(realClick(*card->passwordField()));
        ASSERT_TRUE(processUntil([&] { return card->passwordField()->hasFocus(); }));
        ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"),
                             QStringLiteral("wrong-password")})
                        .has_value());
        ASSERT_TRUE(processUntil([&] { return card->passwordField()->text() == QStringLiteral("wrong-password"); }));
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}).has_value());
        // Waits for busy before settling. The key travels through the X server, and settling at
        // once could find the model still idle and return before the attempt had begun.
        ASSERT_TRUE(processUntil([&] { return fixture.model->sessionModel().busy(); }));
        fixture.settle([&] { return !fixture.model->sessionModel().busy(); });
        ASSERT_FALSE(fixture.model->sessionModel().isUnlocked());
    };
    // Two attempts stay below the count at which the hint comes up by itself. The third one, made
    // after the check, crosses it.
    for (int attempt = 1; attempt <= 2; ++attempt)
        wrongAttempt();
    EXPECT_FALSE(hintShown()) << "two wrong passwords leave the hint to the button";
    wrongAttempt();
    ASSERT_TRUE(fixture.model->sessionModel().shouldRevealPasswordHint());
    EXPECT_TRUE(processUntil(hintShown)) << "the third wrong password shows the hint";

    // The hint is showing when the loop starts, so the clicks must give hidden, shown, hidden. It
    // ends hidden, which is what the fourth attempt has to respect.
    for (const bool shown : {false, true, false}) {
        SCOPED_TRACE(shown ? "shown again" : "hidden");
        ASSERT_TRUE(realClick(*hintButton));
        EXPECT_TRUE(processUntil([&] { return hintShown() == shown && card->showsPasswordHint() == shown; }));
        EXPECT_TRUE(processUntil([&] { return card->passwordField()->hasFocus(); }))
            << "the focus goes back to the password";
    }
    wrongAttempt();
    fixture.pump();
    EXPECT_FALSE(hintShown()) << "a further wrong password leaves the hidden hint hidden";
}

// On a real X server: 保护与备份 pressed by the pointer and by Space opens the page with the keyboard in its content,
// not on the header's buttons.
TEST(VaultLockedViewOnRealX, TheProtectionPageStartsTheKeyboardInItsContent)
{
    // The platform is checked before a fixture is built, so a skipped run makes no vault and no
    // window.
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    using TestSupport::xdotool;
    struct Case
    {
        const char *name;
        bool pointer;
    };
    // The pointer and the key are tried on separate fixtures, because either one leaves the page
    // on the protection content.
    for (const Case &c : {Case{"pointer", true}, Case{"Space", false}}) {
        SCOPED_TRACE(c.name);
        VaultPageFixture fixture;
        fixture.make(true);
        fixture.model->sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
        fixture.pump();
        WBButton *open = fixture.button(QStringLiteral("qz.vault.protection.open"));
        ASSERT_NE(open, nullptr);
        ASSERT_TRUE(processUntil([&] { return fixture.window->isActiveWindow() && open->isVisible(); }));
        if (c.pointer) {
            ASSERT_TRUE(realClick(*open));
        } else {
            // Focus is given directly and the key is then sent by the X server, so the press
            // itself takes the real way.
            open->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(processUntil([&] { return open->hasFocus(); }));
            ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("space")}).has_value());
        }
        ASSERT_TRUE(processUntil([&] { return fixture.page->protectionPage() != nullptr; }));
        QWidget *page = fixture.page->protectionPage();
        // Any widget inside the protection page will do; the test does not fix which. A null focus
        // or one on the header above the page fails.
        EXPECT_TRUE(processUntil([&] {
            QWidget *focus = QApplication::focusWidget();
            return page->isVisible() && focus != nullptr && page->isAncestorOf(focus);
        })) << "the focus is on "
            << (QApplication::focusWidget()
                    ? QApplication::focusWidget()->metaObject()->className() + std::string(" ") +
                          QApplication::focusWidget()->objectName().toStdString()
                    : "nothing");
    }
}

// On a real X server: the fingerprint dialog opens with the keyboard on its default "设为默认", which Return
// presses; Tabbed to "保留密码为默认", Return presses that one and the password stays the default.
TEST(VaultModuleViewOnRealX, ReturnInTheFingerprintDefaultDialogPressesTheFocusedButton)
{
    // The keys come from the X server, so they go to the widget that really has the keyboard and
    // not to one the test names.
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    struct Case
    {
        const char *name;
        /// The button Tab takes the keyboard to first; none leaves it where the dialog opens it.
        const char *tabTo;
        ZazovoruVoda::VaultUnlockMethod preferred;
        std::vector<QString> toasts;
    };
    // The second case expects no toast at all: keeping the password is not announced, while a new
    // default is.
    const Case cases[] = {
        {"Return where the dialog opens",
         nullptr,
         ZazovoruVoda::VaultUnlockMethod::touchID,
         {QStringLiteral("已将指纹设为默认解锁方式")}},
        {"Return on 保留密码为默认",
         "qz.vault.touchIDDefault.keepPassword",
         ZazovoruVoda::VaultUnlockMethod::password,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VaultPageFixture fixture;
        fixture.biometrics =
            std::make_unique<FakeVaultBiometricStore>(FakeVaultBiometricStore::Script{true, true, {}, {}});
        fixture.make(true);
        fixture.model->sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
        fixture.model->protectionModel().refreshBiometricAvailability();
        std::optional<bool> enabled;
        fixture.model->protectionModel().enableFingerprint([&](bool done) { enabled = done; });
        fixture.settle([&] { return enabled.has_value(); });
        ASSERT_EQ(enabled, true);
        // The window must be active before the dialog opens, so that the dialog can take the
        // keyboard as it appears.
        ASSERT_TRUE(processUntil([&] { return fixture.window->isActiveWindow(); }));
        fixture.model->sessionModel().setSheet(VaultSheet::touchIDDefault);
        fixture.pump();
        auto *sheet = fixture.window->findChild<VaultFingerprintDefaultSheet *>();
        ASSERT_NE(sheet, nullptr);
        WBButton *confirm = fixture.button(QStringLiteral("qz.vault.touchIDDefault.confirm"));
        ASSERT_TRUE(confirm->isEnabled());
        // Waits for the focus instead of reading it once, since it may be set in a later turn of
        // the event loop. The case without `tabTo` relies on it.
        EXPECT_TRUE(processUntil([&] { return confirm->hasFocus(); })) << "the dialog opens off its default";
        TestSupport::RealKeys keys;
        if (c.tabTo != nullptr) {
            WBButton *button = fixture.button(QString::fromLatin1(c.tabTo));
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(keys.tabUntil([&] { return button->hasFocus(); })) << "Tab never reaches " << c.tabTo;
        }
        ASSERT_TRUE(keys.press(QStringLiteral("Return")));
        // The dialog closing is the sign that Return was taken, so the preference is read only
        // after it.
        EXPECT_TRUE(processUntil([&] { return !fixture.model->sessionModel().sheet().has_value(); }))
            << "the dialog stays";
        EXPECT_EQ(fixture.model->protectionModel().preferredUnlockMethod(), c.preferred);
        EXPECT_EQ(fixture.toasts, c.toasts);
    }
}

// On a real X server, the passwords typed through xdotool: a wrong current password in 修改独立密码 confirmed with
// Return in 确认新密码 leaves the dialog open with the model's message, the three password fields empty and the hint
// kept, and the keyboard on 当前密码, where the person types again from the first field.
TEST(VaultModuleViewOnRealX, AWrongCurrentPasswordPutsTheKeyboardOnTheCurrentPassword)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    // The fields are reached by Tab and filled in their order on the form, and the confirmation is
    // last, so Return is pressed there and the focus has to travel back to the first field.
    VaultPageFixture fixture;
    fixture.make(true);
    fixture.model->sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
    fixture.pump();
    ASSERT_TRUE(processUntil([&] { return fixture.window->isActiveWindow(); }));
    fixture.model->sessionModel().beginPasswordChange();
    fixture.pump();
    QPointer<VaultPasswordSheet> change = fixture.window->findChild<VaultPasswordSheet *>();
    ASSERT_NE(change, nullptr);
    // Read before the attempt, to compare with after it, whatever the stored hint is.
    const QString hint = change->hintField()->text();
    TestSupport::RealKeys keys;
    // Tabs until the field has the keyboard, types, and waits until the text has arrived complete,
    // so a late key cannot land in the next field.
    const auto typeInto = [&](QLineEdit *field, const char *text) {
        ASSERT_TRUE(keys.tabUntil([&] { return field->hasFocus(); }));
        ASSERT_TRUE(TestSupport::xdotool(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), QString::fromLatin1(text)}));
        ASSERT_TRUE(processUntil([&] { return field->text() == QString::fromLatin1(text); }));
    };
    typeInto(change->currentField()->field(), "not-the-password");
    typeInto(change->newPasswordFields()->passwordField()->field(), "Quorvel-new-2027!");
    typeInto(change->newPasswordFields()->confirmationField()->field(), "Quorvel-new-2027!");
    // An ASSERT inside the lambda ends just that call. This check stops the test when one of the
    // three fields was not filled.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(change->confirmButton()->isEnabled());
    ASSERT_TRUE(keys.press(QStringLiteral("Return")));
    // The model's work runs where the fixture holds it.
    fixture.settle([&] {
        // Idle alone would already hold before Return has arrived, so the wait also asks for the
        // error the attempt leaves.
        return !fixture.model->sessionModel().busy() && fixture.model->sessionModel().errorMessage().has_value();
    });
    ASSERT_TRUE(fixture.model->sessionModel().errorMessage().has_value()) << "the change is refused";
    EXPECT_EQ(fixture.model->sessionModel().errorMessage().value_or(QString()),
              QStringLiteral("密码不正确，或加密文件已损坏。"));
    ASSERT_FALSE(change.isNull()) << "the dialog stays";
    EXPECT_TRUE(fixture.model->sessionModel().isUnlocked());
    EXPECT_TRUE(change->currentField()->text().isEmpty());
    EXPECT_TRUE(change->newPasswordFields()->password().isEmpty());
    EXPECT_TRUE(change->newPasswordFields()->confirmation().isEmpty());
    EXPECT_EQ(change->hintField()->text(), hint) << "the hint stays";
    // The focus can be placed after the model has answered, so it is waited for. The message after
    // it names the widget that has it instead.
    EXPECT_TRUE(processUntil([&] { return change->currentField()->field()->hasFocus(); }))
        << "the focus is on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    // The message and the field to type in again both stand in the body's view, the message clear of the divider
    // above the buttons.
    auto *frame = change->findChild<WorkbenchDialogFrame *>();
    ASSERT_NE(frame, nullptr);
    const auto inWindow = [&](const QWidget *widget) {
        return QRect(widget->mapTo(fixture.window.get(), QPoint()), widget->size());
    };
    QWidget *view = frame->body()->scrollView()->viewport();
    // The third item of the frame's layout is the line above the buttons, as in the refusal test
    // above.
    QWidget *divider = frame->layout()->itemAt(2)->widget();
    VaultFormLabel *error = change->errorRows()->errorLabel();
    EXPECT_TRUE(processUntil([&] {
        return inWindow(view).contains(inWindow(error)) &&
               inWindow(divider).top() - inWindow(error).bottom() - 1 >= int(WorkbenchDialogBody::kDefaultPadding);
    })) << "the message at "
        << inWindow(error).y() << "+" << inWindow(error).height() << ", the divider at " << inWindow(divider).y();
    // The body may have scrolled to show the message at its foot. The field to type in again must
    // not have been scrolled out by that.
    EXPECT_TRUE(inWindow(view).contains(inWindow(change->currentField()->field())));
}

// On a real X server: Escape with the list of 闲置自动锁定 open closes the list alone and stays on 保护与备份; the
// next Escape goes back to 私密空间.
TEST(VaultModuleViewOnRealX, EscapeOnTheOpenIdleLockListClosesTheListAndStaysOnTheProtectionPage)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    // Opens the protection page by a real click, then the list by the keyboard, so that the first
    // Escape meets an open list over a page that also answers Escape.
    VaultPageFixture fixture;
    fixture.make(true);
    fixture.model->sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
    fixture.pump();
    WBButton *open = fixture.button(QStringLiteral("qz.vault.protection.open"));
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(processUntil([&] { return fixture.window->isActiveWindow() && open->isVisible(); }));
    ASSERT_TRUE(realClick(*open));
    ASSERT_TRUE(processUntil([&] { return fixture.page->protectionPage() != nullptr; }));
    // Finds the select anew on each call and gives null when the page is gone. The waits can then
    // go on asking without touching a deleted widget.
    const auto idle = [&]() -> WBSelect * {
        QWidget *page = fixture.page->protectionPage();
        return page != nullptr ? page->findChild<WBSelect *>(QStringLiteral("qz.vault.protection.idle")) : nullptr;
    };
    ASSERT_TRUE(processUntil([&] { return idle() != nullptr && idle()->isVisible(); }));
    // Opened from the keyboard, as a person does it: the list takes the keys.
    TestSupport::RealKeys keys;
    ASSERT_TRUE(keys.tabUntil([&] { return idle()->button()->hasFocus(); })) << "Tab never reaches the select";
    ASSERT_TRUE(keys.press(QStringLiteral("space")));
    const auto listOpen = [&] { return idle() != nullptr && idle()->button()->choicePanel() != nullptr; };
    // An open list is not enough: its panel must be the active window, or the Escape below would
    // go to the page.
    ASSERT_TRUE(processUntil([&] { return listOpen() && idle()->button()->choicePanel()->isActiveWindow(); }))
        << "the list never took the keyboard";

    ASSERT_TRUE(keys.press(QStringLiteral("Escape")));
    EXPECT_TRUE(processUntil([&] { return !listOpen(); })) << "the list stays open";
    // The page and the model are both asked, as the page could still show for a moment after the
    // model has left the protection settings.
    EXPECT_NE(fixture.page->protectionPage(), nullptr) << "the Escape that closed the list left the page too";
    EXPECT_TRUE(fixture.model->protectionModel().showingProtection());

    // With the list closed, the next Escape is the page's.
    ASSERT_TRUE(processUntil([&] { return fixture.window->isActiveWindow(); }));
    ASSERT_TRUE(keys.press(QStringLiteral("Escape")));
    EXPECT_TRUE(processUntil([&] { return fixture.page->protectionPage() == nullptr; }))
        << "Escape on the page does not go back";
}

} // namespace VaultModuleViewTestCases

namespace VaultModuleViewTestCases {

namespace {

// Reads in binary, so the bytes can be compared as they are on disk. A file that cannot be opened
// gives an empty string, so two missing files would compare equal.
std::string fileBytes(const std::filesystem::path &path)
{
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

/// The shared vault unlocked with one text in it, written to disk.
void unlockWithOneText(VaultPageFixture &fixture, const std::string &title)
{
    // Builds the text through the model and saves it at once, so the file on disk holds it and no
    // delayed save is pending. The ASSERTs leave this helper only, so a caller that depends on the
    // text has to check for itself.
    fixture.make(true);
    fixture.model->sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
    ASSERT_TRUE(fixture.model->documentsModel().newDocument());
    fixture.model->documentsModel().setSelectedDocumentTitle(QString::fromStdString(title));
    fixture.model->documentsModel().setSelectedDocumentBody(QStringLiteral("E1234567"));
    ASSERT_TRUE(fixture.model->documentsModel().savePendingChanges());
    fixture.pump();
}

// The title is the row's name, and the category and time are its description. Both are read
// through the accessibility interface and not from the drawn text.
TEST(VaultModuleView, ATextRowIsHeardWithItsCategoryAndTimeAfterItsTitle)
{
    VaultPageFixture fixture;
    unlockWithOneText(fixture, "护照");
    // Adding a category moves nothing, so the row must still begin with 未分类.
    ASSERT_TRUE(fixture.model->documentsModel().addCategory(QStringLiteral("证件")));
    VaultUnlockedView *unlocked = fixture.page->unlockedView();
    ASSERT_NE(unlocked, nullptr);
    ASSERT_EQ(unlocked->rows().size(), 1);
    QAccessibleInterface *row = QAccessible::queryAccessibleInterface(unlocked->rows().front());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(QAccessible::Name), QStringLiteral("护照"));
    const QString spoken = row->text(QAccessible::Description);
    EXPECT_TRUE(spoken.startsWith(QStringLiteral("未分类 · "))) << spoken.toStdString();
    EXPECT_TRUE(spoken.contains(QStringLiteral("年"))) << "the clock of its last change: " << spoken.toStdString();
    // Moved to another category, the row says so as it draws it.
    fixture.model->documentsModel().moveSelectedDocument(fixture.model->documentsModel().categories().back().id);
    fixture.pump();
    ASSERT_EQ(unlocked->rows().size(), 1);
    // The interface is asked for again because the list may have made its rows anew.
    row = QAccessible::queryAccessibleInterface(unlocked->rows().front());
    EXPECT_TRUE(row->text(QAccessible::Description).startsWith(QStringLiteral("证件 · ")))
        << row->text(QAccessible::Description).toStdString();
}

// Makes two more texts, saves, and compares the names met by Tab with the list as it stands from
// top to bottom.
TEST(VaultModuleView, TabGoesFromTheListThroughItsRowsInTheirOrderToTheTitle)
{
    VaultPageFixture fixture;
    unlockWithOneText(fixture, "护照");
    for (const char *title : {"银行卡", "门禁"}) {
        ASSERT_TRUE(fixture.model->documentsModel().newDocument());
        fixture.model->documentsModel().setSelectedDocumentTitle(QString::fromUtf8(title));
    }
    ASSERT_TRUE(fixture.model->documentsModel().savePendingChanges());
    fixture.pump();
    QApplication::setActiveWindow(fixture.window.get());
    VaultUnlockedView *unlocked = fixture.page->unlockedView();
    ASSERT_NE(unlocked, nullptr);
    ASSERT_EQ(unlocked->rows().size(), 3);
    // New texts come first: the list reads 门禁, 银行卡, 护照 from the top.
    const QStringList expected{QStringLiteral("私密文本列表"), QStringLiteral("门禁"), QStringLiteral("银行卡"),
                               QStringLiteral("护照"), QStringLiteral("标题")};
    auto *list = fixture.window->findChild<QWidget *>(QStringLiteral("qz.vault.list"));
    ASSERT_NE(list, nullptr);
    list->setFocus(Qt::TabFocusReason);
    QStringList heard{QApplication::focusWidget()->accessibleName()};
    // Four presses for five names, as the list itself was read before the loop. After the last the
    // focus is on the title field, which is where the way back starts.
    for (int step = 1; step < expected.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        fixture.pump();
        heard << QApplication::focusWidget()->accessibleName();
    }
    EXPECT_EQ(heard, expected) << "the rows are met where they stand, between the list and the title";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    fixture.pump();
    EXPECT_EQ(QApplication::focusWidget()->accessibleName(), QStringLiteral("护照")) << "Shift+Tab from the title";
}

// Checks that the glass is a child of the field, stands inside it and leaves its clicks to the
// field, and that the text keeps clear of it.
TEST(VaultModuleView, TheSidebarSearchLeadsWithAMagnifyingGlassBeforeItsText)
{
    VaultPageFixture fixture;
    unlockWithOneText(fixture, "护照");
    auto *search = fixture.window->findChild<QLineEdit *>(QStringLiteral("qz.vault.search"));
    ASSERT_NE(search, nullptr);
    auto *glass = search->findChild<WBSymbolView *>(QStringLiteral("qz.vault.search.symbol"));
    ASSERT_NE(glass, nullptr);
    EXPECT_EQ(glass->symbol(), QStringLiteral("magnifyingglass"));
    EXPECT_TRUE(glass->isVisible());
    EXPECT_TRUE(glass->testAttribute(Qt::WA_TransparentForMouseEvents)) << "a click on the glass reaches the field";
    EXPECT_TRUE(search->rect().contains(glass->geometry()));
    EXPECT_NEAR(glass->geometry().center().y(), search->rect().center().y(), 1);
    // The text (and the placeholder) starts 7 points after the glass.
    EXPECT_EQ(search->textMargins().left(), glass->geometry().right() + 1 + 7);
    fixture.renderBoth(QStringLiteral("unlocked-search-field"));
}

// Asks the model for the dialog, as the buttons of the page do in the end, and lets the page build
// it. Gives null when no dialog came up, so callers assert on it.
VaultRestoreSheet *openRestoreSheet(VaultPageFixture &fixture)
{
    fixture.model->backupModel().beginRestore();
    fixture.pump();
    return fixture.window->findChild<VaultRestoreSheet *>();
}

} // namespace

/// Return in the password field unlocks the space and the keyboard starts on the space's first step, never on
/// nothing: "新建文本" while the space holds no text, the title search once it holds one; the way back from the
/// protection page returns it to 保护与备份, and a lock gives the focus to the password field again.
TEST(VaultModuleView, UnlockingWithReturnStartsTheKeyboardOnNewTextOrOnTheSearchField)
{
    // Each case walks the whole round on its own fixture: unlock, protection page and back, lock.
    // The focus is compared with a definite widget at each stop.
    struct Case
    {
        const char *name;
        bool withText;
    };
    for (const Case &c : {Case{"an empty space", false}, Case{"a space with a text", true}}) {
        SCOPED_TRACE(c.name);
        VaultPageFixture fixture;
        if (c.withText) {
            unlockWithOneText(fixture, "bank card");
            // The text was written before, so the lock leaves a space that holds it and the unlock
            // below finds one text.
            fixture.model->sessionModel().lock(QStringLiteral("已手动锁定"));
        } else {
            fixture.make(true);
        }
        fixture.pump();
        // Asks the page anew on each call, as the unlocked view does not exist before the unlock.
        // It gives null while the page is locked.
        const auto entry = [&]() -> QWidget * {
            VaultUnlockedView *space = fixture.page->unlockedView();
            if (space == nullptr)
                return nullptr;
            return c.withText ? static_cast<QWidget *>(space->searchField()) : space->emptyNewButton();
        };
        QApplication::setActiveWindow(fixture.window.get());
        ASSERT_NE(fixture.page->lockedView(), nullptr);
        fixture.page->lockedView()->passwordField()->setFocus(Qt::OtherFocusReason);
        fixture.pump();
        // Makes sure the focus starts in the password field, or the check after the unlock would
        // prove nothing about where it moved.
        ASSERT_EQ(QApplication::focusWidget(), fixture.page->lockedView()->passwordField());
        fixture.unlockThroughCard(QuorvelDarireriTests::kSharedVaultPassword);
        fixture.pump();
        ASSERT_NE(fixture.page->unlockedView(), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), entry());

        // click() in code does not take the focus as a person's click does, so the button is given
        // it first. The page can then remember where the keyboard was.
        fixture.button(QStringLiteral("qz.vault.protection.open"))->setFocus(Qt::OtherFocusReason);
        fixture.button(QStringLiteral("qz.vault.protection.open"))->click();
        fixture.pump();
        ASSERT_EQ(fixture.page->unlockedView(), nullptr);
        fixture.model->protectionModel().closeProtectionSettings();
        fixture.pump();
        ASSERT_NE(fixture.page->unlockedView(), nullptr);
        // Back from the page it opened, the keyboard is on 保护与备份 again.
        EXPECT_EQ(QApplication::focusWidget(), fixture.button(QStringLiteral("qz.vault.protection.open")));

        fixture.button(QStringLiteral("qz.vault.lock.now"))->setFocus(Qt::OtherFocusReason);
        fixture.button(QStringLiteral("qz.vault.lock.now"))->click();
        // Pumped twice, because moving the focus can be queued by the work of the first round and
        // would be missed by a single one.
        fixture.pump();
        fixture.pump();
        ASSERT_NE(fixture.page->lockedView(), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), fixture.page->lockedView()->passwordField());
    }
}

/// A new space set up through 建立独立密码: as the dialog closes over the space it opened, the keyboard lands on the
/// empty space's "新建文本", not on the sidebar control that stands nearest to where the locked card's button stood.
TEST(VaultModuleView, ANewSpaceStartsTheKeyboardOnNewText)
{
    // Starts without a vault, so the button that opened the dialog disappears with the locked
    // card. The focus cannot go back to it, and the page has to choose a place in the new space.
    VaultPageFixture fixture;
    fixture.make(false);
    QApplication::setActiveWindow(fixture.window.get());
    WBButton *opener = fixture.page->lockedView()->setupButton();
    opener->setFocus(Qt::OtherFocusReason);
    opener->click();
    fixture.pump();
    QPointer<VaultSetupSheet> setup = fixture.window->findChild<VaultSetupSheet *>();
    ASSERT_NE(setup, nullptr);
    const QString password = QStringLiteral("春江潮水连海平海上明月共潮生");
    VaultPageFixture::type(setup->newPasswordFields()->passwordField()->field(), password);
    VaultPageFixture::type(setup->newPasswordFields()->confirmationField()->field(), password);
    ASSERT_TRUE(setup->confirmButton()->isEnabled());
    // The confirm button holds the focus at the press and goes away with its dialog, as it would
    // after a real click.
    setup->confirmButton()->setFocus(Qt::OtherFocusReason);
    setup->confirmButton()->click();
    fixture.settle([&] { return !fixture.model->sessionModel().busy(); });
    ASSERT_TRUE(fixture.model->sessionModel().isUnlocked());
    VaultUnlockedView *space = fixture.page->unlockedView();
    ASSERT_NE(space, nullptr);
    // The dialog's closing and the page's change of content both touch the focus, so the end state
    // is waited for.
    EXPECT_TRUE(processUntil([&] { return QApplication::focusWidget() == space->emptyNewButton(); }))
        << "the focus is on "
        << (QApplication::focusWidget()
                ? QApplication::focusWidget()->accessibleName().toStdString() +
                      (qobject_cast<QAbstractButton *>(QApplication::focusWidget())
                           ? qobject_cast<QAbstractButton *>(QApplication::focusWidget())->text().toStdString()
                           : std::string())
                : "nothing");
}

// Names the locked card's field first, then runs one press of Tab from the title or the body in
// four ways. The text typed afterwards shows where the keyboard really is.
TEST(VaultModuleView, TheFieldsAreNamedAndTabMovesOnWithoutLosingAKeystroke)
{
    const auto spokenName = [](QWidget *widget) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        return accessible ? accessible->text(QAccessible::Name) : QString();
    };
    {
        // In a block of its own, so this fixture and its window are gone before the cases make
        // theirs.
        VaultPageFixture fixture;
        fixture.make(true);
        ASSERT_NE(fixture.page->lockedView(), nullptr);
        EXPECT_EQ(spokenName(fixture.page->lockedView()->passwordField()), QStringLiteral("私密空间密码"));
    }

    // `beyond` stands for any widget other than the title and the body. The case does not fix
    // which one comes next.
    enum class Start { title, body };
    enum class Lands { body, title, beyond };
    struct Case
    {
        const char *name;
        Start start;
        Qt::KeyboardModifiers modifiers;
        Lands lands;
        QString body;
    };
    // The last column is the body after the press and the typing. 后来 is added only where the focus
    // lands in the body, and only Ctrl+Tab puts a tab character before it.
    const Case cases[] = {
        {"Tab from the title goes on into the text", Start::title, Qt::NoModifier, Lands::body,
         QStringLiteral("E1234567后来")},
        {"Tab in the text leaves it", Start::body, Qt::NoModifier, Lands::beyond, QStringLiteral("E1234567")},
        {"Shift+Tab in the text goes back to the title", Start::body, Qt::ShiftModifier, Lands::title,
         QStringLiteral("E1234567")},
        {"Ctrl+Tab types a tab character", Start::body, Qt::ControlModifier, Lands::body,
         QStringLiteral("E1234567\t后来")},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        VaultPageFixture fixture;
        unlockWithOneText(fixture, "护照");
        VaultUnlockedView *unlocked = fixture.page->unlockedView();
        ASSERT_NE(unlocked, nullptr);
        ASSERT_NE(unlocked->editor(), nullptr);
        EXPECT_EQ(spokenName(unlocked->searchField()), QStringLiteral("搜索标题"));
        VaultBodyTextView *body = unlocked->editor()->textView();
        QApplication::setActiveWindow(fixture.window.get());
        QWidget *start = testCase.start == Start::title ? static_cast<QWidget *>(unlocked->titleField()) : body;
        // The cursor is put at the end first, so that what is typed follows E1234567 in either
        // case that lands in the body.
        body->moveCursor(QTextCursor::End);
        start->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), start);

        QTest::keyClick(start, Qt::Key_Tab, testCase.modifiers);
        fixture.pump();
        QWidget *landed = QApplication::focusWidget();
        ASSERT_NE(landed, nullptr);
        switch (testCase.lands) {
        case Lands::body:
            EXPECT_EQ(landed, body);
            break;
        case Lands::title:
            EXPECT_EQ(landed, unlocked->titleField());
            break;
        case Lands::beyond:
            EXPECT_NE(landed, body);
            EXPECT_NE(landed, unlocked->titleField());
            break;
        }
        // What is typed next goes where the focus went: into the text when it is there, never into nothing.
        if (landed == body)
            VaultPageFixture::type(landed, QStringLiteral("后来"));
        EXPECT_EQ(body->toPlainText(), testCase.body);
        fixture.pump();
        // The model has to hold the same text as the view, so the keystrokes were taken as edits
        // and not only drawn.
        EXPECT_EQ(fixture.model->documentsModel().selectedDocument()->body, testCase.body.toStdString());
    }
}

// On a real X server: the backup's password typed and sent with Return verifies it; the field the keyboard was in
// leaves with that step, and the keyboard goes to 恢复并锁定 (which the next Return presses), not to the frame.
TEST(VaultModuleViewOnRealX, AVerifiedBackupPutsTheKeyboardOnRestoreAndLock)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    // The text is needed for the backup's content, so a failure in the helper stops the test at
    // the next line but one.
    VaultPageFixture fixture;
    unlockWithOneText(fixture, "护照");
    ASSERT_FALSE(HasFatalFailure());
    // The vault file itself is a backup of the space.
    const std::filesystem::path backup = fixture.folder.path() / "备份.quorvelvault";
    std::filesystem::copy_file(fixture.model->sessionModel().vaultDataURL(), backup);
    ASSERT_TRUE(processUntil([&] { return fixture.window->isActiveWindow(); }));
    // The chooser is a fake: it records the request, and the test answers with a path as if the
    // person had picked the file.
    VaultRestoreSheet *restore = openRestoreSheet(fixture);
    ASSERT_NE(restore, nullptr);
    restore->chooseButton()->click();
    ASSERT_TRUE(fixture.panels->isOpen());
    fixture.panels->answer(QStringList{QString::fromStdString(backup.string())});
    fixture.pump();
    QLineEdit *password = restore->passwordField()->field();
    TestSupport::RealKeys keys;
    // Tab has to reach the field from wherever the dialog put the focus after the choice of file.
    ASSERT_TRUE(keys.tabUntil([&] { return password->hasFocus(); }));
    ASSERT_TRUE(TestSupport::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"),
                                      QuorvelDarireriTests::kSharedVaultPassword}));
    ASSERT_TRUE(processUntil([&] { return password->text() == QuorvelDarireriTests::kSharedVaultPassword; }));
    ASSERT_TRUE(keys.press(QStringLiteral("Return")));
    // Waits for the preview as well as for idle, since the model is also idle before Return has
    // arrived.
    fixture.settle([&] {
        return !fixture.model->sessionModel().busy() && fixture.model->backupModel().restorePreview().has_value();
    });
    ASSERT_TRUE(fixture.model->backupModel().restorePreview()) << "the backup is not verified";
    EXPECT_TRUE(processUntil([&] { return restore->restoreButton()->hasFocus(); }))
        << "the focus is on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() + std::string(" ") +
                                              QApplication::focusWidget()->objectName().toStdString()
                                        : "nothing");
}

// A full round: export the space, delete the text, verify the backup, restore it, and read the
// file on disk. The state of each dialog is checked before and after its step.
TEST(VaultModuleView, AnExportAndARestoreThroughTheDialogsGiveTheTextsBack)
{
    VaultPageFixture fixture;
    unlockWithOneText(fixture, "护照");
    const std::filesystem::path backup = fixture.folder.path() / "备份.quorvelvault";

    fixture.model->sessionModel().setSheet(VaultSheet::backup);
    fixture.pump();
    QPointer<VaultBackupSheet> exporting = fixture.window->findChild<VaultBackupSheet *>();
    ASSERT_NE(exporting, nullptr);
    EXPECT_EQ(exporting->countLabel()->text(), QStringLiteral("1 条文本"));
    EXPECT_FALSE(exporting->exportedRow()->isVisibleTo(exporting));
    EXPECT_TRUE(exporting->cancelButton()->isVisibleTo(exporting));
    EXPECT_EQ(exporting->exportButton()->text(), QStringLiteral("导出加密备份"));
    ASSERT_TRUE(exporting->exportButton()->isEnabled());
    // The click opens the file chooser and nothing is written yet. The request is recorded with
    // its mode and suggested name, and the export happens with the answer.
    exporting->exportButton()->click();
    ASSERT_TRUE(fixture.panels->isOpen());
    EXPECT_EQ(fixture.panels->requests.back().mode, FileChooser::Mode::save);
    EXPECT_TRUE(fixture.panels->requests.back().suggestedName.endsWith(QStringLiteral(".quorvelvault")));
    fixture.panels->answer(QStringList{QString::fromStdString(backup.string())});
    fixture.pump();
    EXPECT_EQ(exporting->exportedLabel()->text(), QStringLiteral("已导出：备份.quorvelvault"));
    EXPECT_TRUE(exporting->exportedRow()->isVisibleTo(exporting));
    // Byte equality holds because the space has no unsaved change at this point.
    EXPECT_EQ(fileBytes(backup), fileBytes(fixture.model->sessionModel().vaultDataURL()))
        << "the backup is the vault file unchanged";
    // Exported: the dialog keeps its two actions, "取消" closing it and "导出加密备份" ready for another copy.
    EXPECT_TRUE(exporting->cancelButton()->isVisibleTo(exporting));
    EXPECT_EQ(exporting->exportButton()->text(), QStringLiteral("导出加密备份"));
    EXPECT_TRUE(exporting->exportButton()->isEnabled());
    fixture.renderBoth(QStringLiteral("sheet-backup"));
    exporting->cancelButton()->click();
    fixture.pump();
    EXPECT_FALSE(fixture.model->sessionModel().sheet());
    EXPECT_FALSE(fixture.panels->isOpen());

    // Opened again, the dialog offers a new export.
    fixture.model->sessionModel().setSheet(VaultSheet::backup);
    fixture.pump();
    // The dialog is looked up again: the first one was closed, and the one now open must not show
    // the earlier export.
    exporting = fixture.window->findChild<VaultBackupSheet *>();
    ASSERT_NE(exporting, nullptr);
    EXPECT_EQ(exporting->exportButton()->text(), QStringLiteral("导出加密备份"));
    EXPECT_TRUE(exporting->cancelButton()->isVisibleTo(exporting));
    exporting->cancelButton()->click();
    fixture.pump();
    EXPECT_FALSE(fixture.model->sessionModel().sheet());

    // The text goes; the backup brings it back.
    const ZazovoruVoda::Uuid id = fixture.model->documentsModel().documents().front().id;
    ASSERT_TRUE(fixture.model->documentsModel().deleteDocument(id));
    ASSERT_TRUE(fixture.model->documentsModel().savePendingChanges());
    VaultRestoreSheet *restore = openRestoreSheet(fixture);
    ASSERT_NE(restore, nullptr);
    EXPECT_EQ(restore->frame()->titleLabel()->text(), QStringLiteral("验证备份"));
    ASSERT_NE(QAccessible::queryAccessibleInterface(restore), nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(restore)->text(QAccessible::Name), QStringLiteral("验证备份"));
    EXPECT_EQ(restore->sourceLabel()->text(), QStringLiteral("尚未选择加密备份"));
    EXPECT_TRUE(restore->notReplacedLabel()->isVisibleTo(restore));
    // Typed before a file is chosen. The text alone must not enable the verify button, and the
    // choice of a file has to empty the field.
    VaultPageFixture::type(restore->passwordField()->field(), QStringLiteral("先打的字"));
    EXPECT_FALSE(restore->verifyButton()->isEnabled()) << "no file chosen yet";
    EXPECT_FALSE(restore->chooseAgainButton()->isVisibleTo(restore));
    restore->chooseButton()->click();
    ASSERT_TRUE(fixture.panels->isOpen());
    EXPECT_EQ(fixture.panels->requests.back().mode, FileChooser::Mode::file);
    fixture.panels->answer(QStringList{QString::fromStdString(backup.string())});
    fixture.pump();
    EXPECT_EQ(restore->sourceLabel()->text(), QStringLiteral("备份.quorvelvault"));
    EXPECT_TRUE(restore->passwordField()->text().isEmpty()) << "a password typed for no file outlived the choice";
    VaultPageFixture::type(restore->passwordField()->field(), QuorvelDarireriTests::kSharedVaultPassword);
    EXPECT_TRUE(restore->verifyButton()->isEnabled());
    fixture.renderBoth(QStringLiteral("sheet-restore"));

    // The press empties the field and starts the held derivation. Until it runs the model is busy,
    // and the dialog cannot be cancelled.
    restore->verifyButton()->click();
    EXPECT_TRUE(restore->passwordField()->text().isEmpty()) << "the password stayed in the field while verifying";
    EXPECT_TRUE(fixture.model->sessionModel().busy());
    EXPECT_FALSE(restore->cancelButton()->isEnabled());
    fixture.settle([&] { return !fixture.model->sessionModel().busy(); });
    // A preview in the model is what turns the dialog from its verify step to its confirm step.
    // The title, its spoken name and the buttons all follow from it.
    ASSERT_TRUE(fixture.model->backupModel().restorePreview());
    EXPECT_EQ(restore->frame()->titleLabel()->text(), QStringLiteral("确认恢复备份"));
    // A screen reader hears the new title as the dialog's name and in its close button's.
    const auto spoken = [](QWidget *widget) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        return accessible ? accessible->text(QAccessible::Name) : QString();
    };
    EXPECT_EQ(spoken(restore), QStringLiteral("确认恢复备份"));
    EXPECT_EQ(spoken(restore->frame()->closeButton()), QStringLiteral("关闭确认恢复备份"));
    EXPECT_EQ(restore->verifiedLabel()->text(), QStringLiteral("验证通过 · 1 条文本"));
    EXPECT_EQ(restore->previewSourceLabel()->text(), QStringLiteral("备份.quorvelvault"));
    EXPECT_TRUE(restore->replaceNotice()->isVisibleTo(restore)) << "the space present keeps a copy: the warning shows";
    EXPECT_TRUE(restore->chooseAgainButton()->isVisibleTo(restore));
    EXPECT_FALSE(restore->verifyButton()->isVisibleTo(restore));
    // The text was deleted above, so a count of 0 shows that verifying has read the backup without
    // touching the open space.
    EXPECT_EQ(fixture.model->documentsModel().documents().size(), 0u)
        << "nothing is replaced before the second confirmation";
    fixture.renderBoth(QStringLiteral("sheet-restore-verified"));

    // The second confirmation replaces the vault and locks, since the restored space may have
    // another password than the one that was open.
    restore->restoreButton()->click();
    fixture.pump();
    EXPECT_FALSE(fixture.model->sessionModel().isUnlocked());
    EXPECT_FALSE(fixture.coordinator.isPresenting());
    // The notice is the restore's one sentence, though no hint was ever given for the backup's password.
    EXPECT_EQ(fixture.model->sessionModel().lockedNotice(), QStringLiteral("备份已恢复，请使用这份备份的密码解锁"));
    // Opened with the backup's key (no second derivation): the text is back.
    const ZazovoruVoda::UnlockedVault restored = ZazovoruVoda::VaultCryptography::openData(
        fileBytes(fixture.model->sessionModel().vaultDataURL()), QuorvelDarireriTests::sharedTestVault().key);
    // Read from the file and not from the model, which is locked and shows no texts.
    ASSERT_EQ(restored.contents.documents.size(), 1u);
    EXPECT_EQ(restored.contents.documents.front().title, "护照");
    EXPECT_EQ(restored.contents.documents.front().body, "E1234567");
}

// Two ways to fail, at two points: the damaged file is refused as soon as it is chosen, the good
// one only once a wrong password was tried. After each, the open space and the file on disk have
// to be as before.
TEST(VaultModuleView, AWrongBackupPasswordOrADamagedBackupLeavesTheVaultAsItWas)
{
    VaultPageFixture fixture;
    unlockWithOneText(fixture, "护照");
    const std::filesystem::path good = fixture.folder.path() / "good.quorvelvault";
    ASSERT_TRUE(fixture.model->backupModel().exportBackup(good));
    const std::filesystem::path damaged = fixture.folder.path() / "damaged.quorvelvault";
    {
        // Half of a good backup, so the file begins like a real one and breaks off.
        std::string bytes = fileBytes(good);
        std::ofstream(damaged, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    // Taken before the first attempt and compared after each, so damage done by either case would
    // show.
    const std::string vaultBefore = fileBytes(fixture.model->sessionModel().vaultDataURL());

    struct Case
    {
        std::filesystem::path file;
        QString password;
        QString messageStart;
        bool chosen;
    };
    // `chosen` says whether the file is accepted as a source. For the damaged one there is no
    // password step, and the source line still says that nothing is chosen.
    for (const Case &item :
         {Case{damaged, {}, QStringLiteral("无法读取备份："), false},
          Case{good, QStringLiteral("not the password"), QStringLiteral("密码不正确，或加密文件已损坏。"), true}}) {
        SCOPED_TRACE(item.file.filename().string());
        VaultRestoreSheet *restore = openRestoreSheet(fixture);
        ASSERT_NE(restore, nullptr);
        restore->chooseButton()->click();
        fixture.panels->answer(QStringList{QString::fromStdString(item.file.string())});
        fixture.pump();
        if (item.chosen) {
            VaultPageFixture::type(restore->passwordField()->field(), item.password);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            // Return goes to the dialog itself and not to the field, so the dialog's default
            // action has to take it.
            QCoreApplication::sendEvent(restore, &enter);
            fixture.settle([&] { return !fixture.model->sessionModel().busy(); });
        }
        ASSERT_TRUE(fixture.model->sessionModel().errorMessage());
        EXPECT_TRUE(fixture.model->sessionModel().errorMessage()->startsWith(item.messageStart))
            << fixture.model->sessionModel().errorMessage()->toStdString();
        EXPECT_TRUE(restore->errorRows()->errorLabel()->isVisibleTo(restore));
        EXPECT_EQ(restore->errorRows()->errorLabel()->text(), *fixture.model->sessionModel().errorMessage());
        EXPECT_EQ(restore->frame()->titleLabel()->text(), QStringLiteral("验证备份")) << "the dialog left its state";
        EXPECT_TRUE(restore->passwordField()->text().isEmpty());
        EXPECT_EQ(restore->sourceLabel()->text(),
                  item.chosen ? QStringLiteral("good.quorvelvault") : QStringLiteral("尚未选择加密备份"));
        if (item.chosen)
            fixture.renderBoth(QStringLiteral("sheet-restore-wrong-password"));
        EXPECT_TRUE(fixture.model->sessionModel().isUnlocked());
        EXPECT_EQ(fixture.model->documentsModel().documents().size(), 1u);
        EXPECT_EQ(fileBytes(fixture.model->sessionModel().vaultDataURL()), vaultBefore);
        restore->cancelButton()->click();
        fixture.pump();
        EXPECT_FALSE(fixture.model->sessionModel().sheet());
        // Cancelling must forget the file as well, or the next dialog would open with a source
        // nobody chose.
        EXPECT_FALSE(fixture.model->backupModel().restoreSourceName()) << "the cancelled choice was kept";
    }
}

// First the rule for the verify button as a table, then two locks: one over the backup dialog and
// one over a restore dialog with a password typed.
TEST(VaultModuleView, TheRestoreDialogAsksForATypedPasswordAndALockWipesIt)
{
    struct Case
    {
        QString password;
        std::optional<QString> source;
        bool busy;
        bool enabled;
    };
    const QString file = QStringLiteral("a.quorvelvault");
    // Three spaces are a typed password and may be tried, unlike a hint of spaces. An empty
    // password, no file, a file with an empty name and a busy model each turn the button off.
    for (const Case &item :
         {Case{QStringLiteral("   "), file, false, true}, Case{{}, file, false, false},
          Case{QStringLiteral("x"), std::nullopt, false, false}, Case{QStringLiteral("x"), QString(), false, false},
          Case{QStringLiteral("x"), file, true, false}}) {
        SCOPED_TRACE(item.password.toStdString());
        EXPECT_EQ(VaultRestoreSheet::canVerify(item.busy, item.password, item.source), item.enabled);
    }

    VaultPageFixture fixture;
    unlockWithOneText(fixture, "护照");
    const std::filesystem::path good = fixture.folder.path() / "good.quorvelvault";
    ASSERT_TRUE(fixture.model->backupModel().exportBackup(good));
    fixture.model->sessionModel().setSheet(VaultSheet::backup);
    fixture.pump();
    ASSERT_NE(fixture.window->findChild<VaultBackupSheet *>(), nullptr);
    fixture.model->sessionModel().lock(QStringLiteral("已手动锁定"));
    fixture.pump();
    EXPECT_FALSE(fixture.coordinator.isPresenting()) << "the backup dialog outlived the lock";

    // The lock before ended the session, so the space is opened again before the second dialog.
    fixture.model->sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
    QPointer<VaultRestoreSheet> restore = openRestoreSheet(fixture);
    ASSERT_NE(restore, nullptr);
    restore->chooseButton()->click();
    fixture.panels->answer(QStringList{QString::fromStdString(good.string())});
    fixture.pump();
    // Held weakly, because the lock may delete the field. If it is still there, it must be empty
    // before any event has run.
    QPointer<WBTextField> field = restore->passwordField()->field();
    VaultPageFixture::type(field, QStringLiteral("海上明月"));
    ASSERT_EQ(field->text(), QStringLiteral("海上明月"));
    fixture.model->sessionModel().lock(QStringLiteral("已手动锁定"));
    if (field) {
        EXPECT_TRUE(field->text().isEmpty()) << "the typed backup password outlived the lock";
    }
    fixture.pump();
    EXPECT_FALSE(fixture.coordinator.isPresenting()) << "the restore dialog outlived the lock";
    // The chosen file is part of what the lock has to forget, not just the typed password.
    EXPECT_FALSE(fixture.model->backupModel().restoreSourceName());
}

// The protection page and the space take turns in the page scroller: opening and leaving it each start at the top,
// wherever the page was scrolled to.
TEST(VaultModuleView, OpeningAndLeavingTheProtectionPageScrollToTheTop)
{
    // Puts the page into a scroller much smaller than its content: 3000 points high in a view of
    // 718. Without that difference the bar would have no range, and a jump to the top could not be
    // seen.
    VaultPageFixture fixture;
    unlockWithOneText(fixture, "护照");
    auto *content = new QWidget;
    content->setMinimumSize(1060, 3000);
    auto *scroll = new WorkbenchScrollView(content, Qt::Vertical, true, fixture.window.get());
    scroll->setGeometry(20, 20, 1060, 718);
    fixture.page->setParent(content);
    fixture.page->setGeometry(0, 0, 1060, 3000);
    // setParent() hides a widget, so the page has to be shown again in its new place.
    fixture.page->show();
    fixture.pump();
    QScrollBar *bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    struct Step
    {
        const char *name;
        std::function<void()> act;
        VaultModuleView::Content content;
    };
    // The two steps build on each other: the second leaves the page the first one opened, so their
    // order matters.
    const Step steps[] = {
        {"opening", [&] { fixture.model->protectionModel().openProtectionSettings(false); },
         VaultModuleView::Content::protection},
        {"leaving", [&] { fixture.model->protectionModel().closeProtectionSettings(); },
         VaultModuleView::Content::unlocked},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // Scrolled to the very end before each step, so a value of 0 afterwards can come only from
        // the change of page.
        bar->setValue(bar->maximum());
        ASSERT_GT(bar->value(), 0);
        step.act();
        fixture.pump();
        // A second round, for a scroll that the first one has only queued.
        fixture.pump();
        ASSERT_EQ(fixture.page->content(), step.content);
        EXPECT_EQ(bar->value(), 0);
    }
}

// Goes through the page's controls group by group: fingerprint, hint, idle lock, the message line,
// and the busy state. Changes are made on the model, and the page is read right after, mostly
// without a pump, so it has to follow at once.
TEST(VaultModuleView, TheProtectionPageReadsEveryControlFromTheModel)
{
    VaultPageFixture fixture;
    unlockWithOneText(fixture, "护照");
    fixture.model->protectionModel().openProtectionSettings(false);
    fixture.pump();
    ASSERT_EQ(fixture.page->content(), VaultModuleView::Content::protection);
    auto *page = qobject_cast<VaultProtectionPage *>(fixture.page->protectionPage());
    ASSERT_NE(page, nullptr);

    // No fingerprint reader on this desktop: its reason (when the model has one), "重新检测", and the password as
    // the only way in.
    ASSERT_FALSE(fixture.model->protectionModel().biometricAvailable());
    EXPECT_EQ(page->touchIDRow()->subtitle(), fixture.model->protectionModel().biometricUnavailableReason().value_or(
                                                  QStringLiteral("先用独立密码解锁，再为此资料库开启")));
    EXPECT_TRUE(page->recheckButton()->isVisibleTo(page));
    EXPECT_FALSE(page->enableFingerprintButton()->isVisibleTo(page));
    EXPECT_FALSE(page->disableFingerprintButton()->isVisibleTo(page));
    ASSERT_EQ(page->unlockMethodSelect()->options().size(), 1);
    // With the password as the sole method there is nothing to choose, so the select is disabled
    // and its row says what would change that.
    EXPECT_EQ(page->unlockMethodSelect()->options().front().title, QStringLiteral("密码"));
    EXPECT_FALSE(page->unlockMethodSelect()->isEnabled());
    EXPECT_EQ(page->unlockMethodRow()->subtitle(), QStringLiteral("开启指纹后可选择"));

    EXPECT_EQ(page->hintRow()->subtitle(), QStringLiteral("未设置 · 选填"));
    EXPECT_EQ(page->hintButton()->text(), QStringLiteral("设置提示"));
    ASSERT_TRUE(fixture.model->protectionModel().setPasswordHint(QStringLiteral("老地方")));
    EXPECT_EQ(page->hintRow()->subtitle(), QStringLiteral("已设置 · 锁定时可查看"));
    EXPECT_EQ(page->hintButton()->text(), QStringLiteral("编辑提示"));

    EXPECT_EQ(page->idleSelect()->selection().toLongLong(), 5);
    QStringList idleTitles;
    for (const WBSelectOption &option : page->idleSelect()->options())
        idleTitles << option.title;
    EXPECT_EQ(idleTitles, (QStringList{QStringLiteral("1 分钟"), QStringLiteral("5 分钟"), QStringLiteral("10 分钟")}));
    // The signal is emitted in place of a choice in the open list. Emitting it changes the model
    // only. That the select then reads 1 shows it took the value back from the model.
    Q_EMIT page->idleSelect()->selectionChanged(QVariant::fromValue<qlonglong>(1));
    EXPECT_EQ(fixture.model->protectionModel().idleMinutes(), 1);
    EXPECT_EQ(page->idleSelect()->selection().toLongLong(), 1);
    fixture.renderBoth(QStringLiteral("protection"));

    // A message shows under the card while no dialog is open; "导出" drops it and opens the backup dialog.
    fixture.model->sessionModel().setSheet(std::nullopt);
    // Refused, because no fingerprint is available here. The refusal leaves the error message that
    // the next checks need.
    ASSERT_FALSE(fixture.model->protectionModel().setPreferredUnlockMethod(ZazovoruVoda::VaultUnlockMethod::touchID));
    ASSERT_TRUE(fixture.model->sessionModel().errorMessage());
    EXPECT_TRUE(page->warningRow()->isVisibleTo(page));
    EXPECT_EQ(page->warningLabel()->text(), *fixture.model->sessionModel().errorMessage());
    fixture.renderBoth(QStringLiteral("protection-warning"));
    // An open dialog hides the page's message, and closing it brings the message back, so the
    // error itself must have stayed in the model.
    fixture.model->sessionModel().setSheet(VaultSheet::restore);
    EXPECT_FALSE(page->warningRow()->isVisibleTo(page)) << "the dialog shows the message itself";
    fixture.model->sessionModel().setSheet(std::nullopt);
    EXPECT_TRUE(page->warningRow()->isVisibleTo(page));
    // Opening the backup dialog from here has to clear the old message, or the new dialog would
    // open with an error that is not its own.
    page->exportButton()->click();
    fixture.pump();
    EXPECT_EQ(fixture.model->sessionModel().sheet(), VaultSheet::backup);
    EXPECT_FALSE(fixture.model->sessionModel().errorMessage());
    fixture.model->sessionModel().dismissSheet();

    // While busy every control is off.
    const std::filesystem::path good = fixture.folder.path() / "good.quorvelvault";
    ASSERT_TRUE(fixture.model->backupModel().exportBackup(good));
    fixture.model->backupModel().beginRestore();
    ASSERT_TRUE(fixture.model->backupModel().loadBackupForRestore(good));
    // The password does not matter: the verification is held, so the model stays busy for the
    // checks below.
    fixture.model->backupModel().previewRestore(QStringLiteral("x"));
    ASSERT_TRUE(fixture.model->sessionModel().busy());
    for (QWidget *control : std::initializer_list<QWidget *>{
             page->passwordButton(), page->recheckButton(), page->unlockMethodSelect(), page->hintButton(),
             page->idleSelect(), page->exportButton(), page->restoreButton()})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    // Cancelled while the derivation is still held. When it runs afterwards its result must be
    // ignored, and the controls come back.
    fixture.model->backupModel().cancelRestore();
    fixture.held.runAll(); // the dropped verification finishes and counts for nothing
    EXPECT_TRUE(page->restoreButton()->isEnabled());
    page->restoreButton()->click();
    EXPECT_EQ(fixture.model->sessionModel().sheet(), VaultSheet::restore);
}

// Two states in blocks of their own: a vault whose preferences file cannot be read, and no vault
// at all. In each, some controls must be off while others stay usable.
TEST(VaultModuleView, UnreadableLockPreferencesOrNoVaultTurnTheirControlsOff)
{
    {
        VaultPageFixture fixture;
        // Planted by hand and followed by the broken file, both before make(false), so that the
        // model meets the file when it starts and nothing is planted over it.
        QuorvelDarireriTests::plantSharedTestVault(fixture.vaultFolder());
        std::ofstream(fixture.vaultFolder() / std::string(ZazovoruVoda::VaultProtectionPreferences::kFileName))
            << "{ not json";
        fixture.make(false);
        fixture.model->sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
        ASSERT_FALSE(fixture.model->protectionModel().canEditLockPreferences());
        fixture.model->protectionModel().openProtectionSettings(true);
        fixture.pump();
        auto *page = qobject_cast<VaultProtectionPage *>(fixture.page->protectionPage());
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(page->idleSelect()->isEnabled());
        EXPECT_FALSE(page->unlockMethodSelect()->isEnabled());
        EXPECT_FALSE(page->enableFingerprintButton()->isEnabled());
        // The password, the hint and the backup do not depend on the unreadable preferences and
        // have to stay usable.
        for (WBButton *usable :
             {page->passwordButton(), page->hintButton(), page->exportButton(), page->restoreButton()})
            EXPECT_TRUE(usable->isEnabled()) << usable->objectName().toStdString();
        // The model refuses to write over the unreadable file; the page shows why.
        fixture.model->protectionModel().setIdleMinutes(1);
        ASSERT_TRUE(fixture.model->sessionModel().errorMessage());
        EXPECT_TRUE(page->warningRow()->isVisibleTo(page));
        EXPECT_EQ(page->warningLabel()->text(), *fixture.model->sessionModel().errorMessage());
        expectAlert(page->warningLabel(), *fixture.model->sessionModel().errorMessage());
        fixture.renderBoth(QStringLiteral("protection-preferences-unreadable"));
    }
    {
        // Before any vault exists there is nothing to change or export; a restore is possible.
        VaultPageFixture fixture;
        fixture.make(false);
        // Built on its own and without a parent, since the module view has no way to show this
        // page while the space is locked. Declared after the fixture, it is destroyed before the
        // models it reads.
        VaultProtectionPage page(fixture.model->sessionModel(), fixture.model->protectionModel(),
                                 fixture.model->backupModel(), {});
        EXPECT_FALSE(page.passwordButton()->isEnabled());
        EXPECT_FALSE(page.exportButton()->isEnabled());
        EXPECT_TRUE(page.restoreButton()->isEnabled());
    }
}

// Puts named pipes where the two preference files belong and starts the model over them. Both
// refusals have to be told on the card, and the start has to finish.
TEST(VaultModuleView, TheLockedCardNamesEveryDocumentTheStartCouldNotRead)
{
    VaultPageFixture fixture;
    QuorvelDarireriTests::plantSharedTestVault(fixture.vaultFolder());
    // Named pipes, which the start must neither wait on nor replace.
    for (const char *name : {"protection.json", "password-hints.json"})
        ASSERT_EQ(::mkfifo((fixture.vaultFolder() / name).c_str(), 0600), 0);
    fixture.make(false);
    VaultLockedView *card = fixture.page->lockedView();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->errorLabel()->isVisibleTo(card));
    // Both sentences stand in one label, separated by a line break, first the lock preferences and
    // then the hint.
    EXPECT_EQ(card->errorLabel()->text(), QStringLiteral("锁定偏好无法读取，原文件已保留；当前按 5 分钟自动锁定。\n"
                                                         "密码提示无法读取，原文件已保留；当前不显示提示。"));
    fixture.renderBoth(QStringLiteral("locked-documents-unreadable"));
}

TEST(VaultModuleView, TheRouteShowsThePageInTheShellsPageScrollWithItsTitleOnTheContentEdge)
{
    // The panel and the locked card are sized from the window for the page scroll; a full-height page would lose
    // the shell's outer viewport and its insets.
    EXPECT_EQ(VaultModule::descriptor().placement, WorkbenchPagePlacement::pageScroll);

    // Builds the module as the workbench does and not through the page fixture, since here the
    // shell around the page is what counts. The folder holds no vault, so the page shows the
    // locked card.
    ZazovoruVodaTests::TemporaryFolder folder;
    InMemoryVaultClipboardBackend::State board;
    VaultModel::Environment environment;
    environment.protectedDataAvailable = [] { return true; };
    environment.clipboard = std::make_unique<VaultClipboard>(std::make_unique<InMemoryVaultClipboardBackend>(board));
    environment.panels = std::make_unique<QuorvelDarireriTests::FakeFileChooser>();
    environment.watchIdle = false;
    // One module serves all the workbenches built below; each of them gets its own page from the
    // registrations.
    WorkbenchModules modules;
    modules.vault = std::make_shared<VaultModule>(folder.path() / "Vault", nullptr,
                                                  vaultEnvironmentOnThisMachine(std::move(environment)));
    // A workbench is built for each width instead of resizing one, so the title's place comes from
    // a first layout at that width.
    for (const int width : {960, 1120, 1728}) {
        SCOPED_TRACE(width);
        WorkbenchSceneFixture::Workbench w(WorkbenchPageRegistry::of(workbenchRegistrations(modules)),
                                           QSize(width, 758));
        w.model.navigate(ZazovoruVoda::WorkbenchRoute::vault);
        // The page is mounted through the event loop after navigating, so it cannot be looked up
        // before this.
        QCoreApplication::processEvents();
        QScrollArea *scroll = w.scene().pageScroll();
        ASSERT_NE(scroll, nullptr);
        auto *page = w.root->findChild<VaultModuleView *>(QStringLiteral("qz.page.vault"));
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(scroll->isAncestorOf(page));
        auto *title = page->findChild<QWidget *>(QStringLiteral("workbench-page-title"));
        ASSERT_NE(title, nullptr);
        // The 1-point frame and the shell's gutter: the title stands on the content edge.
        const int edge = 1 + int(WorkbenchShellMetrics(width).contentGutter);
        EXPECT_EQ(title->mapTo(w.root.get(), QPoint(0, 0)).x(), edge);
    }

    // The page rebuilds its card once it knows its window, after it is mounted: the card's labels still take the
    // look of the window they end up in, not the one of the parentless card they were made in.
    for (const bool light : {false, true}) {
        SCOPED_TRACE(light);
        WorkbenchSceneFixture::Workbench w(WorkbenchPageRegistry::of(workbenchRegistrations(modules)));
        // The look is set before the page is opened, so the card is made under it and no later
        // change of look corrects its labels.
        w.model.setLightAppearance(light);
        w.model.navigate(ZazovoruVoda::WorkbenchRoute::vault);
        QCoreApplication::processEvents();
        auto *page = w.root->findChild<VaultModuleView *>(QStringLiteral("qz.page.vault"));
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->lockedView(), nullptr);
        // The expected ink comes from the palette in force at the card itself, and its lightness
        // is checked first. Two dark values that agree would otherwise pass in the light case.
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(page->lockedView());
        EXPECT_EQ(palette.light(), light);
        EXPECT_EQ(page->lockedView()->titleLabel()->palette().color(QPalette::WindowText), palette.ink());
    }
}

namespace {

// Makes an unclassified text with a random id and a fixed date, so texts made here differ in id,
// title and body but not in time.
ZazovoruVoda::PrivateDocument searchText(const std::string &title, const std::string &body = {})
{
    return ZazovoruVoda::PrivateDocument::make(ZazovoruVoda::Uuid::random(), title, body,
                                               ZazovoruVoda::PrivateDocumentCategory::unclassified,
                                               ZazovoruVoda::Date{1000.0});
}

// Reads the rows the list has bound at the moment. For a few texts that is the whole list; for a
// long one it is the part near the view.
QStringList rowTitles(const VaultUnlockedView &unlocked)
{
    QStringList titles;
    for (const VaultTextRow *row : unlocked.rows())
        titles << row->text();
    return titles;
}

} // namespace

// Runs queries by table against four texts while the second is open, then follows selection and
// query through a click, a deletion and an empty space.
TEST(VaultModuleView, TheTitleSearchListsMatchingTitlesAndKeepsOrMovesTheSelectionAsTyped)
{
    VaultPageFixture fixture;
    fixture.make(true);
    fixture.model->sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
    ASSERT_TRUE(fixture.model->documentsModel().commit({searchText("bank notes", "PIN"), searchText("Café 账单"),
                                                        searchText("", "bank in the body"), searchText("Ｄｅｓｋ")}));
    fixture.model->documentsModel().selectDocument(fixture.model->documentsModel().documents()[1].id);
    fixture.pump();
    VaultUnlockedView *unlocked = fixture.page->unlockedView();
    ASSERT_NE(unlocked, nullptr);
    // A copy of the id: the list of documents changes below, and an index would then mean another
    // text.
    const ZazovoruVoda::Uuid cafe = fixture.model->documentsModel().documents()[1].id;

    struct Case
    {
        const char *name;
        QString query;
        QStringList rows;
    };
    // Titles are matched without regard to full or half width, case and accents. The third text
    // has no title: it is listed as 未命名文本, and its body contains the words searched for without
    // being found.
    const Case cases[] = {
        {"an empty query lists every text",
         QString(),
         {QStringLiteral("bank notes"), QStringLiteral("Café 账单"), QStringLiteral("未命名文本"),
          QStringLiteral("Ｄｅｓｋ")}},
        {"full-width capitals", QStringLiteral("ＢＡＮＫ"), {QStringLiteral("bank notes")}},
        {"half-width lower case finds full-width", QStringLiteral("desk"), {QStringLiteral("Ｄｅｓｋ")}},
        {"without accents", QStringLiteral("cafe"), {QStringLiteral("Café 账单")}},
        {"the body is never searched", QStringLiteral("body"), {}},
        {"no match", QStringLiteral("xyz"), {}},
    };
    for (const Case &c : cases) {
        // Typing adds to what is in the field, so the query is emptied before each case.
        unlocked->setQuery(QString());
        VaultPageFixture::type(unlocked->searchField(), c.query);
        fixture.pump();
        EXPECT_EQ(rowTitles(*unlocked), c.rows) << c.name;
        EXPECT_EQ(unlocked->listEmptyLabel()->isVisibleTo(unlocked), c.rows.isEmpty()) << c.name;
        if (c.rows.isEmpty()) {
            EXPECT_EQ(unlocked->listEmptyLabel()->text(), QStringLiteral("没有匹配的标题")) << c.name;
        }
        // Typing never changes the selection: a text filtered out of the list stays open in the editor.
        EXPECT_EQ(fixture.model->documentsModel().selectedID(), cafe) << c.name;
        EXPECT_EQ(unlocked->titleField()->text(), QStringLiteral("Café 账单")) << c.name;
    }

    // A row of the filtered list selects its text, and the query stays: the title matches it.
    unlocked->setQuery(QStringLiteral("bank"));
    // The query keeps one row, whose click opens another text than the one selected so far.
    fixture.pump();
    ASSERT_EQ(unlocked->rows().size(), 1);
    unlocked->rows().front()->click();
    fixture.pump();
    EXPECT_EQ(fixture.model->documentsModel().selectedID(), fixture.model->documentsModel().documents()[0].id);
    EXPECT_EQ(unlocked->query(), QStringLiteral("bank"));
    EXPECT_TRUE(unlocked->rows().front()->isSelected());

    // Deleting it selects the first text under an empty query ("Café 账单"), whose title does not match: the query
    // goes so that the selected text is listed.
    unlocked->requestDeletion();
    fixture.pump();
    fixture.button(QStringLiteral("qz.vault.delete.confirm"))->click();
    fixture.pump();
    EXPECT_EQ(fixture.model->documentsModel().selectedID(), cafe);
    EXPECT_TRUE(unlocked->query().isEmpty());
    EXPECT_EQ(rowTitles(*unlocked).size(), 3);

    // With nothing selected, a query without a match shows the message in the detail pane as well.
    fixture.model->documentsModel().deleteDocument(cafe);
    while (fixture.model->documentsModel().selectedID())
        fixture.model->documentsModel().deleteDocument(*fixture.model->documentsModel().selectedID());
    ASSERT_TRUE(fixture.model->documentsModel().commit({searchText("bank notes")}));
    fixture.pump();
    ASSERT_FALSE(fixture.model->documentsModel().selectedID());
    VaultPageFixture::type(unlocked->searchField(), QStringLiteral("xyz"));
    fixture.pump();
    EXPECT_EQ(unlocked->emptyMessage()->text(), QStringLiteral("没有匹配的标题"));
    // With the query gone the pane shows its usual message, though the space does hold a text that
    // is not selected.
    unlocked->setQuery(QString());
    fixture.pump();
    EXPECT_EQ(unlocked->emptyMessage()->text(), QStringLiteral("新建你的第一条文本"));
}

// On a real X server: Tab to a row of the text list and Return (or the keypad's Enter) opens its text, as Space does.
TEST(VaultModuleViewOnRealX, ReturnOnAFocusedTextRowOpensItsTextAsSpaceDoes)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    // Four texts are enough to open a different one with each key, so a title that changes can
    // come only from the key just pressed.
    VaultPageFixture fixture;
    fixture.make(true);
    fixture.model->sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
    std::vector<ZazovoruVoda::PrivateDocument> texts;
    for (int index = 0; index < 4; ++index)
        texts.push_back(searchText("文本 " + std::to_string(index)));
    ASSERT_TRUE(fixture.model->documentsModel().commit(texts));
    fixture.pump();
    ASSERT_TRUE(processUntil([&] { return fixture.window->isActiveWindow(); }));
    VaultUnlockedView *unlocked = fixture.page->unlockedView();
    ASSERT_NE(unlocked, nullptr);
    // Finds a row by its title among those showing and gives null otherwise. It is called anew in
    // each wait, as rows can be handed on or made again.
    const auto row = [&](const QString &title) -> VaultTextRow * {
        for (VaultTextRow *row : unlocked->rows())
            if (row->text() == title && row->isVisible())
                return row;
        return nullptr;
    };
    TestSupport::RealKeys keys;
    struct Case
    {
        const char *title;
        const char *key;
    };
    // The titles are taken out of order, so Tab has to pass other rows to reach the one wanted,
    // and passing a row must not open it.
    const Case cases[] = {{"文本 2", "Return"}, {"文本 1", "KP_Enter"}, {"文本 3", "space"}, {"文本 0", "Return"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.title) + " by " + c.key);
        const QString title = QString::fromUtf8(c.title);
        ASSERT_TRUE(keys.tabUntil([&] { return row(title) != nullptr && row(title)->hasFocus(); }))
            << "Tab never reached the row";
        ASSERT_TRUE(keys.press(QString::fromLatin1(c.key)));
        // The title field shows the opened text, which is a sign independent of the row's own
        // selected look.
        EXPECT_TRUE(processUntil([&] { return unlocked->titleField()->text() == title; })) << "the text stayed";
        EXPECT_TRUE(processUntil([&] { return row(title) != nullptr && row(title)->isSelected(); }));
    }
}

// A title typed by the keyboard is saved a moment later, a change of the model the whole page hears: the control the
// person went on to (the header's 保护与备份 reached by Tab) keeps the keyboard and takes Return, and a list they
// opened (筛选分类, by a click) stays open.
TEST(VaultModuleViewOnRealX, ATypedTitleSavedLaterLeavesTheKeyboardAndAnOpenListWhereThePersonPutThem)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    struct Case
    {
        const char *name;
        bool opensList;
    };
    for (const Case &c :
         {Case{"the header's 保护与备份 reached by Tab", false}, Case{"the open 筛选分类 list", true}}) {
        SCOPED_TRACE(c.name);
        // A fixture for each case, since both start from a saved title and leave the page in
        // different states.
        VaultPageFixture fixture;
        fixture.make(true);
        fixture.model->sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
        std::vector<ZazovoruVoda::PrivateDocument> texts{searchText("护照"), searchText("银行卡")};
        ASSERT_TRUE(fixture.model->documentsModel().commit(texts));
        fixture.model->documentsModel().selectDocument(texts.front().id);
        fixture.pump();
        ASSERT_TRUE(processUntil([&] { return fixture.window->isActiveWindow(); }));
        VaultUnlockedView *unlocked = fixture.page->unlockedView();
        ASSERT_NE(unlocked, nullptr);
        TestSupport::RealKeys keys;
        ASSERT_TRUE(keys.tabUntil([&] { return unlocked->titleField()->hasFocus(); })) << "Tab never reaches the title";
        // End moves the cursor behind the title, so that x gives 护照x and replaces nothing.
        ASSERT_TRUE(keys.press(QStringLiteral("End")));
        ASSERT_TRUE(keys.press(QStringLiteral("x")));
        // Proves that a save is pending. If the title were saved at once, advancing the clock
        // below would test nothing.
        ASSERT_TRUE(processUntil([&] { return fixture.model->documentsModel().saveStatus() != "所有更改已保存"; }))
            << "the typed title is not waiting to be saved";

        WBButton *protection = fixture.button(QStringLiteral("qz.vault.protection.open"));
        WBPopUpButton *filter = unlocked->filterSelect()->button();
        const auto listOpen = [&] { return filter->choicePanel() != nullptr && filter->choicePanel()->isVisible(); };
        if (c.opensList) {
            ASSERT_TRUE(realClick(*filter));
            ASSERT_TRUE(processUntil([&] { return listOpen() && filter->choicePanel()->isActiveWindow(); }))
                << "the click opened no list";
        } else {
            ASSERT_NE(protection, nullptr);
            ASSERT_TRUE(keys.tabUntil([&] { return protection->hasFocus(); })) << "Tab never reaches 保护与备份";
        }
        // Turns null if the header is built anew by the save. The raw pointer would dangle in that
        // case.
        const QPointer<WBButton> held(protection);
        // The delayed save is due only when the hand clock has moved this far, so it falls exactly
        // while the focus or the open list is where the person put it.
        fixture.hand.advance(VaultModel::kSaveDelay);
        fixture.settle([&] { return fixture.model->documentsModel().saveStatus() == "所有更改已保存"; });
        ASSERT_EQ(fixture.model->documentsModel().documents().front().title, "护照x") << "the title was not saved";
        if (c.opensList) {
            EXPECT_TRUE(listOpen()) << "the save closed the list";
            ASSERT_TRUE(keys.press(QStringLiteral("Escape")));
            // The keyboard goes back to the select the list belongs to, so the next key still has
            // a place to go.
            EXPECT_TRUE(processUntil([&] { return !listOpen() && filter->hasFocus(); }))
                << "Escape did not close the list onto its select";
        } else {
            EXPECT_FALSE(held.isNull()) << "the save made the header anew";
            EXPECT_TRUE(held && held->hasFocus()) << "the save took the keyboard from 保护与备份";
            ASSERT_TRUE(keys.press(QStringLiteral("Return")));
            EXPECT_TRUE(processUntil([&] { return fixture.page->content() == VaultModuleView::Content::protection; }))
                << "Return did not open 保护与备份";
        }
    }
}

// A text made with 新建文本 changes the count the header states: the header says it in place, so its 保护与备份 and
// 锁定 stay the page's first buttons for a screen reader, Shift+Tab from the title search reaches them, and Return on
// one acts.
TEST(VaultModuleViewOnRealX, ANewTextLeavesTheHeaderInPlaceAndItsButtonsFirstOnThePage)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    // The space already holds one text, so the header has a count to change from, and the click
    // below takes it to two.
    VaultPageFixture fixture;
    unlockWithOneText(fixture, "护照");
    ASSERT_TRUE(processUntil([&] { return fixture.window->isActiveWindow(); }));
    VaultUnlockedView *unlocked = fixture.page->unlockedView();
    ASSERT_NE(unlocked, nullptr);
    // Watches the header object itself: if the new count were shown by a new header, this would
    // turn null.
    const QPointer<WBPageHeader> header(fixture.page->header());
    WBButton *create = fixture.button(QStringLiteral("qz.vault.text.new"));
    ASSERT_NE(create, nullptr);
    ASSERT_TRUE(realClick(*create));
    ASSERT_TRUE(processUntil([&] { return fixture.model->documentsModel().documents().size() == 2; }))
        << "the click made no text";
    EXPECT_TRUE(processUntil([&] {
        return fixture.page->header()->subtitleLabel()->accessibleName().startsWith("2 条文本");
    })) << "the header does not say the new count";
    EXPECT_FALSE(header.isNull()) << "the header was made anew for the count";
    // A screen reader meets the page's buttons in the order of its elements: the header's come first, as they stand.
    QStringList buttons;
    // Walks the accessibility tree depth first, in the order a screen reader meets it, and leaves
    // out hidden branches. It is a std::function because the lambda has to call itself.
    const std::function<void(QAccessibleInterface *)> collect = [&](QAccessibleInterface *element) {
        if (element == nullptr || element->state().invisible)
            return;
        if (element->role() == QAccessible::Button)
            buttons << element->text(QAccessible::Name);
        for (int index = 0; index < element->childCount(); ++index)
            collect(element->child(index));
    };
    collect(QAccessible::queryAccessibleInterface(fixture.page));
    ASSERT_GE(buttons.size(), 3);
    // Looks at the first three alone, so buttons added further down the page do not disturb it.
    EXPECT_EQ(buttons.mid(0, 3).join(QStringLiteral(" → ")).toStdString(), "保护与备份 → 锁定 → 新建文本")
        << buttons.join(QStringLiteral(" → ")).toStdString();

    TestSupport::RealKeys keys;
    ASSERT_TRUE(realClick(*unlocked->searchField()));
    ASSERT_TRUE(processUntil([&] { return unlocked->searchField()->hasFocus(); })) << "the click left the search";
    struct Step
    {
        const char *control;
    };
    // Going backwards meets the header's buttons in reverse: 锁定 first, then 保护与备份, where the
    // keyboard stays for the Return below.
    for (const Step step : {Step{"qz.vault.lock.now"}, Step{"qz.vault.protection.open"}}) {
        SCOPED_TRACE(step.control);
        // The focus is read right after the press, without a wait, so the press must not return
        // before the key has had its effect.
        ASSERT_TRUE(keys.press(QStringLiteral("shift+Tab")));
        QWidget *focus = QApplication::focusWidget();
        EXPECT_EQ(focus, fixture.button(QString::fromLatin1(step.control)))
            << "Shift+Tab went to " << (focus ? focus->objectName().toStdString() : "nothing");
    }
    ASSERT_TRUE(keys.press(QStringLiteral("Return")));
    EXPECT_TRUE(processUntil([&] { return fixture.page->content() == VaultModuleView::Content::protection; }))
        << "Return did not open 保护与备份";
}

// The window made taller (by the window manager, as a person drags or maximizes it) while the person types in a
// text: the panes take the new height, and the keys typed next still land in the text, after what was typed before.
TEST(VaultModuleViewOnRealX, AWindowMadeTallerWhileTypingLeavesTheKeyboardInTheText)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    // Types one letter before the resize and one after it. If the page rebuilt its panes in
    // between, the second letter would be lost or land in another field.
    VaultPageFixture fixture;
    unlockWithOneText(fixture, "护照");
    ASSERT_TRUE(processUntil([&] { return fixture.window->isActiveWindow(); }));
    VaultUnlockedView *unlocked = fixture.page->unlockedView();
    ASSERT_NE(unlocked, nullptr);
    ASSERT_NE(unlocked->editor(), nullptr);
    QWidget *body = unlocked->editor()->textView();
    ASSERT_TRUE(realClick(*body));
    ASSERT_TRUE(processUntil([&] { return body->hasFocus(); })) << "the click left the text";
    TestSupport::RealKeys keys;
    // The click may set the cursor anywhere in the text, so it is moved to the end before typing.
    ASSERT_TRUE(keys.press(QStringLiteral("ctrl+End")));
    ASSERT_TRUE(keys.press(QStringLiteral("a")));

    const double before = fixture.page->windowHeight();
    // The size is changed from outside through the X server, so the window learns of it as it
    // would from a window manager. The change is waited for by the page's own reading of the
    // height.
    ASSERT_TRUE(TestSupport::xdotool({QStringLiteral("windowsize"), QString::number(fixture.window->winId()),
                                      QStringLiteral("1100"), QStringLiteral("900")})
                    .has_value());
    ASSERT_TRUE(processUntil([&] { return fixture.page->windowHeight() != before; })) << "the window kept its height";
    ASSERT_TRUE(keys.press(QStringLiteral("b")));
    // Read again: a page that made its panes anew holds other ones now.
    unlocked = fixture.page->unlockedView();
    ASSERT_NE(unlocked, nullptr);
    QWidget *focus = QApplication::focusWidget();
    EXPECT_TRUE(unlocked->editor() != nullptr && focus == unlocked->editor()->textView())
        << "the keyboard went to " << (focus ? focus->objectName().toStdString() : "nothing");
    // The search field is a likely place for the focus to fall to, so it is looked at by itself
    // and its text reported.
    EXPECT_TRUE(unlocked->searchField()->text().isEmpty())
        << "the search took \"" << unlocked->searchField()->text().toStdString() << "\"";
    // Both letters behind the stored text, in the order typed: E1234567 and then ab.
    EXPECT_EQ(fixture.model->documentsModel().selectedDocument()->body, "E1234567ab");
    auto *sidebar = fixture.page->findChild<QWidget *>(QStringLiteral("qz.vault.sidebar"));
    ASSERT_NE(sidebar, nullptr);
    EXPECT_EQ(sidebar->height(), int(VaultModuleView::panelHeight(fixture.page->windowHeight())));
}

// Fills the list with 400 texts and looks at the bound rows in three places, then clicks a row
// that was handed on and narrows the list under the scrolled view.
TEST(VaultModuleView, TheTextListBindsOnlyTheRowsNearItsViewAndHandsThemOnWhileScrolling)
{
    VaultPageFixture fixture;
    fixture.make(true);
    fixture.model->sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
    std::vector<ZazovoruVoda::PrivateDocument> texts;
    for (int index = 0; index < 400; ++index)
        texts.push_back(searchText("文本 " + std::to_string(index)));
    ASSERT_TRUE(fixture.model->documentsModel().commit(texts));
    fixture.pump();
    VaultUnlockedView *unlocked = fixture.page->unlockedView();
    ASSERT_NE(unlocked, nullptr);
    VaultTextList *list = unlocked->textList();
    // 400 rows of 52 points and 399 gaps of 2 make 20800+798=21598. The height counts rows that
    // are not bound, so that the scroll bar has the right range.
    EXPECT_EQ(list->contentHeight(), 400 * 52 + 399 * 2);

    // Checks the rows bound at the current scroll position. One row and its gap take 54 points, so
    // top / 54 is the index of the first bound text, and the others must follow without a hole,
    // with the matching title and id. A row at 10800 shows text 200.
    auto checkBound = [&](const char *where) {
        const QList<VaultTextRow *> rows = unlocked->rows();
        ASSERT_FALSE(rows.isEmpty()) << where;
        EXPECT_LT(rows.size(), 40) << where << ": a screenful of rows, not one per text";
        const int first = rows.front()->geometry().top() / 54;
        for (int index = 0; index < rows.size(); ++index) {
            EXPECT_EQ(rows[index]->geometry().top(), (first + index) * 54) << where;
            EXPECT_EQ(rows[index]->text(), QStringLiteral("文本 ") + QString::number(first + index)) << where;
            EXPECT_EQ(rows[index]->id(), fixture.model->documentsModel().documents()[std::size_t(first + index)].id)
                << where;
        }
        // The visible part in the content's coordinates. The bound rows must reach from its top to
        // its bottom, and at the end of the list no further than the last row, hence the minimum.
        const QRect view(QPoint(0, list->verticalScrollBar()->value()), list->viewport()->size());
        EXPECT_LE(rows.front()->geometry().top(), view.top()) << where << ": the view's first row is bound";
        EXPECT_GE(rows.back()->geometry().bottom(), std::min(view.bottom(), list->contentHeight() - 1)) << where;
    };
    checkBound("at the top");
    list->verticalScrollBar()->setValue(200 * 54);
    fixture.pump();
    checkBound("in the middle");
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    fixture.pump();
    checkBound("at the end");
    EXPECT_EQ(unlocked->rows().back()->text(), QStringLiteral("文本 399"));

    // A row handed on selects the text it shows now.
    VaultTextRow *last = unlocked->rows().back();
    last->click();
    fixture.pump();
    EXPECT_EQ(fixture.model->documentsModel().selectedID(), fixture.model->documentsModel().documents().back().id);
    EXPECT_TRUE(last->isSelected());
    EXPECT_EQ(unlocked->titleField()->text(), QStringLiteral("文本 399"));

    // A query shrinks the list under the scrolled view; the rows follow the shorter list.
    VaultPageFixture::type(unlocked->searchField(), QStringLiteral("文本 39"));
    fixture.pump();
    // 文本 39 itself and 文本 390 to 399 make 11. The view was at the end of 400 rows, so the list
    // also has to bring its scroll position back into the shorter content.
    EXPECT_EQ(rowTitles(*unlocked).size(), 11);
    EXPECT_EQ(rowTitles(*unlocked).front(), QStringLiteral("文本 39"));
    fixture.renderBoth(QStringLiteral("unlocked-search"));
}

// Starts from a title at the limit and types one more character. The refusal comes from the model,
// and the field, the row and the status line have to show the kept state again.
TEST(VaultModuleView, ACharacterTypedPastTheTitleLimitIsRefusedWithTheModelsMessage)
{
    VaultPageFixture fixture;
    fixture.make(true);
    fixture.model->sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
    // The phrase has 13 characters, so eight of them make 104, cut to 100.
    const QString longest = QStringLiteral("带有较长标题的合成私密文本").repeated(8).left(100);
    ASSERT_TRUE(fixture.model->documentsModel().commit({searchText(longest.toStdString())}));
    fixture.model->documentsModel().selectDocument(fixture.model->documentsModel().documents().front().id);
    fixture.pump();
    VaultUnlockedView *unlocked = fixture.page->unlockedView();
    ASSERT_NE(unlocked, nullptr);
    ASSERT_EQ(unlocked->titleField()->text(), longest);
    unlocked->titleField()->setFocus();
    // Moves the cursor to the end without selecting. With the title selected, the typed character
    // would replace it and give a short, valid title.
    unlocked->titleField()->end(false);
    VaultPageFixture::type(unlocked->titleField(), QStringLiteral("字"));
    fixture.pump();
    EXPECT_EQ(fixture.model->documentsModel().documents().front().title, longest.toStdString());
    EXPECT_EQ(unlocked->titleField()->text(), longest) << "the field shows the kept title again";
    EXPECT_EQ(unlocked->rows().front()->text(), longest);
    EXPECT_EQ(unlocked->statusLabel()->text(),
              QStringLiteral("更改尚未应用：私密资料或备份格式无效，当前资料未被替换。"));
    // The same line reports the save state when nothing is wrong; the symbol beside it is what
    // marks this as a warning.
    EXPECT_TRUE(unlocked->statusSymbol()->isVisibleTo(unlocked));
}

// Compares the pane before and after a message far too long for it. The status line has to cut the
// text, and neither the pane's width nor the count beside it may give way.
TEST(VaultModuleView, ASaveErrorReadsOnOneLineBehindTheWarningSymbolWithoutWideningThePane)
{
    VaultPageFixture fixture;
    fixture.make(true);
    fixture.model->sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
    ASSERT_TRUE(fixture.model->documentsModel().commit({searchText("银行卡")}));
    fixture.model->documentsModel().selectDocument(fixture.model->documentsModel().documents().front().id);
    fixture.pump();
    VaultUnlockedView *unlocked = fixture.page->unlockedView();
    ASSERT_NE(unlocked, nullptr);
    QWidget *detail = unlocked->findChild<QWidget *>(QStringLiteral("qz.vault.detail"));
    ASSERT_NE(detail, nullptr);
    // Measured before the message, as the width to keep.
    const int detailWidth = detail->width();
    EXPECT_FALSE(unlocked->statusSymbol()->isVisibleTo(unlocked)) << "the save line alone";

    // The write failure's message: two lines, the second a long reason from the file system.
    const QString message = QStringLiteral("保存失败。最新更改已加密保留在内存中，请重试保存后再退出。\n") +
                            QStringLiteral("无法写入“/home/用户/.local/share/Quorvel/Darireri/Workbench/Vault/"
                                           "private.quorvelvault”：设备上没有空间")
                                .repeated(4);
    // Set on the model, so no write has to fail. The message has a line break and a long path
    // repeated four times, which tests the one-line display and the cutting together.
    fixture.model->sessionModel().setError(message);
    fixture.model->sessionModel().announce();
    fixture.pump();
    VaultFormLabel *status = unlocked->statusLabel();
    EXPECT_TRUE(unlocked->statusSymbol()->isVisibleTo(unlocked));
    EXPECT_EQ(unlocked->statusSymbol()->symbol(), QStringLiteral("exclamationmark.triangle"));
    EXPECT_EQ(status->role(), VaultFormLabel::Role::danger);
    EXPECT_EQ(status->toolTip(), message) << "the whole message as the tooltip";
    // Said as it appears, whole, though the focus stays in the text being typed.
    expectAlert(status, message);
    // The break has to be replaced in the drawn text, while the tooltip and the spoken name keep
    // the whole message with its two lines.
    EXPECT_FALSE(status->text().contains(QLatin1Char('\n')));
    EXPECT_TRUE(status->text().endsWith(QChar(0x2026))) << status->text().toStdString();
    EXPECT_LE(status->height(), status->fontMetrics().height() + 1) << "one line";
    EXPECT_EQ(detail->width(), detailWidth) << "the pane keeps its width";
    const QWidget *count = unlocked->countLabel();
    // Both edges are taken in the pane's coordinates: the status must end before the count begins,
    // and the count must end inside the pane.
    EXPECT_LE(status->mapTo(detail, QPoint(status->width(), 0)).x(), count->mapTo(detail, QPoint()).x());
    EXPECT_LE(count->mapTo(detail, QPoint(count->width(), 0)).x(), detail->width()) << "the count stays inside";
    fixture.renderBoth(QStringLiteral("unlocked-save-error"));
}

} // namespace VaultModuleViewTestCases
