#pragma once

#include <QWidget>

namespace QuorvelDarireri {

class WorkbenchAppModel;

/// The settings page's tab row under the top bar.
class WorkbenchFluidSettingsNavigation : public QWidget
{
    Q_OBJECT

public:
    explicit WorkbenchFluidSettingsNavigation(WorkbenchAppModel &model, QWidget *parent = nullptr);
};

} // namespace QuorvelDarireri
