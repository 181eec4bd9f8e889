#include "QuorvelDarireri/WorkbenchScene/WorkbenchSceneView.h"

#include "QuorvelDarireri/DesignKit/PaintBands.h"
#include "QuorvelDarireri/DesignKit/PaintLayerCache.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/WBEmptyState.h"
#include "QuorvelDarireri/DesignKit/WBEscapeRoute.h"
#include "QuorvelDarireri/DesignKit/WorkbenchClickFocus.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusReturn.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchNavigationIcon.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidSettingsNavigation.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchBlurCover.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchPageCanvas.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchQuitConfirmation.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchShellMetrics.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchStatusMessages.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchToastTimer.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <cmath>
#include <utility>

namespace QuorvelDarireri {

namespace {

constexpr double sceneCornerRadius = 16;
constexpr double sceneFrameOpacity = 0.57;

} // namespace

/// The topmost layer: the scene's rounded corners (cut out of everything beneath, under a compositor) and the
/// thin white frame. It never takes a click.
class WorkbenchSceneView::Frame final : public QWidget
{
public:
    explicit Frame(WorkbenchSceneView *scene) : QWidget(scene), m_scene(scene)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

    /// Everything this layer draws lies along the edges: the frame within a point of them, the cut corners within
    /// their radius.
    int band() const { return int(std::ceil(m_scene->cornerRadius())) + 2; }

    /// The layer covers only its edge band. Over the whole window, a repaint well inside (the home greeting's
    /// light, a dozen times a second) would paint this layer and, since Qt then paints everything under the
    /// repainted rectangle afresh, the page's artwork and column as well.
    void refreshMask()
    {
        const QRegion edges = QRegion(rect()) - QRegion(rect().adjusted(band(), band(), -band(), -band()));
        if (mask() != edges)
            setMask(edges);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        refreshMask();
    }

    void paintEvent(QPaintEvent *event) override
    {
        const double radius = m_scene->cornerRadius();
        // A repaint well inside has nothing of this layer to draw.
        const int band = this->band();
        if (rect().adjusted(band, band, -band, -band).contains(event->rect()))
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const QRectF bounds = rect();
        PaintBands::clearOutsideRoundedRect(painter, bounds, radius);
        if (m_scene->drawsFrame())
            paintFrameLine(painter, bounds, radius, band);
    }

private:
    /// The thin white line along the edges. Drawn whole, Qt hands its thousands of edge spans to its thread pool
    /// at every frame of the window; it comes instead from layers, each the line seen through one piece of the
    /// edge bands (painted once per size, look and ratio), which give the very pixels of the direct draw. Pieces
    /// need whole device pixels at their seams: any other painter draws the line whole.
    void paintFrameLine(QPainter &painter, const QRectF &bounds, double radius, int band)
    {
        QColor white(Qt::white);
        white.setAlphaF(sceneFrameOpacity);
        const QPen pen(white, 1);
        const QRectF stroke = bounds.adjusted(0.5, 0.5, -0.5, -0.5);
        const double corner = std::max(0.0, radius - 0.5);
        const auto line = [&pen, &stroke, corner](QPainter &layer) {
            layer.setPen(pen);
            layer.setBrush(Qt::NoBrush);
            layer.drawRoundedRect(stroke, corner, corner);
        };
        const QTransform device = painter.deviceTransform();
        const auto whole = [](qreal value) { return std::abs(value - std::round(value)) < 1e-6; };
        const int width = int(bounds.width());
        const int height = int(bounds.height());
        if (device.type() > QTransform::TxScale || !whole(device.m11()) || device.m11() != device.m22() ||
            !whole(device.dx()) || !whole(device.dy()) || !PaintLayerCache::layersStroke(painter, pen) ||
            width < 4 * band || height < 4 * band) {
            line(painter);
            return;
        }
        const QString key = QStringLiteral("scene-frame|") + PaintLayerCache::rectKey(bounds) + QLatin1Char('|') +
                            QString::number(radius, 'g', 17) + QLatin1Char('|') + PaintLayerCache::colourKey(white) +
                            QLatin1Char('|');
        const int columns[] = {0, band, width / 2, width - band, width};
        const int rows[] = {0, band, height - band, height};
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 4; ++column) {
                // The middle of the window holds nothing of the line.
                if (row == 1 && (column == 1 || column == 2))
                    continue;
                const QRect piece(QPoint(columns[column], rows[row]),
                                  QPoint(columns[column + 1], rows[row + 1]) - QPoint(1, 1));
                PaintLayerCache::draw(painter, QRectF(piece),
                                      key + QString::number(row) + QLatin1Char(',') + QString::number(column),
                                      [&line, &piece](QPainter &layer) {
                                          layer.setClipRect(piece, Qt::IntersectClip);
                                          line(layer);
                                      });
            }
        }
    }

    WorkbenchSceneView *m_scene;
};

WorkbenchSceneView::WorkbenchSceneView(WorkbenchAppModel &model, QWidget *parent)
    : WorkbenchSceneView(model, WorkbenchPageRegistry::of(model.modules()), nullptr, parent)
{
}

WorkbenchSceneView::WorkbenchSceneView(WorkbenchAppModel &model, WorkbenchPageRegistry registry,
                                       std::unique_ptr<WorkbenchToastTimer> toastTimer, QWidget *parent)
    : QWidget(parent), m_model(model), m_registry(std::move(registry))
{
    setObjectName(QStringLiteral("workbench-scene"));
    setFocusPolicy(Qt::ClickFocus);

    // Layers in the order they are made are stacked back to front.
    m_background = new WorkbenchFluidBackground(this);
    m_column = new QWidget(this);
    m_column->setObjectName(QStringLiteral("workbench-page-column"));
    m_settingsNavigation = new WorkbenchFluidSettingsNavigation(m_model, m_column);
    m_settingsNavigation->hide();
    m_pageArea = new QWidget(m_column);
    m_pageArea->setObjectName(QStringLiteral("workbench-page-area"));
    m_columnCover = new WorkbenchBlurCover(m_column, WorkbenchBlurCover::kDefaultRadius, this);
    m_columnCover->setObjectName(QStringLiteral("workbench-page-column-cover"));
    m_modalHost = new WorkbenchModalHost(m_model.modals(), this);
    // A dialog with nowhere to give the keyboard back to (a notice the page raised as it opened, an opener gone with
    // the page) leaves it on the page rather than where Qt passed it on.
    m_modalHost->setFallbackFocus([this]() -> QWidget * { return keyboardAstray() ? pageEntry() : nullptr; });
    // Every page and dialog below presents its dialogs through the model's one coordinator.
    WorkbenchModalEnvironment::setCoordinator(this, &m_model.modals());
    // The modules' own dialog layers (the context's, then the calendar's; the update presentation once it is
    // built) go here, between the modal host and the status messages, in the order the modules are built.
    for (const WorkbenchModuleRegistration &registration : m_model.modules())
        if (registration.makeDialogLayer)
            registration.makeDialogLayer(m_model, this);
    m_statusMessages = new WorkbenchStatusMessages(m_model, std::move(toastTimer), this);
    m_frame = new Frame(this);

    connect(&m_model, &WorkbenchAppModel::changed, this, &WorkbenchSceneView::modelChanged);
    connect(&m_model, &WorkbenchAppModel::navigationChanged, this, &WorkbenchSceneView::navigationChanged);
    connect(&m_model, &WorkbenchAppModel::quitStateChangedSignal, this, &WorkbenchSceneView::modelChanged);
    connect(&m_model, &WorkbenchAppModel::lookChanged, this, [this] {
        m_columnCover->invalidate();
        m_frame->refreshMask();
        m_frame->update();
    });
    connect(&m_model.modals(), &WorkbenchModalCoordinator::changed, this, &WorkbenchSceneView::modelChanged);

    m_shownRoute = m_model.route();
    m_shownSettingsTab = m_model.settingsTab();
    rebuildPage();
    modelChanged();
}

WorkbenchSceneView::~WorkbenchSceneView()
{
    // The layers beneath still talk to the model while they go (the message dialog leaves the modal stack).
    disconnect(&m_model, nullptr, this, nullptr);
    disconnect(&m_model.modals(), nullptr, this, nullptr);
}

bool WorkbenchSceneView::isBlocked(const WorkbenchAppModel &model)
{
    return model.modals().isPresenting() || model.confirmingQuit() || model.quitting();
}

double WorkbenchSceneView::cornerRadius() const
{
    // Rounded corners need a compositor to show what lies behind them; without one they stay square.
    return m_model.isFullScreen() || !Palette::translucentWindows() ? 0 : sceneCornerRadius;
}

bool WorkbenchSceneView::drawsFrame() const
{
    return !m_model.isFullScreen();
}

void WorkbenchSceneView::modelChanged()
{
    if (m_model.route() != m_shownRoute || m_model.settingsTab() != m_shownSettingsTab)
        navigationChanged();
    refreshModalHostInput();
    refreshQuitConfirmation();
    refreshBlocked();
    // Full screen has square corners and a narrower band.
    m_frame->refreshMask();
    m_frame->update();
}

void WorkbenchSceneView::navigationChanged()
{
    const ZazovoruVoda::WorkbenchRoute route = m_model.route();
    const ZazovoruVoda::WorkbenchSettingsTab tab = m_model.settingsTab();
    const bool routeChanged = route != m_shownRoute;
    const bool tabChanged = tab != m_shownSettingsTab;
    m_shownRoute = route;
    m_shownSettingsTab = tab;
    if (routeChanged) {
        rebuildPage();
        keepKeyboardOnPage();
    } else if (tabChanged && route == ZazovoruVoda::WorkbenchRoute::settings) {
        scrollPageToTop();
    }
    m_columnCover->invalidate();
}

void WorkbenchSceneView::refreshBlocked()
{
    const bool blocked = isBlocked(m_model);
    if (blocked == m_blocked)
        return;
    m_blocked = blocked;
    m_columnCover->setBlocked(blocked);
}

void WorkbenchSceneView::refreshModalHostInput()
{
    // An empty host never stands between the pointer and the page.
    m_modalHost->setAttribute(Qt::WA_TransparentForMouseEvents, !m_model.modals().isPresenting());
}

void WorkbenchSceneView::refreshQuitConfirmation()
{
    const bool wanted = m_model.confirmingQuit();
    if (wanted && !m_quitConfirmation) {
        m_quitOpener = window()->focusWidget();
        m_quitConfirmation = new WorkbenchQuitConfirmation(m_model, this);
        m_quitConfirmation->setGeometry(rect());
        m_quitConfirmation->show();
        m_frame->raise();
    } else if (!wanted && m_quitConfirmation) {
        // Later: the panel's own button may be what cleared the flag.
        WorkbenchQuitConfirmation *confirmation = m_quitConfirmation;
        m_quitConfirmation = nullptr;
        confirmation->hide();
        confirmation->deleteLater();
        // The panel held the keyboard: hidden, it leaves it nowhere. Back where the person pressed Ctrl+Q or the
        // window's close, once the page is enabled again on this same change.
        const QPointer<QWidget> opener = std::exchange(m_quitOpener, nullptr);
        QTimer::singleShot(0, this, [this, opener] {
            if (!isBlocked(m_model) && WorkbenchFocusReturn::takesKeyboardFocus(opener) && keyboardAstray())
                opener->setFocus(Qt::OtherFocusReason);
        });
        keepKeyboardOnPage();
    }
}

void WorkbenchSceneView::rebuildPage()
{
    // Out of sight at once: the deletion waits for the outermost event loop, and a nested one (a modal run, a
    // check) would otherwise still show and expose the old page beneath the new one.
    // A control of the page being left that holds the keyboard lets it go first: hidden with it, it would hand it
    // on to the next control of the window, the header's brand, which a dialog the new page raises as it is made
    // would then give it back to.
    if (QWidget *focus = window()->focusWidget(); focus != nullptr && m_pageArea->isAncestorOf(focus))
        focus->clearFocus();
    if (m_page) {
        m_page->hide();
        m_page->deleteLater();
    }
    if (m_pageScroll) {
        m_pageScroll->hide();
        m_pageScroll->deleteLater();
    }
    m_page = nullptr;
    m_pageScroll = nullptr;
    // The surface pictures of the pages left earlier are never copied again unless their page comes back, and a
    // tour of the pages kept the cache's whole budget of them (48 MB at 2x) until the next change of look. Only what
    // was painted since the page being left was made stays: its pictures, until the next change of page, and the
    // window's chrome, which repaints its own with every page.
    WorkbenchMaterialSurface::forgetPicturesUnusedSince(m_previousPageClock);
    m_previousPageClock = WorkbenchMaterialSurface::cacheClock();

    const ZazovoruVoda::WorkbenchRoute route = m_model.route();
    const WorkbenchPageRegistry::Factory *factory = m_registry.factory(route);
    QWidget *page = factory != nullptr ? (*factory)(m_model) : nullptr;
    if (page == nullptr) {
        // A page whose module is not part of this build still says where the user is, instead of a bare backdrop.
        auto *empty = new WBEmptyState(
            WorkbenchNavigationIcon::symbolName(route),
            QString::fromUtf8(ZazovoruVoda::title(route).data(), qsizetype(ZazovoruVoda::title(route).size())),
            QStringLiteral("此版本尚未包含这一页的内容。"));
        empty->setObjectName(QStringLiteral("workbench-page-empty"));
        empty->setMinimumHeight(360);
        page = empty;
    }
    if (m_registry.placement(route) == WorkbenchPageRegistry::Placement::fullHeight) {
        // These pages scroll themselves and fill the page area; the page scroll shows nothing for them.
        if (page != nullptr) {
            page->setParent(m_pageArea);
            page->setGeometry(m_pageArea->rect());
            page->show();
        }
        m_page = page;
    } else {
        // The one page scroller: overlay scroll bars, so a page keeps its whole width whether it scrolls or not.
        auto *canvas = new WorkbenchPageCanvas(page);
        auto *scroll = new WorkbenchScrollView(canvas, Qt::Vertical, true, m_pageArea);
        scroll->setObjectName(QString::fromLatin1(WorkbenchPageScrollSpace::name));
        // No Tab stop of its own, which would say nothing: Tab moves over the page's controls, and the scroller
        // brings each focused one into view.
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setGeometry(m_pageArea->rect());
        scroll->show();
        m_pageScroll = scroll;
        m_page = page;
    }
    // A page is made before it joins the window, so what it made read the defaults (a light look) rather than the
    // window's. Whether a later change of the page layout happened to repaint it in the window's look depended on
    // the sizes before and after: every page now takes the window's look as it joins.
    WorkbenchEnvironment::announceAdoption(page);
    const bool settings = route == ZazovoruVoda::WorkbenchRoute::settings;
    m_settingsNavigation->setVisible(settings);
    layoutColumn();
}

void WorkbenchSceneView::scrollPageToTop()
{
    // After the page has laid out its new content.
    QPointer<QScrollArea> scroll = m_pageScroll;
    QTimer::singleShot(0, this, [scroll] {
        if (scroll)
            scroll->verticalScrollBar()->setValue(0);
    });
}

QWidget *WorkbenchSceneView::pageEntry() const
{
    const auto onPage = [this](const QWidget *widget) {
        return m_pageArea->isAncestorOf(widget) ||
               (m_settingsNavigation->isVisible() && m_settingsNavigation->isAncestorOf(widget));
    };
    // The window's Tab order, so the settings' categories (chained after the header) come before their page.
    QWidget *start = window();
    for (QWidget *widget = start->nextInFocusChain(); widget != start; widget = widget->nextInFocusChain())
        if (onPage(widget) && widget->focusProxy() == nullptr && WorkbenchFocusReturn::takesKeyboardFocus(widget))
            return widget;
    return nullptr;
}

bool WorkbenchSceneView::keyboardAstray() const
{
    const QWidget *focus = window()->focusWidget();
    return focus == nullptr || !focus->isVisible() || !WorkbenchFocusReturn::takesKeyboardFocus(focus) ||
           focus->objectName() == QLatin1String("window-brand");
}

void WorkbenchSceneView::keepKeyboardOnPage()
{
    // A page made anew places the keyboard itself at once or on the next turn (a search field it opens on); a
    // dialog it raised takes it from the dialog layer.
    QTimer::singleShot(0, this, [this] {
        if (isBlocked(m_model) || !keyboardAstray())
            return;
        if (QWidget *entry = pageEntry())
            entry->setFocus(Qt::OtherFocusReason);
    });
}

void WorkbenchSceneView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutLayers();
}

void WorkbenchSceneView::layoutLayers()
{
    const QRect all = rect();
    m_background->setGeometry(all);
    m_column->setGeometry(all.adjusted(1, 1, -1, -1));
    m_modalHost->setGeometry(all);
    m_statusMessages->setGeometry(all);
    if (m_quitConfirmation)
        m_quitConfirmation->setGeometry(all);
    m_frame->setGeometry(all);
    layoutColumn();
}

void WorkbenchSceneView::layoutColumn()
{
    const ZazovoruVoda::WorkbenchRoute route = m_model.route();
    WorkbenchPageLayout layout = WorkbenchShellMetrics::pageLayout(QSizeF(size()), route);
    const QMarginsF insets = layout.insets;
    layout.insets = QMarginsF();
    WorkbenchEnvironment::setPageLayout(m_column, layout);
    layout.insets = insets;
    WorkbenchEnvironment::setPageLayout(m_pageArea, layout);

    const int columnWidth = m_column->width();
    const int chrome = int(WorkbenchShellMetrics::kChromeHeight);
    const int bar = int(WorkbenchShellMetrics::settingsBarHeight(route));
    m_settingsNavigation->setGeometry(0, chrome, columnWidth, bar);
    const int top = chrome + bar;
    m_pageArea->setGeometry(0, top, columnWidth, std::max(0, m_column->height() - top));
    if (m_pageScroll)
        m_pageScroll->setGeometry(m_pageArea->rect());
    else if (m_page)
        m_page->setGeometry(m_pageArea->rect());
}

void WorkbenchSceneView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    WorkbenchClickFocus::passToPressedControl(this, *event);
}

void WorkbenchSceneView::keyPressEvent(QKeyEvent *event)
{
    // Escape with a modifier held is someone else's: it never closes what is open.
    if (isPlainEscape(*event) && m_model.handleEscape()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace QuorvelDarireri
