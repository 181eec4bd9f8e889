#include "QuorvelDarireri/DesignKit/WorkbenchOutlinedText.h"

#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFonts.h"
#include "QuorvelDarireri/Support/KitRender.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"

#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QTimer>
#include <QTimerEvent>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace QuorvelDarireri {
namespace WorkbenchOutlinedTextTestCases {

/// Runs the event loop until `condition` holds or the time is up; answers the condition.
template <typename Condition> bool waitUntil(Condition condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition() && !deadline.hasExpired())
        QuorvelDarireri::TestSupport::serveEvents();
    return condition();
}

TEST(WorkbenchOutlinedTextTest, CycleFollowsItsKeyframes)
{
    struct Case
    {
        const char *name;
        qreal t;
        qreal start;
        qreal end;
        qreal light;
        qreal outline;
    };
    const Case cases[] = {
        {"quiet start", 0.0, 0, 0, 0, 0.86},
        {"light fully in", 0.14, 0.01 / 0.36, 0.06 / 0.36, 0.7, 0.86 + 0.11 * (2 * 0.3 * 0.3)},
        {"segment mid-run", 0.26, 0.13 / 0.36, 0.5, 0.7, 0.86 + 0.11 * (1 - 2 * 0.1 * 0.1)},
        {"outline peak", 0.28, 0.15 / 0.36, 0.2 / 0.36, 0.7, 0.97},
        {"light gone", 0.5, 1, 1, 0, 0.86 + 0.11 * (2 * (1 - 0.22 / 0.26) * (1 - 0.22 / 0.26))},
        {"quiet end", 1.0, 1, 1, 0, 0.86},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto frame = WorkbenchOutlinedText::frameAt(c.t);
        EXPECT_NEAR(frame.strokeStart, c.start, 1e-6);
        EXPECT_NEAR(frame.strokeEnd, c.end, 1e-6);
        EXPECT_NEAR(frame.lightOpacity, c.light, 1e-6);
        EXPECT_NEAR(frame.outlineOpacity, c.outline, 1e-6);
    }
    // The bright segment lies between start and end throughout the run.
    for (qreal t = 0; t <= 1.0; t += 0.01) {
        const auto frame = WorkbenchOutlinedText::frameAt(t);
        EXPECT_LE(frame.strokeStart, frame.strokeEnd + 1e-9) << t;
    }
}

TEST(WorkbenchOutlinedTextTest, TextShrinksToFitButNeverGrowsAndKeepsItsPathAcrossRecolouring)
{
    WorkbenchOutlinedText view;
    view.resize(600, 120);
    view.configure(QStringLiteral("欢迎你"), 56, 7, 0.8, false, false, false, QColor(20, 40, 60));
    ASSERT_FALSE(view.sourcePath().isEmpty());
    const QRectF natural = view.sourcePath().boundingRect();
    const QRectF placed = view.laidOutPath().boundingRect();
    EXPECT_NEAR(placed.width(), natural.width(), 0.01);
    EXPECT_NEAR(placed.center().x(), 300, 0.5);
    EXPECT_NEAR(placed.center().y(), 60, 0.5);
    EXPECT_EQ(view.signature(), QStringLiteral("欢迎你|56|7"));

    // Recolouring keeps the path object as it was.
    const QPainterPath before = view.sourcePath();
    view.configure(QStringLiteral("欢迎你"), 56, 7, 0.8, false, false, false, QColor(220, 200, 180));
    EXPECT_EQ(view.sourcePath(), before);

    // A narrow view shrinks the text, keeping its proportions.
    view.resize(60, 120);
    const QRectF shrunk = view.laidOutPath().boundingRect();
    EXPECT_LE(shrunk.width(), 60 - 0.8 + 0.01);
    EXPECT_NEAR(shrunk.width() / shrunk.height(), natural.width() / natural.height(), 0.01);

    // Leading: the left edge sits half a line width in.
    view.resize(600, 120);
    view.configure(QStringLiteral("欢迎你"), 56, 7, 0.8, false, false, true, QColor(20, 40, 60));
    EXPECT_NEAR(view.laidOutPath().boundingRect().left(), 0.4, 0.01);

    // Only spaces: nothing is drawn, not the earlier text.
    view.configure(QStringLiteral("   "), 56, 7, 0.8, false, false, false, QColor(20, 40, 60));
    EXPECT_TRUE(view.laidOutPath().isEmpty());
}

TEST(WorkbenchOutlinedTextTest, LightRunsOnlyWhenAllowedAndSeen)
{
    QWidget window;
    window.resize(400, 120);
    auto *view = new WorkbenchOutlinedText(&window);
    view->resize(400, 120);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(waitUntil([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }, 2000));
    ASSERT_TRUE(
        waitUntil([&] { return window.windowHandle() != nullptr && window.windowHandle()->isExposed(); }, 2000));

    view->configure(QStringLiteral("欢迎你"), 56, 7, 0.8, true, false, false, QColor(20, 40, 60));
    EXPECT_TRUE(view->isAnimating());

    // Reconfiguring while it runs does not restart it.
    view->configure(QStringLiteral("欢迎你"), 56, 7, 0.8, true, false, false, QColor(200, 40, 60));
    EXPECT_TRUE(view->isAnimating());

    view->configure(QStringLiteral("欢迎你"), 56, 7, 0.8, true, true, false, QColor(20, 40, 60));
    EXPECT_FALSE(view->isAnimating());
    EXPECT_DOUBLE_EQ(view->currentFrame().outlineOpacity, 0.94);

    view->configure(QStringLiteral("欢迎你"), 56, 7, 0.8, false, false, false, QColor(20, 40, 60));
    EXPECT_FALSE(view->isAnimating());

    WorkbenchEnvironmentValues values;
    values.systemReduceMotion = true;
    WorkbenchEnvironment::apply(&window, values);
    view->configure(QStringLiteral("欢迎你"), 56, 7, 0.8, true, false, false, QColor(20, 40, 60));
    EXPECT_FALSE(view->isAnimating());

    values.systemReduceMotion = false;
    WorkbenchEnvironment::apply(&window, values);
    EXPECT_TRUE(view->isAnimating());

    view->hide();
    EXPECT_FALSE(view->isAnimating());
    view->show();
    EXPECT_TRUE(view->isAnimating());
    window.hide();
    EXPECT_FALSE(view->isAnimating());
}

TEST(WorkbenchOutlinedTextTest, TrimmedPathTakesThePartBetweenTheFractions)
{
    QPainterPath line;
    line.moveTo(0, 0);
    line.lineTo(100, 0);
    const QRectF middle = WorkbenchOutlinedText::trimmedPath(line, 0.25, 0.5).boundingRect();
    EXPECT_NEAR(middle.left(), 25, 1e-6);
    EXPECT_NEAR(middle.right(), 50, 1e-6);
    EXPECT_TRUE(WorkbenchOutlinedText::trimmedPath(line, 0.5, 0.5).isEmpty());
}

// The resting outline comes from a kept image: after every change of text, ink (a theme switch), line width, size
// or screen scale, and in a widget made anew, the widget shows what stroking its outline there and then gives.
TEST(WorkbenchOutlinedTextTest, KeptOutlineFollowsEveryChange)
{
    auto view = std::make_unique<WorkbenchOutlinedText>();
    const auto blank = [](const QSize &size, qreal scale) {
        QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        return image;
    };
    const auto rendered = [&](qreal scale) {
        QImage image = blank(view->size(), scale);
        QPainter painter(&image);
        view->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    const auto stroked = [&](qreal scale) {
        QImage image = blank(view->size(), scale);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setOpacity(WorkbenchOutlinedText::restingOutlineOpacity);
        painter.setPen(QPen(view->ink(), view->lineWidth(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(view->laidOutPath());
        return image;
    };
    struct Step
    {
        const char *name;
        std::function<void()> change;
        qreal scale;
    };
    const Step steps[] = {
        {"first paint",
         [&] {
             view->resize(600, 120);
             view->configure(QStringLiteral("欢迎你"), 56, 7, 0.8, false, false, false, QColor(20, 40, 60));
         },
         2},
        {"a 1x screen", [] {}, 1},
        {"back on a 2x screen", [] {}, 2},
        {"dark ink",
         [&] { view->configure(QStringLiteral("欢迎你"), 56, 7, 0.8, false, false, false, QColor(235, 235, 240)); }, 2},
        // The kept pictures outlive the widget: a page built anew shows the same outline in either ink.
        {"a greeting built anew",
         [&] {
             view = std::make_unique<WorkbenchOutlinedText>();
             view->resize(600, 120);
             view->configure(QStringLiteral("欢迎你"), 56, 7, 0.8, false, false, false, QColor(235, 235, 240));
         },
         2},
        {"the new greeting in the first ink",
         [&] { view->configure(QStringLiteral("欢迎你"), 56, 7, 0.8, false, false, false, QColor(20, 40, 60)); }, 2},
        {"another text",
         [&] { view->configure(QStringLiteral("下午好"), 56, 7, 0.8, false, false, false, QColor(235, 235, 240)); }, 2},
        {"a wider line",
         [&] { view->configure(QStringLiteral("下午好"), 56, 7, 1.6, false, false, false, QColor(235, 235, 240)); }, 2},
        {"a narrower widget", [&] { view->resize(180, 60); }, 2},
        {"leading alignment",
         [&] { view->configure(QStringLiteral("下午好"), 56, 7, 1.6, false, false, true, QColor(235, 235, 240)); }, 2},
    };
    for (const Step &step : steps) {
        step.change();
        const QImage actual = rendered(step.scale);
        const QImage expected = stroked(step.scale);
        ASSERT_EQ(actual.size(), expected.size()) << step.name;
        int largest = 0;
        int inked = 0;
        for (int y = 0; y < actual.height(); ++y) {
            const auto *a = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
            const auto *e = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
            for (int x = 0; x < actual.width(); ++x) {
                inked += qAlpha(e[x]) > 0;
                largest = std::max({largest, std::abs(qRed(a[x]) - qRed(e[x])), std::abs(qGreen(a[x]) - qGreen(e[x])),
                                    std::abs(qBlue(a[x]) - qBlue(e[x])), std::abs(qAlpha(a[x]) - qAlpha(e[x]))});
            }
        }
        EXPECT_GT(inked, 100) << step.name;
        // Composing the kept stroke rounds once more than stroking in place: a few levels of 255 at most (the
        // faint edges of a 0.8-point line at 1x), never a shape or a colour.
        EXPECT_LE(largest, 4) << step.name;
    }
}

/// How a picture departs from the one it should equal beyond antialiasing: the pixels whose channels leave the range
/// that the other picture's 3x3 neighbourhood spans there by more than a few levels, and the ratio of the two
/// pictures' ink (their summed opacity).
struct Departure
{
    int strays = 0;
    int inked = 0;
    double inkRatio = 0;
};

/// The outline in a shown, active window, as the greeting's is: the light runs only where it is seen.
void showOutline(QWidget &window, WorkbenchOutlinedText *&view)
{
    window.resize(300, 90);
    view = new WorkbenchOutlinedText(&window);
    view->setGeometry(10, 10, 230, 63);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(waitUntil([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }, 2000));
    ASSERT_TRUE(
        waitUntil([&] { return window.windowHandle() != nullptr && window.windowHandle()->isExposed(); }, 2000));
}

Departure departureOf(const QImage &actual, const QImage &expected)
{
    Departure departure;
    if (actual.size() != expected.size()) {
        departure.strays = actual.width() * actual.height();
        return departure;
    }
    constexpr int slack = 6;
    double actualInk = 0;
    double expectedInk = 0;
    for (int y = 0; y < actual.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb e = reinterpret_cast<const QRgb *>(expected.constScanLine(y))[x];
            departure.inked += qAlpha(e) > 0;
            actualInk += qAlpha(a[x]);
            expectedInk += qAlpha(e);
            int low[4] = {255, 255, 255, 255};
            int high[4] = {0, 0, 0, 0};
            for (int ny = std::max(0, y - 1); ny <= std::min(actual.height() - 1, y + 1); ++ny) {
                const auto *row = reinterpret_cast<const QRgb *>(expected.constScanLine(ny));
                for (int nx = std::max(0, x - 1); nx <= std::min(actual.width() - 1, x + 1); ++nx) {
                    const int channels[4] = {qRed(row[nx]), qGreen(row[nx]), qBlue(row[nx]), qAlpha(row[nx])};
                    for (int c = 0; c < 4; ++c) {
                        low[c] = std::min(low[c], channels[c]);
                        high[c] = std::max(high[c], channels[c]);
                    }
                }
            }
            const int mine[4] = {qRed(a[x]), qGreen(a[x]), qBlue(a[x]), qAlpha(a[x])};
            bool stray = false;
            for (int c = 0; c < 4; ++c)
                stray = stray || mine[c] < low[c] - slack || mine[c] > high[c] + slack;
            departure.strays += stray;
        }
    }
    departure.inkRatio = expectedInk > 0 ? actualInk / expectedInk : 0;
    return departure;
}

/// A transparent picture of `view` at `scale`.
QImage blankFrame(const WorkbenchOutlinedText &view, qreal scale)
{
    QImage image(view.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    return image;
}

/// The frame of the cycle at `cycleFraction`, stroked there and then: the whole outline at the cycle's opacity, the
/// light's part of it as a faint wide pass under a bright one.
QImage strokedFrame(const WorkbenchOutlinedText &view, const QColor &ink, qreal lineWidth, qreal scale,
                    qreal cycleFraction)
{
    const WorkbenchOutlinedText::Frame frame = WorkbenchOutlinedText::frameAt(cycleFraction);
    QImage image = blankFrame(view, scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    painter.setOpacity(frame.outlineOpacity);
    painter.setPen(QPen(ink, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(view.laidOutPath());
    if (frame.lightOpacity > 0 && frame.strokeEnd > frame.strokeStart) {
        const QPainterPath light =
            WorkbenchOutlinedText::trimmedPath(view.laidOutPath(), frame.strokeStart, frame.strokeEnd);
        QColor glow = ink;
        glow.setAlphaF(0.3f);
        painter.setOpacity(frame.lightOpacity);
        painter.setPen(QPen(glow, lineWidth + 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(light);
        painter.setPen(QPen(ink, lineWidth + 0.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(light);
    }
    return image;
}

// Each frame of the running light, at moments all over the cycle and at either screen scale, shows what stroking
// the whole outline and the light's part of it there and then gives: the outline at the cycle's opacity, the light
// as a faint wide pass under a bright one. However a frame comes to be drawn, it never shows another moment, a light
// cut short or a stale outline.
TEST(WorkbenchOutlinedTextTest, FramesShowTheCycleAsStrokingItThenWould)
{
    QWidget window;
    WorkbenchOutlinedText *view = nullptr;
    ASSERT_NO_FATAL_FAILURE(showOutline(window, view));
    const QColor ink(240, 236, 228);
    view->configure(QStringLiteral("欢迎你"), 56, 7, 0.8, true, false, false, ink);
    ASSERT_TRUE(view->isAnimating());
    qint64 now = 0;
    view->setClock([&now] { return now; });
    auto *frames = view->findChild<QTimer *>(QStringLiteral("welcome-light-stroke"));
    ASSERT_NE(frames, nullptr);

    const auto blank = [&](qreal scale) { return blankFrame(*view, scale); };
    const auto reference = [&](qreal scale, qreal cycleFraction) {
        return strokedFrame(*view, ink, 0.8, scale, cycleFraction);
    };
    struct Moment
    {
        const char *name;
        int cycleMs;
    };
    // In the order of the cycle: the timer is stepped through them as the clock moves.
    const Moment moments[] = {
        {"quiet start", 300},
        {"light fading in", 1000},
        {"segment under way", 1900},
        {"outline at its brightest", 2800},
        {"segment late in its run", 4300},
        {"light leaving", 4700},
        {"outline settling", 5200},
        {"quiet end", 8000},
    };
    // What each scale showed at the moment before, for the repaint of only what changed since.
    std::map<qreal, QImage> before;
    for (const Moment &moment : moments) {
        SCOPED_TRACE(moment.name);
        now = moment.cycleMs;
        QTimerEvent tick(frames->timerId());
        QCoreApplication::sendEvent(frames, &tick);
        // A moment of the moving part shows the frame of its grid (one each `frameMs` from the part's start) at or
        // before it; a moment after the part shows the part's last frame, which is the cycle's resting look.
        const int movingStartMs = qRound(WorkbenchOutlinedText::movingStart * WorkbenchOutlinedText::cycleMs);
        const int movingEndMs = qRound(WorkbenchOutlinedText::movingEnd * WorkbenchOutlinedText::cycleMs);
        const int onGrid = movingStartMs + (moment.cycleMs - movingStartMs) / WorkbenchOutlinedText::frameMs *
                                               WorkbenchOutlinedText::frameMs;
        const int shown = std::min(onGrid, movingEndMs);
        const qreal fraction = moment.cycleMs < movingStartMs ? 0 : qreal(shown) / WorkbenchOutlinedText::cycleMs;
        for (const qreal scale : {1.0, 2.0}) {
            SCOPED_TRACE(scale);
            QImage actual = blank(scale);
            {
                QPainter painter(&actual);
                view->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
            }
            const QImage expected = reference(scale, fraction);
            if (moment.cycleMs == 1900 && scale == 2)
                actual.save(QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() +
                                                   "/kit/outlined-text-light-under-way.png"));
            const Departure departure = departureOf(actual, expected);
            EXPECT_GT(departure.inked, 100);
            // Antialiasing may shade an edge pixel differently (the outline comes from a kept picture, the light is
            // drawn from distances): every pixel stays within what its neighbourhood in the stroked frame spans,
            // and the frame carries the same ink. A light at another moment, cut short or missing, or an outline at
            // another opacity, does neither.
            EXPECT_EQ(departure.strays, 0);
            EXPECT_NEAR(departure.inkRatio, 1, 0.02);

            // On screen a frame repaints only the part that changed (the light's old and new places): that part,
            // drawn over the moment before, shows what the whole frame shows.
            // Two moments that look the same change nothing to repaint.
            if (before.count(scale) != 0 && before[scale] != actual) {
                QImage partial = before[scale];
                QRect changed;
                for (int y = 0; y < actual.height(); ++y)
                    for (int x = 0; x < actual.width(); ++x)
                        if (partial.pixel(x, y) != actual.pixel(x, y))
                            changed |= QRect(x, y, 1, 1);
                const QRect area = QRectF(changed.left() / scale, changed.top() / scale, changed.width() / scale,
                                          changed.height() / scale)
                                       .toAlignedRect();
                {
                    QPainter painter(&partial);
                    painter.setCompositionMode(QPainter::CompositionMode_Source);
                    painter.fillRect(area, Qt::transparent);
                    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
                    view->render(&painter, area.topLeft(), QRegion(area), QWidget::DrawChildren);
                }
                EXPECT_EQ(departureOf(partial, actual).strays, 0) << "a repaint of the changed part differs";
            }
            before[scale] = actual;
        }
    }
}

// The light's frames fall on the same moments every cycle, and what each draws is kept from one cycle to the next. A
// kept frame never outlives what it was drawn for: after another ink, text, line width or size, and at either screen
// scale, each frame shows what a greeting made afresh for it shows, to the pixel.
TEST(WorkbenchOutlinedTextTest, KeptLightFramesFollowEveryChange)
{
    QWidget window;
    WorkbenchOutlinedText *view = nullptr;
    ASSERT_NO_FATAL_FAILURE(showOutline(window, view));
    QColor ink(240, 236, 228);
    qreal lineWidth = 0.8;
    QString text = QStringLiteral("欢迎你");
    const auto configure = [&](WorkbenchOutlinedText &outline) {
        outline.configure(text, 56, 7, lineWidth, true, false, false, ink);
    };
    configure(*view);
    ASSERT_TRUE(view->isAnimating());
    qint64 now = 0;
    view->setClock([&now] { return now; });
    const auto tickAt = [](WorkbenchOutlinedText &outline) {
        auto *frames = outline.findChild<QTimer *>(QStringLiteral("welcome-light-stroke"));
        ASSERT_NE(frames, nullptr);
        QTimerEvent tick(frames->timerId());
        QCoreApplication::sendEvent(frames, &tick);
    };
    const auto rendered = [](WorkbenchOutlinedText &outline, qreal scale) {
        QImage image = blankFrame(outline, scale);
        QPainter painter(&image);
        outline.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    struct Step
    {
        const char *name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"the first cycle", [] {}},
        {"the next cycle", [] {}},
        {"another ink", [&] { ink = QColor(30, 60, 120); }},
        {"another text", [&] { text = QStringLiteral("下午好"); }},
        {"a wider line", [&] { lineWidth = 1.6; }},
        {"a narrower widget", [&] { view->resize(160, 50); }},
        {"stopped and started again",
         [&] {
             view->stopAnimation();
             view->updateAnimationState();
         }},
    };
    // Moments of the light's run, on either side of the outline's brightest, and one between two frames.
    const int moments[] = {1900, 2830, 4300};
    qint64 cycle = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        now = cycle * WorkbenchOutlinedText::cycleMs;
        step.change();
        configure(*view);
        ASSERT_TRUE(view->isAnimating());
        for (const int moment : moments) {
            SCOPED_TRACE(moment);
            now = cycle * WorkbenchOutlinedText::cycleMs + moment;
            ASSERT_NO_FATAL_FAILURE(tickAt(*view));
            ASSERT_EQ(view->cycleTime(), moment);
            auto fresh = std::make_unique<WorkbenchOutlinedText>(&window);
            fresh->setGeometry(view->geometry());
            fresh->show();
            configure(*fresh);
            ASSERT_TRUE(fresh->isAnimating());
            // Its cycle starts at 0 on a clock of its own.
            qint64 freshNow = 0;
            fresh->setClock([&freshNow] { return freshNow; });
            freshNow = moment;
            ASSERT_NO_FATAL_FAILURE(tickAt(*fresh));
            for (const qreal scale : {2.0, 1.0, 2.0}) {
                SCOPED_TRACE(scale);
                const QImage kept = rendered(*view, scale);
                EXPECT_TRUE(kept == rendered(*fresh, scale)) << "a kept frame shows another look";
                EXPECT_GT(departureOf(kept, blankFrame(*view, scale)).strays, 100) << "the frame shows nothing";
            }
        }
        ++cycle;
    }
}

// Every wake of the light's timer draws a frame that differs from the one on screen: the timer sleeps through the
// start of the moving part, before the light reaches the outline, and through its end, where only the last of the
// outline's breath remains, in steps too small to show. The light itself keeps its pace, whether the ticks come on
// time or late (a busy program), and the frames drawn are those the pace gives.
TEST(WorkbenchOutlinedTextTest, TheLightsTimerWakesOnlyForAFrameThatDiffers)
{
    QWidget window;
    WorkbenchOutlinedText *view = nullptr;
    ASSERT_NO_FATAL_FAILURE(showOutline(window, view));
    view->configure(QStringLiteral("欢迎你"), 56, 7, 0.8, true, false, false, QColor(240, 236, 228));
    ASSERT_TRUE(view->isAnimating());
    auto *frames = view->findChild<QTimer *>(QStringLiteral("welcome-light-stroke"));
    ASSERT_NE(frames, nullptr);

    struct PaintCount : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    };
    const auto lit = [](const WorkbenchOutlinedText::Frame &frame) {
        return frame.lightOpacity > 0 && frame.strokeEnd > frame.strokeStart;
    };
    const int cycleMs = WorkbenchOutlinedText::cycleMs;
    const int movingStartMs = qRound(WorkbenchOutlinedText::movingStart * cycleMs);
    const int movingEndMs = qRound(WorkbenchOutlinedText::movingEnd * cycleMs);
    struct Case
    {
        const char *name;
        int lateMs;
    };
    const Case cases[] = {{"ticks on time", 0}, {"ticks late", 23}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new cycle starts at the clock's reading when the light starts again.
        view->stopAnimation();
        qint64 now = 0;
        view->setClock([&now] { return now; });
        view->updateAnimationState();
        ASSERT_TRUE(view->isAnimating());
        QCoreApplication::processEvents();
        PaintCount counter;
        view->installEventFilter(&counter);
        int wakes = 0;
        int emptyWakes = 0;
        int litFrames = 0;
        std::vector<int> wakeTimes;
        // Two whole cycles, the clock moved to each moment the timer asks for (and a little later, for late ticks).
        while (now < 2 * qint64(cycleMs)) {
            ASSERT_TRUE(frames->isActive()) << "the cycle's timer stopped at " << now;
            ASSERT_GT(frames->interval(), 0);
            const int time = int(now % cycleMs);
            const bool wasLit = lit(view->paintedFrame());
            // While lit, the next wake is the next frame of the moving part's grid: a late tick catches up there.
            if (wasLit && time + WorkbenchOutlinedText::frameMs < movingEndMs) {
                const int next = time + frames->interval();
                EXPECT_EQ((next - movingStartMs) % WorkbenchOutlinedText::frameMs, 0)
                    << "the light left its grid at " << time;
                EXPECT_EQ(frames->interval(), WorkbenchOutlinedText::frameMs - c.lateMs)
                    << "the light lost its pace at " << time;
            }
            now += frames->interval() + c.lateMs;
            const int paintsBefore = counter.paints;
            QTimerEvent tick(frames->timerId());
            QCoreApplication::sendEvent(frames, &tick);
            QCoreApplication::processEvents();
            ++wakes;
            wakeTimes.push_back(int(now % cycleMs));
            if (counter.paints == paintsBefore)
                ++emptyWakes;
            if (lit(view->paintedFrame()))
                ++litFrames;
        }
        view->removeEventFilter(&counter);
        EXPECT_EQ(emptyWakes, 0) << "the timer woke " << emptyWakes << " of " << wakes << " times without a frame";
        // The light's run, 0.08 to 0.49 of the cycle, at one frame each `frameMs`, whether the ticks come on time or
        // late.
        const int litMs = qRound((0.49 - 0.08) * cycleMs);
        EXPECT_GE(litFrames, 2 * (litMs / WorkbenchOutlinedText::frameMs - 1)) << "the light skips frames";
        // A cycle's first wake is the first frame in which the light shows.
        ASSERT_FALSE(wakeTimes.empty());
        EXPECT_GE(wakeTimes.front(), movingStartMs);
        EXPECT_TRUE(lit(WorkbenchOutlinedText::frameAt(qreal(wakeTimes.front()) / cycleMs)))
            << "first wake at " << wakeTimes.front();
        EXPECT_NEAR(view->paintedFrame().outlineOpacity, WorkbenchOutlinedText::frameAt(0).outlineOpacity, 0.006)
            << "the pause after the moving part shows the cycle's resting frame";
    }
}

TEST(WorkbenchOutlinedTextTest, OutlineFaceIsKaitiWhenInstalled)
{
    const QFont font = WorkbenchOutlinedText::outlineFont(56);
    if (QFontDatabase::families().contains(QStringLiteral("AR PL UKai CN")))
        EXPECT_EQ(font.family(), QStringLiteral("AR PL UKai CN"));
    else
        EXPECT_EQ(font.weight(), QFont::Light);

    for (const KitRender::AppearanceCase &c : KitRender::kAppearanceCases) {
        QWidget host;
        host.resize(360, 100);
        auto *view = new WorkbenchOutlinedText(&host);
        view->resize(host.size());
        KitRender::applyEnvironment(&host, c.appearance, c.systemLight);
        view->configure(QStringLiteral("欢迎你"), 56, 7, 0.8, false, false, false, QColor());
        const QImage image =
            KitRender::renderAndSave(&host, QStringLiteral("outlined-text"), c.appearance, c.systemLight);
        int painted = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
        EXPECT_GT(painted, 500);
    }
}

// Chinese labels must resolve to real glyphs in the faces the kit uses: no glyph index 0 (the "tofu" box).
TEST(ChineseGlyphCoverageTest, LabelsRenderWithRealGlyphs)
{
    const QStringList labels = {QStringLiteral("欢迎使用 Quorvel 工作台"), QStringLiteral("欢迎你"),
                                QStringLiteral("停用欢迎文字动效并简化界面过渡；系统设置始终优先"),
                                QStringLiteral("青蓝琥珀 雾青绢光 杏桃云砂 墨金 靛海微光 紫晶夜幕 跟随系统")};
    QFont kaiti = WorkbenchOutlinedText::outlineFont(20);
    const QList<QFont> fonts = {QGuiApplication::font(), kaiti};
    for (const QFont &font : fonts) {
        for (const QString &label : labels) {
            SCOPED_TRACE((font.family() + QStringLiteral(": ") + label).toStdString());
            QTextLayout layout(label, font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            int glyphs = 0;
            for (const QGlyphRun &run : layout.glyphRuns()) {
                const QRawFont raw = run.rawFont();
                for (const quint32 index : run.glyphIndexes()) {
                    EXPECT_NE(index, 0u) << "missing glyph in " << raw.familyName().toStdString();
                    ++glyphs;
                }
            }
            EXPECT_GE(glyphs, label.size() - label.count(QLatin1Char(' ')));
        }
    }

    // The rendered text differs from a row of the replacement boxes the font would draw for unknown characters.
    auto render = [](const QString &text) {
        QImage image(420, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignVCenter, text);
        return image;
    };
    const QImage real = render(QStringLiteral("欢迎使用工作台"));

    // Ordinary labels use the sans-serif CJK face the install script installs, not the welcome text's Kaiti.
    QTextLayout interface(QStringLiteral("设置"), QGuiApplication::font());
    interface.beginLayout();
    interface.createLine();
    interface.endLayout();
    for (const QGlyphRun &run : interface.glyphRuns())
        EXPECT_EQ(run.rawFont().familyName(), WorkbenchFonts::chineseFamily());
    const QImage tofu = render(QString(7, QChar(0xFFFF)));
    EXPECT_NE(real, tofu);
    real.save(QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() + "/kit/chinese-label.png"));
}

} // namespace WorkbenchOutlinedTextTestCases
} // namespace QuorvelDarireri
