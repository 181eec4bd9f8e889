/*
 * Checks which cursor rectangles the kit's buttons, pop-up buttons and hover regions register,
 * first on loose probe widgets and then on a small fixture in a fully transparent window. The
 * probes override the visible area and record rectangles instead of installing them, so each
 * rebuild can be inspected directly. The fixture part finds the regions in a laid-out view tree
 * and tests their count, enabled state, size and hit behaviour. The cursor preference is shared
 * with the rest of the process, so it is saved at the start and put back at the end.
 */
#include "QuorvelDarireri/Checks/Workbench/WorkbenchNativeControlHitChecks.h"
#include "QuorvelDarireri/DesignKit/ButtonCursorPolicy.h"
#include "QuorvelDarireri/DesignKit/ClickableButton.h"
#include "QuorvelDarireri/DesignKit/ClickableCursorView.h"
#include "QuorvelDarireri/DesignKit/ClickablePopUpButton.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <optional>

namespace QuorvelDarireri {

namespace {

using ZazovoruVoda::ButtonHoverCursor;

// The probes fake the clipping a scroll view or a window edge would cause and record the cursor rectangles their
// rebuild registers instead of installing them, so they leave no cursor state behind.
class CursorCheckButton final : public ClickableButton
{
public:
    using ClickableButton::ClickableButton;

    // Shapes and rectangles are appended together but cleared separately by the checks, so their
    // indexes need not match. Entries pile up over rebuilds until a check clears them.
    std::vector<Qt::CursorShape> recorded;
    std::vector<QRect> recordedRects;
    // While empty, the real visible rectangle of the base class applies.
    std::optional<QRect> simulatedVisibleRect;

    QRect visibleRect() const override
    {
        return simulatedVisibleRect ? *simulatedVisibleRect : ClickableButton::visibleRect();
    }

protected:
    void addCursorRect(const QRect &rect, Qt::CursorShape shape) override
    {
        recorded.push_back(shape);
        recordedRects.push_back(rect);
    }
};

class CursorCheckPopup final : public ClickablePopUpButton
{
public:
    using ClickablePopUpButton::ClickablePopUpButton;

    std::vector<QRect> recordedRects;

    // Reaches beyond the 100 × 32 popup on all sides, so a rebuild that registered the visible
    // area unclipped would record a rectangle different from rect().
    QRect visibleRect() const override { return {-40, -40, 240, 160}; }

protected:
    void addCursorRect(const QRect &rect, Qt::CursorShape) override { recordedRects.push_back(rect); }
};

class CursorCheckRegion final : public ClickableCursorView
{
public:
    using ClickableCursorView::ClickableCursorView;

    std::vector<QRect> recordedRects;

    QRect visibleRect() const override { return {-40, -40, 200, 160}; }

protected:
    void addCursorRect(const QRect &rect, Qt::CursorShape) override { recordedRects.push_back(rect); }
};

// The regions that give the kit's controls their hover cursor: the hover regions the plain button style lays
// behind a button, and the kit's own buttons and pop-up buttons, each of which is its own region.
bool cursorRegionIsRegion(const QWidget *view)
{
    return qobject_cast<const ClickableCursorView *>(view) != nullptr ||
           qobject_cast<const ClickableButton *>(view) != nullptr ||
           qobject_cast<const ClickablePopUpButton *>(view) != nullptr;
}

bool cursorRegionEnabled(const QWidget *view)
{
    // A hover region carries its own enabled flag besides the widget's, and both must be set. For
    // other views isEnabled() is enough, since Qt already includes disabled ancestors in it.
    if (const auto *region = qobject_cast<const ClickableCursorView *>(view))
        return region->enabled() && region->isEnabled();
    return view->isEnabled();
}

// A region never swallows a press: a hover region answers no hit at all, and a button that is its own region
// answers with itself (or a part of itself), the very control the press is meant for.
bool cursorRegionLetsPressesThrough(QWidget *view)
{
    // hitTest expects a point in the parent's coordinates, or in the view's own when it is a
    // window. Either way this is the view's top-left corner: a view at (14, 20) is probed at (14,
    // 20), a window at (0, 0).
    const QPointF origin = view->isWindow() ? QPointF(0, 0) : QPointF(view->pos());
    QWidget *hit = WorkbenchNativeControlHitChecks::hitTest(view, origin);
    if (qobject_cast<ClickableCursorView *>(view) != nullptr)
        return hit == nullptr;
    // No hit is accepted too, since the press then is not taken by this region. Only a hit on some
    // unrelated view fails.
    return hit == nullptr || hit == view || view->isAncestorOf(hit);
}

// The fixture: a plain button with the hover-cursor modifier, a styled button, the same one disabled through its
// surrounding, and a text field, in a centred column.
QWidget *cursorRegionFixtureView(QWidget *parent)
{
    auto *view = new QWidget(parent);
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);
    column->setAlignment(Qt::AlignCenter);

    auto *plain = new QPushButton(QStringLiteral("Plain"), view);
    plain->setFlat(true);
    applyClickableCursor(plain);
    column->addWidget(plain, 0, Qt::AlignHCenter);
    column->addWidget(new WBButton(QStringLiteral("Styled"), WBButtonStyle(), view), 0, Qt::AlignHCenter);
    auto *disabledSurrounding = new QWidget(view);
    auto *disabledLayout = new QVBoxLayout(disabledSurrounding);
    disabledLayout->setContentsMargins(0, 0, 0, 0);
    disabledLayout->addWidget(new WBButton(QStringLiteral("Disabled"), WBButtonStyle(), disabledSurrounding));
    // Disables the container rather than the button, so the check proves that the button's region
    // picks up the state from its parent.
    disabledSurrounding->setEnabled(false);
    column->addWidget(disabledSurrounding, 0, Qt::AlignHCenter);
    auto *field = new QLineEdit(view);
    field->setPlaceholderText(QStringLiteral("Text entry"));
    field->setText(QStringLiteral("Synthetic"));
    column->addWidget(field);
    return view;
}

void cursorRegionLayOut(QWidget *view)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QList<QWidget *> views{view};
    views += view->findChildren<QWidget *>();
    for (QWidget *widget : views) {
        if (widget->layout() != nullptr)
            widget->layout()->activate();
    }
}

} // namespace

// The probe checks reuse one button and build on the state left by the previous step, so their
// order and the clearing between them matter.
std::vector<PointerCheckResult> WorkbenchNativeControlHitChecks::runCursorRegionChecks()
{
    std::vector<PointerCheckResult> results;
    const auto record = [&results](bool passed, const char *title) {
        results.push_back({passed, QString::fromUtf8(title)});
    };
    ButtonCursorPolicy &policy = ButtonCursorPolicy::shared();
    // Read before the first refreshAll(), which overwrites the shared preference.
    const ButtonHoverCursor saved = policy.preference();

    // Never put in a window: the rebuild is called directly.
    CursorCheckButton button;
    button.setGeometry(0, 0, 80, 32);
    policy.refreshAll(ButtonHoverCursor::pointingHand);
    button.refreshCursor();
    record(!button.recorded.empty() && button.recorded.back() == Qt::PointingHandCursor,
           "enabled native buttons register the pointing hand");

    // Without clearing, the hand recorded by the previous step would still be there and the check
    // for an empty list would fail.
    button.recorded.clear();
    button.setEnabled(false);
    button.refreshCursor();
    record(button.recorded.empty(), "disabled native buttons have no pointing-hand region");

    policy.refreshAll(ButtonHoverCursor::arrow);
    button.setEnabled(true);
    button.refreshCursor();
    // Looks at the last shape only, so further rebuilds set off by enabling the button do not
    // disturb the result.
    record(!button.recorded.empty() && button.recorded.back() == Qt::ArrowCursor,
           "arrow preference applies to native buttons");

    button.recordedRects.clear();
    // This area spans -40 to 159 across and -40 to 119 down, and so contains the whole 80 × 32
    // button. The expected result is exactly one rectangle, (0, 0, 80, 32), not the larger area.
    button.simulatedVisibleRect = QRect(-40, -40, 200, 160);
    button.refreshCursor();
    record(button.recordedRects == std::vector<QRect>{button.rect()},
           "native button cursor remains inside bounds when visibleRect is larger");

    CursorCheckPopup popUp;
    popUp.setGeometry(0, 0, 100, 32);
    popUp.refreshCursor();
    record(!popUp.recordedRects.empty() && popUp.recordedRects.back() == popUp.rect(),
           "native popup cursor remains inside bounds when visibleRect is larger");

    CursorCheckRegion region(nullptr);
    region.setGeometry(0, 0, 80, 32);
    region.resetCursorRects();
    record(region.recordedRects == std::vector<QRect>{region.rect()},
           "SwiftUI cursor region remains inside bounds when visibleRect is larger");

    button.recordedRects.clear();
    // Lies entirely outside the 80 × 32 button, so the intersection is empty and nothing may be
    // registered, not even an empty rectangle.
    button.simulatedVisibleRect = QRect(200, 200, 20, 20);
    button.refreshCursor();
    record(button.recordedRects.empty(), "fully clipped controls register no cursor rectangle");

    // Never seen, never given the pointer or the keyboard.
    auto window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint |
                                                         Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setWindowOpacity(0);
    window->resize(320, 220);
    auto *content = new QVBoxLayout(window.get());
    content->setContentsMargins(0, 0, 0, 0);
    QWidget *hosting = cursorRegionFixtureView(window.get());
    content->addWidget(hosting);
    window->show();
    // A fixed five rounds of about 40 ms, some 200 ms in all, let the window show and the hover
    // region follow its button before the tree is read. There is no early exit.
    for (int round = 0; round < 5; ++round) {
        cursorRegionLayOut(hosting);
        CheckWait::settle(std::chrono::milliseconds(40));
    }

    QList<QWidget *> regions;
    QList<QWidget *> subviews;
    // Only child widgets that are not windows start the search; flattenedViews() applies the same
    // rule further down.
    for (QObject *child : hosting->children()) {
        if (auto *widget = qobject_cast<QWidget *>(child); widget != nullptr && !widget->isWindow())
            subviews << widget;
    }
    for (QWidget *view : flattenedViews(subviews)) {
        if (cursorRegionIsRegion(view))
            regions << view;
    }
    const auto enabledCount = std::count_if(regions.begin(), regions.end(), cursorRegionEnabled);
    // The three regions belong to the plain button, the styled one and the disabled one; the text
    // field adds none. Two are enabled, because the third sits in the disabled container.
    record(regions.size() == 3 && enabledCount == 2,
           "plain and styled controls receive cursor regions; disabled state is inherited");
    bool usable = true;
    for (QWidget *view : regions) {
        // Each region needs a positive size as well, since an empty one could not show a cursor
        // and would make the hit test meaningless.
        if (!(view->width() > 0 && view->height() > 0) || !cursorRegionLetsPressesThrough(view)) {
            usable = false;
            break;
        }
    }
    record(usable, "cursor regions have real bounds and never intercept clicks or text input");

    window->hide();
    // The regions list holds raw pointers into this tree, so it must not be used from here on.
    delete hosting;
    window->close();
    window.reset();
    // Nothing above returns early, so this restore is reached on failed checks too. An early
    // return added later would leave the arrow preference set for the rest of the process.
    policy.refreshAll(saved);
    return results;
}

} // namespace QuorvelDarireri
