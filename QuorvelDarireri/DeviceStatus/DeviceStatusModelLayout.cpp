/*
 * Saves a changed dashboard layout and only then adopts it, keeping the one before it as a single
 * undo step; a failed save changes nothing but the error text.
 */
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"

namespace QuorvelDarireri {

// A layout is written before it is shown, so the page always shows what the file holds.

void DeviceStatusModel::applyLayout(const ZazovoruVoda::DeviceDashboardLayout &layout)
{
    // An equal layout returns early, since going on would replace the undo layout with a copy of
    // the current one.
    if (layout == m_dashboardLayout)
        return;
    try {
        m_layoutStore.save(layout);
    } catch (const std::exception &error) {
        m_layoutError = QStringLiteral("布局未能保存：") + QString::fromUtf8(error.what());
        announce();
        return;
    }
    m_undoLayout = m_dashboardLayout;
    m_dashboardLayout = layout;
    m_layoutError.reset();
    announce();
}

void DeviceStatusModel::undoLayoutChange()
{
    if (!m_undoLayout)
        return;
    try {
        m_layoutStore.save(*m_undoLayout);
    } catch (const std::exception &error) {
        m_layoutError = QStringLiteral("撤销未能保存：") + QString::fromUtf8(error.what());
        announce();
        return;
    }
    m_dashboardLayout = *m_undoLayout;
    // Undo is one step deep: once this is emptied, another call returns at the top until
    // applyLayout stores a layout again.
    m_undoLayout.reset();
    m_layoutError.reset();
    announce();
}

void DeviceStatusModel::updateCard(ZazovoruVoda::DeviceCardID id,
                                   const std::function<void(ZazovoruVoda::DeviceCardPreference &)> &update)
{
    ZazovoruVoda::DeviceDashboardLayout changed = m_dashboardLayout;
    changed.update(id, update);
    applyLayout(changed);
}

} // namespace QuorvelDarireri
