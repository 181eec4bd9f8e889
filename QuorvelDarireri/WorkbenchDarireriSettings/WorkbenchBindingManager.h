#pragma once

#include <QWidget>

#include <functional>

namespace QuorvelDarireri {

class WorkbenchDarireriSettingsModel;
struct WorkbenchBindingInspection;

/// The content of the in-window modal "按键绑定": the 38 launcher keys in keyboard order, each opening its binding
/// editor. The launcher settings section presents it; `dismiss` closes the dialog.
class WorkbenchBindingManager : public QWidget
{
    Q_OBJECT

public:
    WorkbenchBindingManager(WorkbenchDarireriSettingsModel &model, std::function<void()> dismiss,
                            WorkbenchBindingInspection *inspection = nullptr, QWidget *parent = nullptr);
};

} // namespace QuorvelDarireri
