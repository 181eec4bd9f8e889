#include "QuorvelDarireri/WorkbenchScene/WorkbenchRootView.h"

#include "QuorvelDarireri/DesignKit/WBEscapeRoute.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAppearanceScene.h"
#include "QuorvelDarireri/DesignKit/WorkbenchClickFocus.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusKeeper.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"
#include "QuorvelDarireri/Updates/AppUpdateControlling.h"
#include "QuorvelDarireri/Updates/WorkbenchUpdatePresentation.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigation.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigationMetrics.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidSettingsNavigation.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchBlurCover.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchBrandMark.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchBrandMenu.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchSceneView.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchShellMetrics.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchToastTimer.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QUrl>
#include <vector>

namespace QuorvelDarireri {

WorkbenchRootView::WorkbenchRootView(WorkbenchAppModel &model, QWidget *parent)
    : WorkbenchRootView(model, WorkbenchPageRegistry::of(model.modules()), nullptr, parent)
{
}

WorkbenchRootView::WorkbenchRootView(WorkbenchAppModel &model, WorkbenchPageRegistry registry,
                                     std::unique_ptr<WorkbenchToastTimer> toastTimer, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("workbench-root"));
    setFocusPolicy(Qt::ClickFocus);
    // Every control of the window shows where the keyboard has put the focus.
    WorkbenchFocusRing::cover(this);
    applyLook();

    m_scene = new WorkbenchSceneView(m_model, std::move(registry), std::move(toastTimer));
    m_sceneHost = new WorkbenchAppearanceSceneView(m_scene, this);
    m_chrome = new QWidget(this);
    m_chrome->setObjectName(QStringLiteral("workbench-chrome"));
    m_navigation = new WorkbenchFluidNavigation(m_model, m_chrome);
    // The date, time and weather stay in the bar whichever page is shown.
    for (const WorkbenchModuleRegistration &registration : m_model.modules())
        if (registration.makeTopBarDisplay)
            if (QWidget *display = registration.makeTopBarDisplay(m_model, m_navigation); display != nullptr)
                m_navigation->setContextDisplay(display);
    // Tab goes through the window's bar, then the page below it (on the settings page its bar of categories first):
    // the scene and the page it opens on are made before the window's bar and would otherwise come first; the
    // controls of pages made later join the chain after the bar.
    chainSceneAfterChrome();
    // Wherever a view of the window closes or a control with the keyboard goes, the keyboard stays in the page.
    WorkbenchFocusKeeper::keep(this, m_chrome);
    m_chromeCover = new WorkbenchBlurCover(m_chrome, WorkbenchBlurCover::kDefaultRadius, this);
    m_chromeCover->setObjectName(QStringLiteral("workbench-chrome-cover"));
    attachBrandMenu();

    connect(&m_model, &WorkbenchAppModel::lookChanged, this, [this] {
        applyLook();
        m_chromeCover->invalidate();
    });
    connect(&m_model, &WorkbenchAppModel::changed, this, [this] {
        applyLook();
        refreshBlocked();
    });
    connect(&m_model, &WorkbenchAppModel::navigationChanged, this, [this] { m_chromeCover->invalidate(); });
    connect(&m_model, &WorkbenchAppModel::quitStateChangedSignal, this, &WorkbenchRootView::refreshBlocked);
    connect(&m_model.modals(), &WorkbenchModalCoordinator::changed, this, &WorkbenchRootView::refreshBlocked);
    refreshBlocked();

    // The update modals live in the scene, beside the pages' dialogs, for a program with an update controller. They
    // come last: a start after a failed update presents its dialog at once, and the cover that then blurs the
    // window lays out and renders all of it.
    if (AppUpdateControlling *updates = m_model.updates(); updates != nullptr && updates->showsUpdateViews())
        m_updatePresentation = new WorkbenchUpdatePresentation(
            *updates,
            [updates = QPointer<AppUpdateControlling>(updates)](const QString &link) {
                if (updates)
                    updates->openLink(link.toStdString());
            },
            m_scene,
            [icons = m_model.environment().icons, notifications = m_model.environment().notifications] {
                return new WorkbenchBrandMark(icons, notifications, WorkbenchBrandMark::kDefaultPointSize);
            });
}

WorkbenchRootView::~WorkbenchRootView()
{
    // The layers beneath still talk to the model while they go (the message dialog leaves the modal stack).
    disconnect(&m_model, nullptr, this, nullptr);
    disconnect(&m_model.modals(), nullptr, this, nullptr);
}

void WorkbenchRootView::applyLook()
{
    WorkbenchEnvironmentValues values = WorkbenchEnvironment::of(this);
    values.theme = m_model.theme();
    values.opacity = m_model.opacity();
    values.appearance = m_model.appearance();
    // The workbench window never animates its background.
    values.backgroundMotion = false;
    // The model has already resolved `system` against the desktop: its light flag is what the palette needs.
    values.systemLight = m_model.light();
    values.appReduceMotion = m_model.reduceMotion();
    values.scale = 1.0;
    WorkbenchEnvironment::apply(this, values);
}

void WorkbenchRootView::chainSceneAfterChrome()
{
    std::vector<QWidget *> chrome;
    std::vector<QWidget *> scene;
    for (QWidget *widget = nextInFocusChain(); widget != this; widget = widget->nextInFocusChain()) {
        if (!(widget->focusPolicy() & Qt::TabFocus))
            continue;
        if (m_chrome->isAncestorOf(widget))
            chrome.push_back(widget);
        else if (m_sceneHost->isAncestorOf(widget))
            scene.push_back(widget);
    }
    if (chrome.empty())
        return;
    // Each control of the scene made so far (the settings categories, the first page) in turn right after the one
    // before it, from the bar's last control: their own order stays.
    QWidget *previous = chrome.back();
    for (QWidget *widget : scene) {
        QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

void WorkbenchRootView::refreshBlocked()
{
    m_chromeCover->setBlocked(WorkbenchSceneView::isBlocked(m_model));
}

void WorkbenchRootView::attachBrandMenu()
{
    // The brand sits in the navigation bar; the menu hangs from it once the bar has one.
    if (auto *brand = m_navigation->findChild<QWidget *>(QStringLiteral("window-brand")))
        m_brandMenu = new WorkbenchBrandMenu(m_model, brand);
}

void WorkbenchRootView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_sceneHost->setGeometry(rect());
    const int chromeHeight = int(WorkbenchShellMetrics::kChromeHeight);
    // The bar spans the window inside its 1-point border, but everything on it lies in the centred page column;
    // the chrome element is that column, 58 points high, so it reports where the header's content is.
    const int barWidth = std::max(0, width() - 2);
    const int column = WorkbenchFluidNavigationMetrics::contentWidth(barWidth);
    const int columnLeft = 1 + (barWidth - column) / 2;
    m_chrome->setGeometry(columnLeft, 1, column, chromeHeight);
    m_navigation->setGeometry(1 - columnLeft, 0, barWidth, chromeHeight);
}

void WorkbenchRootView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    WorkbenchClickFocus::passToPressedControl(this, *event);
}

void WorkbenchRootView::keyPressEvent(QKeyEvent *event)
{
    // Escape with a modifier held is someone else's: it never closes what is open.
    if (isPlainEscape(*event) && m_model.handleEscape()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace QuorvelDarireri
