#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace QuorvelDarireri {

/// Where the keyboard goes when a cleaning sub-page opens over the page whose control opened it, and back when it
/// closes. The opener is kept by its identifier too: the page it stands on may make its rows again meanwhile.
class SpaceCleaningSubpageFocus
{
public:
    /// The sub-page opened while `opener` (named `openerName`, gone when the page made it again) had the focus:
    /// the focus goes to `first`.
    void opened(QWidget *opener, const QString &openerName, QWidget *first);
    /// The sub-page closed: the focus goes back to the opener when it is shown inside `root`, else to the first
    /// control of `page` in Tab order (a page made anew).
    void closed(QWidget *root, QWidget *page);

private:
    QPointer<QWidget> m_opener;
    QString m_openerName;
};

} // namespace QuorvelDarireri
