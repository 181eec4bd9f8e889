/*
 * Measures whether keyboard focus can be seen on the launcher panel's controls. Each control is
 * built anew in a real window for each look, drawn once while another widget holds the focus and
 * once with the focus on itself, over the same background. The two images are compared pixel by
 * pixel, and the largest contrast between them must reach 3:1. Window activation and focus are
 * asserted on the way, because the second picture means nothing without them.
 */
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/DarireriSegmentButton.h"
#include "QuorvelDarireri/NativeViews/KeyTile.h"
#include "QuorvelDarireri/NativeViews/SearchAccessoryButton.h"
#include "QuorvelDarireri/Support/ContrastProbe.h"
#include "QuorvelDarireri/Support/DarireriRender.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <functional>

namespace PanelFocusRingTestCases {

using namespace QuorvelDarireri;
using QuorvelDarireriTests::ScopedPalette;

// The strongest difference a pixel shows between two renders of one control: what the focus adds to it.
double strongestChange(const QImage &plain, const QImage &focused)
{
    // Starts at 1, the contrast of two equal colours, so identical images give 1. The maximum is
    // used because a ring covers few pixels and an average would hide it. Both images must have
    // the same size, as the second is read at the first one's coordinates.
    double strongest = 1;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            strongest = std::max(strongest, ContrastProbe::contrast(plain.pixelColor(x, y), focused.pixelColor(x, y)));
    return strongest;
}

// Tab reaches the launcher panel's own buttons, keys and switcher segments: in either look a keyboard user sees
// which one it reached, 3:1 from what the control draws without the focus.
TEST(PanelFocusRing, EveryPanelControlTheKeyboardReachesShowsARingInEitherLook)
{
    // Stores factories instead of widgets, so each look gets a new control built under its own
    // palette and owned by that pass's window.
    const struct
    {
        const char *name;
        std::function<QWidget *(QWidget *)> make;
    } controls[] = {
        {"action button",
         [](QWidget *parent) {
             return new ActionButton(
                 QString(), QStringLiteral("gearshape"), QRect(10, 10, 30, 30), [] {}, parent);
         }},
        {"titled action button",
         [](QWidget *parent) {
             return new ActionButton(
                 QStringLiteral("编辑"), QString(), QRect(10, 10, 90, 30), [] {}, parent);
         }},
        {"unbound key",
         [](QWidget *parent) {
             return new KeyTile("R", ZazovoruVoda::DisplayMode::full, std::nullopt, false,
                                QRect(10, 10, 80, int(KeyTile::boundsHeight(ZazovoruVoda::DisplayMode::full))), parent);
         }},
        {"search accessory",
         [](QWidget *parent) {
             return new SearchAccessoryButton(SearchAccessoryButton::Glyph::more, QRect(10, 10, 28, 28), parent);
         }},
        {"switcher segment",
         [](QWidget *parent) {
             // The constructor takes no rectangle, unlike those of the other controls, so the
             // geometry is set afterwards.
             auto *segment = new DarireriSegmentButton(
                 QStringLiteral("应用"), QStringLiteral("square.grid.2x2"), false, [] {}, parent);
             segment->setGeometry(10, 10, 90, 28);
             return segment;
         }},
    };
    // The light look is tried on two backgrounds and the dark look on one, which makes fifteen
    // combinations with the five controls.
    const struct
    {
        bool light;
        QColor glass;
    } looks[] = {{true, QColor(226, 230, 236)}, {true, QColor(248, 251, 252)}, {false, QColor(36, 32, 29)}};
    for (const auto &look : looks) {
        for (const auto &control : controls) {
            SCOPED_TRACE(testing::Message()
                         << control.name << ", light " << look.light << ", glass " << look.glass.name().toStdString());
            ScopedPalette palette(look.light, look.light ? ZazovoruVoda::DarireriAppearance::light
                                                         : ZazovoruVoda::DarireriAppearance::dark);
            QWidget window;
            window.resize(120, 130);
            // Takes the focus for the plain picture. The window is then active in both pictures,
            // so the focus is the only thing that changes between them.
            auto *decoy = new QWidget(&window);
            decoy->setFocusPolicy(Qt::StrongFocus);
            QWidget *widget = control.make(&window);
            window.show();
            window.activateWindow();
            // A widget gets real focus only in an active window, so the test stops here if the
            // platform does not activate it.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            decoy->setFocus(Qt::TabFocusReason);
            const QImage plain = QuorvelDarireriTests::grabViewOver(widget, look.glass);
            widget->setFocus(Qt::TabFocusReason);
            // Fails at the cause: without the focus both pictures would be alike and the contrast
            // check would report a missing ring instead.
            ASSERT_TRUE(widget->hasFocus());
            const QImage focused = QuorvelDarireriTests::grabViewOver(widget, look.glass);
            EXPECT_GE(strongestChange(plain, focused), 3.0);
        }
    }
}

} // namespace PanelFocusRingTestCases
