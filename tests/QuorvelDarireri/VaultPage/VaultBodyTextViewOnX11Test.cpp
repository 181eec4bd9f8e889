// The private text view on a real X server: selecting text the three usual ways never puts it on the selection
// clipboard (PRIMARY), as another X client finds when it asks for the selection; a copy reaches the clipboard
// (CLIPBOARD) as plain and rich text, both under the secret hint, and its clean-up takes both off but leaves what
// another program copied since. Runs in a child of this test program on the xcb platform; the parent judges its
// result. Every way of copying a private line edit or the text view (each key binding, the context menu) goes through
// the private clipboard, and no keyboard selection of a line edit reaches PRIMARY.
#include "QuorvelDarireri/Fakes/FakeFileChooser.h"
#include "QuorvelDarireri/Fixtures/FakeVaultEditorModel.h"
#include "QuorvelDarireri/Fixtures/HandVaultSchedule.h"
#include "QuorvelDarireri/Fixtures/InMemoryVaultClipboardBackend.h"
#include "QuorvelDarireri/Fixtures/VaultEnvironmentOnThisMachine.h"
#include "QuorvelDarireri/Platform/Linux/QtVaultClipboardBackend.h"
#include "QuorvelDarireri/Platform/Linux/XcbDisplayConnection.h"
#include "QuorvelDarireri/Vault/VaultClipboard.h"
#include "QuorvelDarireri/Vault/VaultFieldEditor.h"
#include "QuorvelDarireri/Vault/VaultModel.h"
#include "QuorvelDarireri/VaultPage/VaultBodyTextView.h"
#include "QuorvelDarireri/VaultPage/VaultModelAdapters.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace QuorvelDarireri {
namespace VaultBodyTextViewOnX11TestCases {

constexpr const char *kFixtureText = "fixture-secret 私密文本";
/// How long an answer of the X server or another client is awaited at most: each wait ends as soon as it comes, and a
/// busy machine may take seconds to pass a selection's request and answer between clients.
constexpr int kPatience = 30000;

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

/// Another X client asking for `selection` (PRIMARY, CLIPBOARD) as `target`: the bytes the owner hands over (empty
/// when it hands over nothing). The owner answers from this process's event loop, which keeps turning while the
/// answer is awaited.
std::string selectionData(const char *selection, const char *target)
{
    const std::optional<XcbDisplayConnection> display = connectXcbDisplay({});
    if (!display)
        return "<no display>";
    xcb_connection_t *connection = display->connection;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, display->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t property = atom(connection, "QUORVEL_SELECTION_PROBE");
    xcb_convert_selection(connection, window, atom(connection, selection), atom(connection, target), property,
                          XCB_CURRENT_TIME);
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
        kPatience);
    xcb_disconnect(connection);
    return answered ? text : "<no answer>";
}

std::string primaryText(const char *target)
{
    return selectionData("PRIMARY", target);
}

/// The names of the formats the owner of `selection` offers (its TARGETS), as another X client reads them.
std::vector<std::string> selectionTargets(const char *selection)
{
    const std::string atoms = selectionData(selection, "TARGETS");
    std::vector<std::string> names;
    const std::optional<XcbDisplayConnection> display = connectXcbDisplay({});
    if (!display)
        return names;
    for (std::size_t at = 0; at + sizeof(xcb_atom_t) <= atoms.size(); at += sizeof(xcb_atom_t)) {
        xcb_atom_t value = 0;
        std::memcpy(&value, atoms.data() + at, sizeof value);
        xcb_get_atom_name_reply_t *reply =
            xcb_get_atom_name_reply(display->connection, xcb_get_atom_name(display->connection, value), nullptr);
        if (reply) {
            names.emplace_back(xcb_get_atom_name_name(reply), std::size_t(xcb_get_atom_name_name_length(reply)));
            std::free(reply);
        }
    }
    xcb_disconnect(display->connection);
    return names;
}

/// Another program on the display: it takes the clipboard as a person copying there would.
struct OtherProgram
{
    OtherProgram()
    {
        display = connectXcbDisplay({});
        if (!display)
            return;
        window = xcb_generate_id(display->connection);
        // Property changes on its window tell it the server's time (serverTime).
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(display->connection, XCB_COPY_FROM_PARENT, window, display->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        xcb_flush(display->connection);
    }
    ~OtherProgram()
    {
        if (display)
            xcb_disconnect(display->connection);
    }
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;

    /// Takes the clipboard at a time of the server's later than the one its owner took it at, as a program does on
    /// a person's key: the owner lets go only of a clipboard taken after it took it, and a request stamped with
    /// the server's current time can fall within the very millisecond the owner took it in.
    void takeClipboard()
    {
        std::uint32_t ownerSince = 0;
        const std::string stamp = selectionData("CLIPBOARD", "TIMESTAMP");
        if (stamp.size() >= sizeof ownerSince)
            std::memcpy(&ownerSince, stamp.data(), sizeof ownerSince);
        xcb_timestamp_t now = XCB_CURRENT_TIME;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                now = serverTime();
                return now != XCB_CURRENT_TIME && now > ownerSince;
            },
            kPatience))
            << "the server's time never passed the owner's " << ownerSince;
        xcb_set_selection_owner(display->connection, window, atom(display->connection, "CLIPBOARD"), now);
        xcb_flush(display->connection);
    }

    /// The server's time now, as the stamp of a change to a property of this program's window.
    xcb_timestamp_t serverTime() const
    {
        const xcb_atom_t property = atom(display->connection, "QUORVEL_TIME_PROBE");
        xcb_change_property(display->connection, XCB_PROP_MODE_APPEND, window, property, XCB_ATOM_STRING, 8, 0,
                            nullptr);
        xcb_flush(display->connection);
        while (xcb_generic_event_t *event = xcb_wait_for_event(display->connection)) {
            const bool notify = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                                reinterpret_cast<xcb_property_notify_event_t *>(event)->atom == property;
            const xcb_timestamp_t time =
                notify ? reinterpret_cast<xcb_property_notify_event_t *>(event)->time : xcb_timestamp_t(0);
            std::free(event);
            if (notify)
                return time;
        }
        return XCB_CURRENT_TIME;
    }

    /// Who owns the clipboard now: this program's window, another window, or none.
    xcb_window_t clipboardOwner() const
    {
        xcb_get_selection_owner_reply_t *reply = xcb_get_selection_owner_reply(
            display->connection, xcb_get_selection_owner(display->connection, atom(display->connection, "CLIPBOARD")),
            nullptr);
        const xcb_window_t owner = reply ? reply->owner : xcb_window_t(XCB_NONE);
        std::free(reply);
        return owner;
    }

    std::optional<XcbDisplayConnection> display;
    xcb_window_t window = XCB_NONE;
};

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

TEST(VaultBodyTextViewOnX11, ACopyReachesTheClipboardPlainAndRichUnderTheSecretHintAndLeavesAsAWhole)
{
    using namespace std::chrono_literals;
    const char *child = std::getenv("QUORVEL_VAULT_X11_CHILD");
    if (child == nullptr || std::string(child) != "1")
        GTEST_SKIP() << "runs in a child on the xcb platform";
    HandVaultSchedule hand;
    VaultClipboard clipboard(std::make_unique<QtVaultClipboardBackend>(), hand.schedule());
    VaultModelClipboardAdapter adapter(clipboard);
    VaultBodyTextView view(&adapter);
    // "fixture-secret" in bold, then plain text: the rich copy keeps the bold.
    view.setPlainText(QString::fromUtf8(kFixtureText));
    QTextCursor bold(view.document());
    bold.setPosition(0);
    bold.setPosition(14, QTextCursor::KeepAnchor);
    QTextCharFormat heavy;
    heavy.setFontWeight(QFont::Bold);
    bold.mergeCharFormat(heavy);
    view.resize(400, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.activateWindow();
    view.setFocus();
    OtherProgram other;
    ASSERT_TRUE(other.display.has_value());

    const auto copyAll = [&view] {
        QTest::keySequence(&view, QKeySequence::SelectAll);
        QTest::keySequence(&view, QKeySequence::Copy);
        QApplication::processEvents();
    };
    copyAll();
    ASSERT_TRUE(clipboard.ownsCopy());
    const std::vector<std::string> targets = selectionTargets("CLIPBOARD");
    for (const char *expected : {"UTF8_STRING", "text/html", "x-kde-passwordManagerHint"})
        EXPECT_NE(std::find(targets.begin(), targets.end(), expected), targets.end()) << expected;
    EXPECT_EQ(selectionData("CLIPBOARD", "UTF8_STRING"), kFixtureText);
    const QString html = QString::fromUtf8(selectionData("CLIPBOARD", "text/html"));
    EXPECT_TRUE(html.contains(QStringLiteral("font-weight:700"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("fixture-secret"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("私密文本"))) << html.toStdString();
    EXPECT_EQ(selectionData("CLIPBOARD", "x-kde-passwordManagerHint"), "secret");
    EXPECT_EQ(primaryText("UTF8_STRING").find("secret"), std::string::npos) << "never the selection clipboard";

    // The clean-up 180 s later takes the copy off whole: no program owns the clipboard, so neither text is left.
    hand.advance(180s);
    QApplication::processEvents();
    EXPECT_FALSE(clipboard.ownsCopy());
    EXPECT_EQ(other.clipboardOwner(), xcb_window_t(XCB_NONE));
    EXPECT_EQ(selectionData("CLIPBOARD", "text/html").find("secret"), std::string::npos);

    // Copied again, then another program takes the clipboard: neither the clean-up nor a lock takes its copy off.
    copyAll();
    ASSERT_TRUE(clipboard.ownsCopy());
    other.takeClipboard();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::clipboard()->ownsClipboard() == false; }, kPatience));
    hand.advance(180s);
    QApplication::processEvents();
    EXPECT_EQ(other.clipboardOwner(), other.window);
    copyAll();
    other.takeClipboard();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::clipboard()->ownsClipboard() == false; }, kPatience));
    clipboard.clearOwnedContents();
    QApplication::processEvents();
    EXPECT_EQ(other.clipboardOwner(), other.window);
}

/// Chooses `actionName` ("edit-copy", "edit-cut") in the context menu a right click on `target` opens, as the user
/// would; false when no such menu or item showed.
bool chooseFromContextMenu(QWidget *target, const char *actionName)
{
    bool chosen = false;
    QTimer::singleShot(50, [&chosen, actionName] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions()) {
            // The line edit's items have no names in Qt 6.4: the text before the shortcut says which one it is.
            const QString label = action->text().section(QLatin1Char('\t'), 0, 0);
            const bool named = action->objectName() == QLatin1String(actionName) ||
                               (std::strcmp(actionName, "edit-copy") == 0 && label == QLineEdit::tr("&Copy")) ||
                               (std::strcmp(actionName, "edit-cut") == 0 && label == QLineEdit::tr("Cu&t"));
            if (named && action->isEnabled()) {
                chosen = true;
                action->trigger();
                break;
            }
        }
        menu->close();
    });
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(10, 10), target->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(target, &request);
    QApplication::processEvents();
    return chosen;
}

TEST(VaultBodyTextViewOnX11, EveryWayOfCopyingAPrivateTextMarksTheCopySecretAndItIsTakenOffAgain)
{
    using namespace std::chrono_literals;
    const char *child = std::getenv("QUORVEL_VAULT_X11_CHILD");
    if (child == nullptr || std::string(child) != "1")
        GTEST_SKIP() << "runs in a child on the xcb platform";
    HandVaultSchedule hand;
    QTemporaryDir folder;
    VaultModel::Environment environment;
    environment.clipboard =
        std::make_unique<VaultClipboard>(std::make_unique<QtVaultClipboardBackend>(), hand.schedule());
    environment.panels = std::make_unique<QuorvelDarireriTests::FakeFileChooser>();
    environment.watchIdle = false;
    VaultModel model(folder.path().toStdString(), vaultEnvironmentOnThisMachine(std::move(environment)));
    VaultClipboard &clipboard = model.sessionModel().clipboard();
    VaultFieldEditor editor(model);
    VaultModelClipboardAdapter adapter(clipboard);

    // A private line edit handed the editor as the window hands it to the focused field, and the private text view.
    QWidget window;
    window.resize(420, 260);
    auto *field = new QLineEdit(&window);
    field->setGeometry(10, 10, 400, 32);
    auto *view = new VaultBodyTextView(&adapter, &window);
    view->setGeometry(10, 50, 400, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    OtherProgram other;
    ASSERT_TRUE(other.display.has_value());

    const auto fillAndSelect = [&](QWidget *target) {
        if (target == field) {
            field->setFocus();
            if (editor.editorFor(field) == &editor)
                field->installEventFilter(&editor);
            field->setText(QString::fromUtf8(kFixtureText));
            field->selectAll();
        } else {
            view->setFocus();
            view->setPlainText(QString::fromUtf8(kFixtureText));
            view->selectAll();
        }
        QApplication::processEvents();
    };
    const auto textOf = [&](QWidget *target) { return target == field ? field->text() : view->toPlainText(); };
    const struct
    {
        const char *name;
        std::function<bool(QWidget *)> copy;
        bool cuts;
    } ways[] = {
        {"Ctrl+C",
         [](QWidget *w) {
             QTest::keyClick(w, Qt::Key_C, Qt::ControlModifier);
             return true;
         },
         false},
        {"Ctrl+Insert",
         [](QWidget *w) {
             QTest::keyClick(w, Qt::Key_Insert, Qt::ControlModifier);
             return true;
         },
         false},
        {"Ctrl+X",
         [](QWidget *w) {
             QTest::keyClick(w, Qt::Key_X, Qt::ControlModifier);
             return true;
         },
         true},
        {"Shift+Delete",
         [](QWidget *w) {
             QTest::keyClick(w, Qt::Key_Delete, Qt::ShiftModifier);
             return true;
         },
         true},
        {"the context menu's copy", [](QWidget *w) { return chooseFromContextMenu(w, "edit-copy"); }, false},
        {"the context menu's cut", [](QWidget *w) { return chooseFromContextMenu(w, "edit-cut"); }, true},
    };
    for (QWidget *target : {static_cast<QWidget *>(field), static_cast<QWidget *>(view)}) {
        for (const auto &way : ways) {
            SCOPED_TRACE(std::string(target == field ? "line edit, " : "text view, ") + way.name);
            fillAndSelect(target);
            QWidget *receiver = target == view ? view->viewport() : target;
            const bool ran = way.copy(way.name[0] == 't' ? receiver : target);
            QApplication::processEvents();
            ASSERT_TRUE(ran) << "the menu offered no such item";
            ASSERT_TRUE(clipboard.ownsCopy()) << "the copy did not go through the private clipboard";
            EXPECT_EQ(selectionData("CLIPBOARD", "UTF8_STRING"), kFixtureText);
            EXPECT_EQ(selectionData("CLIPBOARD", "x-kde-passwordManagerHint"), "secret");
            EXPECT_EQ(primaryText("UTF8_STRING").find("secret"), std::string::npos) << "never the selection clipboard";
            EXPECT_EQ(textOf(target).isEmpty(), way.cuts) << "a cut removes the selection, a copy keeps it";
            // Alternately the clean-up 180 s later and a lock take it off: no program owns the clipboard then.
            if (way.cuts)
                hand.advance(180s);
            else
                clipboard.clearOwnedContents();
            QApplication::processEvents();
            EXPECT_FALSE(clipboard.ownsCopy());
            EXPECT_EQ(other.clipboardOwner(), xcb_window_t(XCB_NONE));
            EXPECT_EQ(selectionData("CLIPBOARD", "UTF8_STRING").find("secret"), std::string::npos);
        }
    }

    // Selecting in the line edit from the keyboard never fills the selection clipboard either.
    fillAndSelect(field);
    field->deselect();
    field->setCursorPosition(0);
    const struct
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } selections[] = {
        {"Shift+End", Qt::Key_End, Qt::ShiftModifier},
        {"Shift+Home", Qt::Key_Home, Qt::ShiftModifier},
        {"Shift+Right", Qt::Key_Right, Qt::ShiftModifier},
        {"Ctrl+Shift+Right", Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier},
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier},
    };
    for (const auto &selection : selections) {
        SCOPED_TRACE(selection.name);
        field->deselect();
        field->setCursorPosition(selection.key == Qt::Key_Home ? field->text().size() : 0);
        QTest::keyClick(field, selection.key, selection.modifiers);
        ASSERT_TRUE(field->hasSelectedText());
        EXPECT_EQ(primaryText("UTF8_STRING").find(field->selectedText().toStdString()), std::string::npos);
    }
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
    EXPECT_NE(output.find("[  PASSED  ] 4 tests"), std::string::npos) << output;
}

} // namespace VaultBodyTextViewOnX11TestCases
} // namespace QuorvelDarireri
