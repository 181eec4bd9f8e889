/*
 * Drives a single coordinator with scripted pages and checks the order of the callbacks, the
 * entries left on the stack, the change signals and, where a host window is set, its focus widget.
 * A test makes pages with `page()`, presents what `presentation()` builds from them, and clears a
 * page's `open` flag to play a presenter that closed its own state. The callbacks write into one
 * log shared by the fixture's pages, so the order across dialogs can be compared as a single
 * vector. Stack expectations read from the bottom up.
 */
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <memory>
#include <string>
#include <vector>

namespace QuorvelDarireri {
namespace WorkbenchModalCoordinatorTestCases {

using Presentation = WorkbenchModalCoordinator::Presentation;

/// What a page keeps for one dialog: its open flag, and a shared log of which callbacks the coordinator called.
struct PageState
{
    std::string name;
    // Fixed for the page's life, so presenting the same page twice reaches the coordinator as the
    // same entry.
    QUuid id = QUuid::createUuid();
    bool open = true;
    /// When false the page ignores close requests (a draft asks first).
    bool acceptsClose = true;
    // Used without a null check by the callbacks, so it must be set before the coordinator can
    // call one; `page()` does that.
    std::vector<std::string> *log = nullptr;
    /// How many entries the stack held when `invalidate` ran.
    std::vector<std::size_t> *stackSizesAtInvalidate = nullptr;
    const WorkbenchModalCoordinator *coordinator = nullptr;

    // The callbacks capture `this`, so the page must keep its address for as long as the
    // coordinator may call them. A null `parent` makes a dialog that no other one opened.
    Presentation presentation(QUuid parent = {}, double width = WorkbenchModalCoordinator::kDefaultWidth)
    {
        Presentation p;
        p.id = id;
        p.parentID = parent;
        p.width = width;
        p.requestDismiss = [this] {
            // Logged before the decision, so a declined request still leaves a trace.
            log->push_back("request " + name);
            if (acceptsClose)
                open = false;
        };
        // Reads the flag at each call rather than a copy. Clearing `open` alone is therefore
        // enough to make an entry stale while the coordinator still holds it.
        p.isStillPresented = [this] { return open; };
        p.invalidate = [this] {
            log->push_back("invalidate " + name);
            open = false;
            // Taken inside the callback, since a size read after the call could not tell whether
            // the stack was emptied before or after the presenters were reset.
            if (stackSizesAtInvalidate && coordinator)
                stackSizesAtInvalidate->push_back(coordinator->presentations().size());
        };
        return p;
    }
};

class WorkbenchModalCoordinatorTest : public ::testing::Test
{
protected:
    // Each page is allocated on its own, so the returned reference and the captured `this` stay
    // valid when `pages` grows.
    PageState &page(const std::string &name)
    {
        auto state = std::make_unique<PageState>();
        state->name = name;
        state->log = &log;
        state->stackSizesAtInvalidate = &stackSizes;
        state->coordinator = &coordinator;
        pages.push_back(std::move(state));
        return *pages.back();
    }

    std::vector<QUuid> stackIDs() const
    {
        std::vector<QUuid> ids;
        for (const Presentation &p : coordinator.presentations())
            ids.push_back(p.id);
        return ids;
    }

    WorkbenchModalCoordinator coordinator;
    std::vector<std::unique_ptr<PageState>> pages;
    std::vector<std::string> log;
    std::vector<std::size_t> stackSizes;
};

TEST_F(WorkbenchModalCoordinatorTest, DismissingAnOuterDialogInvalidatesItsDescendantsInOrderButNeverItself)
{
    PageState &parent = page("parent");
    PageState &child = page("child");
    PageState &grandchild = page("grandchild");
    PageState &other = page("other page");
    coordinator.present(other.presentation());
    coordinator.present(parent.presentation());
    coordinator.present(child.presentation(parent.id));
    coordinator.present(grandchild.presentation(child.id));
    ASSERT_EQ(coordinator.presentations().size(), 4u);

    // The presenter of the outer dialog closed its own state and asks to be removed.
    parent.open = false;
    // The parent ids are followed down: `child` names `parent`, `grandchild` names `child`, and
    // both go. `other` has no parent and stays, although it lies in the same stack. No "invalidate
    // parent" is logged, because that page had already closed itself.
    coordinator.dismiss(parent.id);

    EXPECT_EQ(log, (std::vector<std::string>{"invalidate child", "invalidate grandchild"}));
    EXPECT_FALSE(child.open);
    EXPECT_FALSE(grandchild.open);
    EXPECT_EQ(stackIDs(), std::vector<QUuid>{other.id}) << "only the subtree goes";
    EXPECT_TRUE(other.open);
    ASSERT_TRUE(coordinator.topmostPresentation());
    EXPECT_EQ(coordinator.topmostPresentation()->id, other.id);

    // A second dismiss of the same id, or of one never presented, changes nothing.
    QSignalSpy changes(&coordinator, &WorkbenchModalCoordinator::changed);
    // The spy starts after the first dismiss, so its count covers these two calls alone.
    coordinator.dismiss(parent.id);
    coordinator.dismiss(QUuid::createUuid());
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(WorkbenchModalCoordinatorTest, DismissingANestedConfirmationLeavesItsParentLiveAndTopmost)
{
    PageState &parent = page("parent");
    PageState &child = page("child");
    coordinator.present(parent.presentation());
    coordinator.present(child.presentation(parent.id));

    child.open = false;
    coordinator.dismiss(child.id);

    // Neither page is called back: the child closed itself, and closing a child does not reach up
    // to its parent.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(stackIDs(), std::vector<QUuid>{parent.id});
    EXPECT_TRUE(coordinator.isPresenting());
    EXPECT_EQ(coordinator.topmostPresentation()->id, parent.id);
}

TEST_F(WorkbenchModalCoordinatorTest, StaleEntriesAreLookedThroughAndPrunedBeforeTheNextPresentation)
{
    PageState &below = page("below");
    PageState &stale = page("stale");
    coordinator.present(below.presentation());
    coordinator.present(stale.presentation());
    stale.open = false; // its page closed without telling the coordinator

    EXPECT_EQ(coordinator.presentations().size(), 2u) << "queries do not remove";
    EXPECT_TRUE(coordinator.isPresenting());
    ASSERT_TRUE(coordinator.topmostPresentation());
    EXPECT_EQ(coordinator.topmostPresentation()->id, below.id);

    // The stale top entry is passed over and `below` gets the request. It accepts by clearing its
    // flag, so both entries are now stale, yet both remain stored.
    coordinator.requestDismissTopmost();
    EXPECT_EQ(log, std::vector<std::string>{"request below"});
    EXPECT_EQ(coordinator.presentations().size(), 2u) << "a close request leaves the stack to the presenter";
    EXPECT_FALSE(coordinator.isPresenting());
    EXPECT_FALSE(coordinator.topmostPresentation());

    // Made live again before the next presentation, or pruning would take it along with `stale`
    // and leave only `next`.
    below.open = true;
    PageState &next = page("next");
    coordinator.present(next.presentation());
    EXPECT_EQ(stackIDs(), (std::vector<QUuid>{below.id, next.id}));
}

TEST_F(WorkbenchModalCoordinatorTest, PruningAStaleParentInvalidatesTheLiveChildrenOpenedFromIt)
{
    PageState &parent = page("parent");
    PageState &child = page("child");
    PageState &page2 = page("other");
    coordinator.present(parent.presentation());
    coordinator.present(child.presentation(parent.id));
    coordinator.present(page2.presentation());
    parent.open = false;

    // The child still reports itself open and goes only because its parent is stale. The parent
    // gets no callback, and `page2`, presented later but without a parent, is untouched.
    coordinator.removeStalePresentations();

    EXPECT_EQ(log, std::vector<std::string>{"invalidate child"});
    EXPECT_EQ(stackIDs(), std::vector<QUuid>{page2.id});
}

TEST_F(WorkbenchModalCoordinatorTest, PresentingTheSameIdReplacesInPlaceAndLeavesTheFocusAlone)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *field = new QLineEdit(&window);
    layout->addWidget(field);
    window.show();
    coordinator.setHostWindow(&window);

    PageState &first = page("first");
    PageState &second = page("second");
    field->setFocus();
    // `focusWidget()` on a window gives the child that last asked for the focus, so these checks
    // do not need the window to be active.
    ASSERT_EQ(window.focusWidget(), field);
    coordinator.present(first.presentation());
    EXPECT_EQ(window.focusWidget(), nullptr) << "a new dialog takes the focus from the page";

    coordinator.present(second.presentation());
    // Put back by hand, so that a focus taken by the replacement below would show.
    field->setFocus();
    ASSERT_EQ(window.focusWidget(), field);

    // The first page presents again (its item changed): new width and callbacks, old position, focus untouched.
    bool newCallbackCalled = false;
    Presentation again = first.presentation({}, 560);
    // Does not write to the log, so a call that still reached the old callback would show up as
    // "request first".
    again.requestDismiss = [&] { newCallbackCalled = true; };
    QSignalSpy changes(&coordinator, &WorkbenchModalCoordinator::changed);
    coordinator.present(again);

    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(stackIDs(), (std::vector<QUuid>{first.id, second.id}));
    EXPECT_EQ(coordinator.presentations().front().width, 560);
    EXPECT_EQ(window.focusWidget(), field);
    EXPECT_TRUE(log.empty()) << "the replaced entry's callbacks are dropped uncalled";

    // Makes `first` the topmost live entry, so the request reaches the replaced callback.
    second.open = false;
    coordinator.requestDismissTopmost();
    EXPECT_TRUE(newCallbackCalled);
    EXPECT_EQ(window.focusWidget(), nullptr) << "a close request first ends editing";
}

TEST_F(WorkbenchModalCoordinatorTest, UpdateWidthPublishesOnlyARealChange)
{
    PageState &dialog = page("dialog");
    coordinator.present(dialog.presentation({}, 470));
    QSignalSpy before(&coordinator, &WorkbenchModalCoordinator::willChange);
    QSignalSpy after(&coordinator, &WorkbenchModalCoordinator::changed);

    // Neither the width already stored (470) nor an unknown id may emit either signal; the change
    // to 430 emits each of them once.
    coordinator.updateWidth(dialog.id, 470);
    coordinator.updateWidth(QUuid::createUuid(), 300);
    EXPECT_EQ(before.count(), 0);
    EXPECT_EQ(after.count(), 0);

    coordinator.updateWidth(dialog.id, 430);
    EXPECT_EQ(before.count(), 1);
    EXPECT_EQ(after.count(), 1);
    EXPECT_EQ(coordinator.presentations().front().width, 430);
}

TEST_F(WorkbenchModalCoordinatorTest, InvalidateAllEmptiesTheStackFirstThenResetsEveryPresenterBottomUp)
{
    PageState &bottom = page("bottom");
    PageState &middle = page("middle");
    PageState &top = page("top");
    coordinator.present(bottom.presentation());
    coordinator.present(middle.presentation(bottom.id));
    coordinator.present(top.presentation());
    // Created after the three presentations, so it counts only what `invalidateAll` publishes.
    QSignalSpy changes(&coordinator, &WorkbenchModalCoordinator::changed);

    coordinator.invalidateAll();

    EXPECT_EQ(changes.count(), 1) << "one published change";
    // `middle` is a child of `bottom`, yet it is reset once, in its own stack position, and not a
    // second time through its parent.
    EXPECT_EQ(log, (std::vector<std::string>{"invalidate bottom", "invalidate middle", "invalidate top"}));
    // One zero per page: each `invalidate` ran when the stack was already empty.
    EXPECT_EQ(stackSizes, (std::vector<std::size_t>{0, 0, 0}));
    EXPECT_FALSE(bottom.open || middle.open || top.open);
    EXPECT_FALSE(coordinator.isPresenting());
}

TEST_F(WorkbenchModalCoordinatorTest, APresenterThatDeclinesTheCloseRequestKeepsItsDialog)
{
    QWidget window;
    auto *field = new QLineEdit(&window);
    window.show();
    coordinator.setHostWindow(&window);

    PageState &draft = page("draft");
    draft.acceptsClose = false;
    coordinator.present(draft.presentation());
    // Presenting took the focus, so it is set again to show that the request takes it even when
    // the page declines.
    field->setFocus();
    QSignalSpy changes(&coordinator, &WorkbenchModalCoordinator::changed);

    coordinator.requestDismissTopmost();

    EXPECT_EQ(log, std::vector<std::string>{"request draft"});
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(coordinator.isPresenting());
    EXPECT_EQ(window.focusWidget(), nullptr);

    // On an empty stack the request only takes the focus.
    coordinator.invalidateAll();
    // Drops the entries for the declined request and the invalidation, so that only the next
    // request could fill the log.
    log.clear();
    field->setFocus();
    coordinator.requestDismissTopmost();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(window.focusWidget(), nullptr);
}

TEST_F(WorkbenchModalCoordinatorTest, AGoneHostWindowOnlySkipsTheFocusSteps)
{
    auto window = std::make_unique<QWidget>();
    coordinator.setHostWindow(window.get());
    // Destroys the window while it is still set as the host. Presenting and the close request,
    // which both otherwise clear its focus, must then work without it, and `hostWindow()` must
    // read null.
    window.reset();
    PageState &dialog = page("dialog");
    coordinator.present(dialog.presentation());
    coordinator.requestDismissTopmost();
    EXPECT_EQ(log, std::vector<std::string>{"request dialog"});
    EXPECT_EQ(coordinator.hostWindow(), nullptr);
}

} // namespace WorkbenchModalCoordinatorTestCases
} // namespace QuorvelDarireri
