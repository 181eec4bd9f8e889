#pragma once

#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenting.h"

#include <functional>

namespace QuorvelDarireri {

/// A page's dialog bound to an open flag that the page owns through this object: setting the flag true presents
/// the dialog with the coordinator of the anchor's environment, setting it false removes it. Every closing road
/// (the dialog's own buttons, Escape, a click on the dimming, an outer dialog closing, shutdown) ends in the flag
/// turning false, which runs `onDismiss` once.
class WorkbenchModalPresenter final : public WorkbenchModalPresenting
{
    Q_OBJECT

public:
    /// `makeContent` builds the dialog's view each time the flag turns true; the coordinator owns what it returns.
    WorkbenchModalPresenter(QWidget *anchor, std::function<QWidget *()> makeContent,
                            double width = WorkbenchModalCoordinator::kDefaultWidth);
    ~WorkbenchModalPresenter() override;

    bool isPresented() const { return stateOpen(); }
    void setPresented(bool presented);
    /// While open, the drawn width follows at once.
    void setWidth(double width);

Q_SIGNALS:
    void presentedChanged(bool presented);

protected:
    void closeState() override { setPresented(false); }

private:
    std::function<QWidget *()> m_makeContent;
};

} // namespace QuorvelDarireri
