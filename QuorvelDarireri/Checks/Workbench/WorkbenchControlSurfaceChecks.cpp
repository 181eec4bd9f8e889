/*
 * Draws real controls into images without showing a window and judges them by the colours at
 * chosen points. run() builds one fixture on one shared state object, settles it, checks geometry
 * and selection, and then makes a light and a dark pass, first over stand-alone pop-up buttons and
 * then over the whole fixture. Probes give the named places to sample: a probe's rectangle is
 * mapped to host coordinates, scaled to image pixels and read as a colour, which is compared with
 * a swatch, a palette colour or an earlier image. Missing renders, probes and samples travel as
 * empty optionals or null pointers and end as failed checks. Any change to the state needs a
 * settle() before the next render.
 */
#include "QuorvelDarireri/Checks/Workbench/WorkbenchControlSurfaceChecks.h"

#include "QuorvelDarireri/Checks/Workbench/ControlSurfaceFixture.h"
#include "QuorvelDarireri/DesignKit/ButtonCursorPolicy.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBChoicePopup.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <memory>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

// Each control the suite measures is found by its probe; `point` is measured from the probe's rectangle in host
// coordinates: `left + dx` at the vertical middle.
QRectF controlSurfaceProbeRect(const ControlSurfaceProbeView *probe, const QWidget *host)
{
    // mapTo adds up the offsets of every parent between probe and host, so a nested probe gets the
    // right origin; the host must be an ancestor of the probe.
    return QRectF(QPointF(probe->mapTo(host, QPoint(0, 0))), QSizeF(probe->size()));
}

std::optional<QColor> controlSurfaceSampleLeft(const std::optional<QImage> &render,
                                               const QList<ControlSurfaceProbeView *> &probes, QWidget *host,
                                               const QString &name, double inset)
{
    // The probe is looked up on every call, so an unknown name gives an empty sample, which fails
    // the comparison that uses it.
    const ControlSurfaceProbeView *probe = WorkbenchControlSurfaceChecks::probeNamed(probes, name);
    if (!render || probe == nullptr)
        return std::nullopt;
    const QRectF rect = controlSurfaceProbeRect(probe, host);
    // The point stays in host units, and sampleColor scales it. With a 440-wide host rendered 880
    // pixels wide, a probe at left 20 with inset 5 is read at 25 * 880 / 440 = pixel 50.
    return WorkbenchControlSurfaceChecks::sampleColor(*render, QPointF(rect.left() + inset, rect.center().y()),
                                                      QSizeF(host->size()));
}

// Two missing colours do not count as a match: an absent sample makes the result false. The limit
// itself is excluded.
bool controlSurfaceWithin(const std::optional<QColor> &first, const std::optional<QColor> &second, double limit)
{
    if (!first || !second)
        return false;
    const std::optional<double> distance = WorkbenchControlSurfaceChecks::colorDistance(*first, *second);
    return distance && *distance < limit;
}

// Delivers the event synchronously, so a render on the next statement already sees the control's
// reaction. Enter and mouse press need their own event classes because Qt's handlers receive those
// types; other types go out as a plain QEvent.
void controlSurfaceSend(QWidget *control, QEvent::Type type)
{
    if (type == QEvent::Enter) {
        QEnterEvent event(QPointF(0, 0), QPointF(0, 0), QPointF(0, 0));
        QCoreApplication::sendEvent(control, &event);
    } else if (type == QEvent::MouseButtonPress) {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(0, 0), QPointF(0, 0), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(control, &event);
    } else {
        QEvent event(type);
        QCoreApplication::sendEvent(control, &event);
    }
}

/// The four checks of one dropdown pass on a stand-alone pop-up button that is in no window.
void controlSurfaceDropdownPass(CheckCounts &counts, const QString &passWord, bool light)
{
    auto button = std::make_unique<WBPopUpButton>();
    button->setGeometry(0, 0, 160, 32);
    button->addItem(QStringLiteral("全部分类"));
    button->addItem(QStringLiteral("订阅"));
    button->setInterfaceLight(light);
    // Each image is taken straight after a state change with no event processing in between, so a
    // transition that needs time would be caught at its start.
    button->setReduceMotion(true);
    const QRect frame = button->geometry();

    // The three images build on each other: the pressed one is still hovered. That is why the
    // press response is later measured against the hover image and not against the base.
    const std::optional<QImage> base = WorkbenchControlSurfaceChecks::renderControl(button.get());
    controlSurfaceSend(button.get(), QEvent::Enter);
    const std::optional<QImage> hover = WorkbenchControlSurfaceChecks::renderControl(button.get());
    button->setHighlighted(true);
    const std::optional<QImage> pressed = WorkbenchControlSurfaceChecks::renderControl(button.get());

    // For a 160 by 32 button the last column is 159 and the last row 31, so these points lie on
    // the outermost pixels of the four sides. renderControl uses one pixel per point, so they need
    // no scaling.
    const QList<QPoint> edges{{0, 15}, {159, 15}, {70, 0}, {70, 31}};
    const QList<QPoint> interior{{40, 5}, {80, 5}, {100, 25}};
    if (base && hover && pressed) {
        // Edges are compared with the base in both states. On 8-bit channels a limit of 0.08
        // allows 20 levels (20 / 255 = 0.078) and rejects 21.
        const auto edgeHover = WorkbenchControlSurfaceChecks::maximumDistance(*base, *hover, edges);
        const auto edgePressed = WorkbenchControlSurfaceChecks::maximumDistance(*base, *pressed, edges);
        counts.record(edgeHover && *edgeHover < 0.08 && edgePressed && *edgePressed < 0.08,
                      passWord + QStringLiteral(" dropdown edges keep their neutral tone during hover and press"));
        // These are lower limits, so a fill that does not react fails. Hover must move some
        // channel by at least 3 of 255 levels (2 / 255 = 0.0078 is too little), and press by at
        // least 2 more (1 / 255 = 0.0039 is too little).
        const auto fillHover = WorkbenchControlSurfaceChecks::maximumDistance(*base, *hover, interior);
        const auto fillPressed = WorkbenchControlSurfaceChecks::maximumDistance(*hover, *pressed, interior);
        counts.record(fillHover && *fillHover > 0.008 && fillPressed && *fillPressed > 0.004,
                      passWord + QStringLiteral(" dropdown hover and press still provide an interior fill response"));
    } else {
        counts.record(false, passWord + QStringLiteral(" dropdown renders all three states"));
    }
    counts.record(button->geometry() == frame && button->sizeHint().height() == 32,
                  passWord + QStringLiteral(" dropdown feedback never changes its geometry"));

    // Highlight and hover are taken back before the button is disabled, so that the disabled
    // reference image carries nothing over from the earlier states.
    button->setHighlighted(false);
    controlSurfaceSend(button.get(), QEvent::Leave);
    button->setEnabled(false);
    const std::optional<QImage> disabled = WorkbenchControlSurfaceChecks::renderControl(button.get());
    // Counted before the press, so a choice list that opens as a new top-level widget shows up as
    // a higher count afterwards.
    const qsizetype windows = QApplication::topLevelWidgets().size();
    controlSurfaceSend(button.get(), QEvent::Enter);
    button->setHighlighted(true);
    controlSurfaceSend(button.get(), QEvent::MouseButtonPress);
    const std::optional<QImage> disabledPressed = WorkbenchControlSurfaceChecks::renderControl(button.get());
    std::optional<double> disabledChange;
    // One interior point and one edge point are compared. If either render is missing, the change
    // stays empty and the check below fails.
    if (disabled && disabledPressed)
        disabledChange =
            WorkbenchControlSurfaceChecks::maximumDistance(*disabled, *disabledPressed, {{40, 5}, {0, 15}});
    const bool noChoiceWindow = QApplication::topLevelWidgets().size() == windows;
    // A single 8-bit level is 0.0039, so a limit of 0.001 demands the same channel values at both
    // points. Index 0 is the first item added, still selected after the press.
    counts.record(disabledChange && *disabledChange < 0.001 && button->indexOfSelectedItem() == 0 && noChoiceWindow,
                  passWord + QStringLiteral(" disabled dropdown ignores hover and cannot open a choice window"));
    // A list opened by mistake must not outlive the pass.
    if (button->choicePanel() != nullptr)
        delete button->choicePanel();
}

/// The six checks of one rendering pass over the whole fixture.
void controlSurfaceRenderingPass(CheckCounts &counts, const QString &passWord, ControlSurfaceFixture &host)
{
    ControlSurfaceState &state = host.state();
    // The palette takes its light flag from the fixture's state, so the expected colours follow
    // the appearance that run() set before this pass.
    const ThemePalette palette(DarireriTheme::qingbiMist, state.light(), DarireriAppearance::system, 0.7);
    // The list is gathered once and serves the later renders too, so the fixture must keep its
    // probe widgets alive for the whole pass.
    const QList<ControlSurfaceProbeView *> probes =
        WorkbenchControlSurfaceChecks::probes(host.findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    const std::optional<QImage> render = WorkbenchControlSurfaceChecks::renderHost(&host);
    // Reads from the first render only. Colours needed after a refresh must come from
    // checkboxSamples, which renders again.
    const auto sample = [&](const QString &name, double inset) {
        return controlSurfaceSampleLeft(render, probes, &host, name, inset);
    };
    // Tests the palette's colour pair by calculation, not by reading drawn text; 4.5 is the WCAG
    // AA minimum for normal text. Both the primary button check and the date selection check
    // depend on it.
    const bool accentReadable =
        WorkbenchControlSurfaceChecks::contrastRatio(palette.surface(), palette.accent()) >= 4.5;

    const ControlSurfaceProbeView *note = WorkbenchControlSurfaceChecks::probeNamed(probes, QStringLiteral("note"));
    if (!render || probes.isEmpty() || note == nullptr) {
        counts.record(false, QStringLiteral("supporting note surface renders for contrast measurement"));
    } else {
        const QRectF rect = controlSurfaceProbeRect(note, &host);
        // The note is read near its lower left and not at mid-height. QRectF's bottom is top plus
        // height, so a note at 100 with height 40 is read at 135. The text colour comes from the
        // palette, while the surface colour is the one drawn.
        const std::optional<QColor> surface = WorkbenchControlSurfaceChecks::sampleColor(
            *render, QPointF(rect.left() + 24, rect.bottom() - 5), QSizeF(host.size()));
        counts.record(surface && WorkbenchControlSurfaceChecks::contrastRatio(*surface, palette.text()) >= 4.5,
                      passWord + QStringLiteral(" supporting text has readable contrast on the rendered note surface"));
    }

    // Button and swatch are read from the same render, so both went through the same drawing and
    // scaling. The limit of 0.04 allows 10 of 255 levels.
    counts.record(render.has_value() &&
                      controlSurfaceWithin(sample(QStringLiteral("primary"), 5),
                                           sample(QStringLiteral("primary-swatch"), 5), 0.04) &&
                      accentReadable,
                  passWord + QStringLiteral(" shared primary renders its action color and readable text pairing"));

    // If this sample is missing, probeMatches returns false for each day, so the selection check
    // fails.
    const std::optional<QColor> selection = sample(QStringLiteral("selection-swatch"), 5);
    bool selectedFilled = true;
    for (const QString &name : {QStringLiteral("day-selected"), QStringLiteral("day-selected-today")}) {
        // Inset 0.5 reads the left edge and 12 the inside. Both must match the selection colour,
        // because an outline alone would match at the edge and still leave the day unfilled.
        for (const double inset : {0.5, 12.0})
            selectedFilled = selectedFilled &&
                             WorkbenchControlSurfaceChecks::probeMatches(name, selection, render, probes, &host, inset);
    }
    counts.record(selectedFilled && accentReadable,
                  passWord +
                      QStringLiteral(" shared date selection renders a solid fill, including when selecting today"));

    // The opposite pattern to a selected day: the edge has to match the today colour while the
    // inside matches an ordinary day. A solid today fill would fail the second half.
    counts.record(controlSurfaceWithin(sample(QStringLiteral("day-today"), 0.5),
                                       sample(QStringLiteral("today-swatch"), 5), 0.04) &&
                      controlSurfaceWithin(sample(QStringLiteral("day-today"), 12),
                                           sample(QStringLiteral("day-ordinary"), 12), 0.04),
                  passWord + QStringLiteral(" unselected today renders an outline with the ordinary date background"));

    // Renders the host anew on each call and returns the checked colour first, then the unchecked
    // one. A missing sample shortens the list, which the size test below catches before anything
    // is indexed.
    const auto checkboxSamples = [&] {
        const std::optional<QImage> again = WorkbenchControlSurfaceChecks::renderHost(&host);
        QList<QColor> colours;
        for (const QString &name : {QStringLiteral("checked"), QStringLiteral("unchecked")}) {
            if (const auto colour = controlSurfaceSampleLeft(again, probes, &host, name, 4))
                colours.append(*colour);
        }
        return colours;
    };
    const QList<QColor> before = checkboxSamples();
    // Goes through two different cursor preferences, each followed by a new revision and a settle,
    // so at least one of them differs from the preference in force before. The policy is shared by
    // the process and is left at the pointing hand here; run() restores it.
    ButtonCursorPolicy::shared().refreshAll(ButtonHoverCursor::arrow);
    state.setRevision(state.revision() + 1);
    WorkbenchControlSurfaceChecks::settle(&host);
    ButtonCursorPolicy::shared().refreshAll(ButtonHoverCursor::pointingHand);
    state.setRevision(state.revision() + 1);
    WorkbenchControlSurfaceChecks::settle(&host);
    const QList<QColor> after = checkboxSamples();

    // Selection 0 is expected because run() sets it back after its own test has chosen entry 2.
    // Without that reset this check would fail in both passes.
    counts.record(state.checked() && !state.unchecked() && state.selection() == 0,
                  QStringLiteral("theme and cursor refreshes preserve checkbox and selection values"));
    bool distinct = before.size() == 2 && after.size() == 2;
    if (distinct) {
        // The two boxes must start more than 0.12 apart, and each may drift by less than 0.02.
        // Afterwards they are therefore still more than 0.12 - 2 * 0.02 = 0.08 apart, with no
        // separate comparison.
        const auto apart = WorkbenchControlSurfaceChecks::colorDistance(before[0], before[1]);
        distinct = apart && *apart > 0.12;
        for (int index = 0; distinct && index < 2; ++index)
            distinct = controlSurfaceWithin(before[index], after[index], 0.02);
    }
    counts.record(distinct,
                  passWord + QStringLiteral(" checked and unchecked surfaces stay distinct after cursor refresh"));
}

} // namespace

CheckCounts WorkbenchControlSurfaceChecks::run()
{
    // The empty function tests false in the overload, so the fixture is checked as built.
    return run({});
}

CheckCounts WorkbenchControlSurfaceChecks::run(const std::function<void(ControlSurfaceFixture &)> &plantFault)
{
    CheckCounts counts;
    // Read before anything else, because the rendering passes change this process-wide preference.
    const ButtonHoverCursor savedPreference = ButtonCursorPolicy::shared().preference();
    // The fixture is built on this object, so the state is created first and released last.
    auto state = std::make_unique<ControlSurfaceState>();
    // The fixture is its own top-level window; it is never shown, made key or activated.
    auto host = std::make_unique<ControlSurfaceFixture>(*state);
    host->setGeometry(0, 0, 440, 360);
    // Applied before the first settle, so the layout and all later measurements include the
    // planted fault.
    if (plantFault)
        plantFault(*host);
    settle(host.get());

    // Mount, select and geometry.
    const QList<ControlSurfaceProbeView *> mounted = probes(host->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    ControlSurfaceProbeView *regular = probeNamed(mounted, QStringLiteral("regular"));
    ControlSurfaceProbeView *compact = probeNamed(mounted, QStringLiteral("compact"));
    WBPopUpButton *popUp = firstPopUpButton(host.get());
    counts.record(popUp != nullptr && regular != nullptr && compact != nullptr,
                  QStringLiteral("hidden production button and select surfaces mount"));
    // The signal is emitted by hand, so the choice reaches the state without a list being opened.
    // The state is read on the next statement with no settle between, so the connected code has to
    // run directly.
    if (popUp != nullptr && popUp->count() == 3) {
        popUp->selectItem(2);
        Q_EMIT popUp->activated();
        counts.record(state->selection() == 2,
                      QStringLiteral("equal display names retain independent destination IDs"));
        // Puts back the value that the rendering passes expect to find unchanged.
        state->setSelection(0);
    } else {
        counts.record(false, QStringLiteral("all destination IDs are represented, including equal display names"));
    }
    // Heights are whole numbers, so a tolerance of 0.5 accepts exactly 32. The null tests come
    // first because either lookup may have found nothing.
    counts.record(regular != nullptr && popUp != nullptr && std::abs(regular->height() - 32) <= 0.5 &&
                      std::abs(popUp->height() - 32) <= 0.5,
                  QStringLiteral("regular buttons and dropdowns have matching 32-point geometry"));
    counts.record(compact != nullptr && std::abs(compact->height() - 28) <= 0.5,
                  QStringLiteral("explicit compact actions retain their 28-point height"));

    // Dropdown states on stand-alone pop-up buttons.
    controlSurfaceDropdownPass(counts, QStringLiteral("light"), true);
    controlSurfaceDropdownPass(counts, QStringLiteral("dark"), false);

    // Rendering passes over the whole fixture.
    state->setLight(true);
    // Without this the render could still show the layout and colours from before the theme
    // change.
    settle(host.get());
    controlSurfaceRenderingPass(counts, QStringLiteral("light"), *host);
    state->setLight(false);
    settle(host.get());
    controlSurfaceRenderingPass(counts, QStringLiteral("dark"), *host);

    // Taken while the fixture still exists, after the last render, so it covers the earlier steps
    // too.
    counts.record(!host->isVisible() && QApplication::activeWindow() != host.get(),
                  QStringLiteral("all control rendering checks leave the fixture window hidden"));

    host.reset();
    state.reset();
    ButtonCursorPolicy::shared().refreshAll(savedPreference);
    return counts;
}

void WorkbenchControlSurfaceChecks::settle(QWidget *view)
{
    // One pass may not be enough: activating a parent's layout can resize children whose own
    // layouts then have to run again. The widgets are collected anew in each round, so those
    // created by earlier events are included. Six waits of 12 ms come to 72 ms.
    for (int round = 0; round < 6; ++round) {
        // A window that is never shown lays itself out only when asked.
        for (QWidget *widget : view->findChildren<QWidget *>()) {
            if (widget->layout() != nullptr)
                widget->layout()->activate();
        }
        if (view->layout() != nullptr)
            view->layout()->activate();
        // A null receiver delivers the pending layout requests of every object in this thread, not
        // just those under the view.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        CheckWait::settle(std::chrono::milliseconds(12));
    }
}

QList<ControlSurfaceProbeView *> WorkbenchControlSurfaceChecks::probes(const QList<QWidget *> &views)
{
    QList<ControlSurfaceProbeView *> found;
    for (QWidget *view : views) {
        if (auto *probe = qobject_cast<ControlSurfaceProbeView *>(view)) {
            found.append(probe);
            continue;
        }
        // Direct children only, since the recursion supplies the depth. A recursive search here
        // would return deeper probes once for each level above them.
        found.append(probes(view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)));
    }
    return found;
}

ControlSurfaceProbeView *WorkbenchControlSurfaceChecks::probeNamed(const QList<ControlSurfaceProbeView *> &probes,
                                                                   const QString &name)
{
    // With duplicate names the first in list order wins, which is the depth-first order that
    // probes() produces.
    const auto found = std::find_if(probes.begin(), probes.end(),
                                    [&name](const ControlSurfaceProbeView *probe) { return probe->name == name; });
    return found == probes.end() ? nullptr : *found;
}

WBPopUpButton *WorkbenchControlSurfaceChecks::firstPopUpButton(QWidget *view)
{
    // The view is tested before its children, and each child's subtree is finished before the next
    // sibling, so "first" means first in depth-first order.
    if (auto *button = qobject_cast<WBPopUpButton *>(view))
        return button;
    for (QWidget *child : view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (WBPopUpButton *found = firstPopUpButton(child))
            return found;
    }
    return nullptr;
}

std::optional<QImage> WorkbenchControlSurfaceChecks::renderControl(QWidget *control)
{
    const QSize size = control->rect().size();
    if (size.width() <= 0 || size.height() <= 0)
        return std::nullopt;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    image.setDevicePixelRatio(1.0);
    QPainter painter(&image);
    // An opaque backdrop turns transparency into colour, which matters because colorDistance
    // ignores alpha. Black at 10 percent over 0.55 gives 0.495, a measurable change of 0.055. It
    // also gives defined values to pixels the control leaves unpainted.
    painter.fillRect(QRect(QPoint(0, 0), size), QColor::fromRgbF(0.55f, 0.55f, 0.55f, 1.0f));
    // The control's own drawing only: no children, no window background.
    control->render(&painter, QPoint(0, 0), QRegion(), QWidget::RenderFlags());
    // The painter has to let go of the image before the image is handed out.
    painter.end();
    return image;
}

std::optional<QImage> WorkbenchControlSurfaceChecks::renderHost(QWidget *host, std::optional<double> pixelRatio)
{
    const QSize size = host->size();
    if (size.isEmpty())
        return std::nullopt;
    const QScreen *screen = QGuiApplication::primaryScreen();
    // A given ratio wins, then the primary screen's, then 1.0 when there is no screen. At 1.5 a
    // 440 by 360 host becomes 660 by 540 pixels.
    const double ratio = pixelRatio.value_or(screen != nullptr ? screen->devicePixelRatio() : 1.0);
    QImage image(QSize(qRound(size.width() * ratio), qRound(size.height() * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    image.setDevicePixelRatio(ratio);
    // A new QImage has undefined contents, so places the host does not paint would otherwise hold
    // random colours.
    image.fill(Qt::transparent);
    host->render(&image, QPoint(0, 0), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

std::optional<QColor> WorkbenchControlSurfaceChecks::sampleColor(const QImage &image, QPointF point, QSizeF viewSize)
{
    if (image.isNull() || viewSize.width() <= 0 || viewSize.height() <= 0)
        return std::nullopt;
    // The scale comes from the two sizes and not from the image's pixel ratio, so viewSize must be
    // the size of the widget that was rendered.
    const double scaledX = point.x() * image.width() / viewSize.width();
    const double scaledY = point.y() * image.height() / viewSize.height();
    // Converting NaN or infinity to int is undefined, so such values are turned away before the
    // cast.
    if (!std::isfinite(scaledX) || !std::isfinite(scaledY))
        return std::nullopt;
    // The cast drops the fraction, so 20.5 reads pixel 20. A point on the far edge, 440 in a
    // 440-pixel image, is pulled back to 439. A non-null image has at least one pixel, so the
    // upper bound is never below 0.
    const int x = std::clamp(static_cast<int>(scaledX), 0, image.width() - 1);
    const int y = std::clamp(static_cast<int>(scaledY), 0, image.height() - 1);
    const QColor colour = image.pixelColor(x, y).toRgb();
    if (!colour.isValid())
        return std::nullopt;
    return colour;
}

std::optional<double> WorkbenchControlSurfaceChecks::colorDistance(const QColor &first, const QColor &second)
{
    if (!first.isValid() || !second.isValid())
        return std::nullopt;
    const QColor a = first.toRgb();
    const QColor b = second.toRgb();
    // The largest single difference counts, not a sum: (1.0, 0.5, 0.2) against (0.9, 0.5, 0.5)
    // gives 0.3.
    return std::max(
        {std::abs(a.redF() - b.redF()), std::abs(a.greenF() - b.greenF()), std::abs(a.blueF() - b.blueF())});
}

std::optional<double> WorkbenchControlSurfaceChecks::maximumDistance(const QImage &first, const QImage &second,
                                                                     const QList<QPoint> &points)
{
    std::optional<double> largest;
    for (const QPoint &point : points) {
        // A point must lie inside both images, which may differ in size; others are skipped and do
        // not count as zero.
        if (!first.valid(point) || !second.valid(point))
            continue;
        const std::optional<double> distance = colorDistance(first.pixelColor(point), second.pixelColor(point));
        // A colour that cannot be compared counts as the largest difference, never as none.
        const double value = distance.value_or(std::numeric_limits<double>::infinity());
        // The first value serves as its own starting point, so the result stays empty until a
        // point has been compared.
        largest = std::max(largest.value_or(value), value);
    }
    return largest;
}

double WorkbenchControlSurfaceChecks::relativeLuminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    // Undoes the sRGB encoding, with channels from 0 to 1. The three weights below add up to 1, so
    // a grey keeps its linear value: 0.55 becomes about 0.263, black 0 and white 1.
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double WorkbenchControlSurfaceChecks::contrastRatio(const QColor &first, const QColor &second)
{
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    // Lighter over darker, so the argument order does not matter and the result is at least 1. The
    // 0.05 keeps black from dividing by zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

bool WorkbenchControlSurfaceChecks::probeMatches(const QString &name, const std::optional<QColor> &reference,
                                                 const std::optional<QImage> &bitmap,
                                                 const QList<ControlSurfaceProbeView *> &probes, QWidget *host,
                                                 double inset)
{
    if (!bitmap || probes.isEmpty() || !reference)
        return false;
    // The host must be the widget the bitmap was rendered from, because the probe's rectangle is
    // mapped to it and its size sets the scale.
    return controlSurfaceWithin(controlSurfaceSampleLeft(bitmap, probes, host, name, inset), reference, 0.04);
}

} // namespace QuorvelDarireri
