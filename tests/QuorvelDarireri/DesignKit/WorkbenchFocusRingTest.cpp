// The keyboard focus ring: while the keyboard is in use the focused control inside a covered window draws the look's
// accent inside its edge; a click's focus, and a focus the program places after a click, draw none; the ring leaves
// with the focus or with a press and comes back with the next key; controls that draw their own ring, text fields
// and windows not covered are left alone.
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBSegmentedChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Support/ContrastProbe.h"
#include "QuorvelDarireri/Support/KitRender.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

using namespace QuorvelDarireri;
using ZazovoruVoda::DarireriAppearance;

namespace WorkbenchFocusRingTestCases {

namespace {

/// A flat control that the keyboard reaches, painted in one colour, so that whatever the ring adds stands out.
class FlatControl final : public QWidget
{
public:
    explicit FlatControl(QWidget *parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(200, 200, 200)); }
};

/// A window of three flat controls in a row and a text field after them, in the light look.
struct Window
{
    explicit Window(bool covered)
    {
        host.resize(420, 80);
        KitRender::applyEnvironment(&host, DarireriAppearance::light, true);
        for (int index = 0; index < 3; ++index) {
            auto *control = new FlatControl(&host);
            control->setGeometry(10 + index * 100, 20, 90, 40);
            controls.push_back(control);
        }
        field = new QLineEdit(&host);
        field->setGeometry(310, 20, 100, 40);
        if (covered)
            WorkbenchFocusRing::cover(&host);
        host.show();
        QApplication::setActiveWindow(&host);
    }

    /// Of `control`'s pixels: how many differ from its flat face, and how many of them are the look's accent (the
    /// ring's middle; its antialiased edges lie between the two).
    std::pair<int, int> ringPixels(QWidget *control)
    {
        const QImage picture = KitRender::grab(&host, 1.0);
        const QColor accent = WorkbenchEnvironment::of(control).palette().accent();
        int changed = 0;
        int inAccent = 0;
        const QRect area = control->geometry();
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor pixel = picture.pixelColor(x, y);
                if (pixel == QColor(200, 200, 200))
                    continue;
                ++changed;
                if (ContrastProbe::contrast(pixel, accent) < 1.1)
                    ++inAccent;
            }
        return {changed, inAccent};
    }

    QWidget host;
    std::vector<QWidget *> controls;
    QLineEdit *field = nullptr;
};

void tab(QWidget *from, Qt::Key key = Qt::Key_Tab)
{
    QTest::keyClick(from, key);
    QCoreApplication::processEvents();
}

} // namespace

TEST(WorkbenchFocusRingTest, OnlyTheControlTheKeyboardReachedDrawsTheRing)
{
    struct Case
    {
        const char *name;
        bool covered;
        /// Moves the focus; answers the control that should carry the ring, or none.
        std::function<QWidget *(Window &)> act;
        /// The control whose pixels are read.
        std::function<QWidget *(Window &)> read;
    };
    const Case cases[] = {
        {"Tab from the first to the second", true,
         [](Window &w) {
             w.controls[0]->setFocus(Qt::OtherFocusReason);
             tab(w.controls[0]);
             return w.controls[1];
         },
         [](Window &w) { return w.controls[1]; }},
        {"Shift+Tab back to the first", true,
         [](Window &w) {
             w.controls[1]->setFocus(Qt::OtherFocusReason);
             tab(w.controls[1], Qt::Key_Backtab);
             return w.controls[0];
         },
         [](Window &w) { return w.controls[0]; }},
        {"a click gives the focus", true,
         [](Window &w) -> QWidget * {
             QTest::mouseClick(w.controls[2], Qt::LeftButton);
             return nullptr;
         },
         [](Window &w) { return w.controls[2]; }},
        {"a click after Tab takes the ring away", true,
         [](Window &w) -> QWidget * {
             w.controls[0]->setFocus(Qt::OtherFocusReason);
             tab(w.controls[0]);
             QTest::mouseClick(w.controls[1], Qt::LeftButton);
             return nullptr;
         },
         [](Window &w) { return w.controls[1]; }},
        {"the program moves the focus on after Tab", true,
         [](Window &w) {
             w.controls[0]->setFocus(Qt::OtherFocusReason);
             tab(w.controls[0]);
             w.controls[2]->setFocus(Qt::OtherFocusReason);
             return w.controls[2];
         },
         [](Window &w) { return w.controls[1]; }},
        {"the ring leaves with the focus", true,
         [](Window &w) {
             w.controls[0]->setFocus(Qt::OtherFocusReason);
             tab(w.controls[0]);
             tab(w.controls[1]);
             return w.controls[2];
         },
         [](Window &w) { return w.controls[1]; }},
        {"a click, then the clicked control hides: the focus Qt moves on is no keyboard move", true,
         [](Window &w) -> QWidget * {
             QTest::mouseClick(w.controls[1], Qt::LeftButton);
             w.controls[1]->hide();
             return nullptr;
         },
         [](Window &w) { return w.controls[2]; }},
        {"Tab, then the focused control hides: the ring goes on with the focus", true,
         [](Window &w) {
             w.controls[0]->setFocus(Qt::OtherFocusReason);
             tab(w.controls[0]);
             w.controls[1]->hide();
             return w.controls[2];
         },
         [](Window &w) { return w.controls[2]; }},
        {"the program places the focus after a click, as a pill's page gives its first control the keyboard", true,
         [](Window &w) -> QWidget * {
             QTest::mouseClick(w.controls[0], Qt::LeftButton);
             w.controls[2]->setFocus(Qt::OtherFocusReason);
             return nullptr;
         },
         [](Window &w) { return w.controls[2]; }},
        {"a key after the click that gave the focus", true,
         [](Window &w) {
             QTest::mouseClick(w.controls[1], Qt::LeftButton);
             QTest::keyClick(w.controls[1], Qt::Key_Return);
             return w.controls[1];
         },
         [](Window &w) { return w.controls[1]; }},
        {"only a modifier after the click", true,
         [](Window &w) -> QWidget * {
             QTest::mouseClick(w.controls[1], Qt::LeftButton);
             QTest::keyClick(w.controls[1], Qt::Key_Shift);
             return nullptr;
         },
         [](Window &w) { return w.controls[1]; }},
        {"a control drawing its own ring", true,
         [](Window &w) -> QWidget * {
             w.controls[1]->setProperty(WorkbenchFocusRing::ownRingProperty, true);
             w.controls[0]->setFocus(Qt::OtherFocusReason);
             tab(w.controls[0]);
             return nullptr;
         },
         [](Window &w) { return w.controls[1]; }},
        {"a window not covered", false,
         [](Window &w) -> QWidget * {
             w.controls[0]->setFocus(Qt::OtherFocusReason);
             tab(w.controls[0]);
             return nullptr;
         },
         [](Window &w) { return w.controls[1]; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Window window(c.covered);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window.host));
        QWidget *expected = c.act(window);
        QWidget *read = c.read(window);
        EXPECT_EQ(WorkbenchFocusRing::ringed(), expected);
        const auto [changed, inAccent] = window.ringPixels(read);
        if (expected == read) {
            // Two points inside the edge all round: some 2 × (90 + 40) × 2 pixels, less the rounded corners.
            EXPECT_GT(changed, 400) << "the ring is drawn";
            EXPECT_GT(inAccent, changed / 2) << "in the look's accent";
            EXPECT_LT(changed, 90 * 40 / 3) << "a ring, not a fill";
        } else {
            EXPECT_EQ(changed, 0) << "nothing is drawn over the face";
        }
    }
}

// The selected half of a segmented choice (月 / 周, 未来七天 / 本月) is filled with the accent: the keyboard's ring on
// it is drawn in its title's colour, so it shows in light and dark looks alike.
TEST(WorkbenchFocusRingTest, TheSelectedHalfOfASegmentedChoiceShowsItsRing)
{
    for (const bool light : {true, false}) {
        SCOPED_TRACE(light ? "light" : "dark");
        QWidget host;
        host.resize(300, 60);
        KitRender::applyEnvironment(&host, light ? DarireriAppearance::light : DarireriAppearance::dark, light);
        auto *before = new QPushButton(QStringLiteral("上个月"), &host);
        before->setGeometry(4, 14, 60, 32);
        auto *choice = new WBSegmentedChoice(QVariant(0),
                                             {{QVariant(0), QStringLiteral("月")}, {QVariant(1), QStringLiteral("周")}},
                                             72.0, QStringLiteral("choice"), std::nullopt, &host);
        choice->move(80, 14);
        choice->resize(choice->sizeHint());
        WorkbenchFocusRing::cover(&host);
        host.show();
        QApplication::setActiveWindow(&host);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        auto *selected = choice->findChildren<WBSegmentOptionButton *>().value(0);
        ASSERT_NE(selected, nullptr);
        ASSERT_TRUE(selected->isChecked());
        const QColor accent = WorkbenchEnvironment::of(selected).palette().accent();
        // The strongest contrast with the accent along the top band of the selected half, where the ring runs.
        const auto ringContrast = [&] {
            const QImage picture = KitRender::grab(&host, 1.0);
            const QRect area = selected->geometry().translated(choice->pos());
            double strongest = 1;
            for (int y = area.top() + 1; y <= area.top() + 4; ++y)
                for (int x = area.left() + area.width() / 3; x <= area.right() - area.width() / 3; ++x)
                    strongest = std::max(strongest, ContrastProbe::contrast(picture.pixelColor(x, y), accent));
            return strongest;
        };
        const double unfocused = ringContrast();
        before->setFocus(Qt::OtherFocusReason);
        tab(before);
        ASSERT_EQ(QApplication::focusWidget(), selected);
        ASSERT_EQ(WorkbenchFocusRing::ringed(), selected);
        EXPECT_LT(unfocused, 1.5) << "the band is the accent without the ring";
        EXPECT_GT(ringContrast(), 3.0) << "the ring stands out on the accent";
    }
}

TEST(WorkbenchFocusRingTest, ATextFieldReachedByTabKeepsItsOwnFocusLook)
{
    Window window(true);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window.host));
    window.controls[2]->setFocus(Qt::OtherFocusReason);
    tab(window.controls[2]);
    EXPECT_TRUE(window.field->hasFocus());
    EXPECT_EQ(WorkbenchFocusRing::ringed(), nullptr);
    // Back by Shift+Tab, the control before it takes the ring again.
    tab(window.field, Qt::Key_Backtab);
    EXPECT_EQ(WorkbenchFocusRing::ringed(), window.controls[2]);
}

} // namespace WorkbenchFocusRingTestCases
