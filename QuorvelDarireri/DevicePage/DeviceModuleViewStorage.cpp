// The network, storage, traffic and processes detail pages. The network and storage pages are built once when they
// open; their figures follow the model in place.
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBEmptyState.h"
#include "QuorvelDarireri/DesignKit/WBQuietButtonStyle.h"
#include "QuorvelDarireri/DevicePage/DeviceDetailReadings.h"
#include "QuorvelDarireri/DevicePage/DeviceModuleView.h"
#include "QuorvelDarireri/DeviceStatus/DeviceCardMeters.h"
#include "QuorvelDarireri/DeviceStatus/DeviceDetailKit.h"
#include "QuorvelDarireri/DeviceStatus/DeviceFormat.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"

#include "ZazovoruVoda/Foundation/ByteCount.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::DeviceDiskSnapshot;
using Role = DeviceKitLabel::Role;

namespace {

// Decodes the text as UTF-8. It serves the storage page as well: disk name, file system, mount
// point and formatted byte counts all pass through it.
QString networkText(const std::string &text)
{
    return QString::fromStdString(text);
}

// Returns a function of the palette instead of a finished colour, so the tone is worked out from
// whichever palette is passed in at the time. The opacity is captured by value because the
// function is kept by the legend after this call has returned.
std::function<QColor(const ThemePalette &)> storageAccentAt(double opacity)
{
    return [opacity](const ThemePalette &palette) { return deviceStorageTone(palette, opacity); };
}

} // namespace

// Builds the widgets once and hands each changing value to m_updates as a lambda that reads the
// model again when it runs. A value copied out of the snapshot while building would stay frozen on
// the open page.
QWidget *DeviceModuleView::networkDetail()
{
    // The lambdas below copy this raw pointer, so the page's model has to outlive the updates
    // registered here.
    DeviceStatusModel *model = &m_page->model();
    auto *picker = new DeviceInterfacePickerButton;
    picker->setToolTip(QStringLiteral("管理实时网卡；完整选择列表在接口设置中展示"));
    // The update list holds only a QPointer to the button. Once the button is destroyed the
    // pointer turns null and the update returns early instead of touching freed memory.
    const auto showSummary = [this, picker = QPointer<DeviceInterfacePickerButton>(picker)] {
        if (!picker)
            return;
        const QString text = m_page->interfaceSelectionTitle();
        picker->setSummary(text);
        // The visible caption is a separate label, so the accessible name repeats it in front of
        // the selection. Without it a screen reader would announce the selection with no hint of
        // what it selects.
        picker->setAccessibleName(QStringLiteral("当前网络接口：") + text);
    };
    // Runs once directly so the button has its summary from the start, then the same lambda is
    // registered to keep it current.
    showSummary();
    m_updates.add(showSummary);
    connect(picker, &QAbstractButton::clicked, m_page,
            [this] { m_page->openSheet(DeviceSheet::Kind::networkOptions); });
    auto *interfaceLine =
        makeDeviceRow(0, {new DeviceKitLabel(QStringLiteral("当前网络接口"), 12, Role::text), picker}, true);

    auto *rates = new DeviceDetailColumns(12, 0.5, 0);
    auto *down = new DeviceDetailCard(QStringLiteral("下载速度"), QStringLiteral("arrow.down"), 8);
    down->addItem(m_updates.reading(
        [model] { return DeviceFormat::rate(model->snapshot().network.downloadBytesPerSecond); }, 30));
    auto *up = new DeviceDetailCard(QStringLiteral("上传速度"), QStringLiteral("arrow.up"), 8);
    up->addItem(
        m_updates.reading([model] { return DeviceFormat::rate(model->snapshot().network.uploadBytesPerSecond); }, 30));
    rates->addCard(down);
    rates->addCard(up);

    auto *trend = new WBCard(QStringLiteral("网络速度趋势"), QStringLiteral("waveform.path.ecg"), 8);
    trend->addContent(chart(DeviceDetailChart::network));

    auto *info = new DeviceDetailCard(QStringLiteral("接口信息"), QStringLiteral("wifi"), 8);
    // Two interfaces en0 and en1 read "en0、en1"; an empty list gives a dash instead of a blank
    // value.
    info->addItem(m_updates.fact(QStringLiteral("接口"), [model] {
        QStringList names;
        for (const auto &name : model->snapshot().network.interfaceNames)
            names << networkText(name);
        return names.isEmpty() ? QStringLiteral("—") : names.join(QStringLiteral("、"));
    }));
    info->addItem(m_updates.fact(QStringLiteral("状态"), [model] {
        const auto &network = model->snapshot().network;
        // The order decides what is shown: a status reported with the reading wins even when a
        // rate is present, then a missing download rate means waiting, and only then does the line
        // say that sampling runs. The upload rate plays no part.
        return network.liveReadingStatus         ? networkText(*network.liveReadingStatus)
               : !network.downloadBytesPerSecond ? QStringLiteral("等待有效采样")
                                                 : QStringLiteral("正在采集");
    }));
    info->addItem(m_updates.fact(QStringLiteral("采样间隔"), [model] {
        const double interval = model->samplingInterval();
        // Whole seconds, cut and not rounded: 2.9 shows as 2. Converting NaN or infinity to an
        // integer is undefined in C++, so a value that is not finite becomes 0 before the cast.
        return QStringLiteral("%1 秒").arg(std::isfinite(interval) ? (long long)std::trunc(interval) : 0);
    }));
    auto *coverage = new WBButton(QStringLiteral("采集详情"), WBQuietButtonStyle());
    coverage->setObjectName(QStringLiteral("device-network-coverage"));
    connect(coverage, &QAbstractButton::clicked, m_page, [this] { m_page->openSheet(DeviceSheet::Kind::coverage); });
    info->addItem(makeDeviceRow(0, {coverage}));

    // The callback is looked up in the page's inputs at the click, not while building, so one that
    // is set later still works. Without one the click does nothing.
    auto *traffic = new DeviceLinkedDetailCard(QStringLiteral("流量记录"), QStringLiteral("chart.bar"),
                                               QStringLiteral("qz.device.detail.card.network-traffic"),
                                               QStringLiteral("查看网络监控"), std::nullopt, 8, [this] {
                                                   if (m_page->inputs().onOpenNetwork)
                                                       m_page->inputs().onOpenNetwork();
                                               });
    traffic->addItem(m_updates.fact(QStringLiteral("今日已记录"), [this] { return m_page->todayTrafficText(); }));
    traffic->addItem(
        makeDeviceCaption(QStringLiteral("周期记录与预算可在网络监控中查看。实时接口选择不改变物理网络账本。")));
    auto *infoRow = new DeviceDetailColumns(12, 0.5, 0);
    infoRow->addCard(info);
    infoRow->addCard(traffic);
    return detailStack({interfaceLine, rates, trend, infoRow});
}

// The closures defined first are shared between the widgets: the used figure feeds headline and
// legend, the total feeds headline and fact line, and the percentage drives both its text and its
// colour. That keeps the repeated figures in agreement.
QWidget *DeviceModuleView::storageDetail()
{
    DeviceStatusModel *model = &m_page->model();
    // Every byte figure of the page: "—" without a disk reading or without the figure.
    const auto figure = [model](std::optional<std::uint64_t> (*field)(const DeviceDiskSnapshot &)) {
        // Captures the model and the field function by value, so the closure stays valid after
        // this method returns.
        return [model, field] {
            const auto &disk = model->snapshot().disk;
            // A missing disk and a missing field both end up as an empty optional here, so the
            // formatter has one case to handle for both.
            return networkText(ZazovoruVoda::ByteCount::formatted(disk ? field(*disk) : std::nullopt));
        };
    };
    // The inner lambda must return exactly std::optional<std::uint64_t> and capture nothing,
    // otherwise it does not convert to the function pointer that figure takes.
    const auto used = figure([](const DeviceDiskSnapshot &disk) { return std::optional(disk.used); });
    const auto total = figure([](const DeviceDiskSnapshot &disk) { return std::optional(disk.total); });
    const auto percent = [model] {
        const auto &disk = model->snapshot().disk;
        return disk ? disk->usedPercent() : std::nullopt;
    };
    // Asks for the percentage each time a colour is needed, so the tone depends on the current
    // usage as well as on the palette.
    const auto usedColor = [percent](const ThemePalette &palette) { return deviceUsageLevelColor(percent(), palette); };
    const auto title = [model] {
        const auto &disk = model->snapshot().disk;
        // The generic title covers both a missing disk reading and a reading whose name is empty.
        return disk && !disk->name.empty() ? networkText(disk->name) : QStringLiteral("启动磁盘");
    };
    // The title is computed now for the constructor and again in the update below, because the
    // disk's name can change with the snapshot.
    auto *usage = new DeviceDetailCard(title(), QStringLiteral("internaldrive"), 8,
                                       QStringLiteral("qz.device.detail.card.storage-usage"));
    m_updates.add([usage = QPointer<DeviceDetailCard>(usage), title] {
        if (usage)
            usage->setTitle(title());
    });
    usage->addItem(makeDeviceCaption(QStringLiteral("已用空间")));
    auto *headline = new DeviceBaselineRow(4);
    headline->addItem(m_updates.reading(used, 30));
    headline->addItem(m_updates.text(new DeviceKitLabel(QString(), 11, Role::text),
                                     [total] { return QStringLiteral("/ ") + total(); }));
    headline->addStretch(8);
    auto *share = m_updates.text(new DeviceKitLabel(QString(), 17, Role::custom, QFont::Medium),
                                 [percent] { return DeviceFormat::percent(percent()); });
    share->setColor(usedColor);
    // Digits of equal width keep the percentage from shifting sideways as its value changes.
    share->setMonospacedDigits();
    share->setObjectName(QStringLiteral("device-storage-percent"));
    headline->addItem(share);
    usage->addItem(headline);
    auto *bar = new DeviceStorageBarView(model->snapshot().disk);
    // The bar receives the whole optional, so it also learns when the disk reading goes away.
    m_updates.add([bar = QPointer<DeviceStorageBarView>(bar), model] {
        if (bar)
            bar->setDisk(model->snapshot().disk);
    });
    usage->addItem(bar);
    usage->addItem(
        makeDeviceRow(14, {legendItem(QStringLiteral("已用"), used, usedColor),
                           legendItem(QStringLiteral("系统可回收（估算）"),
                                      figure([](const DeviceDiskSnapshot &disk) { return disk.reclaimableEstimate; }),
                                      storageAccentAt(0.34)),
                           legendItem(QStringLiteral("立即空闲"),
                                      figure([](const DeviceDiskSnapshot &disk) { return disk.immediatelyFree; }),
                                      storageAccentAt(0.2))}));
    // Read from its own field, not added up here from the two legend figures. By the rule in the
    // page's help text, 150 GB free at once plus an estimated 50 GB reclaimable should appear as
    // 200 GB.
    auto *available =
        m_updates.fact(QStringLiteral("可用空间"),
                       figure([](const DeviceDiskSnapshot &disk) { return std::optional(disk.available); }));
    available->setContentsMargins(0, 4, 0, 0);
    usage->addItem(available);
    usage->addItem(m_updates.fact(QStringLiteral("总容量"), total));

    auto *volume = new DeviceDetailCard(QStringLiteral("卷信息"), QStringLiteral("internaldrive"), 8);
    volume->addItem(m_updates.fact(QStringLiteral("文件系统"), [model] {
        const auto &disk = model->snapshot().disk;
        return disk ? networkText(disk->fileSystem) : QStringLiteral("暂无读数");
    }));
    volume->addItem(m_updates.fact(QStringLiteral("挂载位置"), [model] {
        const auto &disk = model->snapshot().disk;
        // Needs both a disk reading and a mount point; lacking either gives the same text.
        return disk && disk->mountPoint ? networkText(*disk->mountPoint) : QStringLiteral("暂无读数");
    }));
    // Asks the system again on each call and returns the list by value, so the loops below can run
    // over the temporary. With no system object the list is empty and no rows are made.
    const auto volumes = [this] {
        return m_environment.system != nullptr ? m_environment.system->volumes() : std::vector<DeviceVolume>();
    };
    // The first lambda spells the volume list out as one string, the second builds one row per
    // volume. The string contains every field the rows display, plus the path; a field newly shown
    // in the rows belongs in it too.
    auto *volumeRows = m_updates.rows(
        [volumes] {
            QStringList parts;
            for (const auto &entry : volumes())
                parts << entry.path << entry.name << entry.format << entry.role;
            // A control character separates the parts so that neighbouring fields cannot run
            // together: "ab", "c" and "a", "bc" would otherwise give the same string.
            return parts.join(QChar(0x1f));
        },
        [volumes](DeviceDetailUpdates &) {
            std::vector<QWidget *> rows;
            // A volume named Data with format APFS becomes the label "Data · APFS", with its role
            // as the value.
            for (const auto &entry : volumes())
                rows.push_back(new DeviceFact(entry.name + QStringLiteral(" · ") + entry.format, entry.role));
            return rows;
        });
    volumeRows->layout()->setSpacing(8);
    volume->addItem(volumeRows);
    volume->addItem(m_updates.fact(QStringLiteral("磁盘读写"), [model] {
        const auto &disk = model->snapshot().disk;
        // Each rate is formatted on its own, so one can be missing while the other shows a number.
        // Without a disk reading both are missing.
        return QStringLiteral("读取 ") + DeviceFormat::rate(disk ? disk->readBytesPerSecond : std::nullopt) +
               QStringLiteral(" · 写入 ") + DeviceFormat::rate(disk ? disk->writeBytesPerSecond : std::nullopt);
    }));
    auto *columns = new DeviceDetailColumns(12, 0.5, 218.0625);
    columns->addCard(usage);
    columns->addCard(volume);
    return detailStack(
        {columns,
         makeDeviceRuleHelp(
             QStringLiteral(
                 "存储按十进制显示（1 GB = 10 亿字节），约 30 秒刷新。可用空间 = 立即空闲 + 系统可回收（估算）；"
                 "读不到估算时只计立即空闲。这里是启动卷的容量，不等于硬盘标称容量；系统可回收不是 Quorvel "
                 "可以删除的文件。"),
             true, QStringLiteral("device-detail-storage-notice"))});
}

// Only fixed text and a button that leads to network monitoring. Nothing here depends on the
// model, so no updates are registered.
QWidget *DeviceModuleView::trafficDetail()
{
    auto *card = new WBCard(QStringLiteral("完整流量记录"), QStringLiteral("network"), 8);
    auto *text =
        new DeviceKitLabel(QStringLiteral("今日与周期流量、流量预算及历史记录已集中在网络监控中。"), 12, Role::text);
    text->setWordWrap(true);
    text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    card->addContent(text);
    auto *open = new WBButton(QStringLiteral("打开网络监控"), WBButtonStyle(true));
    open->setObjectName(QStringLiteral("device-traffic-open-network"));
    connect(open, &QAbstractButton::clicked, this, [this] {
        if (m_page->inputs().onOpenNetwork)
            m_page->inputs().onOpenNetwork();
    });
    card->addContent(makeDeviceRow(0, {open}));
    card->setObjectName(QStringLiteral("device-detail-body-traffic"));
    return card;
}

QWidget *DeviceModuleView::processDetail()
{
    // The factory runs only while no explorer is held, so an explorer that still exists is used
    // again when the page is reopened.
    if (!m_processExplorer && m_environment.processExplorerFactory)
        m_processExplorer = m_environment.processExplorerFactory(*m_page);
    QWidget *explorer = m_processExplorer.data();
    // The placeholder is not stored in m_processExplorer, so the next opening tries the factory
    // again.
    if (!explorer)
        explorer = new WBEmptyState(QStringLiteral("macwindow"), QStringLiteral("进程列表暂不可用"),
                                    QStringLiteral("进程浏览器尚未接入此页面。"));
    auto *frame = new QWidget;
    frame->setObjectName(QStringLiteral("device-detail-body-processes"));
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    // The layout makes the frame the explorer's parent. Deleting the frame therefore deletes the
    // held explorer too, unless it is moved out first.
    column->addWidget(explorer);
    // Worked out from the viewport height at the time of building, with any fraction cut off:
    // 640.8 becomes 640. The layout inside the frame then gives the explorer this fixed height.
    frame->setFixedHeight(int(m_page->processPageHeight(viewportHeight())));
    return frame;
}

} // namespace QuorvelDarireri
