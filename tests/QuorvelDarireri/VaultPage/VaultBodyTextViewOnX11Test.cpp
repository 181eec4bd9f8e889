// The private text view on a real X server: selecting text the three usual ways never puts it on the selection
// clipboard (PRIMARY), as another X client finds when it asks for the selection. Runs in a child of this test
// program on the xcb platform; the parent judges its result.
#include "QuorvelDarireri/Fakes/FakeFileChooser.h"
#include "QuorvelDarireri/Fixtures/FakeVaultEditorModel.h"
#include "QuorvelDarireri/Fixtures/InMemoryVaultClipboardBackend.h"
#include "QuorvelDarireri/Fixtures/VaultEnvironmentOnThisMachine.h"
#include "QuorvelDarireri/Platform/Linux/XcbDisplayConnection.h"
#include "QuorvelDarireri/Vault/VaultFieldEditor.h"
#include "QuorvelDarireri/Vault/VaultModel.h"
#include "QuorvelDarireri/VaultPage/VaultBodyTextView.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <cstdlib>
#include <cstring>
#include <string>

namespace QuorvelDarireri {
namespace VaultBodyTextViewOnX11TestCases {

constexpr const char *kFixtureText = "fixture-secret 私密文本";

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

/// Another X client asking for PRIMARY as text: what the owner hands over (empty when it hands over nothing).
/// The owner answers from this process's event loop, which keeps turning while the answer is awaited.
std::string primaryText(const char *target)
{
    const std::optional<XcbDisplayConnection> display = connectXcbDisplay({});
    if (!display)
        return "<no display>";
    xcb_connection_t *connection = display->connection;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, display->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t property = atom(connection, "QUORVEL_PRIMARY_PROBE");
    xcb_convert_selection(connection, window, XCB_ATOM_PRIMARY, atom(connection, target), property, XCB_CURRENT_TIME);
    xcb_flush(connection);
    std::string text;
    bool answered = false;
    // The owner answers from this event loop, which qWaitFor keeps turning between polls of the probe's events.
    (void)QTest::qWaitFor(
        [&] {
            while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
                if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
                    answered = true;
                    const auto *notify = reinterpret_cast<xcb_selection_notify_event_t *>(event);
                    if (notify->property != XCB_ATOM_NONE) {
                        xcb_get_property_reply_t *reply = xcb_get_property_reply(
                            connection,
                            xcb_get_property(connection, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
                            nullptr);
                        if (reply) {
                            text.assign(static_cast<const char *>(xcb_get_property_value(reply)),
                                        std::size_t(xcb_get_property_value_length(reply)));
                            std::free(reply);
                        }
                    }
                }
                std::free(event);
            }

            return answered;
        },
        5000);
    xcb_disconnect(connection);
    return answered ? text : "<no answer>";
}

TEST(VaultBodyTextViewOnX11, SelectingTextNeverFillsTheSelectionClipboard)
{
    const char *child = std::getenv("QUORVEL_VAULT_X11_CHILD");
    if (child == nullptr || std::string(child) != "1")
        GTEST_SKIP() << "runs in a child on the xcb platform";
    ASSERT_TRUE(QApplication::clipboard()->supportsSelection());
    FakeVaultEditorClipboard clipboard;
    VaultBodyTextView view(&clipboard);
    view.setPlainText(QString::fromUtf8(kFixtureText));
    view.resize(400, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.activateWindow();
    view.setFocus();
    QApplication::processEvents();

    // Select all from the keyboard, by a double click and by a drag with the pointer, then with Shift and an arrow.
    // (A press inside a selection would start a drag, so each pointer selection starts from a caret.)
    const auto caretAtEnd = [&view] {
        QTextCursor cursor = view.textCursor();
        cursor.movePosition(QTextCursor::End);
        view.setTextCursor(cursor);
    };
    QTest::keySequence(&view, QKeySequence::SelectAll);
    caretAtEnd();
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, QPoint(12, 10));
    caretAtEnd();
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, QPoint(2, 10));
    QTest::mouseMove(view.viewport(), QPoint(300, 10));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, QPoint(300, 10));
    QTest::keyClick(&view, Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_TRUE(view.textCursor().hasSelection());
    for (const char *target : {"UTF8_STRING", "STRING", "TEXT", "text/plain", "text/plain;charset=utf-8"}) {
        const std::string text = primaryText(target);
        EXPECT_EQ(text.find("secret"), std::string::npos) << target << ": " << text;
    }
    // The copy goes to the private clipboard, and still not to PRIMARY.
    QTest::keySequence(&view, QKeySequence::Copy);
    EXPECT_EQ(clipboard.copies.size(), 1);
    EXPECT_EQ(primaryText("UTF8_STRING").find("secret"), std::string::npos);
}

TEST(VaultBodyTextViewOnX11, SelectingInAPrivateLineEditNeverFillsTheSelectionClipboard)
{
    const char *child = std::getenv("QUORVEL_VAULT_X11_CHILD");
    if (child == nullptr || std::string(child) != "1")
        GTEST_SKIP() << "runs in a child on the xcb platform";
    ASSERT_TRUE(QApplication::clipboard()->supportsSelection());
    QTemporaryDir folder;
    InMemoryVaultClipboardBackend::State board;
    VaultModel::Environment environment;
    environment.clipboard = std::make_unique<VaultClipboard>(std::make_unique<InMemoryVaultClipboardBackend>(board));
    environment.panels = std::make_unique<QuorvelDarireriTests::FakeFileChooser>();
    environment.watchIdle = false;
    VaultModel model(folder.path().toStdString(), vaultEnvironmentOnThisMachine(std::move(environment)));
    VaultFieldEditor editor(model);
    // A field of a private sheet, handed the editor as the window hands it to the focused field.
    QLineEdit field;
    field.setText(QString::fromUtf8(kFixtureText));
    field.resize(400, 32);
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    field.activateWindow();
    field.setFocus();
    QObject *filter = editor.editorFor(&field);
    ASSERT_EQ(filter, &editor);
    field.installEventFilter(filter);
    QApplication::processEvents();

    field.deselect();
    QTest::mouseDClick(&field, Qt::LeftButton, {}, QPoint(12, 16));
    QTest::mouseRelease(&field, Qt::LeftButton, {}, QPoint(12, 16));
    field.setCursorPosition(0);
    QTest::mousePress(&field, Qt::LeftButton, {}, QPoint(2, 16));
    QTest::mouseMove(&field, QPoint(380, 16));
    QTest::mouseRelease(&field, Qt::LeftButton, {}, QPoint(380, 16));
    ASSERT_TRUE(field.hasSelectedText());
    for (const char *target : {"UTF8_STRING", "STRING", "text/plain"}) {
        const std::string text = primaryText(target);
        EXPECT_EQ(text.find("secret"), std::string::npos) << target << ": " << text;
    }
    QTest::keySequence(&field, QKeySequence::Copy);
    EXPECT_NE(board.text().indexOf(QStringLiteral("fixture-secret")), -1);
    EXPECT_EQ(board.formats.value(VaultClipboardBackend::secretHintType), QByteArrayLiteral("secret"));
    EXPECT_EQ(primaryText("UTF8_STRING").find("secret"), std::string::npos);
}

TEST(VaultBodyTextViewOnX11Test, TheSelectionClipboardGetsNoTextFromThePrivateTextView)
{
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QUORVEL_VAULT_X11_CHILD"), QStringLiteral("1"));
    for (const char *name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT"})
        environment.remove(QString::fromLatin1(name));
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral("/proc/self/exe"), {QStringLiteral("--gtest_filter=VaultBodyTextViewOnX11.*")});
    ASSERT_TRUE(run.waitForFinished(120000));
    const std::string output = run.readAll().toStdString();
    EXPECT_EQ(run.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 2 tests"), std::string::npos) << output;
}

} // namespace VaultBodyTextViewOnX11TestCases
} // namespace QuorvelDarireri
