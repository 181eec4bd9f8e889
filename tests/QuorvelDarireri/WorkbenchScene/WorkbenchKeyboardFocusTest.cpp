// Home with the keyboard alone: Tab walks the window's bar and the page, and every control it reaches shows where
// the focus is, by a ring that stands 3:1 from what it covers, in each of the six looks. Home with the focus on its
// first card is rendered at 2x in every look.
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchModulePlatform.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeCardButtonStyle.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/Support/ContrastProbe.h"
#include "QuorvelDarireri/Support/DialogLookProbe.h"
#include "QuorvelDarireri/Support/KitRender.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchSceneFixture.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <vector>

namespace QuorvelDarireri {
namespace WorkbenchKeyboardFocusTestCases {

using WorkbenchSceneFixture::Workbench;

namespace {

/// The program's modules over fakes of the platform, in the window, at rest (reduced motion).
struct HomeWorkbench
{
    ZazovoruVodaTests::TemporaryFolder data;
    QuorvelDarireriTests::FakeWorkbenchModulePlatform fakes{data.path()};
    const WorkbenchModules modules = makeWorkbenchModules(data.path() / "Workbench", fakes.platform());
    Workbench w{modules, QSize(1120, 758)};

    HomeWorkbench()
    {
        w.owner.currentSettings.reduceMotion = true;
        w.model.setReduceMotion(true);
    }
    ~HomeWorkbench() { w.model.shutdown(); }
};

void settle()
{
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

QString describe(const QWidget *widget)
{
    const QString name = widget->objectName().isEmpty() ? widget->accessibleName() : widget->objectName();
    return QLatin1String(widget->metaObject()->className()) + QStringLiteral(" “") + name + QStringLiteral("”");
}

/// How the ring of `widget` reads: the pixels of its visible part that differ between `without` and `with`, and
/// the contrast of the ring's body with what it covered: the pixel a quarter from the top of them by contrast, as
/// its antialiased edges and the soft shadow a control casts under its face (the welcome's weather) lie below it.
struct RingReading
{
    int changed = 0;
    double contrast = 1;
};

RingReading readRing(const QWidget *widget, const QWidget *root, const QImage &without, const QImage &with)
{
    const QRect area = widget->visibleRegion().boundingRect().translated(widget->mapTo(root, QPoint()));
    std::vector<double> ratios;
    for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), with.height() - 1); ++y)
        for (int x = std::max(area.left(), 0); x <= std::min(area.right(), with.width() - 1); ++x) {
            const QColor before = without.pixelColor(x, y);
            const QColor after = with.pixelColor(x, y);
            if (before != after)
                ratios.push_back(ContrastProbe::contrast(before, after));
        }
    RingReading reading;
    reading.changed = int(ratios.size());
    if (!ratios.empty()) {
        const auto body = ratios.begin() + ratios.size() * 3 / 4;
        std::nth_element(ratios.begin(), body, ratios.end());
        reading.contrast = *body;
    }
    return reading;
}

/// The window as it is shown, and as it would be without the ring the focused control has from the program's
/// filter (the same state otherwise: a bar button stays expanded). A control drawing its own ring has no such
/// picture: it is compared with the window before the focus came to it.
std::pair<QImage, QImage> shownWithAndWithoutRing(QWidget *root, QWidget *focused, const QImage &before)
{
    const QImage with = KitRender::grab(root, 1.0);
    if (focused->property(WorkbenchFocusRing::ownRingProperty).toBool())
        return {with, before};
    focused->setProperty(WorkbenchFocusRing::ownRingProperty, true);
    const QImage without = KitRender::grab(root, 1.0);
    focused->setProperty(WorkbenchFocusRing::ownRingProperty, QVariant());
    return {with, without};
}

} // namespace

TEST(WorkbenchKeyboardFocusTest, EveryControlTabReachesOnHomeShowsARingInEveryLook)
{
    HomeWorkbench made;
    Workbench &w = made.w;
    for (const DialogLookProbe::Look &look : DialogLookProbe::kLooks) {
        SCOPED_TRACE(look.name);
        ASSERT_TRUE(WorkbenchFluidAssets::image(look.appearance, look.light).has_value());
        w.owner.currentSettings.workbenchAppearance = look.appearance;
        w.owner.currentSettings.lightAppearance = look.light;
        w.model.applyAppearance();
        w.model.navigate(ZazovoruVoda::WorkbenchRoute::overview);
        settle();
        QApplication::setActiveWindow(w.root.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.root.get()));
        w.root->setFocus(Qt::OtherFocusReason);
        settle();

        QStringList reached;
        QStringList failures;
        QImage previous = KitRender::grab(w.root.get(), 1.0);
        QWidget *first = nullptr;
        bool cardRendered = false;
        for (int stop = 0; stop < 80; ++stop) {
            QWidget *from = QApplication::focusWidget();
            QTest::keyClick(from != nullptr ? from : w.root.get(), Qt::Key_Tab);
            settle();
            QWidget *focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            if (focused == first)
                break;
            if (focused == from) {
                failures.push_back(describe(focused) + QStringLiteral(" keeps the focus on Tab"));
                break;
            }
            if (first == nullptr)
                first = focused;
            reached.push_back(describe(focused));
            const auto [shown, withoutRing] = shownWithAndWithoutRing(w.root.get(), focused, previous);
            if (!focused->property(WorkbenchFocusRing::ownRingProperty).toBool() &&
                WorkbenchFocusRing::ringed() != focused)
                failures.push_back(describe(focused) + QStringLiteral(" is not ringed"));
            const RingReading ring = readRing(focused, w.root.get(), withoutRing, shown);
            const QSize size = focused->size();
            if (ring.changed < size.width() + size.height())
                failures.push_back(describe(focused) + QStringLiteral(" changes only %1 pixels").arg(ring.changed));
            else if (ring.contrast < 3.0)
                failures.push_back(describe(focused) + QStringLiteral(" rings at %1:1").arg(ring.contrast, 0, 'f', 2));
            if (!cardRendered && qobject_cast<WorkbenchHomeCardButton *>(focused) != nullptr) {
                EXPECT_TRUE(KitRender::save(KitRender::grab(w.root.get(), 2.0), QStringLiteral("home-keyboard-focus"),
                                            look.appearance, look.light));
                cardRendered = true;
            }
            previous = shown;
        }
        EXPECT_TRUE(cardRendered) << "Tab reached a card of home: " << reached.join(QStringLiteral(", ")).toStdString();
        EXPECT_GE(reached.size(), 10) << reached.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(failures.join(QLatin1Char('\n')).toStdString(), "");
    }
}

} // namespace WorkbenchKeyboardFocusTestCases
} // namespace QuorvelDarireri
