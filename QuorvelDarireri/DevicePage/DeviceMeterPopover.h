#pragma once

#include "ZazovoruVoda/Device/DeviceCardID.h"
#include "ZazovoruVoda/Device/DeviceCardPreference.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace QuorvelDarireri {

class DeviceStatusModel;
class WBSegmentedChoice;

/// The content of the small panel a memory or storage tile opens while the dashboard is edited: the card's title
/// and a choice between a bar and a ring meter. The choice is stored in the card's preference through the model,
/// which saves the layout; the panel holds no state and shows the model's layout whenever it changes.
class DeviceMeterPopover final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 220;

    DeviceMeterPopover(DeviceStatusModel *model, ZazovoruVoda::DeviceCardID card, QWidget *parent = nullptr);

    ZazovoruVoda::DeviceCardID card() const { return m_card; }
    /// The meter of the card's first entry in the model's layout; `bar` when the layout has none or the model
    /// is gone.
    ZazovoruVoda::DeviceMeterStyle shownMeter() const;
    /// What choosing an option does: only the card's meter changes, through the model.
    void choose(ZazovoruVoda::DeviceMeterStyle meter);

    QLabel *titleLabel() const { return m_title; }
    WBSegmentedChoice *picker() const { return m_picker; }

    QSize sizeHint() const override;

private:
    void refresh();

    QPointer<DeviceStatusModel> m_model;
    ZazovoruVoda::DeviceCardID m_card;
    QLabel *m_title = nullptr;
    WBSegmentedChoice *m_picker = nullptr;
};

} // namespace QuorvelDarireri
