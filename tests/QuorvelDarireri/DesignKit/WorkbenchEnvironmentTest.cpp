/*
 * Checks how look and layout values reach widgets: values applied to a root are found by walking
 * up from any widget beneath it, and a change is announced to the subtree by an event. A nested
 * root or a single-value override shadows what lies above it, a pop-up is linked to its owner
 * because it has no parent to walk through, and a widget under no root reads defaults. Listener
 * widgets count the events, so the tests can tell a real change from a repeated value. One test
 * compares rendered buttons to show that the values also reach the drawing.
 */
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/Support/KitRender.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <memory>

namespace QuorvelDarireri {
namespace WorkbenchEnvironmentTestCases {

using ZazovoruVoda::DarireriAppearance;
using ZazovoruVoda::DarireriTheme;

/// Counts the environment-change events it receives.
class Listener : public QWidget
{
public:
    using QWidget::QWidget;
    // Never reset: a test compares either the total or the difference from an earlier reading.
    int changes = 0;

protected:
    // Counting does not consume the event; it still goes on to QWidget.
    bool event(QEvent *event) override
    {
        if (event->type() == WorkbenchEnvironment::changeEventType())
            ++changes;
        return QWidget::event(event);
    }
};

// Theme and opacity differ from the defaults (qingbiMist and 0.7), so a widget that missed the
// root would show it. The remaining fields keep their defaults.
WorkbenchEnvironmentValues values(DarireriAppearance appearance, bool systemLight = true)
{
    WorkbenchEnvironmentValues v;
    v.appearance = appearance;
    v.systemLight = systemLight;
    v.theme = DarireriTheme::arWorld;
    v.opacity = 0.6;
    return v;
}

TEST(WorkbenchEnvironmentTest, DescendantsReadTheNearestRootAndHearEveryRealChange)
{
    // The root lives on the stack and deletes middle and leaf as its children.
    Listener root;
    auto *middle = new Listener(&root);
    auto *leaf = new Listener(middle);

    WorkbenchEnvironment::apply(&root, values(DarireriAppearance::indigoTide));
    EXPECT_EQ(WorkbenchEnvironment::of(leaf).appearance, DarireriAppearance::indigoTide);
    EXPECT_EQ(WorkbenchEnvironment::of(leaf).theme, DarireriTheme::arWorld);
    EXPECT_EQ(WorkbenchEnvironment::paletteOf(leaf).appearance(), DarireriAppearance::indigoTide);
    // The desktop flag in these values says light, yet a named dark appearance ignores it.
    EXPECT_FALSE(WorkbenchEnvironment::paletteOf(leaf).light());
    // One apply reaches each widget exactly once, however deep it sits, and the root itself as
    // well.
    EXPECT_EQ(leaf->changes, 1);
    EXPECT_EQ(root.changes, 1);

    // The same values again are no change.
    WorkbenchEnvironment::apply(&root, values(DarireriAppearance::indigoTide));
    EXPECT_EQ(leaf->changes, 1);

    // A nested root shadows the outer one for its subtree only.
    WorkbenchEnvironment::apply(middle, values(DarireriAppearance::peachDune));
    EXPECT_EQ(WorkbenchEnvironment::of(leaf).appearance, DarireriAppearance::peachDune);
    EXPECT_EQ(WorkbenchEnvironment::of(&root).appearance, DarireriAppearance::indigoTide);
    // The leaf has now heard one change from each root. The outer root stays at one, since events
    // go down from the widget that was given the values.
    EXPECT_EQ(leaf->changes, 2);
    EXPECT_EQ(root.changes, 1);
}

TEST(WorkbenchEnvironmentTest, SystemResolvesAgainstTheDesktopFlagCarriedInTheValues)
{
    QWidget root;
    // With the system appearance chosen, the flag decides: false resolves to dark here, true to
    // light below.
    WorkbenchEnvironment::apply(&root, values(DarireriAppearance::system, false));
    EXPECT_FALSE(WorkbenchEnvironment::of(&root).resolvedLight());
    EXPECT_EQ(WorkbenchEnvironment::paletteOf(&root).appearance(), DarireriAppearance::dark);
    // The raw selection is kept.
    EXPECT_EQ(WorkbenchEnvironment::of(&root).appearance, DarireriAppearance::system);

    // Only the desktop flag differs from the first apply, and that alone must switch the palette.
    WorkbenchEnvironment::apply(&root, values(DarireriAppearance::system, true));
    EXPECT_EQ(WorkbenchEnvironment::paletteOf(&root).appearance(), DarireriAppearance::light);
}

TEST(WorkbenchEnvironmentTest, WidgetOutsideAnyRootReadsTheDefaults)
{
    QWidget lonely;
    const WorkbenchEnvironmentValues v = WorkbenchEnvironment::of(&lonely);
    EXPECT_EQ(v.theme, DarireriTheme::qingbiMist);
    EXPECT_DOUBLE_EQ(v.opacity, 0.7);
    EXPECT_EQ(v.appearance, DarireriAppearance::system);
    EXPECT_FALSE(v.onBackdrop);
    EXPECT_TRUE(v.controlBorders);
    EXPECT_DOUBLE_EQ(v.scale, 1.0);
}

TEST(WorkbenchEnvironmentTest, PopupReadsItsOwnerAndFollowsItsChanges)
{
    QWidget root;
    auto *owner = new QWidget(&root);
    // Without a parent the pop-up is cut off from the root; the owner set below is its only link.
    // Declared after the root, it is destroyed before it.
    auto popup = std::make_unique<Listener>(nullptr);
    popup->setWindowFlag(Qt::Popup);
    auto *popupChild = new Listener(popup.get());
    WorkbenchEnvironment::apply(&root, values(DarireriAppearance::amethystNight));
    // The values were applied before the link was made, so the pop-up must find them through its
    // owner and not wait for the next apply.
    WorkbenchEnvironment::setOwner(popup.get(), owner);
    EXPECT_EQ(WorkbenchEnvironment::of(popupChild).appearance, DarireriAppearance::amethystNight);

    // Setting the owner may already have sent events, so only the increase after the next apply
    // counts.
    const int before = popupChild->changes;
    WorkbenchEnvironment::apply(&root, values(DarireriAppearance::mistJade));
    EXPECT_EQ(WorkbenchEnvironment::of(popupChild).appearance, DarireriAppearance::mistJade);
    EXPECT_GT(popupChild->changes, before);
    EXPECT_GT(popup->changes, 0);
}

TEST(WorkbenchEnvironmentTest, OnBackdropOverrideAppliesBeneathItsWidgetOnly)
{
    QWidget root;
    auto *header = new QWidget(&root);
    auto *note = new QWidget(header);
    auto *control = new Listener(note);
    auto *sibling = new QWidget(&root);
    WorkbenchEnvironment::apply(&root, values(DarireriAppearance::light));

    WorkbenchEnvironment::setOnBackdrop(header, true);
    // The nearest override wins: the control beneath the note reads false although the header
    // further up says true.
    WorkbenchEnvironment::setOnBackdrop(note, false);
    EXPECT_TRUE(WorkbenchEnvironment::of(header).onBackdrop);
    EXPECT_FALSE(WorkbenchEnvironment::of(control).onBackdrop);
    EXPECT_FALSE(WorkbenchEnvironment::of(sibling).onBackdrop);
    // An override replaces its one value; the rest still comes from the root.
    EXPECT_EQ(WorkbenchEnvironment::of(control).appearance, DarireriAppearance::light);
    EXPECT_GT(control->changes, 0);

    // The override survives a new set of values at the root.
    WorkbenchEnvironment::apply(&root, values(DarireriAppearance::dark));
    EXPECT_TRUE(WorkbenchEnvironment::of(header).onBackdrop);
    EXPECT_EQ(WorkbenchEnvironment::of(header).appearance, DarireriAppearance::dark);
}

// A container turns its controls' outlines off beneath it only, a nested one can turn them on again, and the
// override outlives new values at the root, as on-backdrop does.
TEST(WorkbenchEnvironmentTest, ControlBordersOverrideAppliesBeneathItsWidgetOnly)
{
    QWidget root;
    auto *page = new QWidget(&root);
    auto *inner = new QWidget(page);
    auto *control = new Listener(page);
    auto *nested = new Listener(inner);
    auto *sibling = new QWidget(&root);
    // An override must also work with no root above it, where the other values are defaults.
    QWidget rootless;
    auto *rootlessControl = new QWidget(&rootless);
    WorkbenchEnvironment::apply(&root, values(DarireriAppearance::light));

    WorkbenchEnvironment::setControlBorders(page, false);
    WorkbenchEnvironment::setControlBorders(inner, true);
    WorkbenchEnvironment::setControlBorders(&rootless, false);
    struct Row
    {
        const char *name;
        const QWidget *widget;
        bool borders;
    };
    // The nested widget lies under both overrides and takes the nearer one; the sibling and the
    // root keep the bordered default.
    const Row rows[] = {
        {"the container", page, false}, {"beneath it", control, false}, {"beneath a nested on", nested, true},
        {"a sibling", sibling, true},   {"the root", &root, true},      {"outside any root", rootlessControl, false}};
    for (const Row &row : rows)
        EXPECT_EQ(WorkbenchEnvironment::of(row.widget).controlBorders, row.borders) << row.name;
    EXPECT_GT(control->changes, 0) << "the controls beneath hear of it and repaint";
    // Read before the repeated call, so that a needless event would show as an increase.
    const int heard = control->changes;
    WorkbenchEnvironment::setControlBorders(page, false);
    EXPECT_EQ(control->changes, heard) << "the same value again is no change";

    WorkbenchEnvironment::apply(&root, values(DarireriAppearance::dark));
    EXPECT_FALSE(WorkbenchEnvironment::of(control).controlBorders);
    EXPECT_EQ(WorkbenchEnvironment::of(control).appearance, DarireriAppearance::dark);
}

// A standard button beneath a container without borders is drawn exactly as under a root that has none: its face
// and label without the outline.
TEST(WorkbenchEnvironmentTest, AButtonBeneathABorderlessContainerDrawsNoOutline)
{
    // The host owns the button. Text, style and size rule are the same each time, so the images
    // can differ only through the host's environment.
    const auto buttonIn = [](QWidget *host) {
        auto *button = new WBButton(QStringLiteral("刷新"), WBButtonStyle(), host);
        button->resize(button->sizeHint());
        return button;
    };
    WorkbenchEnvironmentValues bordered = values(DarireriAppearance::light);
    // A copy with one field changed, so a difference between the first two images comes from the
    // borders alone.
    WorkbenchEnvironmentValues borderless = bordered;
    borderless.controlBorders = false;

    QWidget outlined;
    WorkbenchEnvironment::apply(&outlined, bordered);
    QWidget plainRoot;
    WorkbenchEnvironment::apply(&plainRoot, borderless);
    QWidget overridden;
    WorkbenchEnvironment::apply(&overridden, bordered);
    auto *container = new QWidget(&overridden);
    WorkbenchEnvironment::setControlBorders(container, false);

    const QImage withOutline = KitRender::grab(buttonIn(&outlined));
    const QImage withoutOutline = KitRender::grab(buttonIn(&plainRoot));
    const QImage beneathContainer = KitRender::grab(buttonIn(container));
    // Null images would compare equal, so an empty grab must not get as far as the comparisons.
    ASSERT_FALSE(withOutline.isNull());
    // Needed for the last check to mean anything: if borders drew nothing, all three images would
    // match regardless of the override.
    EXPECT_NE(withOutline, withoutOutline) << "the outline shows at all";
    EXPECT_EQ(beneathContainer, withoutOutline);
}

TEST(WorkbenchEnvironmentTest, MotionHonoursEitherSwitch)
{
    // Both switches start off. The system one is cleared again before the app's is set, so each is
    // shown to be enough by itself.
    WorkbenchEnvironmentValues v;
    EXPECT_FALSE(v.reducesMotion());
    v.systemReduceMotion = true;
    EXPECT_TRUE(v.reducesMotion());
    v.systemReduceMotion = false;
    v.appReduceMotion = true;
    EXPECT_TRUE(v.reducesMotion());
}

} // namespace WorkbenchEnvironmentTestCases
} // namespace QuorvelDarireri
