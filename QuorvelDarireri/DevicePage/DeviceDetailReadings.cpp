#include "QuorvelDarireri/DevicePage/DeviceDetailReadings.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/DevicePage/DeviceThermalReadings.h"
#include "QuorvelDarireri/DeviceStatus/DeviceCardMeters.h"
#include "QuorvelDarireri/DeviceStatus/DeviceDetailKit.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

namespace {

void prepareReadingPainter(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
}

} // namespace

DeviceBaselineRow::DeviceBaselineRow(int spacing, QWidget *parent) : QWidget(parent), m_spacing(spacing)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void DeviceBaselineRow::addItem(QWidget *item)
{
    item->setParent(this);
    if (auto *label = qobject_cast<QLabel *>(item))
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_items.push_back(item);
    item->show();
    updateGeometry();
    place();
}

void DeviceBaselineRow::addStretch(int minimum)
{
    m_stretchBefore = m_items.size();
    m_stretchMinimum = minimum;
}

int DeviceBaselineRow::baselineOf(const QWidget *item)
{
    if (const auto *reading = qobject_cast<const DeviceReadingView *>(item))
        return reading->baseline();
    if (const auto *label = qobject_cast<const QLabel *>(item))
        return label->contentsMargins().top() + label->margin() +
               int(std::lround(QFontMetricsF(label->font()).ascent()));
    return item->sizeHint().height();
}

QSize DeviceBaselineRow::sizeHint() const
{
    int width = 0;
    int above = 0;
    int below = 0;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const QSize hint = m_items[i]->sizeHint();
        width += hint.width() + (i > 0 ? m_spacing : 0);
        if (m_stretchBefore == i && i > 0)
            width += m_stretchMinimum + m_spacing;
        const int baseline = baselineOf(m_items[i]);
        above = std::max(above, baseline);
        below = std::max(below, hint.height() - baseline);
    }
    return {width, above + below};
}

bool DeviceBaselineRow::event(QEvent *event)
{
    // A text or reading that changed its width asks for room again.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

void DeviceBaselineRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void DeviceBaselineRow::place()
{
    int above = 0;
    int natural = 0;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        above = std::max(above, baselineOf(m_items[i]));
        natural += m_items[i]->sizeHint().width() + (i > 0 ? m_spacing : 0);
    }
    int x = 0;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        QWidget *item = m_items[i];
        const QSize hint = item->sizeHint();
        if (i > 0)
            x += m_spacing;
        if (m_stretchBefore == i && i > 0)
            x += std::max(m_stretchMinimum + m_spacing, width() - natural);
        item->setGeometry(x, above - baselineOf(item), hint.width(), hint.height());
        x += hint.width();
    }
}

DeviceFanRowsView::DeviceFanRowsView(const ZazovoruVoda::DeviceSnapshot &snapshot, QWidget *parent)
    : QWidget(parent), m_snapshot(snapshot)
{
    setObjectName(QStringLiteral("device-fan-rows"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(text());
}

void DeviceFanRowsView::setSnapshot(const ZazovoruVoda::DeviceSnapshot &snapshot)
{
    if (snapshot.fanRPM == m_snapshot.fanRPM)
        return;
    const int before = sizeHint().height();
    m_snapshot.fanRPM = snapshot.fanRPM;
    setAccessibleName(text());
    if (sizeHint().height() != before)
        updateGeometry();
    update();
}

QString DeviceFanRowsView::text() const
{
    if (m_snapshot.fanRPM && m_snapshot.fanRPM->empty())
        return QStringLiteral("散热方式 无风扇");
    QStringList rows;
    for (const DeviceFanReading &fan : DeviceFanRows::fans(m_snapshot))
        rows << fan.name + QLatin1Char(' ') + fan.speed;
    return rows.join(QStringLiteral("，"));
}

QSize DeviceFanRowsView::sizeHint() const
{
    if (m_snapshot.fanRPM && m_snapshot.fanRPM->empty())
        return {200, 16};
    const int count = int(DeviceFanRows::fans(m_snapshot).size());
    return {200, count * 26 + std::max(count - 1, 0) * 6};
}

void DeviceFanRowsView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    prepareReadingPainter(painter);
    DeviceFanRows::paint(painter, QRectF(rect()), m_snapshot, false, false, WorkbenchEnvironment::paletteOf(this));
}

DevicePowerLineView::DevicePowerLineView(const ZazovoruVoda::DeviceSnapshot &snapshot, QWidget *parent)
    : QWidget(parent), m_snapshot(snapshot)
{
    setObjectName(QStringLiteral("device-power-line"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(text());
}

void DevicePowerLineView::setSnapshot(const ZazovoruVoda::DeviceSnapshot &snapshot)
{
    if (snapshot.battery == m_snapshot.battery)
        return;
    m_snapshot.battery = snapshot.battery;
    setAccessibleName(text());
    update();
}

QString DevicePowerLineView::text() const
{
    return DevicePowerLine::text(m_snapshot, false);
}

QSize DevicePowerLineView::sizeHint() const
{
    return {200, 26};
}

void DevicePowerLineView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    prepareReadingPainter(painter);
    DevicePowerLine::paint(painter, QRectF(rect()), m_snapshot, false, true, WorkbenchEnvironment::paletteOf(this));
}

DeviceStorageBarView::DeviceStorageBarView(const std::optional<ZazovoruVoda::DeviceDiskSnapshot> &disk, QWidget *parent)
    : QWidget(parent), m_disk(disk)
{
    setObjectName(QStringLiteral("device-storage-bar"));
    setFixedHeight(5);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(DeviceStorageBar::accessibleText(m_disk));
}

void DeviceStorageBarView::setDisk(const std::optional<ZazovoruVoda::DeviceDiskSnapshot> &disk)
{
    if (disk == m_disk)
        return;
    m_disk = disk;
    setAccessibleName(DeviceStorageBar::accessibleText(m_disk));
    update();
}

void DeviceStorageBarView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    prepareReadingPainter(painter);
    DeviceStorageBar::paint(painter, QRectF(rect()), m_disk, WorkbenchEnvironment::paletteOf(this));
}

namespace {

constexpr int kPickerChevron = 10;
constexpr int kPickerSpacing = 6;

} // namespace

DeviceInterfacePickerButton::DeviceInterfacePickerButton(QWidget *parent) : WBButton(QString(), WBButtonStyle(), parent)
{
    setObjectName(QStringLiteral("device-network-interface-picker"));
    const WBButtonStyleContext context = styleContext();
    setFixedWidth(kLabelWidth + int(std::ceil(2 * WBButtonStyle().horizontalPadding(context))));
}

void DeviceInterfacePickerButton::setSummary(const QString &summary)
{
    if (summary == m_summary)
        return;
    m_summary = summary;
    update();
}

QString DeviceInterfacePickerButton::shownSummary() const
{
    const QFont font = WBButtonStyle().labelFont(styleContext());
    return QFontMetricsF(font).elidedText(m_summary, Qt::ElideRight, kLabelWidth - kPickerSpacing - kPickerChevron);
}

void DeviceInterfacePickerButton::paintEvent(QPaintEvent *event)
{
    // The frame and its feedback as every standard button draws them; the label is the summary and the chevron.
    WBButton::paintEvent(event);
    QPainter painter(this);
    prepareReadingPainter(painter);
    const WBButtonStyleContext context = styleContext();
    const WBButtonStyle style;
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const QColor color = style.labelColor(palette, context);
    painter.setOpacity(style.opacity(context));
    const double padding = style.horizontalPadding(context);
    const QRectF label(padding, 0, width() - 2 * padding, height());
    painter.setFont(style.labelFont(context));
    painter.setPen(color);
    painter.drawText(QRectF(label.left(), label.top(), label.width() - kPickerSpacing - kPickerChevron, label.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, shownSummary());
    WorkbenchSymbol::paint(painter,
                           QRectF(label.right() - kPickerChevron, label.center().y() - kPickerChevron / 2.0,
                                  kPickerChevron, kPickerChevron),
                           QStringLiteral("chevron.down"), color);
}

DeviceDetailRows::DeviceDetailRows(std::function<QString()> key, Build build, QWidget *parent)
    : QWidget(parent), m_key(std::move(key)), m_build(std::move(build)),
      m_figures(std::make_unique<DeviceDetailUpdates>())
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    refresh();
}

DeviceDetailRows::~DeviceDetailRows() = default;

void DeviceDetailRows::refresh()
{
    const QString key = m_key();
    if (m_built == key) {
        m_figures->run();
        return;
    }
    m_built = key;
    m_figures->clear();
    QLayout *column = layout();
    while (QLayoutItem *item = column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (QWidget *row : m_build(*m_figures))
        column->addWidget(row);
}

void DeviceDetailUpdates::add(std::function<void()> update)
{
    m_updates.push_back(std::move(update));
}

void DeviceDetailUpdates::run() const
{
    for (const auto &update : m_updates)
        update();
}

DeviceFact *DeviceDetailUpdates::fact(const QString &label, std::function<QString()> value)
{
    auto *fact = new DeviceFact(label, value());
    add([shown = QPointer<DeviceFact>(fact), value = std::move(value)] {
        if (shown)
            shown->setValue(value());
    });
    return fact;
}

DeviceKitLabel *DeviceDetailUpdates::text(DeviceKitLabel *label, std::function<QString()> value)
{
    label->setText(value());
    add([shown = QPointer<DeviceKitLabel>(label), value = std::move(value)] {
        if (!shown)
            return;
        const QString text = value();
        if (text != shown->text())
            shown->setText(text);
    });
    return label;
}

DeviceReadingView *DeviceDetailUpdates::reading(std::function<QString()> value, double size)
{
    auto *reading = new DeviceReadingView(value(), size);
    add([shown = QPointer<DeviceReadingView>(reading), value = std::move(value)] {
        if (shown)
            shown->setValue(value());
    });
    return reading;
}

DeviceDetailRows *DeviceDetailUpdates::rows(std::function<QString()> key, DeviceDetailRows::Build build)
{
    auto *rows = new DeviceDetailRows(std::move(key), std::move(build));
    add([shown = QPointer<DeviceDetailRows>(rows)] {
        if (shown)
            shown->refresh();
    });
    return rows;
}

} // namespace QuorvelDarireri
