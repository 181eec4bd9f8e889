#pragma once

#include <QWidget>

namespace QuorvelDarireri {

class WorkbenchAppModel;

/// The root view of the workbench window: the themed scene with the header chrome above it.
class WorkbenchRootView : public QWidget
{
    Q_OBJECT

public:
    explicit WorkbenchRootView(WorkbenchAppModel &model, QWidget *parent = nullptr);
};

} // namespace QuorvelDarireri
