/*
 * Drives the calendar model, its dialogs and the in-window modal layer over one stored reminder,
 * and records how a failed save, a retry, a cancelled edit and an error without an editor leave
 * the editor, the message and the file. These steps share one model, one coordinator and one
 * document, so their order matters: each starts from the state the step before it left. Results
 * are polled against a deadline, so an answer that does not come becomes a failed check. The entry
 * point runs the page steps first, and the editor scenario only if they succeed.
 */
#include "QuorvelDarireri/Checks/Calendar/CalendarMigrationChecks.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/CalendarPage/CalendarDialogs.h"
#include "QuorvelDarireri/CalendarPage/CalendarNotesEditor.h"
#include "QuorvelDarireri/Checks/Harness/CheckFixtureLook.h"
#include "QuorvelDarireri/Checks/Harness/CheckInvisibleWindow.h"
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchOverlayScrollbars.h"

#include "ZazovoruVoda/Calendar/CalendarSystemProviding.h"
#include "ZazovoruVoda/Calendar/ReminderError.h"
#include "ZazovoruVoda/Calendar/ReminderNotificationProviding.h"
#include "ZazovoruVoda/Calendar/ReminderSnapshot.h"
#include "ZazovoruVoda/Calendar/ReminderStore.h"
#include "ZazovoruVoda/Fixtures/FakeCalendarSystem.h"
#include "ZazovoruVoda/Fixtures/FakeReminderNotifications.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QUuid>
#include <atomic>
#include <iostream>
#include <mutex>

namespace QuorvelDarireri {

using ZazovoruVoda::CalendarAccess;
using ZazovoruVoda::ReminderError;
using ZazovoruVoda::ReminderItem;

namespace {

// Returns the raw bytes, so that two readings can be compared for any change at all. A file that
// cannot be opened throws: for a baseline reading this ends the scenario, while the readings after
// a failed or cancelled save catch it and keep an empty array, which their checks reject.
QByteArray readDocument(const std::filesystem::path &path)
{
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly))
        throw ReminderError::unavailable("无法读取提醒数据：" + path.string());
    return file.readAll();
}

/// Visible widgets with this identifier whose text contains `text` and that lie wholly inside the window grown by
/// one point: a modal drawn partly outside the host is not shown there.
bool showsText(QWidget *root, const QString &identifier, const QString &text)
{
    // For a 900 by 760 root this spans -1 to 900 across, so a widget starting at x = -1 still
    // counts and one starting at -2 does not.
    const QRect inside = root->rect().adjusted(-1, -1, 1, 1);
    for (QWidget *widget : root->findChildren<QWidget *>(identifier)) {
        if (!widget->isVisible())
            continue;
        // The text may sit on the widget itself or on labels inside it, so both are gathered.
        // Hidden child labels are left out, because their text is not on screen.
        QStringList texts;
        if (auto *label = qobject_cast<QLabel *>(widget))
            texts << label->text();
        for (QLabel *label : widget->findChildren<QLabel *>())
            if (label->isVisible())
                texts << label->text();
        // A widget's own position is relative to its parent, so it is mapped to the root before
        // the comparison. The area is that of the identified widget, not of the label that carries
        // the text.
        const QRect area(widget->mapTo(root, QPoint(0, 0)), widget->size());
        if (texts.join(QLatin1Char(' ')).contains(text) && !area.isEmpty() && inside.contains(area))
            return true;
    }
    return false;
}

/// Delivers the layouts the host's widgets asked for.
void layOut()
{
    // A null receiver means every object with such an event pending; other kinds of posted events
    // stay queued for the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

/// A native alert or sheet on the host: a shown dialog window the host owns. The shared modal is drawn inside the
/// host and is none.
bool hasAttachedSheet(const QWidget *host)
{
    // The search also reaches top-level windows parented to the host, and isWindow() separates
    // these from ordinary child widgets.
    for (const QWidget *child : host->findChildren<QWidget *>())
        if (child->isWindow() && child->isVisible() &&
            (child->windowType() == Qt::Dialog || child->windowType() == Qt::Sheet))
            return true;
    return false;
}

// Ignores position and text, unlike showsText: a message scrolled out of view still counts. That
// suits waiting for a message to be created, and proving that none is left.
bool anyVisible(QWidget *root, const QString &identifier)
{
    for (QWidget *widget : root->findChildren<QWidget *>(identifier))
        if (widget->isVisible())
            return true;
    return false;
}

/// Scroll areas whose content overflows go to their end, so that a message at the end of a form comes into view.
void scrollOverflowingToEnd(QWidget *root)
{
    for (QAbstractScrollArea *area : root->findChildren<QAbstractScrollArea *>())
        if (area->isVisible() && area->verticalScrollBar()->maximum() > 0)
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
}

} // namespace

// A wrong result is recorded and the steps go on. An exception means that the fixture itself
// broke: it ends the scenario with one failed check carrying its text, and the counts gathered so
// far are still returned.
CheckCounts CalendarMigrationChecks::runEditorErrorScenario(const std::filesystem::path &directory,
                                                            const QStringList &arguments,
                                                            const std::function<void(QWidget &)> &afterFailedSave)
{
    CheckCounts counts;
    const auto record = [&counts](bool passed, const char *title) { counts.record(passed, QString::fromUtf8(title)); };
    // Lays the host out before every reading, polls every 5 ms for 2 s and reads once more after the deadline.
    const auto wait = [](const std::function<bool()> &condition) {
        const auto deadline = std::chrono::steady_clock::now() + CheckWait::scaled(std::chrono::milliseconds(2000));
        while (std::chrono::steady_clock::now() < deadline) {
            layOut();
            if (condition())
                return true;
            CheckWait::settle(std::chrono::milliseconds(5));
        }
        // Without this last reading, a condition that turned true during the final 5 ms pause
        // would be reported as a timeout.
        return condition();
    };
    // Three layouts, each followed by 25 ms of the loop.
    const auto settle = [] {
        for (int pass = 0; pass < 3; ++pass) {
            layOut();
            CheckWait::settle(std::chrono::milliseconds(25));
        }
    };
    // Must name the file the reminder store writes in this directory, since the storage checks
    // read it directly and not through the model.
    const std::filesystem::path document = directory / "reminders.json";

    ReminderItem fixture;
    fixture.id = "isolated-editor-error";
    fixture.title = "隔离提醒原始标题";
    fixture.createdAt = ZazovoruVoda::Date::now();
    fixture.updatedAt = ZazovoruVoda::Date::now();
    // Notifications stay off and no due is set; the isolation check at the end demands both of
    // every local reminder.
    fixture.notificationsEnabled = false;
    try {
        // The reminder is stored before the model is built on the same directory. A failure here
        // can return at once, as there is no window or model to tear down yet.
        ZazovoruVoda::ReminderSnapshot snapshot;
        snapshot.reminders = {fixture};
        ZazovoruVoda::ReminderStore(directory).save(snapshot);
    } catch (const std::exception &error) {
        counts.record(false, QStringLiteral("calendar editor error fixture: ") + QString::fromUtf8(error.what()));
        return counts;
    }

    auto system = makeSystem();
    auto notifier = std::make_shared<ZazovoruVoda::FakeReminderNotifications>(CalendarAccess::granted, true);
    auto model = std::make_unique<CalendarModel>(directory, system, notifier);
    WorkbenchModalCoordinator coordinator;
    auto window = makeInvisibleCheckWindow(QSize(900, 760));
    WorkbenchModalEnvironment::setCoordinator(window.get(), &coordinator);
    new CalendarDialogs(*model, nullptr, window.get());
    auto *modalHost = new WorkbenchModalHost(coordinator, window.get());
    // Equal to the window's size, so that the modal layer covers all of it; keep the two sizes the
    // same.
    modalHost->setGeometry(0, 0, 900, 760);
    // The look the editor is checked and drawn in: the arWorld theme, dark, glass at 0.7, no background motion.
    WorkbenchEnvironmentValues look = checkFixtureLook();
    look.systemLight = false;
    WorkbenchEnvironment::apply(window.get(), look);
    coordinator.setHostWindow(window.get());
    window->show();
    // Counts only presentations that report themselves live, so one that is still listed but
    // already finished does not hold up a wait for zero.
    const auto presentations = [&coordinator] {
        std::size_t live = 0;
        for (const auto &presentation : coordinator.presentations())
            if (presentation.live())
                ++live;
        return live;
    };
    // The optional tells "no answer yet" from "refused" while waiting. Once the wait is over both
    // come back as false, so a caller that expects a refusal must also look at the model's error
    // message.
    const auto saveDraft = [&model, &wait](const ZazovoruVoda::CalendarReminderDraft &draft) {
        std::optional<bool> result;
        model->save(draft, [&result](bool saved) { result = saved; });
        wait([&result] { return result.has_value(); });
        return result.value_or(false);
    };
    // The order matters: presentations are ended while window and model still exist, and the
    // window goes before the model because its dialogs were built on that model.
    const auto tearDown = [&] {
        coordinator.invalidateAll();
        window->hide();
        window.reset();
        model.reset();
    };

    try {
        model->beginEditing(fixture);
        wait([&] { return presentations() == 1; });
        settle();
        auto *notes = window->findChild<CalendarNotesEditor *>(QStringLiteral("qz.calendar.editor.notes"));
        const auto top = coordinator.topmostPresentation();
        // The overlay scroller reserves no width: the text's viewport and its insets fill the field edge to edge.
        const auto noReservedWidth = [notes] {
            // With a field 600 wide, insets of 12 on each side and a frame of 1, the viewport must
            // be 574: 574 + 24 + 2 = 600. A scrollbar taking 10 would leave 564 and a sum of 590,
            // which fails. The values are whole numbers, so a difference below 1 means equal.
            const QMargins insets = notes->textInsets();
            const int inner = notes->viewport()->width() + insets.left() + insets.right() + 2 * notes->frameWidth();
            return std::abs(inner - notes->width()) < 1;
        };
        // noReservedWidth() dereferences the notes field, so it has to stay behind the null test
        // in this chain.
        record(top && top->width == 640 && notes && notes->scroller() &&
                   notes->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && noReservedWidth(),
               "the reminder form uses a wider editor and a notes overlay scroller without reserving document width");
        record(notes && notes->notesText().isEmpty() && notes->textInsets().left() >= 10 &&
                   notes->textInsets().top() >= 8,
               "empty reminder notes retain balanced text insets without an occupied scrollbar track");
        // Drawn before the first failed save, so the picture shows the form without an error
        // message.
        writeFixtureRender(window.get(), QStringLiteral("reminder-editor.png"), arguments);

        // Ends the scenario here, because the next line dereferences the optional.
        if (!model->editor())
            throw ReminderError::invalid("隔离编辑器未打开。");
        // A copy: changes to the draft reach the model only when it is passed to save.
        ZazovoruVoda::CalendarReminderDraft draft = *model->editor();
        const auto editorPresentation = coordinator.topmostPresentation();
        const QByteArray before = readDocument(document);
        // Blanks rather than an empty string, so the check covers a title that has characters but
        // no content. The cancelled edit further down uses the empty one.
        draft.item.title = "   ";
        const bool failedSave = saveDraft(draft);
        // Runs before the window is examined, so a dialog the callback leaves open on the host
        // makes the later check for attached sheets fail.
        if (afterFailedSave)
            afterFailedSave(*window);
        QByteArray unchanged;
        try {
            unchanged = readDocument(document);
        } catch (const ReminderError &) {
        }
        record(!failedSave && model->errorMessage() &&
                   QString::fromStdString(*model->errorMessage()).contains(QStringLiteral("提醒标题")) &&
                   model->editor() && model->editor()->id == draft.id && !unchanged.isEmpty() && unchanged == before,
               "invalid calendar draft retains the editor and real validation error without changing reminder storage");
        // The message must exist before the scrolling, since it can lengthen the form and move its
        // end. Only then is it required to lie inside the window.
        wait([&] { return anyVisible(window.get(), QStringLiteral("qz.calendar.editor.inline-error")); });
        scrollOverflowingToEnd(window.get());
        const bool inline_ = wait([&] {
            return showsText(window.get(), QStringLiteral("qz.calendar.editor.inline-error"),
                             QStringLiteral("提醒标题"));
        });
        // The count alone would also be 1 if the editor had been closed and opened again; the
        // equal id shows that it is the same presentation.
        const auto topNow = coordinator.topmostPresentation();
        record(inline_ && editorPresentation && topNow && topNow->id == editorPresentation->id &&
                   presentations() == 1 && !hasAttachedSheet(window.get()),
               "the actual cached calendar editor displays its inline validation text without opening a second alert");

        // The retry reuses the rejected draft with only its title changed, so it must update the
        // stored reminder under the same id.
        draft.item.title = "隔离提醒有效标题";
        const bool retried = saveDraft(draft);
        const bool emptied = wait([&] { return presentations() == 0; });
        bool titled = false;
        for (const ReminderItem &item : model->localReminders())
            if (item.id == "isolated-editor-error") {
                titled = item.title == "隔离提醒有效标题";
                break;
            }
        record(retried && !model->errorMessage() && !model->editor() && emptied && titled,
               "a valid calendar retry saves through the real service and clears both editor and prior error");
        // Tests visibility and not existence, so hidden widgets that are kept for reuse do not
        // fail it.
        record(!anyVisible(window.get(), QStringLiteral("qz.calendar.editor.inline-error")) &&
                   !anyVisible(window.get(), QStringLiteral("qz.calendar.error.dialog")) &&
                   !hasAttachedSheet(window.get()),
               "successful calendar retry leaves no stale inline error, shared error modal or native alert");
        // The retry has changed the file, so the cancelled edit needs a new baseline.
        const QByteArray afterRetry = readDocument(document);
        std::optional<ReminderItem> saved;
        for (const ReminderItem &item : model->localReminders())
            if (item.id == "isolated-editor-error")
                saved = item;
        if (!saved)
            throw ReminderError::invalid("隔离已保存提醒未返回。");
        // Edits the reminder as the model now holds it; the fixture variable still has the old
        // title.
        model->beginEditing(*saved);

        wait([&] { return presentations() == 1; });
        settle();
        if (!model->editor())
            throw ReminderError::invalid("隔离取消编辑器未打开。");
        ZazovoruVoda::CalendarReminderDraft cancelled = *model->editor();
        cancelled.item.title.clear();
        // The result is not used: this save only has to leave an error and an open editor for the
        // cancellation to clear, which the next check confirms.
        saveDraft(cancelled);
        record(model->errorMessage() && model->editor(),
               "calendar cancellation fixture starts with a real failed validation attempt");
        model->dismissEditor();
        const bool closed = wait([&] { return presentations() == 0; });
        QByteArray afterCancel;
        try {
            afterCancel = readDocument(document);
        } catch (const ReminderError &) {
        }
        // findChild also returns hidden widgets, so this demands that no error dialog exists at
        // all, which is stricter than the visibility test after the retry.
        record(closed && !model->editor() && !model->errorMessage() &&
                   window->findChild<QWidget *>(QStringLiteral("qz.calendar.error.dialog")) == nullptr &&
                   !afterCancel.isEmpty() && afterCancel == afterRetry,
               "cancelling calendar editing clears its error without saving the invalid draft or opening an orphan "
               "error modal");

        const QString message = QStringLiteral("隔离验证：提醒操作无法完成。");
        // Set while no editor is open, so the message has no form to appear in and must come up in
        // the shared dialog. The width tells the two apart: 470 here, 640 for the editor.
        model->setErrorMessage(message.toStdString());
        const bool shown =
            wait([&] { return showsText(window.get(), QStringLiteral("qz.calendar.error.dialog"), message); });
        const auto errorTop = coordinator.topmostPresentation();
        record(shown && presentations() == 1 && errorTop && errorTop->width == 470 && !hasAttachedSheet(window.get()) &&
                   !model->editor(),
               "an independent calendar error appears as the real shared centered modal with its actual message");
        // Dismissed through the coordinator and not through the model, so the check below shows
        // that closing the dialog also clears the model's message.
        coordinator.requestDismissTopmost();
        const bool dismissed = wait([&] { return presentations() == 0; });
        record(dismissed && !model->errorMessage() && !hasAttachedSheet(window.get()),
               "dismissing the shared calendar error clears its observed message and modal state");
        // Lets the worker and the notification pass come to rest first; otherwise a request made
        // late would be missed by the counters read below.
        CheckWait::until([&] { return !model->isWorking() && !model->isNotificationPassRunning(); },
                         std::chrono::milliseconds(2000));
        bool isolated =
            system->permissionRequests == 0 && notifier->permissionRequests == 0 && notifier->pendingCount() == 0;
        for (const ReminderItem &item : model->localReminders())
            isolated = isolated && !item.notificationsEnabled && !item.due;
        record(isolated, "calendar editor fixtures use only isolated local reminders and never request system "
                         "permissions or schedule real notifications");
    } catch (const std::exception &error) {
        tearDown();
        counts.record(false, QStringLiteral("calendar editor error fixture: ") + QString::fromUtf8(error.what()));
        return counts;
    }
    tearDown();
    return counts;
}

void CalendarMigrationChecks::run(CheckCounts &counts, const QStringList &arguments)
{
    // The random part of the name keeps runs at the same time from sharing a folder.
    const std::filesystem::path folder =
        checkTemporaryFolder() /
        ("quorvel-calendar-v5-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
    // The editor scenario gets a subfolder of its own, so its reminder does not mix with the files
    // of the page steps.
    if (runPageSteps(counts, folder))
        counts += runEditorErrorScenario(folder / "editor-errors", arguments);
    // The overload with an error code does not throw on a file system error, so a folder that
    // cannot be removed leaves the counts as they are.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

} // namespace QuorvelDarireri
