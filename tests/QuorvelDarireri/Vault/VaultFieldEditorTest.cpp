// The private space's field editor as the workbench window hands it out: a plain text field on the private-space
// page or under one of its sheets copies and cuts through the private clipboard, marked as a secret; a password
// field copies nothing; other pages keep the default editing; a lock ends a composition and empties the focused
// field with its undo history.
#include "QuorvelDarireri/Vault/VaultFieldEditor.h"

#include "QuorvelDarireri/Fakes/FakeFileChooser.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchLauncherOwner.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopWindowFacts.h"
#include "QuorvelDarireri/Fixtures/FakeWindowActivation.h"
#include "QuorvelDarireri/Fixtures/HandVaultSchedule.h"
#include "QuorvelDarireri/Fixtures/InMemoryVaultClipboardBackend.h"
#include "QuorvelDarireri/Fixtures/VaultEnvironmentOnThisMachine.h"
#include "QuorvelDarireri/Platform/VaultClipboardBackend.h"
#include "QuorvelDarireri/Vault/SharedTestVault.h"
#include "QuorvelDarireri/Vault/VaultModule.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchRootView.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace QuorvelDarireri;

namespace VaultFieldEditorTestCases {

namespace {

using ZazovoruVoda::WorkbenchRoute;

const QString kSecret = QStringLiteral("fixture-secret 私密");

class VaultFieldEditorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        VaultModel::Environment environment;
        environment.clipboard = std::make_unique<VaultClipboard>(
            std::make_unique<InMemoryVaultClipboardBackend>(m_board), m_hand.schedule());
        environment.panels = std::make_unique<QuorvelDarireriTests::FakeFileChooser>();
        environment.uptime = m_hand.uptime();
        environment.schedule = m_hand.schedule();
        environment.watchIdle = false;
        const std::filesystem::path vaultFolder = std::filesystem::path(m_folder.path().toStdString()) / "Vault";
        QuorvelDarireriTests::plantSharedTestVault(vaultFolder);
        m_vault =
            std::make_shared<VaultModule>(vaultFolder, nullptr, vaultEnvironmentOnThisMachine(std::move(environment)));
        m_owner = std::make_shared<FakeWorkbenchLauncherOwner>(m_folder.path().toStdString());
        // The module as the composition root registers it: the window finds the field editor through it.
        WorkbenchModuleList modules{WorkbenchModuleRegistration::of(VaultModule::descriptor(), m_vault)};
        auto model = std::make_unique<WorkbenchAppModel>(m_owner.get(), std::move(modules), false,
                                                         WorkbenchAppModelEnvironment{});
        WorkbenchWindowEnvironment windowEnvironment;
        windowEnvironment.screens = &displayScreens();
        windowEnvironment.windowActivation = &m_activation;
        windowEnvironment.windowFacts = &withoutCompositor;
        m_controller =
            std::make_unique<WorkbenchWindowController>(m_owner, std::move(model), std::move(windowEnvironment), false);
        m_field = new QLineEdit(m_controller->rootView());
        m_other = new QLineEdit(m_controller->rootView());
        m_controller->show(std::nullopt, std::nullopt);
        QApplication::processEvents();
        QApplication::setActiveWindow(m_controller->window());
        unlock();
    }

    void TearDown() override
    {
        m_controller->model().shutdown();
        m_controller.reset();
    }

    void unlock()
    {
        if (!model().sessionModel().isUnlocked())
            model().sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
        ASSERT_TRUE(model().sessionModel().isUnlocked());
    }

    VaultModel &model() { return m_vault->model(); }

    /// The field takes the focus afresh (so the window asks for its editor again) and selects all its text.
    void focusAndSelect(QLineEdit *field, const QString &text)
    {
        m_other->setFocus();
        field->setFocus();
        field->setText(text);
        field->selectAll();
    }

    QTemporaryDir m_folder;
    HandVaultSchedule m_hand;
    InMemoryVaultClipboardBackend::State m_board;
    std::shared_ptr<VaultModule> m_vault;
    std::shared_ptr<FakeWorkbenchLauncherOwner> m_owner;
    FakeWindowActivation m_activation;
    std::unique_ptr<WorkbenchWindowController> m_controller;
    QLineEdit *m_field = nullptr;
    QLineEdit *m_other = nullptr;
};

} // namespace

TEST_F(VaultFieldEditorTest, CopyAndCutGoThroughThePrivateClipboardOnlyWhileThePrivateSpaceShows)
{
    struct Row
    {
        const char *name;
        WorkbenchRoute route;
        std::optional<VaultSheet> sheet;
        QLineEdit::EchoMode echo;
        bool readOnly;
        QKeySequence::StandardKey key;
        bool privateCopy;
        QString leftInField;
    };
    const Row rows[] = {
        {"page, plain field, copy",
         WorkbenchRoute::vault,
         {},
         QLineEdit::Normal,
         false,
         QKeySequence::Copy,
         true,
         kSecret},
        {"page, plain field, cut", WorkbenchRoute::vault, {}, QLineEdit::Normal, false, QKeySequence::Cut, true, {}},
        {"page, read-only field, cut copies and keeps",
         WorkbenchRoute::vault,
         {},
         QLineEdit::Normal,
         true,
         QKeySequence::Cut,
         true,
         kSecret},
        {"page, password field, copy",
         WorkbenchRoute::vault,
         {},
         QLineEdit::Password,
         false,
         QKeySequence::Copy,
         false,
         kSecret},
        // A password field keeps its own editing: a cut removes the selection and copies nothing.
        {"page, password field, cut",
         WorkbenchRoute::vault,
         {},
         QLineEdit::Password,
         false,
         QKeySequence::Cut,
         false,
         {}},
        {"page, password shown on edit, copy",
         WorkbenchRoute::vault,
         {},
         QLineEdit::PasswordEchoOnEdit,
         false,
         QKeySequence::Copy,
         false,
         kSecret},
        {"sheet over the home page, copy", WorkbenchRoute::overview, VaultSheet::passwordHint, QLineEdit::Normal, false,
         QKeySequence::Copy, true, kSecret},
        {"another page keeps the default editing",
         WorkbenchRoute::overview,
         {},
         QLineEdit::Normal,
         false,
         QKeySequence::Copy,
         false,
         kSecret},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Leaving the private space locks it: the space opens again on the row's page.
        m_controller->model().navigate(row.route);
        ASSERT_EQ(m_controller->model().route(), row.route);
        ASSERT_NO_FATAL_FAILURE(unlock());
        model().sessionModel().setSheet(row.sheet);
        m_board.formats.clear();
        m_board.writes = 0;
        QApplication::clipboard()->clear();
        m_field->setEchoMode(row.echo);
        m_field->setReadOnly(row.readOnly);
        focusAndSelect(m_field, kSecret);
        ASSERT_TRUE(m_field->hasFocus());

        QTest::keySequence(m_field, QKeySequence(row.key));

        EXPECT_EQ(m_board.writes > 0, row.privateCopy);
        if (row.privateCopy) {
            EXPECT_EQ(m_board.text(), kSecret);
            EXPECT_EQ(m_board.formats.value(VaultClipboardBackend::secretHintType), QByteArrayLiteral("secret"));
            EXPECT_TRUE(model().sessionModel().clipboard().ownsCopy());
            EXPECT_TRUE(m_field->inputMethodHints().testFlag(Qt::ImhSensitiveData));
        }
        if (row.route == WorkbenchRoute::vault || row.sheet) {
            EXPECT_FALSE(QApplication::clipboard()->text().contains(QStringLiteral("fixture-secret")))
                << "nothing of the private space reaches the desktop's clipboard directly";
        }
        EXPECT_EQ(m_field->text(), row.leftInField);
        model().sessionModel().setSheet(std::nullopt);
    }
    m_field->setEchoMode(QLineEdit::Normal);
    m_field->setReadOnly(false);
}

TEST_F(VaultFieldEditorTest, ACutIsOneUndoableEditOfTheField)
{
    m_controller->model().navigate(WorkbenchRoute::vault);
    m_field->setFocus();
    m_field->setText(QString());
    QTest::keyClicks(m_field, QStringLiteral("abc"));
    m_field->selectAll();
    QTest::keySequence(m_field, QKeySequence(QKeySequence::Cut));
    EXPECT_EQ(m_field->text(), QString());
    EXPECT_EQ(m_board.text(), QStringLiteral("abc"));
    m_field->undo();
    EXPECT_EQ(m_field->text(), QStringLiteral("abc"));
}

TEST_F(VaultFieldEditorTest, ALockEmptiesTheFocusedPrivateFieldAndForgetsItsHistory)
{
    struct Row
    {
        const char *name;
        WorkbenchRoute route;
        std::optional<VaultSheet> sheet;
        bool composing;
    };
    const Row rows[] = {
        {"on the page", WorkbenchRoute::vault, {}, false},
        {"on the page while composing", WorkbenchRoute::vault, {}, true},
        {"in a sheet over another page", WorkbenchRoute::overview, VaultSheet::passwordHint, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        m_controller->model().navigate(row.route);
        ASSERT_NO_FATAL_FAILURE(unlock());
        model().sessionModel().setSheet(row.sheet);
        m_other->setFocus();
        m_field->setFocus();
        m_field->setText(QString());
        QTest::keyClicks(m_field, QStringLiteral("typed"));
        m_field->selectAll();
        QTest::keySequence(m_field, QKeySequence(QKeySequence::Copy));
        ASSERT_TRUE(model().sessionModel().clipboard().ownsCopy());
        ASSERT_TRUE(m_field->isUndoAvailable());
        if (row.composing) {
            QInputMethodEvent compose(QStringLiteral("私"), {});
            QApplication::sendEvent(m_field, &compose);
        }

        model().sessionModel().lock(QStringLiteral("测试锁定"));

        EXPECT_EQ(m_field->text(), QString());
        EXPECT_FALSE(m_field->isUndoAvailable());
        EXPECT_TRUE(m_board.formats.isEmpty()) << "the owned copy is taken off at the lock";
        EXPECT_FALSE(m_field->hasFocus());
    }
}

TEST_F(VaultFieldEditorTest, AFieldOutsideThePrivateSpaceKeepsItsTextAtALock)
{
    m_controller->model().navigate(WorkbenchRoute::overview);
    m_field->setFocus();
    m_field->setText(QStringLiteral("public"));
    model().sessionModel().lock(QStringLiteral("测试锁定"));
    EXPECT_EQ(m_field->text(), QStringLiteral("public"));
}

} // namespace VaultFieldEditorTestCases
