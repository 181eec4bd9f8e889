/*
 * Tests the workbench's modal dialogs in three layers: the framed dialog over its page, the body
 * that picks its height, and the scroll view inside it. The dialog tests share a scene in which a
 * presenter under the page asks for a dialog and a host above the page lays it out and dims the
 * rest. The body and scroll view tests use a bare widget and set its size or limits themselves.
 * Geometry is read after the posted events are delivered, since Qt defers layout work to them.
 */
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/Support/KitRender.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogBody.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchOverlayScrollbars.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include <gtest/gtest.h>

#include <QGridLayout>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <vector>

namespace QuorvelDarireri {
namespace WorkbenchDialogFrameTestCases {

using ZazovoruVoda::DarireriAppearance;

/// A form of `rows` labelled fields.
QWidget *form(int rows)
{
    // Each row adds a label and a field, so form(20) stacks 40 widgets, far more than the small
    // windows here can show. The content has no parent yet; whoever calls this has to hand it to a
    // widget that takes it over.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    for (int row = 0; row < rows; ++row) {
        column->addWidget(new QLabel(QStringLiteral("字段 %1").arg(row + 1)));
        column->addWidget(new WBTextField(QStringLiteral("值 %1").arg(row + 1)));
    }
    return content;
}

/// A workbench window of `size`: the page (background and a grid of cards) beneath the dialog layer.
struct DialogScene
{
    // Declared before the window, so it is destroyed after it: the host inside the window is built
    // on a reference to this coordinator.
    WorkbenchModalCoordinator coordinator;
    // Owns the whole widget tree. The host, page and note pointers below are borrowed from it and
    // end with it.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    WorkbenchModalHost *host = nullptr;
    QWidget *page = nullptr;
    std::vector<QLabel *> notes;

    /// The page's own labels read in the appearance's text colour, as the pages' kit labels do.
    void colourNotes()
    {
        // Call this after the environment has been applied to the window, because the colour is
        // looked up from each note's surroundings at that moment. A later change of appearance
        // needs another call.
        for (QLabel *note : notes) {
            QPalette palette = note->palette();
            palette.setColor(QPalette::WindowText, WorkbenchEnvironment::paletteOf(note).text());
            note->setPalette(palette);
        }
    }

    explicit DialogScene(QSize size)
    {
        window->resize(size);
        // Set on the window, above the page, since a presenter is later given just the page and no
        // coordinator of its own.
        WorkbenchModalEnvironment::setCoordinator(window.get(), &coordinator);
        // Siblings stack in the order they are made, so the background comes first, then the page,
        // and the host last, on top of both.
        auto *background = new WorkbenchFluidBackground(window.get());
        background->setGeometry(window->rect());
        page = new QWidget(window.get());
        page->setGeometry(window->rect());
        auto *grid = new QGridLayout(page);
        grid->setContentsMargins(28, 28, 28, 28);
        grid->setSpacing(14);
        // Six cards fill two rows of three: index 4 lands in row 1, column 1, and its note reads
        // 31 (4 * 7 + 3).
        for (int index = 0; index < 6; ++index) {
            auto *card = new WBCard(QStringLiteral("卡片 %1").arg(index + 1), QStringLiteral("cpu"), 8);
            auto *note = new QLabel(QStringLiteral("今日已用 %1 次").arg(index * 7 + 3));
            notes.push_back(note);
            card->addContent(note);
            grid->addWidget(card, index / 3, index % 3);
        }
        host = new WorkbenchModalHost(coordinator, window.get());
        host->setGeometry(window->rect());
        window->show();
    }
};

TEST(WorkbenchDialogFrameTest, ADialogOverTheDimmedPageInLightAndDark)
{
    for (const auto &[appearance, light] :
         {std::pair{DarireriAppearance::light, true}, std::pair{DarireriAppearance::dark, false}}) {
        SCOPED_TRACE(light ? "light" : "dark");
        DialogScene scene(QSize(900, 620));
        // The builder makes fresh content on each call, so no widget is shared between the light
        // and the dark pass.
        auto *presenter = new WorkbenchModalPresenter(scene.page, [] {
            auto *text = new QLabel(QStringLiteral("删除后，这个按键的绑定和备注都会移除。请确认要删除的内容："));
            text->setWordWrap(true);
            auto *content = new QWidget;
            auto *column = new QVBoxLayout(content);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(10);
            column->addWidget(text);
            column->addWidget(new WBTextField(QStringLiteral("F 键 · 访问 GitHub")));
            auto *cancel = new WBButton(QStringLiteral("取消"));
            auto *remove = new WBButton(QStringLiteral("删除"), WBButtonStyle(true, true));
            return new WorkbenchDialogFrame(QStringLiteral("删除绑定"), [] {}, content, {nullptr, cancel, remove});
        });
        presenter->setPresented(true);
        KitRender::applyEnvironment(scene.window.get(), appearance, light);
        scene.colourNotes();
        const QImage image =
            KitRender::renderAndSave(scene.window.get(), QStringLiteral("modal-dialog"), appearance, light);

        const QRect dialog = scene.host->dialogGeometry(presenter->identity());
        ASSERT_EQ(dialog.width(), 470);
        // The dimming darkens the page beside the dialog; the dialog's panel is lighter than the dim in light
        // appearances.
        const QColor beside = KitRender::pixelAt(image, QPointF(dialog.left() - 60, 20));
        // Hiding the host takes the dimming away, and the same point is then sampled again. The
        // dialog's rectangle was read beforehand, so both samples use the same coordinates, 60 to
        // the left of the dialog and near the top of the window.
        scene.host->hide();
        const QImage undimmed = KitRender::grab(scene.window.get());
        const QColor page = KitRender::pixelAt(undimmed, QPointF(dialog.left() - 60, 20));
        EXPECT_LT(beside.lightness(), page.lightness());
        scene.host->show();
    }
}

TEST(WorkbenchDialogFrameTest, TheTitleAndCloseButtonNameTheDialogAndTheCloseButtonRunsDismiss)
{
    int dismissed = 0;
    // The counter is captured by reference and raised by the dismiss callback, so a click that ran
    // it twice would show up as 2.
    WorkbenchDialogFrame frame(
        QStringLiteral("城市与天气"), [&] { ++dismissed; }, new QLabel(QStringLiteral("正文")));
    // Both accessible names come from the title: the frame carries it unchanged, and the button
    // puts its own verb in front.
    EXPECT_EQ(frame.accessibleName(), QStringLiteral("城市与天气"));
    EXPECT_EQ(frame.closeButton()->accessibleName(), QStringLiteral("关闭城市与天气"));
    EXPECT_EQ(frame.titleLabel()->font().pixelSize(), 15);
    frame.closeButton()->click();
    EXPECT_EQ(dismissed, 1);
}

TEST(WorkbenchDialogFrameTest, ALongBodyScrollsBetweenTheTitleAndTheActionsInsideTheWindow)
{
    DialogScene scene(QSize(800, 420));
    WorkbenchDialogFrame *frame = nullptr;
    // The builder stores the frame in the test's variable, the one way to reach it afterwards, as
    // the presenter does not hand it back here. It stays null until the builder has run, hence the
    // assertion below.
    auto *presenter = new WorkbenchModalPresenter(scene.page, [&frame]() -> QWidget * {
        frame = new WorkbenchDialogFrame(QStringLiteral("长表单"), [] {}, form(20),
                                         {nullptr, new WBButton(QStringLiteral("保存"), WBButtonStyle(true))});
        return frame;
    });
    presenter->setPresented(true);
    QCoreApplication::sendPostedEvents();
    ASSERT_NE(frame, nullptr);

    // A window 420 high leaves 232 for the body, so 188 remain for the title, the actions and the
    // margins. Twenty rows need more than that, which pins the body at exactly the limit.
    const double limit = WorkbenchModalHost::bodyLimit(420);
    EXPECT_DOUBLE_EQ(limit, 232);
    EXPECT_EQ(frame->body()->height(), 232);
    const QRect dialog = scene.host->dialogGeometry(presenter->identity());
    EXPECT_GE(dialog.top(), 0);
    EXPECT_LE(dialog.bottom(), 420);
    // A scroll bar's maximum is above zero just when the content is taller than the viewport.
    EXPECT_GT(frame->body()->scrollView()->verticalScrollBar()->maximum(), 0);
    KitRender::renderAndSave(scene.window.get(), QStringLiteral("modal-long-form"), DarireriAppearance::light, true);
}

TEST(WorkbenchDialogBodyTest, HeightFollowsTheContentBetweenTheMinimumAndTheLimits)
{
    struct Case
    {
        const char *name;
        int contentHeight;
        double maximumHeight;
        double bodyLimit; // the host's room; infinity outside a dialog
        // The content height, cut to the smaller of the maximum and the room, but no less than 36.
        // Content of 300 with a maximum of 480 and a room of 200 gives 200; with a maximum of 120
        // it gives 120.
        int expected;
    };
    // Also marks the rows that set no limit at all, so they test a body whose surroundings say
    // nothing about room.
    const double outside = WorkbenchModalEnvironment::kUnlimitedBody;
    const Case cases[] = {
        {"short content keeps the minimum", 20, 480, outside, 36},
        {"content at its height", 150, 480, outside, 150},
        {"outside a dialog the maximum alone limits", 900, 480, outside, 480},
        {"the host's room limits", 300, 480, 200, 200},
        {"a smaller maximum wins over the room", 300, 120, 200, 120},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget dialog;
        if (c.bodyLimit != outside)
            WorkbenchModalEnvironment::setBodyLimit(&dialog, c.bodyLimit);
        auto *content = new QWidget;
        content->setFixedHeight(c.contentHeight);
        // The last argument is the padding below the content. At 0 it adds nothing, so content of
        // 150 is expected to give a body of 150.
        auto *body = new WorkbenchDialogBody(content, c.maximumHeight, 18, 0, &dialog);
        EXPECT_EQ(body->heightForWidth(400), c.expected);
        // The dialog has no layout, so the body must be given its size by hand, using the height
        // it asked for.
        body->resize(400, body->heightForWidth(400));
        dialog.show();
        QCoreApplication::sendPostedEvents();
        // The body scrolls exactly when the content was cut: 900 in 480 does, while 20 in 36 has
        // room to spare and does not.
        EXPECT_EQ(body->scrollView()->verticalScrollBar()->maximum() > 0, c.contentHeight > c.expected);
    }
}

TEST(WorkbenchDialogBodyTest, WrappedTextScrollsToItsLastLineWithNoBlankRoomBelow)
{
    struct Case
    {
        const char *name;
        int notes;
        bool scrolls;
    };
    // Notes whose text wraps at a narrow width and fits one line at the body's: the document is as tall as the
    // text at the width it is given, whether the body scrolls or not.
    const Case cases[] = {
        {"long notes that scroll", 16, true},
        {"a short note that fits", 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget dialog;
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(14);
        // Ends up at the lowest label. Each case has at least one note, so it is never null after
        // the loop.
        QLabel *last = nullptr;
        for (int index = 1; index <= c.notes; ++index) {
            last = new QLabel(QStringLiteral("更新条目 %1：这是一条隔离的更新说明，用于验证长内容可滚动。").arg(index));
            last->setWordWrap(true);
            column->addWidget(last);
        }
        auto *body = new WorkbenchDialogBody(content, 300, 18, 18, &dialog);
        body->resize(520, body->heightForWidth(520));
        dialog.resize(520, 400);
        dialog.show();
        // The first call delivers what is already posted, such as layout requests; the second runs
        // the event loop for whatever that set off.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QWidget *document = body->scrollView()->widget();
        ASSERT_NE(document, nullptr);
        // Measured in the document's own coordinates, which do not move with the scroll position,
        // so nothing has to be scrolled first.
        const int textBottom = last->mapTo(document, QPoint(0, last->height())).y();
        const int viewport = body->scrollView()->viewport()->height();
        EXPECT_EQ(body->scrollView()->verticalScrollBar()->maximum() > 0, c.scrolls);
        if (c.scrolls) {
            // Scrolled to its end, the last line stands right above the bottom padding.
            EXPECT_EQ(document->height(), textBottom + 18)
                << "document " << document->height() << ", text ends at " << textBottom;
        } else {
            EXPECT_EQ(document->height(), viewport) << "nothing to scroll, and no room below to scroll to";
        }
    }
}

TEST(WorkbenchDialogBodyTest, MeasurementsThatAreNoiseOrNonsenseLeaveTheHeight)
{
    // Without content there is nothing to measure, so the heights reported below are the sole
    // input.
    WorkbenchDialogBody body(nullptr);
    EXPECT_DOUBLE_EQ(body.bodyHeight(), 60) << "before the first measurement";
    body.reportMeasuredHeight(100);
    ASSERT_DOUBLE_EQ(body.bodyHeight(), 100);

    // The cases share one body and run in order, each starting from the height the previous one
    // left. The rejected values therefore come first and the accepted one last. 100.25 is 0.25
    // away from 100 and is dropped; 100.5 is 0.5 away and is taken. NaN has its own row because
    // ordered comparisons with it are false, so a plain range or difference check can let it
    // through.
    struct Case
    {
        const char *name;
        double measurement;
        double expected;
    };
    const Case cases[] = {
        {"within a quarter point", 100.25, 100},
        {"zero", 0, 100},
        {"negative", -40, 100},
        {"infinite", std::numeric_limits<double>::infinity(), 100},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 100},
        {"a real change", 100.5, 100.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        body.reportMeasuredHeight(c.measurement);
        EXPECT_DOUBLE_EQ(body.bodyHeight(), c.expected);
    }

    // A host that leaves less room than the first guess.
    QWidget tight;
    // The limit is in place before the body is built. The starting height of 60 is then cut to 40
    // although nothing has been measured yet.
    WorkbenchModalEnvironment::setBodyLimit(&tight, 40);
    WorkbenchDialogBody unmeasured(nullptr, 480, 18, 18, &tight);
    EXPECT_DOUBLE_EQ(unmeasured.bodyHeight(), 40);
}

TEST(WorkbenchScrollViewTest, ScrollersLieOverTheContentAndFadeAfterScrolling)
{
    QWidget root;
    WorkbenchEnvironmentValues values;
    values.appearance = DarireriAppearance::light;
    values.appReduceMotion = true; // the fade then ends at once
    // Applied before the view is made, so the view finds reduced motion already set.
    WorkbenchEnvironment::apply(&root, values);
    root.resize(300, 200);
    auto *view = new WorkbenchScrollView(form(30), Qt::Vertical, true, &root);
    view->setGeometry(root.rect());
    root.show();
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(view->viewport()->width(), 300) << "no track is reserved beside the content";
    EXPECT_EQ(view->widget()->width(), 300);
    WorkbenchOverlayScrollbars *scroller = view->overlayScroller(Qt::Vertical);
    ASSERT_NE(scroller, nullptr);
    // The view was made for vertical scrolling, so it has no scroller for the other direction and
    // returns null. Callers have to check.
    EXPECT_EQ(view->overlayScroller(Qt::Horizontal), nullptr);
    EXPECT_FALSE(scroller->isVisible()) << "nothing shows before the view scrolls";

    // The form is much taller than 200, so 120 is within the bar's range. With short content the
    // value would be clamped to 0, nothing would change and no scroller would appear.
    view->verticalScrollBar()->setValue(120);
    EXPECT_TRUE(scroller->isVisible());
    EXPECT_DOUBLE_EQ(scroller->opacity(), 1);
    EXPECT_FALSE(scroller->knobRect().isEmpty());
    // qWaitFor runs the event loop, which the fade needs to make progress, and returns as soon as
    // the scroller is hidden. The 30 seconds are a ceiling, not a delay.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !scroller->isVisible(); }, 30000));
}

TEST(WorkbenchScrollViewTest, AQtBarAskedToShowIsTurnedOffAgainAndTheContentKeepsItsWidth)
{
    const struct
    {
        const char *name;
        Qt::Orientation orientation;
    } cases[] = {{"vertical", Qt::Vertical}, {"horizontal", Qt::Horizontal}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        QWidget root;
        root.resize(300, 200);
        auto *view = new WorkbenchScrollView(form(30), Qt::Vertical, true, &root);
        view->setGeometry(root.rect());
        root.show();
        QCoreApplication::sendPostedEvents();
        // What a setting of always-shown scroll bars asks of a scroll area.
        if (row.orientation == Qt::Vertical)
            view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        else
            view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Both rows use the same vertically scrolling view; they differ in the Qt bar that is
        // asked to show.
        QScrollBar *bar = row.orientation == Qt::Vertical ? view->verticalScrollBar() : view->horizontalScrollBar();
        // The view may undo the policy after the call has returned, so the test waits for the bar
        // to go before it reads the policies.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !bar->isVisible(); }, 30000));
        EXPECT_EQ(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_EQ(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_EQ(view->viewport()->width(), 300) << "no track is reserved beside the content";
        // Height is checked as well as width, because a horizontal bar would take its track from
        // the height.
        EXPECT_EQ(view->viewport()->height(), 200);
        EXPECT_NE(view->overlayScroller(Qt::Vertical), nullptr);
    }
}

TEST(WorkbenchScrollViewTest, TheKnobIsDarkInLightAppearancesAndLightInDarkOnes)
{
    for (const auto &[appearance, light] :
         {std::pair{DarireriAppearance::light, true}, std::pair{DarireriAppearance::dark, false}}) {
        SCOPED_TRACE(light ? "light" : "dark");
        QWidget root;
        root.resize(300, 200);
        (new WorkbenchFluidBackground(&root))->setGeometry(root.rect());
        auto *view = new WorkbenchScrollView(form(30), Qt::Vertical, true, &root);
        view->setGeometry(root.rect());
        root.show();
        QCoreApplication::sendPostedEvents();
        // Scrolling brings the knob up, and the image is taken straight afterwards, before the
        // knob has faded.
        view->verticalScrollBar()->setValue(60);
        const QImage image = KitRender::renderAndSave(&root, QStringLiteral("scroll-view"), appearance, light);
        const WorkbenchOverlayScrollbars *scroller = view->overlayScroller(Qt::Vertical);
        // The knob's rectangle is relative to the scroller, so the scroller's position is added to
        // get a point in the image. The view starts at the root's top left corner, which is why no
        // further offset is needed.
        const QPointF knob = scroller->geometry().topLeft() + scroller->knobRect().center();
        // Lightness runs from 0 to 255. The two bounds overlap between 100 and 140, which does no
        // harm because each pass checks just one of them.
        const QColor drawn = KitRender::pixelAt(image, knob);
        if (light)
            EXPECT_LT(drawn.lightness(), 140) << "a dark knob";
        else
            EXPECT_GT(drawn.lightness(), 100) << "a light knob";

        // Hidden indicators never show.
        view->setShowsIndicators(false);
        // Going from 60 to 0 is a real scroll, the kind that showed the scroller earlier, so it is
        // the switched-off indicators that keep it hidden.
        view->verticalScrollBar()->setValue(0);
        EXPECT_FALSE(scroller->isVisible());
    }
}

} // namespace WorkbenchDialogFrameTestCases
} // namespace QuorvelDarireri
