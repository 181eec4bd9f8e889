#include "QuorvelDarireri/TopEntry/WorkbenchSummaryPanel.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/Platform/DesktopAppearance.h"
#include "QuorvelDarireri/Platform/DesktopScreens.h"
#include "QuorvelDarireri/Platform/ScreenCoordinates.h"
#include "QuorvelDarireri/Platform/WindowActivation.h"
#include "QuorvelDarireri/Platform/WindowShaping.h"
#include "QuorvelDarireri/TopEntry/WorkbenchMiniLayout.h"

#include <QKeyEvent>
#include <QRegion>
#include <QTransform>
#include <cmath>
#include <utility>
#include <vector>

namespace QuorvelDarireri {
namespace WorkbenchSummaryPanelDetail {

QRect mainScreenGeometry(const DesktopScreens *screens)
{
    const std::optional<DesktopScreen> main = mainScreenOf(screens);
    return main ? main->geometry : QRect();
}

} // namespace WorkbenchSummaryPanelDetail

using namespace WorkbenchSummaryPanelDetail;

WorkbenchSummaryPanel::WorkbenchSummaryPanel(Environment environment)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint),
      m_environment(std::move(environment))
{
    setWindowTitle(QString::fromUtf8(kTitle));
    setAccessibleName(QString::fromUtf8(kTitle));
    setObjectName(QStringLiteral("top-entry-island"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    setFocusPolicy(Qt::StrongFocus);
}

WorkbenchSummaryPanel::~WorkbenchSummaryPanel() = default;

bool WorkbenchSummaryPanel::reducesMotion() const
{
    return m_environment.desktopAppearance != nullptr && m_environment.desktopAppearance->reducesMotion();
}

void WorkbenchSummaryPanel::prepare(const TopEntryScreen &screen,
                                    const std::vector<ZazovoruVoda::WorkbenchMiniCardID> &cards)
{
    const auto size = WorkbenchMiniLayout::panelSize(cards, screen.frame.standardWidth(), screen.topInsetPoints,
                                                     screen.notchWidthPoints);
    const QSizeF expanded(size.width, size.height);
    if (m_surface && m_screen == screen && m_surface->expandedSize() == expanded)
        return;
    if (m_surface) {
        // The hosted view may be the one asking for the change, still inside its own handler: the old surface
        // and its view go once the event loop is back.
        disconnect(m_surface, nullptr, this, nullptr);
        m_surface->hide();
        m_surface->deleteLater();
    }
    m_surface = new WorkbenchNotchSurface(expanded, screen.notchWidthPoints, screen.topInsetPoints, this);
    connect(m_surface, &WorkbenchNotchSurface::framePresented, this, &WorkbenchSummaryPanel::updateInputShape);
    m_screen = screen;
    const QRect frame = ScreenCoordinates::fromStored(screen.frame, mainScreenGeometry(m_environment.screens));
    const int width = int(std::lround(size.width));
    setGeometry(frame.x() + (frame.width() - width) / 2, frame.y(), width, int(std::lround(size.height)));
    m_surface->setGeometry(rect());
    m_surface->show();
}

QWidget *WorkbenchSummaryPanel::hostFreshContent()
{
    if (!m_environment.makeContent)
        return nullptr;
    QWidget *content = m_environment.makeContent(m_surface, m_environment.handlers.finishConfiguration);
    m_surface->hostContent(content);
    return content;
}

QString WorkbenchSummaryPanel::heldControlName() const
{
    QWidget *held = focusWidget();
    return held != nullptr && held != this ? held->objectName() : QString();
}

void WorkbenchSummaryPanel::focusAgain(QWidget *content, const QString &name)
{
    // A fresh Mini replaces the one in use (a layout just saved from "保存布局", a new look): the control the
    // keyboard was on gets it again in the new one, found by its name, instead of the island itself, from where the
    // person would walk the whole board again.
    if (content == nullptr || name.isEmpty())
        return;
    for (QWidget *control : content->findChildren<QWidget *>(name))
        if (control->isVisibleTo(this) && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus)) {
            control->setFocus(Qt::OtherFocusReason);
            return;
        }
}

void WorkbenchSummaryPanel::present(const TopEntryScreen &screen,
                                    const std::vector<ZazovoruVoda::WorkbenchMiniCardID> &cards)
{
    ++m_generation;
    // The window the user was in gets the focus back when the island closes; a present while open keeps it.
    if (!m_open && m_environment.windowActivation) {
        m_returnFocusTo.reset();
        if (const auto active = m_environment.windowActivation->activeWindow();
            active && (!isVisible() || active->window != std::uint32_t(winId())))
            m_returnFocusTo = active;
    }
    m_open = true;
    prepare(screen, cards);
    m_surface->setReducesMotion(reducesMotion());
    m_surface->applyAppearance();
    if (!isVisible())
        m_surface->setPhase(WorkbenchNotchSurface::Phase::closed, false);
    hostFreshContent();
    m_acceptsPointer = true;
    setWindowOpacity(1);
    show();
    raise();
    activateWindow();
    if (m_environment.windowActivation)
        m_environment.windowActivation->makeSticky(static_cast<std::uint32_t>(winId()));
    m_surface->setPhase(WorkbenchNotchSurface::Phase::expanded, true);
}

void WorkbenchSummaryPanel::refresh(const std::vector<ZazovoruVoda::WorkbenchMiniCardID> &cards)
{
    if (!m_open || !m_screen || !isVisible())
        return;
    const TopEntryScreen screen = *m_screen;
    const QString held = heldControlName();
    prepare(screen, cards);
    m_surface->setReducesMotion(reducesMotion());
    m_surface->applyAppearance();
    QWidget *content = hostFreshContent();
    m_surface->setPhase(WorkbenchNotchSurface::Phase::expanded, false);
    updateInputShape();
    focusAgain(content, held);
}

void WorkbenchSummaryPanel::applyAppearance()
{
    if (!m_open || !m_surface)
        return;
    // The glass and the cards drawn in the old look's colours go: both are made again in the new one, and the fresh
    // Mini is shown at once in the open island (a hosted view waits for a phase change to appear).
    const QString held = heldControlName();
    m_surface->applyAppearance();
    QWidget *content = hostFreshContent();
    m_surface->setPhase(WorkbenchNotchSurface::Phase::expanded, false);
    m_surface->update();
    focusAgain(content, held);
}

void WorkbenchSummaryPanel::close(bool animated)
{
    const quint64 generation = ++m_generation;
    const bool wasOpen = std::exchange(m_open, false);
    m_acceptsPointer = false;
    updateInputShape();
    bool handedOn = false;
    if (wasOpen && m_returnFocusTo && m_environment.windowActivation) {
        // Only while the island holds the focus: a window the user clicked meanwhile keeps it.
        const auto active = m_environment.windowActivation->activeWindow();
        if (!active || active->window == std::uint32_t(winId()))
            handedOn = m_environment.windowActivation->activate(*m_returnFocusTo, 0);
    }
    m_returnFocusTo.reset();
    if (!m_surface)
        return;
    m_surface->setPhase(WorkbenchNotchSurface::Phase::closed, animated && isVisible());
    if (animated && isVisible()) {
        const bool reduced = reducesMotion();
        std::optional<QDeadlineTimer> focusWait;
        if (handedOn)
            focusWait = QDeadlineTimer(kFocusHandOverMilliseconds);
        QTimer::singleShot(reduced ? kReducedCloseMilliseconds : kCloseMilliseconds, this,
                           [this, generation, focusWait] { finishClose(generation, focusWait); });
    } else {
        finishClose(generation, std::nullopt);
    }
}

void WorkbenchSummaryPanel::finishClose(quint64 generation, std::optional<QDeadlineTimer> focusWait)
{
    // A show or another close since then owns the window now.
    if (generation != m_generation)
        return;
    // A busy window manager may not have moved the focus by the time the collapse ends. Hidden while the manager
    // still names it active, the island would have the manager pick a window for the focus first, which then loses
    // it again to the one asked for.
    if (focusWait && !focusWait->hasExpired() && m_environment.windowActivation) {
        const auto active = m_environment.windowActivation->activeWindow();
        if (active && active->window == std::uint32_t(winId())) {
            QTimer::singleShot(kFocusHandOverPollMilliseconds, this,
                               [this, generation, focusWait] { finishClose(generation, focusWait); });
            return;
        }
    }
    hide();
    if (m_surface)
        m_surface->removeHostedContent();
}

QPointF WorkbenchSummaryPanel::surfacePoint(const ZazovoruVoda::ScreenPoint &point) const
{
    const QRect main = mainScreenGeometry(m_environment.screens);
    const double globalY = double(main.y() + main.height()) - point.y;
    const double globalX = point.x + main.x();
    const QRect frame = geometry();
    return {globalX - frame.x(), globalY - frame.y()};
}

bool WorkbenchSummaryPanel::contains(const ZazovoruVoda::ScreenPoint &point, double slack) const
{
    if (!isVisible() || !m_surface || !std::isfinite(point.x) || !std::isfinite(point.y))
        return false;
    const QPointF local = surfacePoint(point);
    if (slack > 0)
        return m_surface->currentShapeBounds().adjusted(-slack, -slack, slack, slack).contains(local);
    return m_surface->shapeContains(local);
}

void WorkbenchSummaryPanel::setAcceptsPointer(bool accepts)
{
    // The input shape is the shape itself, so a click beside it already passes through: only a closing island
    // lets go of the pointer entirely.
    if (m_acceptsPointer == accepts || !accepts)
        return;
    m_acceptsPointer = accepts;
    updateInputShape();
}

void WorkbenchSummaryPanel::forgetScreen()
{
    m_screen.reset();
}

QRect WorkbenchSummaryPanel::islandFrame() const
{
    if (!m_surface)
        return {};
    return m_surface->currentShapeBounds().translated(geometry().topLeft()).toAlignedRect();
}

void WorkbenchSummaryPanel::updateInputShape()
{
    WindowShaping *shaping = m_environment.shaping;
    if (!isVisible() || !m_surface || shaping == nullptr || !shaping->isAvailable())
        return;
    QTransform scale;
    scale.scale(devicePixelRatioF(), devicePixelRatioF());
    const QRegion shape(scale.map(m_surface->presentedPath()).toFillPolygon().toPolygon());
    const auto window = static_cast<std::uint32_t>(winId());
    shaping->setInputShape(window, m_acceptsPointer ? shape : QRegion());
    // Without a compositor the window's transparent corners would paint black: the visible shape is cut too.
    if (!Palette::translucentWindows())
        shaping->setVisibleShape(window, shape);
}

void WorkbenchSummaryPanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_environment.handlers.escape && m_environment.handlers.escape()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

std::unique_ptr<TopEntrySummaryPanel> makeWorkbenchSummaryPanel(WorkbenchSummaryPanel::Environment environment)
{
    return std::make_unique<WorkbenchSummaryPanel>(std::move(environment));
}

} // namespace QuorvelDarireri
