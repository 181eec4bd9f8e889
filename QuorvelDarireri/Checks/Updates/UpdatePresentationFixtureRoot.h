#pragma once

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/Updates/AppUpdateControlling.h"

#include <QWidget>
#include <memory>

class QLabel;

namespace QuorvelDarireri {

class WorkbenchBlurCover;
class WorkbenchFluidBackground;
class WorkbenchMaterialSurfaceWidget;
class WorkbenchModalCoordinator;
class WorkbenchModalHost;
class WorkbenchUpdatePresentation;
class WorkbenchUpdateSettings;

/// The version entry at the foot of the update suite's sidebar: while the controller offers a release, a 32-point
/// button on a control surface with an accent edge, a download symbol and the phase's title ("新版本 v0.2.1",
/// "正在下载更新", ...), opening the update window. Without a release it shows nothing.
class UpdatePresentationFixtureEntry final : public WBButton
{
    Q_OBJECT

public:
    static constexpr int kHeight = 32;

    explicit UpdatePresentationFixtureEntry(AppUpdateControlling &updates, QWidget *parent = nullptr);

    /// The title of the controller's current phase and release.
    static QString title(AppUpdatePhase phase, const QString &version);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void refresh();

    AppUpdateControlling &m_updates;
    std::shared_ptr<void> m_subscription;
};

/// A small workbench for the update suite: the page background, then the workbench row (a 184-point sidebar on its
/// own material with "Quorvel" at its head and the version entry at its foot, the update settings card beside it
/// while asked for), the in-window modal host and the update presentation, all in one look. While the coordinator
/// presents a modal the row is blurred, disabled and hidden from assistive technology, as the workbench is behind its
/// dialogs; the modal host and the presentation stay as they are.
class UpdatePresentationFixtureRoot final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSidebarWidth = 184;

    UpdatePresentationFixtureRoot(AppUpdateControlling &updates, WorkbenchModalCoordinator &modals);

    WorkbenchModalHost *host() const { return m_host; }
    WorkbenchUpdatePresentation *presentation() const { return m_presentation; }
    UpdatePresentationFixtureEntry *entry() const { return m_entry; }
    /// The workbench row and what stands in for it while a modal shows.
    QWidget *row() const { return m_row; }
    WorkbenchBlurCover *rowCover() const { return m_rowCover; }

    void setLight(bool light);
    void setShowsSettings(bool shows);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    AppUpdateControlling &m_updates;
    WorkbenchModalCoordinator &m_modals;
    WorkbenchFluidBackground *m_background = nullptr;
    QWidget *m_row = nullptr;
    WorkbenchBlurCover *m_rowCover = nullptr;
    WorkbenchMaterialSurfaceWidget *m_sidebarSurface = nullptr;
    QWidget *m_sidebar = nullptr;
    QLabel *m_brand = nullptr;
    UpdatePresentationFixtureEntry *m_entry = nullptr;
    WorkbenchUpdateSettings *m_settings = nullptr;
    WorkbenchModalHost *m_host = nullptr;
    WorkbenchUpdatePresentation *m_presentation = nullptr;
};

} // namespace QuorvelDarireri
