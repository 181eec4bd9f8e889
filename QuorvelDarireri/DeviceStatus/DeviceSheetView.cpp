#include "QuorvelDarireri/DeviceStatus/DeviceSheetView.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WBQuietButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DeviceStatus/DeviceDetailKit.h"
#include "QuorvelDarireri/DeviceStatus/DeviceFormat.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogBody.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QLocale>
#include <QScrollBar>
#include <QTimeZone>
#include <QVBoxLayout>
#include <cmath>
#include <optional>
#include <set>

namespace QuorvelDarireri {

using Role = DeviceKitLabel::Role;

namespace {

/// The sheet's scroller takes no focus, so from the sheet's buttons the page keys scroll a long body: the keyboard
/// reaches the last rows and the note of a sheet taller than its 390 points.
class SheetPageKeys final : public QObject
{
public:
    explicit SheetPageKeys(WorkbenchDialogFrame *frame) : QObject(frame), m_frame(frame) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_frame || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier)
            return false;
        const std::optional<QAbstractSlider::SliderAction> step =
            key->key() == Qt::Key_PageDown ? std::optional(QAbstractSlider::SliderPageStepAdd)
            : key->key() == Qt::Key_PageUp ? std::optional(QAbstractSlider::SliderPageStepSub)
            : key->key() == Qt::Key_Home   ? std::optional(QAbstractSlider::SliderToMinimum)
            : key->key() == Qt::Key_End    ? std::optional(QAbstractSlider::SliderToMaximum)
                                           : std::nullopt;
        QScrollBar *bar = m_frame->body()->scrollView()->verticalScrollBar();
        if (!step || bar->maximum() <= 0)
            return false;
        bar->triggerAction(*step);
        return true;
    }

private:
    WorkbenchDialogFrame *m_frame;
};

// Record dates read in the zone the workbench displays, like every other date of the pages.
QString recordDateText(const std::optional<ZazovoruVoda::Date> &date, const QTimeZone &zone)
{
    if (!date)
        return QStringLiteral("尚无有效记录");
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(date->unixSeconds() * 1000)),
                                                        zone.isValid() ? zone : QTimeZone::systemTimeZone());
    return QLocale(QLocale::Chinese, QLocale::China).toString(at, QStringLiteral("yyyy年MM月dd日 HH:mm"));
}

/// A sheet's note: the small secondary caption, its lines 4 apart (the extra distance below each line); it reads
/// its plain text to assistive technology.
QLabel *sheetNote(const QString &text)
{
    DeviceKitLabel *label = makeDeviceCaption(QString());
    label->setTextFormat(Qt::RichText);
    label->setText(QStringLiteral("<div style=\"-qt-line-height-type:line-distance; line-height:4px;\">%1</div>")
                       .arg(text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
    label->setAccessibleName(text);
    return label;
}

} // namespace

QWidget *makeDeviceSheetView(const DeviceSheet &sheet, DeviceStatusModel &model, const QTimeZone &displayZone,
                             std::function<void()> dismiss)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const auto note = [column](const QString &text) {
        column->addSpacing(2);
        column->addWidget(sheetNote(text));
    };
    const auto dateText = [displayZone](const std::optional<ZazovoruVoda::Date> &date) {
        return recordDateText(date, displayZone);
    };
    // The coverage and data sources sheets read the current snapshot: each sample shows in their rows while they
    // are open.
    DeviceStatusModel *live = &model;
    const auto liveFact = [column, live](const QString &label, std::function<QString()> value) {
        auto *fact = new DeviceFact(label, value());
        QObject::connect(live, &DeviceStatusModel::changed, fact, [fact, value] { fact->setValue(value()); });
        column->addWidget(fact);
    };
    QList<QWidget *> actions{nullptr};
    // The close control's action: the options sheet asks before it drops ticks not yet saved.
    std::function<void()> closeControl = dismiss;
    std::function<bool()> unsavedEdits;
    switch (sheet.kind) {
    case DeviceSheet::Kind::process: {
        const auto &process = *sheet.process;
        column->addWidget(new DeviceFact(QStringLiteral("进程 ID"), QString::number(process.pid)));
        column->addWidget(new DeviceFact(QStringLiteral("CPU"), DeviceFormat::percent(process.cpuPercent)));
        column->addWidget(new DeviceFact(QStringLiteral("驻留内存"), DeviceFormat::bytes(process.residentBytes)));
        column->addWidget(new DeviceFact(QStringLiteral("线程"), QString::number(process.threadCount)));
        column->addWidget(new DeviceFact(QStringLiteral("采样时间"), dateText(process.sampledAt)));
        if (process.executablePath) {
            auto *path = new DeviceKitLabel(QString::fromStdString(*process.executablePath), 11, Role::text);
            path->setObjectName(QStringLiteral("device-process-path"));
            path->setWordWrap(true);
            path->setTextInteractionFlags(Qt::TextSelectableByMouse);
            column->addWidget(path);
        }
        note(QStringLiteral(
            "这是打开详情时的样本。CPU 以整台设备的处理能力为 100%，不是单个核心百分比；驻留内存可能包含共享页。"
            "可从进程列表右侧的操作菜单请求退出；应用优先正常退出，强制结束需要另行确认。"));
        break;
    }
    case DeviceSheet::Kind::coverage: {
        const auto network = [live]() -> const ZazovoruVoda::DeviceNetworkSnapshot & {
            return live->snapshot().network;
        };
        liveFact(QStringLiteral("当前统计网卡"), [network] {
            QStringList names;
            for (const auto &name : network().interfaceNames)
                names << QString::fromStdString(name);
            return names.isEmpty() ? QStringLiteral("没有活跃网卡") : names.join(QStringLiteral("、"));
        });
        liveFact(QStringLiteral("今天首次有效采集"),
                 [network, dateText] { return dateText(network().todayFirstSample); });
        liveFact(QStringLiteral("今天最近有效采集"),
                 [network, dateText] { return dateText(network().todayLastSample); });
        liveFact(QStringLiteral("今天有效采集时长"),
                 [network] { return DeviceFormat::duration(network().todayCoverageSeconds); });
        liveFact(QStringLiteral("检测到的排除区间"),
                 [network] { return QString::number(network().excludedIntervals); });
        liveFact(QStringLiteral("本次记录开始"), [network, dateText] { return dateText(network().recordedSince); });
        liveFact(QStringLiteral("本次有效采集时长"),
                 [network] { return DeviceFormat::duration(network().sessionCoverageSeconds); });
        note(QStringLiteral(
            "只有两次连续有效、网卡范围相同的计数差才会累计。休眠、计数重置、网卡变化、跨日与超过采样容差的间隔均舍弃。"
            "应用未运行期间无法检测或补算；排除区间数不代表全部缺口。"));
        note(QStringLiteral("隐藏工作台后保留至少每 10 秒一次的网络采样。曲线只保留当前运行中、窗口可见时最近 1 "
                            "小时的有效读数，不为缺口补线。"
                            "本次记录及最近 35 日汇总保存在本机。"));
        break;
    }
    case DeviceSheet::Kind::sensors: {
        const auto fixed = [](const QString &value) { return [value] { return value; }; };
        const auto count = [](std::size_t keys) {
            return keys == 0 ? QStringLiteral("暂无") : QStringLiteral("%1 个").arg(keys);
        };
        const std::vector<std::pair<QString, std::function<QString()>>> rows{
            {QStringLiteral("CPU"), fixed(QStringLiteral("系统处理器计数 · 整机百分比"))},
            {QStringLiteral("内存"), fixed(QStringLiteral("系统内存统计与压力通知"))},
            {QStringLiteral("网络速度"), fixed(QStringLiteral("系统网卡计数 · 当前选择的网卡"))},
            {QStringLiteral("流量与预算"), fixed(QStringLiteral("物理 Wi-Fi／有线网卡的有效计数 · 本机累计"))},
            {QStringLiteral("电源"), fixed(QStringLiteral("系统电源信息"))},
            {QStringLiteral("系统热状态"), fixed(QStringLiteral("系统报告"))},
            {QStringLiteral("进程"), fixed(QStringLiteral("仅可访问的进程"))},
            {QStringLiteral("GPU 使用率"), fixed(QStringLiteral("不可用"))},
            {QStringLiteral("CPU／GPU 温度"),
             [live] {
                 const auto &snapshot = live->snapshot();
                 return DeviceFormat::temperature(snapshot.cpuTemperature) + QStringLiteral("／") +
                        DeviceFormat::temperature(snapshot.gpuTemperature);
             }},
            {QStringLiteral("风扇转速"),
             [live] {
                 return live->snapshot().fanRPM ? QStringLiteral("硬件传感器 · 只读") : QStringLiteral("暂无读数");
             }},
            {QStringLiteral("温度传感器"), [live] { return QString::fromStdString(live->snapshot().sensorSource); }},
            {QStringLiteral("CPU 采样点"), [live, count] { return count(live->snapshot().cpuSensorKeys.size()); }},
            {QStringLiteral("GPU 采样点"), [live, count] { return count(live->snapshot().gpuSensorKeys.size()); }}};
        for (const auto &[label, value] : rows)
            liveFact(label, value);
        note(QStringLiteral(
            "温度取已识别的 CPU、GPU 传感器有效读数的平均值；只读取硬件传感器，不修改风扇或功耗，也不需要管理员权限。"
            "无效值不参与平均，缺失时不补零。首个 CPU 和网络样本只建立基准。"));
        break;
    }
    case DeviceSheet::Kind::thresholds: {
        const auto &rule = model.temperatureRule();
        const std::vector<std::pair<QString, QString>> rows{
            {QStringLiteral("正常"), QStringLiteral("使用率低于 70%")},
            {QStringLiteral("注意"), QStringLiteral("使用率达到 70%")},
            {QStringLiteral("紧张"), QStringLiteral("使用率达到 90%")},
            {QStringLiteral("CPU 温度"),
             QStringLiteral("达到 ") + deviceThresholdText(rule.cpuThreshold) + QStringLiteral("°C 为高温")},
            {QStringLiteral("GPU 温度"),
             QStringLiteral("达到 ") + deviceThresholdText(rule.gpuThreshold) + QStringLiteral("°C 为高温")},
            {QStringLiteral("内存压力"), QStringLiteral("压力低为绿色，压力中等为琥珀色，压力高为红色")},
            {QStringLiteral("无读数"), QStringLiteral("次要文字颜色，显示“—”")}};
        for (const auto &[label, value] : rows)
            column->addWidget(new DeviceFact(label, value));
        note(QStringLiteral("卡片与详情页按同一组规则着色；温度阈值来自温度提醒设置。"));
        break;
    }
    case DeviceSheet::Kind::networkOptions: {
        auto *automatic = new WBCheckbox(QStringLiteral("自动统计物理 Wi-Fi / 有线网卡"));
        automatic->setObjectName(QStringLiteral("device-network-automatic"));
        automatic->setCheckable(true);
        const auto &selected = model.selectedInterfaceIDs();
        automatic->setChecked(!selected.has_value());
        column->addWidget(automatic);
        column->addSpacing(3);
        std::set<std::string> chosen;
        if (selected)
            chosen.insert(selected->begin(), selected->end());
        else
            for (const auto &interface : model.interfaces())
                if (interface.isDefault)
                    chosen.insert(interface.id);
        std::vector<std::pair<std::string, WBCheckbox *>> boxes;
        for (const auto &interface : model.interfaces()) {
            const QString state = interface.isVirtual  ? QStringLiteral("虚拟网卡")
                                  : interface.isActive ? QStringLiteral("活跃")
                                                       : QStringLiteral("未连接");
            auto *box = new WBCheckbox(QString::fromStdString(interface.label()));
            box->setCheckable(true);
            box->setChecked(chosen.count(interface.id) > 0);
            box->setEnabled(!automatic->isChecked());
            box->setObjectName(QStringLiteral("device-interface-") + QString::fromStdString(interface.id));
            QObject::connect(automatic, &QAbstractButton::toggled, box, [box](bool on) { box->setEnabled(!on); });
            // The state belongs to the tick's label, as the row shows it: said with the tick, not once more beside.
            box->setAccessibleName(box->text() + QStringLiteral("，") + state);
            auto *stateLabel = new DeviceKitLabel(state, 12, Role::secondary);
            WorkbenchDecoration::hideFromAccessibility(stateLabel);
            column->addWidget(makeDeviceRow(8, {box, stateLabel}, true));
            boxes.emplace_back(interface.id, box);
        }
        if (model.interfaces().empty())
            note(QStringLiteral("当前尚未读到网卡。请稍后刷新。"));
        note(QStringLiteral(
            "默认不统计 VPN 与其他虚拟网卡，始终排除回环。手动同时选物理网卡和 VPN 可能重复计算同一流量。"
            "修改后从下一组连续样本开始；历史累计保留原统计范围。"));
        auto *restart = new WBButton(QStringLiteral("开始新记录"), WBButtonStyle());
        restart->setObjectName(QStringLiteral("device-network-new-record"));
        DeviceStatusModel *target = &model;
        // Starting a new record asks first, and leaves the options (and their unsaved ticks) open.
        auto presenter = std::make_shared<QPointer<WorkbenchModalPresenter>>();
        auto *confirmation = new WorkbenchModalPresenter(
            restart,
            [target, presenter]() -> QWidget * {
                const auto close = [presenter] {
                    if (*presenter)
                        (*presenter)->setPresented(false);
                };
                auto *message = new DeviceKitLabel(
                    QStringLiteral("清零本次速度记录的累计值。今日已记录流量与预算的周期累计会保留。"), 12, Role::text);
                message->setWordWrap(true);
                auto *cancel = new WBButton(QStringLiteral("取消"), WBButtonStyle());
                QObject::connect(cancel, &QAbstractButton::clicked, cancel, close);
                auto *start = new WBButton(QStringLiteral("开始新记录"), WBButtonStyle(true));
                start->setObjectName(QStringLiteral("device-network-new-record-confirm"));
                QObject::connect(start, &QAbstractButton::clicked, start, [target, close] {
                    target->beginNewRecording();
                    close();
                });
                auto *frame = new WorkbenchDialogFrame(QStringLiteral("开始新的网络记录？"), close, message,
                                                       {nullptr, cancel, start});
                frame->setObjectName(QStringLiteral("device-network-new-record-dialog"));
                return frame;
            },
            470);
        *presenter = confirmation;
        confirmation->setObjectName(QStringLiteral("device-network-new-record-presenter"));
        QObject::connect(restart, &QAbstractButton::clicked, confirmation,
                         [confirmation] { confirmation->setPresented(true); });
        auto *cancel = new WBButton(QStringLiteral("取消"), WBButtonStyle());
        QObject::connect(cancel, &QAbstractButton::clicked, cancel, [dismiss] { dismiss(); });
        auto *save = new WBButton(QStringLiteral("保存"), WBButtonStyle(true));
        save->setObjectName(QStringLiteral("device-network-save"));
        save->setDefault(true);
        // A stored interface that has gone has no row, but stays chosen and is stored again.
        std::vector<std::string> unlisted;
        for (const auto &id : chosen) {
            bool listed = false;
            for (const auto &interface : model.interfaces())
                listed = listed || interface.id == id;
            if (!listed)
                unlisted.push_back(id);
        }
        QObject::connect(save, &QAbstractButton::clicked, save, [target, automatic, boxes, unlisted, dismiss] {
            if (automatic->isChecked()) {
                target->selectInterfaces(std::nullopt);
            } else {
                std::vector<std::string> ids = unlisted;
                for (const auto &[id, box] : boxes)
                    if (box->isChecked())
                        ids.push_back(id);
                target->selectInterfaces(ids);
            }
            dismiss();
        });
        // The three stand together at the trailing end, in this order.
        actions = {nullptr, restart, cancel, save};
        const bool loadedAutomatic = automatic->isChecked();
        std::vector<std::pair<WBCheckbox *, bool>> loadedTicks;
        for (const auto &[id, box] : boxes)
            loadedTicks.emplace_back(box, box->isChecked());
        unsavedEdits = [automatic, loadedAutomatic, loadedTicks] {
            if (automatic->isChecked() != loadedAutomatic)
                return true;
            for (const auto &[box, ticked] : loadedTicks)
                if (box->isChecked() != ticked)
                    return true;
            return false;
        };
        // Escape and the close control ask first while a tick or the toggle differs from what was loaded; 取消
        // stays the plain way out that stores nothing.
        auto discardPresenter = std::make_shared<QPointer<WorkbenchModalPresenter>>();
        auto *discardQuestion = new WorkbenchModalPresenter(
            content,
            [dismiss, discardPresenter]() -> QWidget * {
                const auto keepEditing = [discardPresenter] {
                    if (*discardPresenter)
                        (*discardPresenter)->setPresented(false);
                };
                auto *message =
                    new DeviceKitLabel(QStringLiteral("你的修改尚未保存，关闭后将恢复之前的内容。"), 12, Role::text);
                message->setWordWrap(true);
                auto *back = new WBButton(QStringLiteral("继续编辑"), WBButtonStyle());
                back->setObjectName(QStringLiteral("device-network-discard-keep-editing"));
                QObject::connect(back, &QAbstractButton::clicked, back, keepEditing);
                auto *drop = new WBButton(QStringLiteral("放弃修改"), WBButtonStyle());
                drop->setObjectName(QStringLiteral("device-network-discard-confirm"));
                QObject::connect(drop, &QAbstractButton::clicked, drop, [keepEditing, dismiss] {
                    keepEditing();
                    dismiss();
                });
                auto *question = new WorkbenchDialogFrame(QStringLiteral("放弃未保存的修改？"), keepEditing, message,
                                                          {nullptr, back, drop});
                question->setObjectName(QStringLiteral("device-network-discard-dialog"));
                question->setCancelButton(back);
                return question;
            },
            470);
        *discardPresenter = discardQuestion;
        discardQuestion->setObjectName(QStringLiteral("device-network-discard-presenter"));
        closeControl = [dismiss, unsavedEdits, discardQuestion] {
            if (unsavedEdits())
                discardQuestion->setPresented(true);
            else
                dismiss();
        };
        break;
    }
    }
    if (sheet.kind != DeviceSheet::Kind::networkOptions) {
        auto *done = new WBButton(QStringLiteral("完成"), WBButtonStyle(true));
        done->setDefault(true);
        done->setObjectName(QStringLiteral("device-sheet-done"));
        QObject::connect(done, &QAbstractButton::clicked, done, [dismiss] { dismiss(); });
        actions.push_back(done);
    }
    auto *frame = new WorkbenchDialogFrame(sheet.title(), closeControl, content, actions, 390);
    frame->setObjectName(QStringLiteral("device-sheet-") + sheet.id());
    if (unsavedEdits)
        frame->setUnsavedEdits(unsavedEdits);
    // Return is the sheet's default action: 保存 for the network options, 完成 for every other sheet.
    frame->setDefaultButton(qobject_cast<QAbstractButton *>(actions.back()));
    frame->installEventFilter(new SheetPageKeys(frame));
    return frame;
}

} // namespace QuorvelDarireri
