#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"

namespace QuorvelDarireri {

WorkbenchModalPresenter::WorkbenchModalPresenter(QWidget *anchor, std::function<QWidget *()> makeContent, double width)
    : WorkbenchModalPresenting(anchor, width), m_makeContent(std::move(makeContent))
{
}

WorkbenchModalPresenter::~WorkbenchModalPresenter() = default;

void WorkbenchModalPresenter::setPresented(bool presented)
{
    if (presented == stateOpen()) {
        // Asked for while its page had no host yet (a notice raised before the page was first shown): it shows once
        // it is asked for again with the page in place, instead of counting as open and never being seen.
        if (presented && registeredCoordinator() == nullptr)
            presentContent(m_makeContent);
        return;
    }
    setStateOpen(presented);
    if (presented)
        presentContent(m_makeContent);
    else
        contentClosed();
    Q_EMIT presentedChanged(presented);
    Q_EMIT stateChanged();
}

void WorkbenchModalPresenter::setWidth(double width)
{
    if (width == this->width())
        return;
    setWidthValue(width);
    if (stateOpen() && registeredCoordinator())
        registeredCoordinator()->updateWidth(identity(), width);
}

} // namespace QuorvelDarireri
