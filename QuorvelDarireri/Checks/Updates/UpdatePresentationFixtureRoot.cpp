/*
 * Builds a small sidebar window around an update controller and a modal coordinator that the
 * caller owns; both are kept as references and must outlive the widgets. The version entry
 * re-reads the controller on each state notification and look change, and a click on it only asks
 * the controller to show its updates. The root uses no layout of its own: its layers are stacked
 * by creation order, and place() gives them their geometry after a resize or when the settings
 * card is toggled. The coordinator's change signal decides whether the row is covered.
 */
#include "QuorvelDarireri/Checks/Updates/UpdatePresentationFixtureRoot.h"

#include "QuorvelDarireri/Checks/Harness/CheckFixtureLook.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"
#include "QuorvelDarireri/Updates/WorkbenchUpdatePresentation.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchBlurCover.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchUpdateSettings.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

namespace QuorvelDarireri {

namespace {

// The button style, the material surface and the accent edge share this radius, so their corners
// coincide.
constexpr double kEntryRadius = 8;
/// The row behind a modal is blurred as the workbench is behind its dialogs.
constexpr qreal kRowBlurRadius = 8;

WBSelectableButtonStyle entryStyle()
{
    WBSelectableButtonStyle style;
    style.selected = false;
    style.cornerRadius = kEntryRadius;
    style.drawsSelection = false;
    style.showsBorder = true;
    return style;
}

} // namespace

UpdatePresentationFixtureEntry::UpdatePresentationFixtureEntry(AppUpdateControlling &updates, QWidget *parent)
    : WBButton(QString(), entryStyle(), parent), m_updates(updates)
{
    setObjectName(QStringLiteral("updates-sidebar-entry"));
    setAccessibleDescription(QStringLiteral("打开软件更新窗口"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] { m_updates.showUpdates(); });
    // The callback holds a QPointer instead of this, so a notification that reaches it after the
    // entry is destroyed does nothing.
    const QPointer<UpdatePresentationFixtureEntry> self(this);
    m_subscription = m_updates.observeState([self] {
        if (self)
            self->refresh();
    });
    // Takes over the state that exists at construction, so the entry is right even before a first
    // notification.
    refresh();
}

// Only the ready phase and the fallback use the version: readyToInstall with "0.2.1" gives "待安装
// v0.2.1", while downloading ignores it.
QString UpdatePresentationFixtureEntry::title(AppUpdatePhase phase, const QString &version)
{
    switch (phase) {
    case AppUpdatePhase::downloading:
        return QStringLiteral("正在下载更新");
    case AppUpdatePhase::extracting:
        return QStringLiteral("正在准备更新");
    case AppUpdatePhase::readyToInstall:
        return QStringLiteral("待安装 v") + version;
    case AppUpdatePhase::installing:
        return QStringLiteral("正在安装更新");
    // These phases are listed without a default, so a compiler that checks enum switches can point
    // out a newly added phase. They share the new-version title below.
    case AppUpdatePhase::idle:
    case AppUpdatePhase::checking:
    case AppUpdatePhase::available:
    case AppUpdatePhase::upToDate:
    case AppUpdatePhase::failed:
    case AppUpdatePhase::cancelled:
        break;
    }
    return QStringLiteral("新版本 v") + version;
}

// Derives everything from the controller's present state, so it can be called at any time and any
// number of times.
void UpdatePresentationFixtureEntry::refresh()
{
    const auto &release = m_updates.release();
    // Without a release the version is empty and a title may end in a bare "v"; it is not seen,
    // because the entry is hidden in that case.
    const QString version = release ? QString::fromStdString(release->version) : QString();
    const QString text = title(m_updates.phase(), version);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QFont font = this->font();
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    WBButtonLabel shown;
    shown.text = text;
    shown.symbol = QStringLiteral("arrow.down.to.line");
    shown.font = font;
    shown.color = palette.accent();
    setLabel(shown);
    // The button text and the accessible name repeat the drawn label, so assistive technology
    // announces the phase that is shown.
    setText(text);
    setAccessibleName(text);
    setVisible(release.has_value());
}

bool UpdatePresentationFixtureEntry::event(QEvent *event)
{
    // The base class handles the event first and its answer is returned unchanged; the refresh
    // never alters whether the event counts as handled.
    const bool handled = WBButton::event(event);
    // The label is drawn in the accent of the look the entry stands in.
    if (event->type() == WorkbenchEnvironment::changeEventType())
        refresh();
    return handled;
}

void UpdatePresentationFixtureEntry::paintEvent(QPaintEvent *event)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const QRectF bounds(rect());
    {
        // The inner block ends this painter before the base class paints, since Qt allows only one
        // active painter on a widget at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::control, kEntryRadius).paint(painter, bounds, palette);
        QColor edge = palette.accent();
        edge.setAlphaF(0.4);
        painter.setPen(QPen(edge, 1));
        painter.setBrush(Qt::NoBrush);
        // A pen 1 wide is centred on its path, so the half-point inset keeps the stroke inside: at
        // a height of 32 the path runs from 0.5 to 31.5 and the stroke covers 0 to 32.
        painter.drawPath(WorkbenchShapes::continuousRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), kEntryRadius));
    }
    WBButton::paintEvent(event);
}

// Siblings created later lie higher, so the order background, row, cover, modal host must be kept.
// The children belong to this widget through Qt's parent ownership.
UpdatePresentationFixtureRoot::UpdatePresentationFixtureRoot(AppUpdateControlling &updates,
                                                             WorkbenchModalCoordinator &modals)
    : m_updates(updates), m_modals(modals)
{
    setObjectName(QStringLiteral("update-presentation-fixture"));
    setWindowTitle(QStringLiteral("隔离更新界面检查"));
    setWindowFlag(Qt::FramelessWindowHint);
    WorkbenchModalEnvironment::setCoordinator(this, &modals);
    // The scene of the blue-green mist look, still and not the active window's: the look the fixture is drawn in.
    m_background = new WorkbenchSceneBackground(ZazovoruVoda::DarireriTheme::qingbiMist, false, false, this);
    m_row = new QWidget(this);
    m_row->setObjectName(QStringLiteral("update-presentation-row"));
    // The sidebar's material lies behind its column; the surface itself lets the pointer through, so the column
    // is not its child.
    m_sidebarSurface =
        new WorkbenchMaterialSurfaceWidget(WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::sidebar, 0), m_row);
    m_sidebar = new QWidget(m_row);
    m_sidebar->setObjectName(QStringLiteral("update-presentation-sidebar"));
    auto *column = new QVBoxLayout(m_sidebar);
    // Side margins of 12 leave the entry 184 - 12 - 12 = 160 wide.
    column->setContentsMargins(12, 22, 12, 15);
    m_brand = new QLabel(QStringLiteral("Quorvel"), m_sidebar);
    QFont brandFont = m_brand->font();
    brandFont.setPixelSize(12);
    brandFont.setWeight(QFont::Medium);
    m_brand->setFont(brandFont);
    column->addWidget(m_brand, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // The entry stands 6 points below what comes before it.
    column->addSpacing(6);
    m_entry = new UpdatePresentationFixtureEntry(updates, m_sidebar);
    column->addWidget(m_entry);
    // Directly above the row it stands in for, below the modals.
    m_rowCover = new WorkbenchBlurCover(m_row, kRowBlurRadius, this);
    m_rowCover->setObjectName(QStringLiteral("update-presentation-row-cover"));
    // Created after the cover, so dialogs lie above the blurred row.
    m_host = new WorkbenchModalHost(modals, this);
    m_presentation = new WorkbenchUpdatePresentation(
        updates, [](const QString &) {}, this);
    connect(&modals, &WorkbenchModalCoordinator::changed, this,
            [this] { m_rowCover->setBlocked(m_modals.isPresenting()); });
    // Needs the brand label and the cover to exist already, because setLight() uses both.
    setLight(false);
    // The signal only reports later changes, so a modal that is already presented is picked up
    // here.
    m_rowCover->setBlocked(m_modals.isPresenting());
}

void UpdatePresentationFixtureRoot::setLight(bool light)
{
    WorkbenchEnvironmentValues look = checkFixtureLook();
    // This fixture is drawn in the blue-green mist look, whatever the other fixtures share.
    look.theme = ZazovoruVoda::DarireriTheme::qingbiMist;
    look.appearance = light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
    WorkbenchEnvironment::apply(this, look);
    // The palette is read after the look is applied; read earlier, the brand would take the ink of
    // the previous look.
    QPalette colours = m_brand->palette();
    colours.setColor(QPalette::WindowText, WorkbenchEnvironment::paletteOf(this).ink());
    m_brand->setPalette(colours);
    // A row blurred under a modal is pictured again in the new look.
    m_rowCover->invalidate();
}

// The card is created on the first request and afterwards only hidden or shown, so it keeps its
// state. Asking to hide it before that creates nothing.
void UpdatePresentationFixtureRoot::setShowsSettings(bool shows)
{
    if (shows && !m_settings) {
        // A child of the row, so it is covered together with the sidebar while a modal shows.
        m_settings = new WorkbenchUpdateSettings(m_updates, nullptr, m_row);
        m_settings->show();
    }
    if (m_settings)
        m_settings->setVisible(shows);
    // Toggling the card does not resize the root, so without this call a new card would keep its
    // default geometry.
    place();
}

void UpdatePresentationFixtureRoot::resizeEvent(QResizeEvent *)
{
    place();
}

void UpdatePresentationFixtureRoot::place()
{
    m_background->setGeometry(rect());
    m_row->setGeometry(rect());
    m_sidebarSurface->setGeometry(0, 0, kSidebarWidth, height());
    m_sidebar->setGeometry(0, 0, kSidebarWidth, height());
    if (m_settings) {
        // The settings card stands 24 points in from every edge of the room beside the sidebar.
        const int left = kSidebarWidth + 24;
        // At a window width of 1120 the card starts at 208 and is 1120 - 208 - 24 = 888 wide.
        // Below 232 the difference is negative and is held at 0.
        const int width = std::max(0, this->width() - left - 24);
        // heightForWidth() is -1 for a widget without a width-dependent height; the size hint then
        // decides.
        m_settings->setGeometry(left, 24, width,
                                std::max(m_settings->heightForWidth(width), m_settings->sizeHint().height()));
    }
    m_host->setGeometry(rect());
}

} // namespace QuorvelDarireri
