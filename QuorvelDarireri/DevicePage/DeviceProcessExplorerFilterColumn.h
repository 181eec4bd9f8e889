#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"
#include "QuorvelDarireri/DesignKit/WBRoundedSurface.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerView.h"

#include "ZazovoruVoda/Device/DeviceProcessPresentation.h"

#include <vector>

class QLabel;

namespace QuorvelDarireri {

class WBButton;

/// One filter of the process page's filter column: its title and the notes of its tooltip, grouped and single.
struct DeviceProcessFilterChoice
{
    ZazovoruVoda::DeviceProcessFilter filter;
    const char *title;
    const char *groupedNote;
    const char *singleNote;
};

/// The five filter entries with their counts, the rules note and, while narrowing, the reset button.
class DeviceProcessExplorerView::FilterColumn final : public WBRoundedSurface
{
public:
    using Choice = DeviceProcessFilterChoice;

    class Entry final : public ClickableButton
    {
    public:
        Entry(const Choice &entry, QWidget *parent);
        void setState(bool selected, bool grouped, bool snapshotGrouped, ZazovoruVoda::DeviceProcessFilterCount count);
        QString countText() const { return m_count; }
        bool selected() const { return m_selected; }

    protected:
        void paintEvent(QPaintEvent *event) override;

    private:
        Choice m_entry;
        bool m_selected = false;
        QString m_count;
    };

    explicit FilterColumn(DeviceProcessExplorerView &page);

    void refresh(const ZazovoruVoda::DeviceProcessPresentation &snapshot);
    const std::vector<Entry *> &entries() const { return m_entries; }

private:
    DeviceProcessExplorerView &m_page;
    std::vector<Entry *> m_entries;
    QLabel *m_rules = nullptr;
    WBButton *m_reset = nullptr;
};

} // namespace QuorvelDarireri
