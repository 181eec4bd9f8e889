// The thermal detail page: temperatures against the rule, the thermal state, the trend, fans and power, and the
// notification permission while the rule's notifications are on without it. Built once when it opens; its figures
// follow the model in place.
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DevicePage/DeviceDetailReadings.h"
#include "QuorvelDarireri/DevicePage/DeviceModuleView.h"
#include "QuorvelDarireri/DevicePage/DeviceNotificationStatusView.h"
#include "QuorvelDarireri/DeviceStatus/DeviceCardMeters.h"
#include "QuorvelDarireri/DeviceStatus/DeviceDetailKit.h"
#include "QuorvelDarireri/DeviceStatus/DeviceFormat.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceThermalStatusBadge.h"

#include "ZazovoruVoda/Device/DeviceThermalPresentation.h"
#include "ZazovoruVoda/Foundation/WallClock.h"

#include <QVBoxLayout>

namespace QuorvelDarireri {

using Role = DeviceKitLabel::Role;

namespace {

/// Holds the notification permission panel while the rule's notifications are on and the permission is not granted.
class NotificationSlot final : public QWidget
{
public:
    // The layout has no margins, so the slot adds no border of its own around the panel. show()
    // relies on this layout being in place.
    NotificationSlot()
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        setObjectName(QStringLiteral("device-notification-slot"));
    }

    // Brings the slot to the wanted state and may be called on every update. The factory runs only
    // when a panel is wanted and none exists, so an open panel is kept, not rebuilt.
    void show(bool shown, const std::function<QWidget *()> &make)
    {
        // Wanted state and existing panel already agree, so only the visibility is set. This also
        // covers a first call with false: no panel is made, but the slot must still be hidden or
        // it would appear along with its parent.
        if (shown == (m_panel != nullptr)) {
            setVisible(shown);
            return;
        }
        if (shown) {
            m_panel = make();
            layout()->addWidget(m_panel);
            // Comes after addWidget, when the panel already has the slot as its parent.
            WorkbenchEnvironment::announceAdoption(m_panel);
        } else {
            // Deleting the panel also takes it out of the layout. The pointer has to be cleared
            // with it, since the next call reads it to decide whether a panel exists.
            delete m_panel;
            m_panel = nullptr;
        }
        setVisible(shown);
    }

private:
    // Null exactly while no panel exists; show() uses it as its record of the current state.
    QWidget *m_panel = nullptr;
};

} // namespace

QWidget *DeviceModuleView::thermalDetail()
{
    DeviceStatusModel *model = &m_page->model();
    // Evaluated anew on each call from the current snapshot and the current rule, so a changed
    // threshold takes effect just as a new reading does.
    const auto status = [model] { return model->snapshot().thermalPresentation(model->temperatureRule()); };
    auto *temperatures = new DeviceDetailColumns(12, 0.5, 128.25);
    struct Sensor
    {
        QString title;
        bool gpu;
    };
    for (const Sensor &sensor : {Sensor{QStringLiteral("CPU 温度"), false}, Sensor{QStringLiteral("GPU 温度"), true}}) {
        // A plain copy for the closures below. They live on in the update list, while sensor
        // refers to an element of a temporary list that is gone after the loop.
        const bool gpu = sensor.gpu;
        const auto value = [model, gpu] {
            return gpu ? model->snapshot().gpuTemperature : model->snapshot().cpuTemperature;
        };
        auto *card = new DeviceDetailCard(sensor.title, QStringLiteral("thermometer.medium"), 8);
        auto *reading = m_updates.reading([value] { return DeviceFormat::temperature(value()); }, 30);
        reading->setObjectName(gpu ? QStringLiteral("device-thermal-gpu") : QStringLiteral("device-thermal-cpu"));
        reading->setColor([status, gpu](const ThemePalette &palette) {
            const auto presentation = status();
            const auto level = gpu ? presentation.gpuLevel : presentation.cpuLevel;
            // A normal level uses the ordinary text colour; only the other levels get a thermal
            // tone.
            return level == ZazovoruVoda::DeviceThermalLevel::normal ? palette.ink()
                                                                     : deviceThermalTone(level, palette);
        });
        // The colour can change while the text does not, for example when a threshold is lowered
        // below an unchanged temperature. The repaint is therefore requested separately from the
        // text update.
        m_updates.add([reading = QPointer<DeviceReadingView>(reading)] {
            if (reading)
                reading->update();
        });
        card->addItem(reading);
        // The threshold is shown only beside an actual reading; without one the caption says that
        // no valid reading exists.
        card->addItem(m_updates.text(makeDeviceCaption(QString()), [model, value, gpu] {
            const auto &rule = model->temperatureRule();
            return value() ? QStringLiteral("提醒阈值 ") +
                                 deviceThresholdText(gpu ? rule.gpuThreshold : rule.cpuThreshold) + QStringLiteral("°C")
                           : QStringLiteral("暂无有效读数");
        }));
        temperatures->addCard(card);
    }
    auto *state = new DeviceDetailCard(QStringLiteral("散热状态"), QString::fromStdString(status().symbol), 8);
    auto *badge = new DeviceThermalStatusBadge(status());
    m_updates.add(
        [state = QPointer<DeviceDetailCard>(state), badge = QPointer<DeviceThermalStatusBadge>(badge), status] {
            const auto presentation = status();
            if (state)
                state->setSymbol(QString::fromStdString(presentation.symbol));
            // The badge is touched only when the presentation differs from the one it already
            // shows.
            if (badge && !(badge->status() == presentation))
                badge->setStatus(presentation);
        });
    state->addItem(makeDeviceRow(0, {badge}));
    // This is the state the system reports, shown next to the badge, which is derived from the
    // temperature rule.
    state->addItem(m_updates.text(new DeviceKitLabel(QString(), 11, Role::text), [model] {
        return QStringLiteral("系统报告：") + DeviceFormat::thermalStateTitle(model->snapshot().thermalState);
    }));
    temperatures->addCard(state);

    auto *trend = new WBCard(std::nullopt);
    trend->addContent(trendHeader(QStringLiteral("温度趋势")));
    trend->addContent(chart(DeviceDetailChart::thermal));

    auto *fans = new DeviceDetailCard(QStringLiteral("风扇"), QStringLiteral("fan"), 8);
    auto *fanRows = new DeviceFanRowsView(model->snapshot());
    m_updates.add([fanRows = QPointer<DeviceFanRowsView>(fanRows), model] {
        if (fanRows)
            fanRows->setSnapshot(model->snapshot());
    });
    fans->addItem(fanRows);
    fans->addItem(new DeviceFact(QStringLiteral("控制方式"), QStringLiteral("系统自动")));
    auto *peaks = m_updates.fact(QStringLiteral("CPU / GPU 峰值"), [this] {
        // The peaks cover the window the trend chart above shows, which ends at the page's clock.
        const auto now = ZazovoruVoda::nowOn(m_environment.clock);
        // The flag selects the sensor, false for CPU and true for GPU. Both calls get the same
        // moment, so the two peaks cover the same window.
        return DeviceFormat::temperature(m_page->peakTemperature(false, now)) + QStringLiteral(" / ") +
               DeviceFormat::temperature(m_page->peakTemperature(true, now));
    });
    peaks->setObjectName(QStringLiteral("device-thermal-peaks"));
    fans->addItem(peaks);

    auto *power = new DeviceDetailCard(QStringLiteral("电池与供电"), QStringLiteral("battery.75percent"), 8);
    auto *line = new DevicePowerLineView(model->snapshot());
    m_updates.add([line = QPointer<DevicePowerLineView>(line), model] {
        if (line)
            line->setSnapshot(model->snapshot());
    });
    power->addItem(line);
    power->addItem(m_updates.fact(QStringLiteral("电池健康"), [model] {
        const auto &battery = model->snapshot().battery;
        return battery ? DeviceFormat::batteryCondition(battery->health) : QStringLiteral("无内置电池");
    }));
    auto *cycles = m_updates.fact(QStringLiteral("循环计数"), [model] {
        const auto &battery = model->snapshot().battery;
        // No battery and a battery without a count give the same text. A count of 0 is a real
        // value and is shown as 0.
        return battery && battery->cycleCount ? QString::number(*battery->cycleCount) : QStringLiteral("系统未提供");
    });
    cycles->setObjectName(QStringLiteral("device-battery-cycle-count"));
    power->addItem(cycles);
    power->addItem(m_updates.fact(QStringLiteral("低电量模式"), [this] {
        // With no system object the mode reads as off, the same as when it is switched off.
        const bool lowPower = m_environment.system != nullptr && m_environment.system->lowPowerMode();
        return lowPower ? QStringLiteral("开启") : QStringLiteral("关闭");
    }));
    auto *fanRow = new DeviceDetailColumns(12, 0.5, 0);
    fanRow->addCard(fans);
    fanRow->addCard(power);

    auto *notification = new NotificationSlot;
    const auto showNotification = [this, model, notification = QPointer<NotificationSlot>(notification)] {
        if (!notification)
            return;
        // Any permission other than authorized brings the panel up, but only while the rule has
        // notifications turned on.
        const bool shown = model->temperatureRule().notificationsEnabled &&
                           model->notificationPermission() != DeviceNotificationPermission::authorized;
        // Passed as a factory so that an update which changes nothing does not create a panel.
        notification->show(shown, [this, model] {
            return new DeviceNotificationStatusView(*model, m_environment.notificationSettings);
        });
    };
    // Sets the right state before the page is first shown; the registered copy then follows
    // changes to the rule and the permission.
    showNotification();
    m_updates.add(showNotification);
    // The slot is part of the stack even while hidden, so the panel can come and go without
    // rebuilding the page.
    return detailStack({temperatures, trend, fanRow, notification});
}

} // namespace QuorvelDarireri
