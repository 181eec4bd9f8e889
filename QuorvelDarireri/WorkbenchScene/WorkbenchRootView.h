#pragma once

#include "QuorvelDarireri/WorkbenchScene/WorkbenchPageRegistry.h"

#include <QWidget>
#include <memory>

namespace QuorvelDarireri {

class WorkbenchUpdatePresentation;

class WorkbenchAppModel;
class WorkbenchAppearanceSceneView;
class WorkbenchBlurCover;
class WorkbenchBrandMenu;
class WorkbenchFluidNavigation;
class WorkbenchSceneView;
class WorkbenchToastTimer;

/// The root view of the workbench window: the themed scene (`WorkbenchSceneView` in its appearance host) and, above
/// it, the header chrome: the navigation bar, 58 points high inside a 1-point margin (identifier
/// "workbench-chrome"). It puts the model's look into the design kit's environment for everything beneath it, and
/// hands Escape to the model. While the window is blocked the chrome is disabled and drawn blurred, like the page.
class WorkbenchRootView : public QWidget
{
    Q_OBJECT

public:
    explicit WorkbenchRootView(WorkbenchAppModel &model, QWidget *parent = nullptr);
    /// With the pages of `registry` and the toast's timer (none: the program's own).
    WorkbenchRootView(WorkbenchAppModel &model, WorkbenchPageRegistry registry,
                      std::unique_ptr<WorkbenchToastTimer> toastTimer, QWidget *parent = nullptr);
    ~WorkbenchRootView() override;

    WorkbenchAppearanceSceneView *sceneHost() const { return m_sceneHost; }
    WorkbenchSceneView *scene() const { return m_scene; }
    QWidget *chrome() const { return m_chrome; }
    WorkbenchBlurCover *chromeCover() const { return m_chromeCover; }
    WorkbenchFluidNavigation *navigation() const { return m_navigation; }
    /// The update modals; none for a program without an update controller.
    WorkbenchUpdatePresentation *updatePresentation() const { return m_updatePresentation; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    /// Puts the settings page's bar of categories after the window's bar in the Tab order.
    void chainSceneAfterChrome();
    void applyLook();
    void refreshBlocked();
    void attachBrandMenu();

    WorkbenchAppModel &m_model;
    WorkbenchAppearanceSceneView *m_sceneHost = nullptr;
    WorkbenchSceneView *m_scene = nullptr;
    QWidget *m_chrome = nullptr;
    WorkbenchFluidNavigation *m_navigation = nullptr;
    WorkbenchBlurCover *m_chromeCover = nullptr;
    WorkbenchBrandMenu *m_brandMenu = nullptr;
    WorkbenchUpdatePresentation *m_updatePresentation = nullptr;
};

} // namespace QuorvelDarireri
