#include "QuorvelDarireri/Checks/Harness/ReviewPicture.h"
#include "QuorvelDarireri/Checks/Launcher/DarireriPresentationNativeChecks.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Launcher/DarireriContentSurface.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/KeyTile.h"

#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QPixmap>
#include <QPointer>
#include <QSaveFile>
#include <QTextStream>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>

namespace QuorvelDarireri {

namespace {

using namespace std::chrono_literals;

/// The hover snapshots are kept as pictures when this names a folder (the tests and CI point it at their render
/// folder); the comparisons never depend on it.
constexpr const char *hoverSnapshotOutputVariable = "QUORVEL_PRESENTATION_OUTPUT";

/// A wait of the part stretches under a sanitizer build (the test script sets the factor); a release run keeps it.
std::chrono::milliseconds hoverCheckWait(std::chrono::milliseconds base)
{
    return CheckWait::scaled(base);
}

/// PNG bytes of `rect` of `view` as the view draws itself now; none when it cannot be drawn or encoded.
std::optional<QByteArray> hoverSnapshot(QWidget *view, const QRect &rect)
{
    if (view == nullptr || rect.isEmpty())
        return std::nullopt;
    const QPixmap picture = view->grab(rect);
    if (picture.isNull())
        return std::nullopt;
    QByteArray bytes = encodeReviewPicture(picture.toImage());
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

/// Keeps one snapshot as "launcher-hover-<name>.png" in the output folder, when one is named. A snapshot that
/// cannot be written is said once on standard error; the checks do not depend on it.
void keepHoverSnapshot(const std::optional<QByteArray> &snapshot, const QString &name)
{
    if (!snapshot || !qEnvironmentVariableIsSet(hoverSnapshotOutputVariable))
        return;
    const QString folder = qEnvironmentVariable(hoverSnapshotOutputVariable);
    QSaveFile file(QDir(folder).filePath(QStringLiteral("launcher-hover-") + name + QStringLiteral(".png")));
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) || file.write(*snapshot) != snapshot->size() ||
        !file.commit())
        std::fprintf(stderr, "launcher hover snapshot %s not kept: %s\n", qPrintable(name),
                     qPrintable(file.errorString()));
}

/// "1.0", "0.0", "0.4375": the shortest text that reads back exactly, with at least one fractional digit.
QString hoverDecimal(double value)
{
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value);
    QString result = QString::fromLatin1(text, int(written.ptr - text));
    if (!result.contains(QLatin1Char('.')) && !result.contains(QLatin1Char('e')) &&
        !result.contains(QLatin1Char('n')) && !result.contains(QLatin1Char('i')))
        result += QStringLiteral(".0");
    return result;
}

const char *hoverBool(bool value)
{
    return value ? "true" : "false";
}

QString hoverClassName(const QObject *object)
{
    if (object == nullptr)
        return QStringLiteral("nil");
    return QString::fromLatin1(object->metaObject()->className()).section(QStringLiteral("::"), -1);
}

/// The view a press at `pointInSuperview` would reach inside the tile: its deepest child there, else the tile
/// itself when the point lies in it (`childAt` passes over children that let presses through).
QWidget *hoverHitView(KeyTile &tile, const QPoint &pointInSuperview)
{
    const QPoint local = tile.mapFromParent(pointInSuperview);
    if (!tile.rect().contains(local) || tile.testAttribute(Qt::WA_TransparentForMouseEvents))
        return nullptr;
    QWidget *child = tile.childAt(local);
    return child != nullptr ? child : &tile;
}

/// Sleeps in 20 ms steps until the tile's hover progress equals `target` or one second has passed; answers
/// whether it got there. The tile's own animation runs meanwhile.
bool waitForHoverProgress(KeyTile &tile, double target)
{
    const auto deadline = std::chrono::steady_clock::now() + hoverCheckWait(1000ms);
    QPointer<KeyTile> guard(&tile);
    for (;;) {
        CheckWait::settle(20ms);
        if (!guard)
            return false;
        if (guard->hoverProgress() == target)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
    }
}

void sendHoverEvent(KeyTile &tile, bool entering)
{
    if (entering) {
        QEnterEvent enter(QPointF(0, 0), QPointF(0, 0), QPointF(0, 0));
        QCoreApplication::sendEvent(&tile, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&tile, &leave);
    }
}

} // namespace

void DarireriPresentationNativeChecks::hover(DarireriPresentationFixture &fixture)
{
    DarireriController &controller = fixture.controller;
    CheckCounts &counts = fixture.counts;

    ZazovoruVoda::LaunchTarget target;
    target.kind = ZazovoruVoda::TargetKind::web;
    target.name = "Hover fixture";
    target.location = "https://example.com";
    const ZazovoruVoda::KeyBinding binding(target, "");

    QWidget *surface = controller.contentSurface();
    // The tile stands where a key of the board would: on the launcher's content, in its own 80 × 98 frame.
    auto *tile = new KeyTile("A", ZazovoruVoda::DisplayMode::full, binding, false, QRect(80, 80, 80, 98), surface);
    tile->setObjectName(QStringLiteral("qz.check.launcher-hover.tile"));
    tile->show();
    const QRect initialFrame = tile->QWidget::geometry();
    const QRect initialBounds = tile->rect();
    const QRect nameStrip(0, 78, 80, 20);

    const std::optional<QByteArray> restingFace = hoverSnapshot(tile, tile->rect());
    const std::optional<QByteArray> restingName = hoverSnapshot(tile, nameStrip);
    keepHoverSnapshot(restingFace, QStringLiteral("resting-face"));
    keepHoverSnapshot(restingName, QStringLiteral("resting-name"));

    sendHoverEvent(*tile, true);
    // The tile's own switch is still off here, so what it reports is the desktop's setting alone.
    const bool systemReducesMotion = tile->motionReduced();
    const double expected = systemReducesMotion ? 0.0 : 1.0;
    const bool settled = waitForHoverProgress(*tile, expected);

    const std::optional<QByteArray> raisedFace = hoverSnapshot(tile, tile->rect());
    const std::optional<QByteArray> nameAfter = hoverSnapshot(tile, nameStrip);
    keepHoverSnapshot(raisedFace, QStringLiteral("raised-face"));
    keepHoverSnapshot(nameAfter, QStringLiteral("raised-name"));
    QWidget *hit = hoverHitView(*tile, QPoint(120, 120));
    const bool faceChanged = restingFace != raisedFace;
    const bool nameStable = restingName && nameAfter && *restingName == *nameAfter;
    const bool frameStable = tile->QWidget::geometry() == initialFrame;
    const bool boundsStable = tile->rect() == initialBounds;
    const bool panelVisible = controller.launcherPanel() && controller.launcherPanel()->isVisible();

    QString line;
    QTextStream(&line) << "DIAG launcher hover settled=" << hoverBool(settled)
                       << " progress=" << hoverDecimal(tile->hoverProgress()) << " expected=" << hoverDecimal(expected)
                       << " restingBytes=" << (restingFace ? qint64(restingFace->size()) : -1)
                       << " raisedBytes=" << (raisedFace ? qint64(raisedFace->size()) : -1)
                       << " faceChanged=" << hoverBool(faceChanged) << " nameStable=" << hoverBool(nameStable)
                       << " frameStable=" << hoverBool(frameStable) << " boundsStable=" << hoverBool(boundsStable)
                       << " hit=" << hoverClassName(hit) << " visible=" << hoverBool(panelVisible);
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);

    recordHoverCheck(counts,
                     settled && restingFace && raisedFace && faceChanged && nameStable && frameStable && boundsStable &&
                         hit == tile,
                     QStringLiteral("hover changes the key face while the name pixels, layout and hit area remain "
                                    "stable"));

    sendHoverEvent(*tile, false);
    sendHoverEvent(*tile, true);
    sendHoverEvent(*tile, false);
    const bool lowered = waitForHoverProgress(*tile, 0.0);
    const std::optional<QByteArray> exitFace = hoverSnapshot(tile, tile->rect());
    keepHoverSnapshot(exitFace, QStringLiteral("after-exit-face"));
    recordHoverCheck(
        counts, lowered && !tile->hovered() && exitFace == restingFace,
        QStringLiteral("rapid enter/exit returns to the original appearance without leaving a stale lift"));

    tile->reduceMotion = true;
    sendHoverEvent(*tile, true);
    const bool resting = waitForHoverProgress(*tile, 0.0);
    const std::optional<QByteArray> reducedName = hoverSnapshot(tile, nameStrip);
    keepHoverSnapshot(hoverSnapshot(tile, tile->rect()), QStringLiteral("reduced-motion-face"));
    keepHoverSnapshot(reducedName, QStringLiteral("reduced-motion-name"));
    recordHoverCheck(counts,
                     resting && tile->hovered() && tile->hoverProgress() == 0.0 &&
                         tile->QWidget::geometry() == initialFrame && reducedName == restingName,
                     QStringLiteral("reduced motion retains static hover feedback without moving the key or name"));

    // Later parts see the content surface as the fixture built it.
    tile->hide();
    tile->setParent(nullptr);
    delete tile;
}

} // namespace QuorvelDarireri
