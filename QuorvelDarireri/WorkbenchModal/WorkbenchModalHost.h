#pragma once

#include <QWidget>

namespace QuorvelDarireri {

class WorkbenchModalCoordinator;

/// The layer that draws the in-window dialogs of a modal coordinator above the page.
class WorkbenchModalHost : public QWidget
{
    Q_OBJECT

public:
    explicit WorkbenchModalHost(WorkbenchModalCoordinator &coordinator, QWidget *parent = nullptr);
};

} // namespace QuorvelDarireri
