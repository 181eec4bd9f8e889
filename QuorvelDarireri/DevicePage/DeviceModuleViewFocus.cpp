#include "QuorvelDarireri/DevicePage/DeviceDashboardTile.h"
#include "QuorvelDarireri/DevicePage/DeviceDashboardView.h"
#include "QuorvelDarireri/DevicePage/DeviceModuleView.h"

#include <QAbstractButton>
#include <QApplication>

namespace QuorvelDarireri {

using ZazovoruVoda::DeviceCardID;

void DeviceModuleView::restoreFocus(const QPointer<QWidget> &had, const ControlMark &mark,
                                    const QList<ControlMark> &neighbours, std::optional<DeviceCardID> left,
                                    bool byKeyboard)
{
    const QWidget *now = QApplication::focusWidget();
    if (now && isAncestorOf(now))
        return;
    // The grid comes back into the page hidden until the next turn shows it: its controls count as shown when
    // they are shown within it.
    const auto shown = [this](const QWidget *control) {
        return control->isVisible() || (m_grid && m_grid->isAncestorOf(control) && control->isVisibleTo(m_grid) &&
                                        m_content->isAncestorOf(m_grid));
    };
    const auto find = [&](const ControlMark &wanted) -> QWidget * {
        if (wanted.name.isEmpty() && wanted.text.isEmpty())
            return nullptr;
        for (QWidget *candidate : m_content->findChildren<QWidget *>()) {
            const auto *button = qobject_cast<const QAbstractButton *>(candidate);
            const bool same = !wanted.name.isEmpty() ? candidate->objectName() == wanted.name
                                                     : button && button->text() == wanted.text;
            if (same && shown(candidate) && candidate->isEnabled() && candidate->focusPolicy() != Qt::NoFocus)
                return candidate;
        }
        return nullptr;
    };
    QWidget *target = had && isAncestorOf(had) && shown(had) ? had.data() : find(mark);
    if (!target && m_shownDetail)
        target = m_content->findChild<QWidget *>(QStringLiteral("device-detail-back"));
    else if (!target && left)
        target = m_grid->tile(*left);
    for (const ControlMark &neighbour : neighbours) {
        if (target)
            break;
        target = find(neighbour);
    }
    if (!target)
        return;
    // A keyboard user sees where the focus went; after a click it goes there without the ring, as a click's does.
    target->setFocus(byKeyboard ? Qt::TabFocusReason : Qt::MouseFocusReason);
}

} // namespace QuorvelDarireri
