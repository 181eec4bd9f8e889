#pragma once

#include "QuorvelDarireri/WorkbenchScene/WorkbenchPageRegistry.h"

#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"
#include "ZazovoruVoda/Workbench/WorkbenchSettingsTab.h"

#include <QPointer>
#include <QScrollArea>
#include <QWidget>
#include <memory>

namespace QuorvelDarireri {

class WorkbenchAppModel;
class WorkbenchBlurCover;
class WorkbenchFluidBackground;
class WorkbenchFluidSettingsNavigation;
class WorkbenchModalHost;
class WorkbenchQuitConfirmation;
class WorkbenchStatusMessages;
class WorkbenchToastTimer;

/// The scene of the workbench window: the page of the current route under the header, and the window-wide
/// layers above it. Back to front: the page background; the page column (room for the header, the settings
/// category bar on the settings route, the page area); the modal host; the update presentation (none yet); the
/// status messages with the toast; the quit confirmation while the model asks for it. It measures itself and puts
/// the page layout (`WorkbenchShellMetrics`) into the environment of the column and the page area.
///
/// While the window is blocked (a dialog is presented, a quit is being confirmed or carried out) the page column is
/// disabled and drawn as one blurred picture (`WorkbenchBlurCover`).
class WorkbenchSceneView final : public QWidget
{
    Q_OBJECT

public:
    explicit WorkbenchSceneView(WorkbenchAppModel &model, QWidget *parent = nullptr);
    /// With the pages of `registry` and the toast's timer (none: the program's own).
    WorkbenchSceneView(WorkbenchAppModel &model, WorkbenchPageRegistry registry,
                       std::unique_ptr<WorkbenchToastTimer> toastTimer, QWidget *parent = nullptr);
    ~WorkbenchSceneView() override;

    /// Whether the model blocks the window: a presented dialog, a quit being confirmed or under way.
    static bool isBlocked(const WorkbenchAppModel &model);
    bool blocked() const { return m_blocked; }

    /// Corner radius of the scene: 16 with rounded windows, 0 in full screen or without a compositor.
    double cornerRadius() const;
    /// Whether the white frame is drawn (not in full screen).
    bool drawsFrame() const;

    WorkbenchFluidBackground *background() const { return m_background; }
    QWidget *pageColumn() const { return m_column; }
    WorkbenchBlurCover *pageColumnCover() const { return m_columnCover; }
    WorkbenchFluidSettingsNavigation *settingsNavigation() const { return m_settingsNavigation; }
    QWidget *pageArea() const { return m_pageArea; }
    /// The scroll of a scrolling route (none on the full-height routes).
    QScrollArea *pageScroll() const { return m_pageScroll; }
    /// The page widget of the current route (none when the route has no page yet).
    QWidget *page() const { return m_page; }
    WorkbenchModalHost *modalHost() const { return m_modalHost; }
    WorkbenchStatusMessages *statusMessages() const { return m_statusMessages; }
    WorkbenchQuitConfirmation *quitConfirmation() const { return m_quitConfirmation; }
    ZazovoruVoda::WorkbenchRoute shownRoute() const { return m_shownRoute; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    class Frame;

    void modelChanged();
    void navigationChanged();
    void refreshBlocked();
    void refreshQuitConfirmation();
    void refreshModalHostInput();
    void rebuildPage();
    void layoutLayers();
    void layoutColumn();
    void scrollPageToTop();
    /// The control a page starts the keyboard on: the first one Tab reaches in the page, or in the settings' bar of
    /// categories above it.
    QWidget *pageEntry() const;
    /// Whether the window's keyboard stands where nobody put it: nowhere, on a nameless surface, or on the brand Qt
    /// passed it to when the control holding it went with its page.
    bool keyboardAstray() const;
    /// Once the new page has taken the window (a page may place the keyboard itself as it is made), puts a keyboard
    /// left astray on the page's first control.
    void keepKeyboardOnPage();

    WorkbenchAppModel &m_model;
    WorkbenchPageRegistry m_registry;
    WorkbenchFluidBackground *m_background = nullptr;
    QWidget *m_column = nullptr;
    WorkbenchBlurCover *m_columnCover = nullptr;
    WorkbenchFluidSettingsNavigation *m_settingsNavigation = nullptr;
    QWidget *m_pageArea = nullptr;
    QPointer<QScrollArea> m_pageScroll;
    QPointer<QWidget> m_page;
    /// The surface cache's clock when the page shown before this one was made (see `rebuildPage`).
    quint64 m_previousPageClock = 0;
    WorkbenchModalHost *m_modalHost = nullptr;
    WorkbenchStatusMessages *m_statusMessages = nullptr;
    QPointer<WorkbenchQuitConfirmation> m_quitConfirmation;
    /// The control the keyboard was on when the quit confirmation opened, where it goes back when it closes.
    QPointer<QWidget> m_quitOpener;
    Frame *m_frame = nullptr;
    bool m_blocked = false;
    ZazovoruVoda::WorkbenchRoute m_shownRoute = ZazovoruVoda::WorkbenchRoute::overview;
    ZazovoruVoda::WorkbenchSettingsTab m_shownSettingsTab = ZazovoruVoda::WorkbenchSettingsTab::general;
};

} // namespace QuorvelDarireri
