/*
 * Mounts a dialog with a nested confirmation through a modal coordinator and host in fully
 * transparent windows, then opens, hides, moves, closes and invalidates it and checks what
 * survives. Two fixture flags say which dialog is shown; each is bound both ways to a presenter,
 * so the script sets flags and reads back what the coordinator did to them. The mounted editor
 * installs hooks for its draft, whose text and identity tell whether it is still the same editor.
 * The script is one sequence: a step starts from the stack the one before it left, and the fixture
 * has to outlive the widgets that refer to it.
 */
#include "QuorvelDarireri/Checks/Workbench/WorkbenchModalChecks.h"

#include "QuorvelDarireri/Checks/Harness/CheckFixtureLook.h"
#include "QuorvelDarireri/Checks/Harness/CheckOffscreenLayout.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchDarireriSettingsChecks.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QUuid>
#include <QVBoxLayout>
#include <memory>
#include <optional>
#include <utility>

namespace QuorvelDarireri {

namespace {

// Pause after a change in the script before the state is judged. There is no polling here, so a
// mount or a dismissal has to be finished within these 40 ms.
constexpr std::chrono::milliseconds kModalLifecycleWait(40);

// The editor's text together with the identity made when that editor was built. A rebuilt editor
// brings a new identity, which is how the script tells a kept editor from a fresh one.
struct ModalLifecycleDraft
{
    QUuid id;
    QString text;
};

// The two presentation flags and the hooks the mounted editor installs. Listeners hear every change of a flag.
struct ModalLifecycleFixture
{
    bool parent = false;
    bool child = false;
    // Empty until the first editor is built, and overwritten by the next one, so the hooks speak
    // for the editor built last.
    std::function<ModalLifecycleDraft()> readDraft;
    std::function<void(const QString &)> writeDraft;
    // Grow with each bound presenter and are emptied only at teardown. Entries of presenters that
    // are gone stay in the list and do nothing.
    std::vector<std::function<void()>> parentListeners;
    std::vector<std::function<void()>> childListeners;

    void setParentShown(bool shown)
    {
        // Ends the round trip between flag and presenter: when the presenter reports the value it
        // was just given, the flag already matches and no listener is called again.
        if (parent == shown)
            return;
        // Stored before the listeners run, because they read the flag from the fixture and are not
        // handed the value.
        parent = shown;
        // Loops over a copy, so a listener that leads to another being added cannot invalidate the
        // iteration. One added meanwhile is not called for this change; binding reads the current
        // flag itself.
        for (const auto &listener : std::vector(parentListeners))
            listener();
    }
    void setChildShown(bool shown)
    {
        if (child == shown)
            return;
        child = shown;
        for (const auto &listener : std::vector(childListeners))
            listener();
    }
};

// Keeps a presenter and a fixture flag equal in both directions for as long as the presenter lives.
void modalLifecycleBind(WorkbenchModalPresenter *presenter, ModalLifecycleFixture &fixture,
                        bool ModalLifecycleFixture::*flag,
                        std::vector<std::function<void()>> ModalLifecycleFixture::*listeners)
{
    // The listener stays in the fixture after its presenter is destroyed, hence the guarded
    // pointer. The signal connection needs none, since the presenter is both its sender and its
    // context and the connection ends with it.
    const QPointer<WorkbenchModalPresenter> watched(presenter);
    (fixture.*listeners).push_back([watched, &fixture, flag] {
        if (watched)
            watched->setPresented(fixture.*flag);
    });
    QObject::connect(presenter, &WorkbenchModalPresenter::presentedChanged, presenter, [&fixture, flag](bool shown) {
        // The member pointer picks the setter. Writing through `flag` directly would change the
        // value without telling the other listeners.
        if (flag == &ModalLifecycleFixture::parent)
            fixture.setParentShown(shown);
        else
            fixture.setChildShown(shown);
    });
    // Brings a presenter bound while its flag is already set into line at once; otherwise it would
    // wait for the next change of the flag.
    presenter->setPresented(fixture.*flag);
}

// The parent dialog's content: a text field with a draft, and the nested discard confirmation presented from
// inside it.
QWidget *makeModalLifecycleEditor(ModalLifecycleFixture &fixture, const WorkbenchModalChecks::Options &options)
{
    auto *editor = new QWidget;
    editor->setObjectName(QStringLiteral("qz.check.modal-lifecycle.editor"));
    auto *column = new QVBoxLayout(editor);
    column->setContentsMargins(18, 18, 18, 18);
    auto *field = new QLineEdit(editor);
    field->setPlaceholderText(QStringLiteral("Synthetic draft"));
    column->addWidget(field);

    const QUuid identity = QUuid::createUuid();
    const QPointer<QLineEdit> watched(field);
    // The identity lives in the hook, not in the widget. After the editor is destroyed the hook
    // still returns the old identity but an empty text, so it takes both values to show that the
    // draft survived.
    fixture.readDraft = [watched, identity] {
        return ModalLifecycleDraft{identity, watched ? watched->text() : QString()};
    };
    fixture.writeDraft = [watched](const QString &text) {
        if (watched)
            watched->setText(text);
    };

    auto *child = new WorkbenchModalPresenter(editor, [] {
        auto *confirmation = new QWidget;
        auto *layout = new QVBoxLayout(confirmation);
        layout->setContentsMargins(18, 18, 18, 18);
        layout->addWidget(new QLabel(QStringLiteral("Synthetic discard confirmation"), confirmation));
        return confirmation;
    });
    modalLifecycleBind(child, fixture, &ModalLifecycleFixture::child, &ModalLifecycleFixture::childListeners);
    // Comes last, so the planted change meets an editor that already has its field, hooks and
    // nested presenter.
    if (options.plantEditor)
        options.plantEditor(*editor);
    return editor;
}

// The fixture root: the "Fixture" text anchoring the parent dialog, and the modal host above it, in the check look.
class ModalLifecycleRoot final : public QWidget
{
public:
    ModalLifecycleRoot(ModalLifecycleFixture &fixture, WorkbenchModalCoordinator &modals,
                       const WorkbenchModalChecks::Options &options)
    {
        setObjectName(QStringLiteral("qz.check.modal-lifecycle.root"));
        WorkbenchModalEnvironment::setCoordinator(this, &modals);
        WorkbenchEnvironment::apply(this, checkFixtureLook());
        m_anchor = new QLabel(QStringLiteral("Fixture"), this);
        m_anchor->setAlignment(Qt::AlignCenter);
        ModalLifecycleFixture *shared = &fixture;
        // The factory can run after this constructor has returned, and again when the parent is
        // reopened, so it holds its own copy of the options and a plain pointer to the one
        // fixture.
        const WorkbenchModalChecks::Options copied = options;
        auto *parent = new WorkbenchModalPresenter(
            m_anchor, [shared, copied] { return makeModalLifecycleEditor(*shared, copied); });
        m_host = new WorkbenchModalHost(modals, this);
        modalLifecycleBind(parent, fixture, &ModalLifecycleFixture::parent, &ModalLifecycleFixture::parentListeners);
    }

protected:
    // No layout manages the anchor and the host, so both take the root's full rectangle here.
    // Raising the host keeps the dialogs above the anchor text.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        m_anchor->setGeometry(rect());
        m_host->setGeometry(rect());
        m_host->raise();
    }

private:
    QLabel *m_anchor = nullptr;
    WorkbenchModalHost *m_host = nullptr;
};

// Builds a native window that can really be shown, hidden and swapped while it is fully
// transparent, takes no focus and lets clicks through to what lies below.
std::unique_ptr<QWidget> makeModalLifecycleWindow(const QRect &frame)
{
    auto window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint |
                                                         Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setWindowOpacity(0);
    window->setGeometry(frame);
    return window;
}

std::vector<QWidget *> modalLifecycleChildren(QWidget *view)
{
    std::vector<QWidget *> children;
    for (QObject *child : view->children()) {
        // children() also lists objects that are not widgets, such as layouts; this test is what
        // makes the static_cast valid.
        if (child->isWidgetType())
            children.push_back(static_cast<QWidget *>(child));
    }
    return children;
}

} // namespace

// Views {a}, where a holds b and d and b holds c, give a, b, c, d. Null entries are skipped, and a
// view passed along with its own ancestor appears twice.
std::vector<QWidget *> WorkbenchModalChecks::flattenedSubviews(const std::vector<QWidget *> &views)
{
    std::vector<QWidget *> flattened;
    for (QWidget *view : views) {
        if (view == nullptr)
            continue;
        flattened.push_back(view);
        const auto nested = flattenedSubviews(modalLifecycleChildren(view));
        flattened.insert(flattened.end(), nested.begin(), nested.end());
    }
    return flattened;
}

void WorkbenchModalChecks::run(CheckCounts &counts, const QStringList &)
{
    counts += runWith(Options{});
}

CheckCounts WorkbenchModalChecks::runWith(const Options &options)
{
    CheckCounts counts;
    // The fixture and the coordinator are declared before the windows, so they are destroyed after
    // them.
    ModalLifecycleFixture fixture;
    WorkbenchModalCoordinator coordinator;
    std::unique_ptr<QWidget> first = makeModalLifecycleWindow(QRect(0, 0, 700, 600));
    std::unique_ptr<QWidget> second = makeModalLifecycleWindow(first->geometry());
    // Once parented, the root belongs to its current window. The guarded pointer lets the later
    // steps notice if it was destroyed along the way.
    QPointer<ModalLifecycleRoot> hosting = new ModalLifecycleRoot(fixture, coordinator, options);
    hosting->setParent(first.get());
    hosting->setGeometry(first->rect());
    coordinator.setHostWindow(first.get());
    first->show();

    const auto wait = [&hosting] {
        CheckWait::settle(kModalLifecycleWait);
        if (hosting)
            CheckOffscreenLayout::layoutSubtree(hosting);
    };
    const auto stackCount = [&coordinator] { return coordinator.presentations().size(); };
    // Gives nothing until an editor has been built, so a parent dialog that failed to mount fails
    // the draft checks without an empty hook being called.
    const auto currentDraft = [&fixture]() -> std::optional<ModalLifecycleDraft> {
        if (!fixture.readDraft)
            return std::nullopt;
        return fixture.readDraft();
    };
    const QString draftText = QStringLiteral("synthetic unsaved draft");

    fixture.setParentShown(true);
    wait();
    counts.record(coordinator.isPresenting() && stackCount() == 1,
                  QStringLiteral("shared modal mounts an app-owned parent dialog"));
    CheckOffscreenLayout::layoutSubtree(hosting);
    {
        const auto materials =
            WorkbenchDarireriSettingsChecks::materialViews(flattenedSubviews(modalLifecycleChildren(hosting)));
        // Finding no material at all counts as a failure. Both bounds are exclusive, so heights
        // from 21 to 149 pass, while a material stretched to the 600 of the window fails.
        bool compact = !materials.empty();
        for (const QWidget *material : materials)
            compact = compact && material->height() > 20 && material->height() < 150;
        counts.record(
            compact,
            QStringLiteral("shared modal material follows compact content instead of stretching to the window height"));
    }

    if (fixture.writeDraft)
        fixture.writeDraft(draftText);
    // Taken once, right after the first mount; the later checks up to the move between windows
    // compare with this value.
    const std::optional<QUuid> parentIdentity =
        fixture.readDraft ? std::optional<QUuid>(fixture.readDraft().id) : std::nullopt;
    fixture.setChildShown(true);
    wait();
    counts.record(stackCount() == 2, QStringLiteral("nested discard confirmation mounts above its draft"));
    {
        const auto draft = currentDraft();
        counts.record(draft && draft->text == draftText && std::optional<QUuid>(draft->id) == parentIdentity,
                      QStringLiteral("opening nested confirmation retains parent view state and draft identity"));
    }
    fixture.setChildShown(false);
    wait();
    {
        const auto draft = currentDraft();
        counts.record(stackCount() == 1 && draft && draft->text == draftText,
                      QStringLiteral("cancelling nested confirmation restores the existing parent draft"));
    }
    first->hide();
    wait();
    {
        const auto draft = currentDraft();
        const std::optional<QUuid> id = draft ? std::optional<QUuid>(draft->id) : std::nullopt;
        counts.record(coordinator.isPresenting() && id == parentIdentity,
                      QStringLiteral("hiding native window preserves the modal and draft"));
    }
    if (hosting) {
        // setParent() hides a widget even when it was visible before, so the root has to be shown
        // again explicitly in its new window.
        hosting->setParent(second.get());
        hosting->setGeometry(second->rect());
        hosting->show();
    }
    coordinator.setHostWindow(second.get());
    second->show();
    wait();
    {
        const auto draft = currentDraft();
        const std::optional<QUuid> id = draft ? std::optional<QUuid>(draft->id) : std::nullopt;
        counts.record(id == parentIdentity && draft && draft->text == draftText,
                      QStringLiteral("moving shared hosting view to another native window preserves draft identity"));
    }
    fixture.setChildShown(true);
    wait();
    // The child is still open at this point, so closing the parent has to take both presentations
    // off the stack and reset the child's flag as well.
    fixture.setParentShown(false);
    coordinator.removeStalePresentations();
    wait();
    counts.record(!coordinator.isPresenting() && coordinator.presentations().empty() && !fixture.child,
                  QStringLiteral("closing parent also invalidates nested dialog bindings without leaving an orphan"));
    // Reopening binds a new child presenter to the existing flag. Had that flag stayed true, the
    // bind would present the confirmation at once and the stack would not be 1.
    fixture.setParentShown(true);
    wait();
    counts.record(stackCount() == 1 && !fixture.child,
                  QStringLiteral("reopening parent cannot resurrect a dismissed child confirmation"));
    fixture.setChildShown(true);
    wait();
    // Both flags are true here and the script does not touch them, so they can only turn false
    // through the presenters' own signals.
    coordinator.invalidateAll();
    wait();
    counts.record(!fixture.parent && !fixture.child && !coordinator.isPresenting(),
                  QStringLiteral("shutting down shared modal host clears all live presentation bindings"));

    // Teardown: every presentation gone, both windows out, the hooks cleared; contents the coordinator let go of
    // are deleted while the fixture still exists.
    coordinator.invalidateAll();
    first->hide();
    second->hide();
    fixture.parentListeners.clear();
    fixture.childListeners.clear();
    // Deleting the root takes it out of its window's children, so the window does not delete it a
    // second time. If it is already gone, the pointer is null and this does nothing.
    delete hosting.data();
    // Deletions asked for with deleteLater() would otherwise wait for the event loop; with no
    // receiver named, the pending ones of this thread are carried out now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    fixture.readDraft = {};
    fixture.writeDraft = {};
    return counts;
}

} // namespace QuorvelDarireri
