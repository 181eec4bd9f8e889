// What the see-through windows ask the compositor to blur: the frosted surfaces that blend with what is behind the
// window, marked by the kit's surfaces themselves, each within its outline and clipped to what of it is shown; real
// windows of the offscreen platform, requests recorded by the fake.
#include "QuorvelDarireri/DesignKit/WorkbenchBlurBehind.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/WBContentPopup.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"
#include "QuorvelDarireri/DesktopWidgets/DesktopCardPanel.h"
#include "QuorvelDarireri/Fakes/FakeWindowBlurring.h"
#include "QuorvelDarireri/NativeViews/BackdropView.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/GlassBackgroundView.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>

namespace QuorvelDarireri {
namespace WorkbenchBlurBehindTestCases {

using Kind = WorkbenchMaterialSurface::Kind;
using QuorvelDarireriTests::FakeWindowBlurring;

void settle()
{
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

/// A compositing desktop for the length of a test: see-through windows show what is behind them, and glass that
/// blends behind its window paints translucent there.
struct Composited
{
    Composited() : previous(Palette::translucentWindows()) { Palette::setTranslucentWindows(true); }
    ~Composited() { Palette::setTranslucentWindows(previous); }
    bool previous;
};

std::unique_ptr<QWidget> seeThroughWindow(QSize size, bool seeThrough = true)
{
    auto window = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    if (seeThrough)
        window->setAttribute(Qt::WA_TranslucentBackground);
    window->resize(size);
    return window;
}

std::uint32_t idOf(QWidget &window)
{
    return std::uint32_t(window.windowHandle()->winId());
}

WorkbenchBlurBehind::Outline roundedOver(QWidget *widget, qreal radius)
{
    return [widget, radius] { return WorkbenchShapes::continuousRoundedRect(QRectF(widget->rect()), radius); };
}

// Which windows ask for a blur, and over what: a window-sized pop-up within its rounded outline, a frosted part of a
// larger window within its own rectangle, a part scrolled half out of its parent clipped to what shows, and none for
// glass within the window, a kind without frost, an opaque window or a hidden surface.
TEST(WorkbenchBlurBehindTest, EachSeeThroughWindowAsksForTheBlurUnderItsShownFrostedSurfaces)
{
    const Composited composited;
    struct Row
    {
        const char *name;
        bool seeThrough;
        /// Builds the window's parts; `window` is 200 × 100.
        std::function<void(QWidget &window)> build;
        /// Where the blur is asked for; empty for none.
        QRect bounds;
        /// Window points inside and outside the blurred region.
        std::vector<QPoint> inside;
        std::vector<QPoint> outside;
    };
    const std::vector<Row> rows = {
        {"a rounded pop-up is blurred within its corners",
         true,
         [](QWidget &window) { WorkbenchBlurBehind::setFrosted(window, roundedOver(&window, 10)); },
         QRect(0, 0, 200, 100),
         {{100, 0}, {0, 50}, {199, 50}, {100, 99}, {100, 50}},
         {{0, 0}, {199, 0}, {0, 99}, {199, 99}}},
        {"glass blending behind the window is blurred over its own part",
         true,
         [](QWidget &window) {
             auto *glass = new GlassBackgroundView(QRect(30, 20, 120, 60), &window);
             glass->setBlendingMode(GlassBlendingMode::behindWindow);
             glass->setRadius(0);
         },
         QRect(30, 20, 120, 60),
         {{30, 20}, {149, 79}},
         {{29, 20}, {150, 50}, {10, 10}}},
        {"a panel surface behind the window, half scrolled out of its parent, is clipped",
         true,
         [](QWidget &window) {
             auto *viewport = new QWidget(&window);
             viewport->setGeometry(0, 0, 200, 50);
             auto *surface =
                 new WorkbenchMaterialSurfaceWidget(WorkbenchMaterialSurface(Kind::panel, 0, true), viewport);
             surface->setGeometry(20, 30, 100, 60);
         },
         QRect(20, 30, 100, 20),
         {{20, 30}, {119, 49}},
         {{20, 50}, {60, 80}}},
        {"glass within the window asks for nothing",
         true,
         [](QWidget &window) {
             auto *glass = new GlassBackgroundView(QRect(0, 0, 200, 100), &window);
             glass->setBlendingMode(GlassBlendingMode::withinWindow);
         },
         QRect(),
         {},
         {}},
        {"a kind without frost asks for nothing even behind the window",
         true,
         [](QWidget &window) {
             auto *chrome =
                 new WorkbenchMaterialSurfaceWidget(WorkbenchMaterialSurface(Kind::chrome, 8, true), &window);
             chrome->setGeometry(window.rect());
         },
         QRect(),
         {},
         {}},
        {"an opaque window shows nothing behind it and asks for nothing",
         false,
         [](QWidget &window) { WorkbenchBlurBehind::setFrosted(window, roundedOver(&window, 10)); },
         QRect(),
         {},
         {}},
        {"a hidden surface asks for nothing",
         true,
         [](QWidget &window) {
             auto *glass = new GlassBackgroundView(QRect(0, 0, 200, 100), &window);
             glass->setBlendingMode(GlassBlendingMode::behindWindow);
             glass->hide();
         },
         QRect(),
         {},
         {}},
    };
    FakeWindowBlurring blurring;
    WorkbenchBlurBehind coordinator(blurring);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto window = seeThroughWindow(QSize(200, 100), row.seeThrough);
        row.build(*window);
        window->show();
        settle();
        const std::optional<QRegion> held = blurring.holds(idOf(*window));
        if (row.bounds.isNull()) {
            EXPECT_FALSE(held.has_value());
            continue;
        }
        ASSERT_TRUE(held.has_value());
        EXPECT_EQ(*held, WorkbenchBlurBehind::frostedRegion(*window));
        EXPECT_EQ(held->boundingRect(), row.bounds);
        for (const QPoint &point : row.inside)
            EXPECT_TRUE(held->contains(point)) << point.x() << "," << point.y();
        for (const QPoint &point : row.outside)
            EXPECT_FALSE(held->contains(point)) << point.x() << "," << point.y();
    }
}

// The request follows the surface: it moves and grows with it, goes when it hides or is deleted and comes back when
// it shows; a change that leaves the region as it was sends nothing; without a display nothing is sent at all.
TEST(WorkbenchBlurBehindTest, TheRequestFollowsTheSurfaceAndIsSentOnlyWhenItChanges)
{
    const Composited composited;
    FakeWindowBlurring blurring;
    WorkbenchBlurBehind coordinator(blurring);
    auto window = seeThroughWindow(QSize(300, 200));
    auto *holder = new QWidget(window.get());
    holder->setGeometry(0, 0, 300, 200);
    auto *glass = new GlassBackgroundView(QRect(10, 10, 100, 50), holder);
    glass->setBlendingMode(GlassBlendingMode::behindWindow);
    glass->setRadius(0);
    window->show();
    settle();
    const std::uint32_t id = idOf(*window);
    ASSERT_TRUE(blurring.holds(id).has_value());

    struct Step
    {
        const char *name;
        std::function<void()> act;
        /// None: no blur is asked for.
        std::optional<QRect> bounds;
        /// Whether a request goes out.
        bool sends;
    };
    const std::vector<Step> steps = {
        {"the glass moves", [&] { glass->move(40, 30); }, QRect(40, 30, 100, 50), true},
        {"its parent moves it within the window", [&] { holder->move(5, 0); }, QRect(45, 30, 100, 50), true},
        {"it grows", [&] { glass->resize(150, 80); }, QRect(45, 30, 150, 80), true},
        {"the window repaints and nothing moves", [&] { window->update(); }, QRect(45, 30, 150, 80), false},
        {"the window grows around it", [&] { window->resize(320, 220); }, QRect(45, 30, 150, 80), false},
        {"it hides", [&] { glass->hide(); }, std::nullopt, true},
        {"it shows again", [&] { glass->show(); }, QRect(45, 30, 150, 80), true},
        {"it blends within the window", [&] { glass->setBlendingMode(GlassBlendingMode::withinWindow); }, std::nullopt,
         true},
        {"it blends behind the window again", [&] { glass->setBlendingMode(GlassBlendingMode::behindWindow); },
         QRect(45, 30, 150, 80), true},
        {"it is deleted", [&] { delete glass; }, std::nullopt, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        const std::size_t before = blurring.requests.size();
        step.act();
        settle();
        EXPECT_EQ(blurring.requests.size() > before, step.sends);
        const std::optional<QRegion> held = blurring.holds(id);
        ASSERT_EQ(held.has_value(), step.bounds.has_value());
        if (held) {
            EXPECT_EQ(held->boundingRect(), *step.bounds);
        }
    }

    // Without a windowing system to carry it, no request is made.
    FakeWindowBlurring unavailable;
    unavailable.available = false;
    {
        WorkbenchBlurBehind without(unavailable);
        auto other = seeThroughWindow(QSize(100, 100));
        WorkbenchBlurBehind::setFrosted(*other, roundedOver(other.get(), 10));
        other->show();
        settle();
    }
    EXPECT_TRUE(unavailable.requests.empty());
}

// The program's own see-through windows ask for it over their glass: a pop-over and a desktop card over their
// whole rounded outline, the launcher panel over its backdrop's glass. Without a compositor they are opaque windows
// and ask for nothing.
TEST(WorkbenchBlurBehindTest, TheProgramsSeeThroughWindowsAskForTheBlurUnderTheirGlass)
{
    const bool composited = Palette::translucentWindows();
    struct Row
    {
        const char *name;
        std::function<std::unique_ptr<QWidget>()> make;
        /// The blur's bounds are the window's whole rectangle (the card's outline lies half a point inside its
        /// edge, for its border).
        bool whole;
    };
    const std::vector<Row> rows = {
        {"pop-over",
         [] {
             auto *inside = new QWidget;
             inside->setMinimumHeight(80);
             auto popup = std::make_unique<WBContentPopup>(nullptr, inside, ZazovoruVoda::DarireriTheme::qingbiMist,
                                                           true, ZazovoruVoda::DarireriAppearance::light, false, 220);
             popup->setAttribute(Qt::WA_DeleteOnClose, false);
             return std::unique_ptr<QWidget>(std::move(popup));
         },
         true},
        {"desktop card",
         [] {
             auto card = std::make_unique<DesktopCardPanel>(ZazovoruVoda::DesktopCardKind::device, nullptr);
             card->resize(260, 180);
             return std::unique_ptr<QWidget>(std::move(card));
         },
         false},
        {"launcher panel",
         [] {
             // As the launcher makes it: the backdrop, whose glass blends behind the window, is its content.
             auto panel = std::make_unique<DarireriPanel>();
             panel->resize(500, 300);
             panel->setContentView(new BackdropView(QRect(0, 0, 500, 300), nullptr));
             return std::unique_ptr<QWidget>(std::move(panel));
         },
         false},
    };
    for (const bool compositor : {true, false}) {
        Palette::setTranslucentWindows(compositor);
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(row.name) + (compositor ? " with a compositor" : " without one"));
            FakeWindowBlurring blurring;
            WorkbenchBlurBehind coordinator(blurring);
            std::unique_ptr<QWidget> window = row.make();
            window->show();
            settle();
            const std::optional<QRegion> held = blurring.holds(idOf(*window));
            if (!compositor) {
                EXPECT_FALSE(held.has_value());
                continue;
            }
            ASSERT_TRUE(held.has_value());
            const QRect bounds(QPoint(0, 0), window->size());
            EXPECT_TRUE(bounds.contains(held->boundingRect()));
            EXPECT_FALSE(held->contains(QPoint(0, 0))) << "the corner is outside the rounded glass";
            EXPECT_TRUE(held->contains(bounds.center()));
            if (row.whole) {
                EXPECT_EQ(held->boundingRect(), bounds);
            }
            window->hide();
            settle();
            EXPECT_FALSE(blurring.holds(idOf(*window)).has_value()) << "a hidden window asks for nothing";
        }
    }
    Palette::setTranslucentWindows(composited);
}

} // namespace WorkbenchBlurBehindTestCases
} // namespace QuorvelDarireri
