#pragma once

#include <QWidget>

namespace QuorvelDarireri {

class WorkbenchAppModel;

/// The top navigation bar of the workbench window.
class WorkbenchFluidNavigation : public QWidget
{
    Q_OBJECT

public:
    explicit WorkbenchFluidNavigation(WorkbenchAppModel &model, QWidget *parent = nullptr);
};

} // namespace QuorvelDarireri
