#include "QuorvelDarireri/WorkbenchScene/WorkbenchRootView.h"

namespace QuorvelDarireri {

// Placeholder: being written.
WorkbenchRootView::WorkbenchRootView(WorkbenchAppModel &model, QWidget *parent) : QWidget(parent)
{
    (void)model;
}

} // namespace QuorvelDarireri
