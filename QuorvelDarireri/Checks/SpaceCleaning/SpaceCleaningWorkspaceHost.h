#pragma once

#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"

#include <QWidget>
#include <memory>

namespace QuorvelDarireri {

/// The fixture window of the workspace suite and its hosting view: a frameless window at (80, 80) whose whole
/// content is one host widget. The root view inside the host is replaced to switch the look; the window and the
/// host stay until the scenario ends.
class SpaceCleaningWorkspaceHost
{
public:
    SpaceCleaningWorkspaceHost(QSize contentSize);
    ~SpaceCleaningWorkspaceHost();

    QWidget *window() const { return m_window.get(); }
    QWidget *host() const { return m_host; }
    void setContentSize(QSize size);
    /// Puts `content` in a fresh root: the workbench's first theme at opacity 0.7 without motion, light or dark,
    /// over the page background, with page margins of `inset` points on every edge (which a workbench page lays
    /// itself out inside), or centred at its own size hint when `centred`. The previous root is deleted.
    void setRoot(QWidget *content, bool light, int inset, bool centred);
    /// Orders the window out and closes it (once).
    void close();

private:
    std::unique_ptr<NativeUIFixtureWindow> m_window;
    QWidget *m_host = nullptr;
    QWidget *m_root = nullptr;
    bool m_closed = false;
};

} // namespace QuorvelDarireri
