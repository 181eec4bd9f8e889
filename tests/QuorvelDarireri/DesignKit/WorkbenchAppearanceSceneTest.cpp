#include "QuorvelDarireri/DesignKit/WorkbenchAppearanceScene.h"

#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>
#include <memory>

namespace QuorvelDarireri {
namespace WorkbenchAppearanceSceneTestCases {

namespace Transition = WorkbenchAppearanceTransition;

/// Runs the event loop until `condition` holds or the time is up; answers the condition.
template <typename Condition> bool waitUntil(Condition condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition() && !deadline.hasExpired())
        QuorvelDarireri::TestSupport::serveEvents();
    return condition();
}

/// Lets every timer that is due now fire, without letting any time pass on purpose.
void turnEventLoop()
{
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
}

/// A shown window whose whole content is a scene view with a button in it.
struct SceneWindow
{
    SceneWindow()
    {
        window.resize(200, 120);
        button = new QPushButton(QStringLiteral("go"));
        scene = new WorkbenchAppearanceSceneView(button, &window);
        scene->resize(window.size());
        window.show();
    }

    QWidget window;
    WorkbenchAppearanceSceneView *scene;
    QPushButton *button;
};

TEST(WorkbenchAppearanceSceneTest, FadeStartsOverAVisibleSceneAndLetsInputThrough)
{
    SceneWindow w;
    EXPECT_EQ(Transition::sceneView(&w.window), w.scene);
    EXPECT_EQ(Transition::sceneView(nullptr), nullptr);
    EXPECT_EQ(w.button->size(), w.scene->size());

    EXPECT_EQ(Transition::begin(&w.window, false), w.scene);
    EXPECT_TRUE(Transition::isRunning(&w.window));
    EXPECT_NEAR(w.scene->fadeOpacity(), 1.0, 0.05);

    // Clicks reach the scene while the old picture fades over it.
    QSignalSpy clicked(w.button, &QPushButton::clicked);
    QTest::mouseClick(w.button, Qt::LeftButton, {}, QPoint(100, 60));
    EXPECT_EQ(clicked.count(), 1);

    // A second begin cuts the first off and leaves exactly one fade.
    EXPECT_EQ(Transition::begin(&w.window, false), w.scene);
    EXPECT_EQ(w.scene->findChildren<QVariantAnimation *>(QString::fromLatin1(Transition::animationKey)).size(), 1);

    // The fade ends by itself.
    EXPECT_TRUE(waitUntil([&] { return !Transition::isRunning(&w.window); }, 3000));
    EXPECT_EQ(w.scene->fadeOpacity(), 0);
}

/// Fills itself with `colour` and counts its paints.
class AppearancePaintCounter final : public QWidget
{
public:
    QColor colour = Qt::red;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), colour);
    }
};

TEST(WorkbenchAppearanceSceneTest, OldPictureAtFullOpacityHidesTheSceneUntilTheFadeMoves)
{
    struct Case
    {
        const char *name;
        bool translucentWindow;
    };
    for (const Case &c : {Case{"opaque window", false}, Case{"translucent window", true}}) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.setAttribute(Qt::WA_TranslucentBackground, c.translucentWindow);
        window.resize(80, 60);
        auto *content = new AppearancePaintCounter;
        auto *scene = new WorkbenchAppearanceSceneView(content, &window);
        scene->resize(window.size());
        window.show();

        ASSERT_EQ(Transition::begin(&window, false), scene);
        content->colour = Qt::blue; // the new look
        const int paintsBefore = content->paints;
        QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
        window.render(&frame);
        // The switch frame shows the old look only; the new one is not painted unseen under an opaque window.
        EXPECT_EQ(frame.pixelColor(40, 30), QColor(Qt::red));
        EXPECT_EQ(content->paints - paintsBefore, c.translucentWindow ? 1 : 0);

        auto *fade = scene->findChild<QVariantAnimation *>(QString::fromLatin1(Transition::animationKey));
        ASSERT_NE(fade, nullptr);
        fade->setCurrentTime(Transition::durationMs / 2);
        frame.fill(Qt::transparent);
        window.render(&frame);
        // Halfway, both looks show: the scene beneath is painted again.
        EXPECT_GT(content->paints - paintsBefore, c.translucentWindow ? 1 : 0);
        const QColor mixed = frame.pixelColor(40, 30);
        EXPECT_GT(mixed.red(), 20);
        EXPECT_GT(mixed.blue(), 20);
        scene->cancelFade();
    }
}

TEST(WorkbenchAppearanceSceneTest, EachSwitchShowsTheLookJustLeftAtTheSceneSizeNow)
{
    // The picture's memory outlives a fade; a later switch must still show the look it leaves, at the size the
    // window has then, never what an earlier switch left in it.
    QWidget window;
    window.resize(80, 60);
    auto *content = new AppearancePaintCounter;
    auto *scene = new WorkbenchAppearanceSceneView(content, &window);
    scene->resize(window.size());
    window.show();
    struct Step
    {
        QColor oldLook;
        QSize size;
    };
    for (const Step &step : {Step{Qt::red, QSize(80, 60)}, Step{Qt::green, QSize(80, 60)},
                             Step{Qt::blue, QSize(120, 90)}, Step{Qt::yellow, QSize(40, 30)}}) {
        SCOPED_TRACE(step.oldLook.name().toStdString());
        window.resize(step.size);
        scene->resize(step.size);
        content->colour = step.oldLook;
        ASSERT_EQ(Transition::begin(&window, false), scene);
        content->colour = Qt::black; // the new look, hidden beneath the old picture
        QImage frame(step.size * 2, QImage::Format_ARGB32_Premultiplied);
        frame.setDevicePixelRatio(2);
        frame.fill(Qt::transparent);
        window.render(&frame);
        for (const QPoint corner : {QPoint(0, 0), QPoint(frame.width() - 1, frame.height() - 1)})
            EXPECT_EQ(frame.pixelColor(corner), step.oldLook) << corner.x() << "," << corner.y();
        scene->cancelFade();
    }
}

TEST(WorkbenchAppearanceSceneTest, WhatASceneLeavesUnpaintedKeepsNothingOfAnEarlierPicture)
{
    // The picture is drawn over what the last switch left in its memory: where the scene paints nothing (a
    // content that fills only part of it), the frame must show what a fresh picture of the scene shows there.
    struct Case
    {
        const char *name;
        bool sceneWithoutBackground;
        qreal ratio;
    };
    for (const Case &c : {Case{"with its background, 2x", false, 2}, Case{"with its background, 1x", false, 1},
                          Case{"without a background", true, 2}}) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(80, 60);
        auto *content = new AppearancePaintCounter;
        auto *scene = new WorkbenchAppearanceSceneView(content, &window);
        scene->setAttribute(Qt::WA_NoSystemBackground, c.sceneWithoutBackground);
        scene->resize(window.size());
        window.show();
        const auto frameOf = [&](QWidget &widget, QWidget::RenderFlags flags) {
            QImage frame(widget.size() * c.ratio, QImage::Format_ARGB32_Premultiplied);
            frame.setDevicePixelRatio(c.ratio);
            frame.fill(Qt::transparent);
            QPainter painter(&frame);
            widget.render(&painter, QPoint(), QRegion(widget.rect()), flags);
            return frame;
        };
        // A first switch fills the picture's memory with red.
        content->colour = Qt::red;
        ASSERT_EQ(Transition::begin(&window, false), scene);
        (void)frameOf(window, QWidget::DrawChildren);
        scene->cancelFade();
        // The scene now paints nothing of its own.
        content->colour = Qt::transparent;
        const QImage expected =
            frameOf(*scene, QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
        ASSERT_EQ(Transition::begin(&window, false), scene);
        content->colour = Qt::blue; // the new look, hidden beneath the old picture
        const QImage shown = frameOf(window, QWidget::DrawChildren);
        EXPECT_EQ(shown, expected);
        EXPECT_NE(shown.pixelColor(10, 10), QColor(Qt::red));
        scene->cancelFade();
    }
}

TEST(WorkbenchAppearanceSceneTest, ASwitchBeforeTheFadeMovedStartsFromThePictureTheWindowShows)
{
    // Until the fade moves, the window shows only the picture of the look left first; a second switch then fades
    // from that picture, never from a look the scene was given but that never reached the screen. Once anything
    // else shows, the scene is drawn again.
    enum class Between { nothing, fadeMoved, resized, translucent };
    struct Case
    {
        const char *name;
        Between between;
        QColor expected;
    };
    const Case cases[] = {
        {"cut off at its first frame", Between::nothing, Qt::red},
        {"cut off halfway", Between::fadeMoved, Qt::green},
        {"window resized meanwhile", Between::resized, Qt::green},
        {"translucent window, the scene shows through", Between::translucent, Qt::green},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.setAttribute(Qt::WA_TranslucentBackground, c.between == Between::translucent);
        window.resize(80, 60);
        auto *content = new AppearancePaintCounter;
        auto *scene = new WorkbenchAppearanceSceneView(content, &window);
        scene->resize(window.size());
        window.show();

        content->colour = Qt::red;
        ASSERT_EQ(Transition::begin(&window, false), scene);
        content->colour = Qt::green; // the look switched to, under the picture
        if (c.between == Between::fadeMoved) {
            auto *fade = scene->findChild<QVariantAnimation *>(QString::fromLatin1(Transition::animationKey));
            ASSERT_NE(fade, nullptr);
            fade->setCurrentTime(Transition::durationMs / 2);
        }
        if (c.between == Between::resized) {
            window.resize(100, 70);
            scene->resize(window.size());
        }
        const int paintsBefore = content->paints;
        ASSERT_EQ(Transition::begin(&window, false), scene);
        content->colour = Qt::blue; // and back again
        EXPECT_EQ(content->paints > paintsBefore, c.expected != QColor(Qt::red)) << "drawn again for the picture";

        QImage frame(window.size() * 2, QImage::Format_ARGB32_Premultiplied);
        frame.setDevicePixelRatio(2);
        frame.fill(Qt::transparent);
        window.render(&frame);
        for (const QPoint at : {QPoint(0, 0), QPoint(frame.width() - 1, frame.height() - 1)})
            EXPECT_EQ(frame.pixelColor(at), c.expected) << at.x() << "," << at.y();
        EXPECT_EQ(scene->findChildren<QVariantAnimation *>(QString::fromLatin1(Transition::animationKey)).size(), 1);
        scene->cancelFade();
    }
}

TEST(WorkbenchAppearanceSceneTest, PictureMemoryIsHeldWhileAChooserIsOpenOrAFadeRunsAndGivenBackAfter)
{
    struct Case
    {
        const char *name;
        bool chooserOpen;
        bool switchLook;
    };
    for (const Case &c : {Case{"chooser opened and closed", true, false}, Case{"switch without chooser", false, true},
                          Case{"switch from the open chooser", true, true}}) {
        SCOPED_TRACE(c.name);
        SceneWindow w;
        w.scene->setPictureReleaseDelay(0);
        EXPECT_FALSE(w.scene->holdsFadePicture());
        if (c.chooserOpen) {
            Transition::holdPicture(&w.window, true);
            EXPECT_TRUE(w.scene->holdsFadePicture()) << "taken when the chooser opens";
        }
        if (c.switchLook) {
            ASSERT_EQ(Transition::begin(&w.window, false), w.scene);
            EXPECT_TRUE(w.scene->holdsFadePicture());
            w.scene->cancelFade();
        }
        if (c.chooserOpen) {
            // Kept as long as the chooser is open, however long that is: with no release delay a release would
            // happen at the next turn of the event loop.
            turnEventLoop();
            EXPECT_TRUE(w.scene->holdsFadePicture());
            Transition::holdPicture(&w.window, false);
        }
        EXPECT_TRUE(waitUntil([&] { return !w.scene->holdsFadePicture(); }, 2000)) << "given back";
    }
}

TEST(WorkbenchAppearanceSceneTest, AFadeRunningKeepsItsPictureWhenTheChooserCloses)
{
    SceneWindow w;
    w.scene->setPictureReleaseDelay(0);
    Transition::holdPicture(&w.window, true);
    ASSERT_EQ(Transition::begin(&w.window, false), w.scene);
    Transition::holdPicture(&w.window, false);
    turnEventLoop();
    EXPECT_TRUE(Transition::isRunning(&w.window));
    EXPECT_TRUE(w.scene->holdsFadePicture());
    w.scene->cancelFade();
    EXPECT_TRUE(waitUntil([&] { return !w.scene->holdsFadePicture(); }, 2000));
    // A window without a scene view has nothing to hold.
    QWidget bare;
    Transition::holdPicture(&bare, true);
    Transition::holdPicture(nullptr, true);
}

TEST(WorkbenchAppearanceSceneTest, EitherMotionSwitchCancelsARunningFadeAndStartsNone)
{
    SceneWindow w;
    ASSERT_NE(Transition::begin(&w.window, false), nullptr);
    EXPECT_EQ(Transition::begin(&w.window, true), nullptr);
    EXPECT_FALSE(Transition::isRunning(&w.window));

    WorkbenchEnvironmentValues values;
    values.systemReduceMotion = true;
    WorkbenchEnvironment::apply(&w.window, values);
    ASSERT_EQ(Transition::begin(&w.window, false), nullptr);
    EXPECT_FALSE(Transition::isRunning(&w.window));
}

TEST(WorkbenchAppearanceSceneTest, HiddenWindowOrContainerHasNoFade)
{
    SceneWindow w;
    ASSERT_NE(Transition::begin(&w.window, false), nullptr);
    w.window.hide();
    EXPECT_EQ(Transition::begin(&w.window, false), nullptr);
    EXPECT_FALSE(Transition::isRunning(&w.window));

    QWidget window;
    auto *container = new QWidget(&window);
    auto *scene = new WorkbenchAppearanceSceneView(nullptr, container);
    window.show();
    EXPECT_EQ(Transition::sceneView(&window), scene);
    container->hide();
    EXPECT_EQ(Transition::sceneView(&window), nullptr);
    EXPECT_EQ(Transition::begin(&window, false), nullptr);
    EXPECT_FALSE(Transition::isRunning(&window));
}

TEST(WorkbenchAppearanceSceneTest, RegistryForgetsReleasedScenes)
{
    const auto before = WorkbenchAppearanceSceneView::registered().size();
    auto scene = std::make_unique<WorkbenchAppearanceSceneView>();
    EXPECT_EQ(WorkbenchAppearanceSceneView::registered().size(), before + 1);
    scene.reset();
    EXPECT_EQ(WorkbenchAppearanceSceneView::registered().size(), before);
}

} // namespace WorkbenchAppearanceSceneTestCases
} // namespace QuorvelDarireri
