/*
 * Draws a machine's readings as one large button, with a bar of three shortcut buttons beneath it,
 * and mirrors what it draws in invisible elements for assistive technology. A change notice from
 * the model leads to a refresh, which updates the spoken texts and schedules a repaint of the rows
 * that differ; the paint then reads the model afresh. The row positions are written out separately
 * in the painting, the element geometry, the header texts and the repaint areas, so moving a row
 * means changing each of them together. A click goes back to the model as a navigation to a route.
 */
#include "QuorvelDarireri/HomePage/WorkbenchHomeDeviceCard.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchNavigationIcon.h"
#include "QuorvelDarireri/HomePage/HomeAccessibleRegion.h"
#include "QuorvelDarireri/HomePage/HomePainting.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeCardButtonStyle.h"
#include "QuorvelDarireri/HomePage/WorkbenchOverviewModel.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"

#include <QPainter>
#include <algorithm>
#include <utility>

namespace QuorvelDarireri {

namespace {

using ZazovoruVoda::WorkbenchRoute;

// fromStdString decodes UTF-8, so the Chinese texts in the readings come through intact.
QString qt(const std::string &text)
{
    return QString::fromStdString(text);
}

// The face keeps no copy of what it draws. It asks the model at each paint, so a caller has only
// to schedule an update after the reading changed.
class DeviceFace final : public WorkbenchHomeCardButton
{
public:
    DeviceFace(WorkbenchOverviewModel &model, QWidget *parent)
        : WorkbenchHomeCardButton(WorkbenchHomeCardButtonStyle::card(), true, parent), m_model(model)
    {
    }

protected:
    // Walks down the rows with a running y, adding each row's height and the gap after it.
    // Measured from the top of the padded content, the rows start at 0, 31, 58, 85, 110, 134, 163
    // and 185. The other methods use these same offsets as plain numbers.
    void paintFace(QPainter &painter, const QRectF &rect, const ThemePalette &palette) override
    {
        using namespace HomePainting;
        const HomeDeviceReading &reading = m_model.deviceReading();
        const QRectF content = rect.adjusted(14, 14, -14, -14);
        qreal y = content.top();
        // Header: icon, "这台电脑", status pill.
        HomePainting::symbol(painter, QRectF(content.left(), y + 1, 17, 17), QStringLiteral("laptopcomputer"),
                             palette.ink());
        HomePainting::text(painter, QRectF(content.left() + 24, y, content.width() - 24, 20),
                           QStringLiteral("这台电脑"), homeFont(13, QFont::Medium), palette.ink());
        HomePainting::status(painter, content.right(), y + 10, qt(reading.statusTitle),
                             homeToneColor(reading.statusTone, palette));
        // The header is 20 high with a gap of 11, which puts the device's name at 31; its 22 and a
        // gap of 5 then put the chip at 58.
        y += 20 + 11;
        // Identity.
        HomePainting::text(painter, QRectF(content.left(), y, content.width(), 22), qt(reading.deviceName),
                           homeFont(17, QFont::Medium), palette.ink());
        y += 22 + 5;
        HomePainting::text(painter, QRectF(content.left(), y, content.width(), 16), qt(reading.chipName), homeFont(12),
                           palette.text());
        y += 16 + 11;
        // Temperatures.
        const QFont label = homeFont(12);
        const QFont figure = homeFont(12, QFont::Medium);
        qreal x = content.left();
        HomePainting::symbol(painter, QRectF(x, y + 1, 14, 14), QStringLiteral("thermometer.medium"), palette.text());
        x += 20;
        // Draws a name and its value and moves x past both, 3 between them and 6 after. It
        // captures x by reference, so the slash and the GPU pair follow wherever the CPU pair
        // ended, and the order of the calls is the order on the row.
        const auto reading2 = [&](const QString &name, const std::string &value, HomeTone tone) {
            x += HomePainting::text(painter, QRectF(x, y, 40, 16), name, label, palette.text()) + 3;
            x += HomePainting::text(painter, QRectF(x, y, 60, 16), qt(value), figure, homeToneColor(tone, palette)) + 6;
        };
        reading2(QStringLiteral("CPU"), reading.cpuText, reading.cpuTone);
        x += HomePainting::text(painter, QRectF(x, y, 10, 16), QStringLiteral("/"), label, palette.secondaryText()) + 6;
        reading2(QStringLiteral("GPU"), reading.gpuText, reading.gpuTone);
        y += 16 + 9;
        // Fans.
        x = content.left();
        HomePainting::symbol(painter, QRectF(x, y + 1, 12, 12), QStringLiteral("fan"), palette.text());
        x += 18;
        if (reading.fanless) {
            HomePainting::text(painter, QRectF(x, y, content.width() - 18, 15), QStringLiteral("无风扇设计"),
                               homeFont(11), palette.text());
        } else {
            x += HomePainting::text(painter, QRectF(x, y, 40, 15), QStringLiteral("风扇"), homeFont(11),
                                    palette.text()) +
                 6;
            // The figure gets what is left of the row less 30, kept back for the unit that follows
            // it.
            x += HomePainting::text(painter, QRectF(x, y, content.right() - x - 30, 15), qt(reading.fanText),
                                    homeFont(11, QFont::Medium), palette.ink()) +
                 6;
            HomePainting::text(painter, QRectF(x, y, 30, 15), QStringLiteral("RPM"), homeFont(11), palette.text());
        }
        y += 15 + 9;
        // Battery and power.
        x = content.left();
        // The percentage and the battery symbol share this colour, so a change of tone alters
        // both.
        const QColor batteryColour = homeToneColor(reading.batteryTone, palette);
        x += HomePainting::text(painter, QRectF(x, y, 60, 16), qt(reading.batteryText), figure, batteryColour) + 5;
        HomePainting::symbol(painter, QRectF(x, y + 2, 18, 12),
                             reading.pluggedIn ? QStringLiteral("battery.100.bolt") : QStringLiteral("battery.100"),
                             batteryColour);
        // Aligned to the trailing edge across the full width, so its place does not depend on how
        // wide the battery's text came out.
        HomePainting::text(painter, QRectF(content.left(), y, content.width(), 16), qt(reading.powerText), homeFont(11),
                           palette.secondaryText(), Qt::AlignRight | Qt::AlignVCenter);
        // 16 for the row and 13 of space take y from 134 to 163, where the memory line starts.
        y += 16 + 11 + 2;
        // Memory.
        x = content.left();
        x += HomePainting::text(painter, QRectF(x, y, 60, 15), QStringLiteral("运行内存"), homeFont(11),
                                palette.text()) +
             5;
        // Stops 60 short of the trailing edge, where the pressure's text is drawn on the same
        // line.
        HomePainting::text(painter, QRectF(x, y, content.right() - x - 60, 15), qt(reading.memoryText),
                           homeFont(11, QFont::Medium), palette.ink());
        // Colours both the pressure's text and the filled part of the bar, which is why a change
        // of tone has to repaint two rows.
        const QColor pressure = homeToneColor(reading.pressureTone, palette);
        HomePainting::text(painter, QRectF(content.left(), y, content.width(), 15), qt(reading.pressureText),
                           homeFont(11), pressure, Qt::AlignRight | Qt::AlignVCenter);
        y += 15 + 7;
        const QRectF track(content.left(), y, content.width(), 5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(palette.accent(), 0.14));
        painter.drawRoundedRect(track, 2.5, 2.5);
        // At zero only the pale track shows. Otherwise the fill is that share of the track: on a
        // face 280 wide the track is 252, so 0.5 fills 126.
        if (reading.memoryFraction > 0) {
            painter.setBrush(pressure);
            painter.drawRoundedRect(QRectF(track.left(), y, track.width() * reading.memoryFraction, 5), 2.5, 2.5);
        }
    }

private:
    WorkbenchOverviewModel &m_model;
};

// A small button with a symbol and a title centred as one group. It only draws the route's symbol;
// the navigation is connected by the card that creates it.
class Shortcut final : public WorkbenchHomeCardButton
{
public:
    Shortcut(const QString &title, WorkbenchRoute route, QWidget *parent)
        : WorkbenchHomeCardButton({7, QColor()}, false, parent), m_title(title), m_route(route)
    {
    }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const ThemePalette &palette) override
    {
        const QFont font = homeFont(11);
        // The group is a symbol of 15, a gap of 6 and the title. A title 22 wide makes 43, so in a
        // button 87 wide the symbol starts at 22 and the title at 43.
        const qreal width = 15 + 6 + HomePainting::textWidth(m_title, font);
        const qreal left = rect.center().x() - width / 2;
        HomePainting::symbol(painter, QRectF(left, rect.center().y() - 7.5, 15, 15),
                             WorkbenchNavigationIcon::symbolName(m_route), palette.text());
        HomePainting::text(painter, QRectF(left + 21, rect.top(), width, rect.height()), m_title, font, palette.text());
    }

private:
    QString m_title;
    WorkbenchRoute m_route;
};

} // namespace

// Builds the children once and leaves their places to resizeEvent. The model is held by reference
// here and in the face, so it must outlive the card; the child widgets belong to their Qt parents.
WorkbenchHomeDeviceCard::WorkbenchHomeDeviceCard(WorkbenchOverviewModel &model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("home-device-metrics"));
    m_face = new DeviceFace(model, this);
    m_face->setObjectName(QStringLiteral("home-device-detail"));
    // The role before any name: Qt keeps the first interface it makes for a widget.
    DarireriAccessibility::setRole(m_face, QAccessible::Button);
    m_face->setAccessibleName(QStringLiteral("查看设备状态"));
    connect(m_face, &QPushButton::clicked, this, [this] { m_model.navigate(WorkbenchRoute::device); });
    // The face's content as one element inside the whole-card button, and the readings it draws, each an element
    // inside that.
    m_content = new HomeAccessibleRegion(QStringLiteral("home-device-content"), m_face);
    // The order fixes the indexes used from here on: 0 temperatures, 1 fans, 2 battery, 3 memory
    // line, 4 memory bar. The spoken texts in refresh and the rectangles in resizeEvent follow the
    // same order.
    for (const char *identifier : {"home-temperature-readout", "home-fan-readout", "home-battery-percent",
                                   "home-memory-usage", "home-memory-progress"})
        m_readings.push_back(new HomeAccessibleRegion(QString::fromLatin1(identifier), m_content));
    // The memory bar is a progress bar, named by the share it draws (set before its name, as the face's role).
    DarireriAccessibility::setRole(m_readings[4], QAccessible::ProgressBar);
    // This help never changes, so it is set once, unlike that of the temperature row, which
    // refresh renews.
    m_readings[1]->setToolTip(QStringLiteral("实际风扇转速；— 表示来源未提供，0 RPM 表示当前停转。"));
    // The three shortcuts as one element beneath the face.
    m_shortcutBar = new QWidget(this);
    m_shortcutBar->setObjectName(QStringLiteral("home-device-shortcuts"));
    struct Item
    {
        const char *title;
        WorkbenchRoute route;
        const char *name;
    };
    // The first text is drawn on the button and the last is spoken after "打开", so "清理" is
    // announced as "打开空间清理".
    const Item items[] = {{"设备", WorkbenchRoute::device, "设备状态"},
                          {"清理", WorkbenchRoute::cleaning, "空间清理"},
                          {"用量", WorkbenchRoute::ai, "用量与额度"}};
    for (const Item &item : items) {
        auto *button = new Shortcut(QString::fromUtf8(item.title), item.route, m_shortcutBar);
        button->setAccessibleName(QStringLiteral("打开") + QString::fromUtf8(item.name));
        // Copied for the lambda, because item refers to an array that is gone when the constructor
        // returns.
        const WorkbenchRoute route = item.route;
        connect(button, &QPushButton::clicked, this, [this, route] { m_model.navigate(route); });
        m_shortcuts.push_back(button);
    }
    // Notices that leave the reading equal to the one last shown stop here, before any text is
    // rebuilt or repaint scheduled.
    connect(&model, &WorkbenchOverviewModel::deviceChanged, this, [this] {
        if (m_shown != m_model.deviceReading())
            refresh();
    });
    // Must come after the content and all five reading elements exist, since refresh writes to
    // each of them. It also fills m_shown, so later notices have something to compare with.
    refresh();
}

// Brings the spoken texts, the help and the header elements up to date, then schedules the
// smallest repaint that covers the difference.
void WorkbenchHomeDeviceCard::refresh()
{
    const HomeDeviceReading &reading = m_model.deviceReading();
    // Stores the new reading and keeps the old one for the comparison at the end. The old one is
    // empty only on the first call, which therefore repaints the whole face.
    const std::optional<HomeDeviceReading> before = std::exchange(m_shown, reading);
    DarireriAccessibility::setValue(m_face, QString::fromStdString(reading.summary));
    // The thermal detail belongs to the temperature row, not to the whole card.
    m_readings[0]->setToolTip(QString::fromStdString(reading.thermalDetail));
    // Follows the face's own choice between the two wordings: a fan text of 1200 is spoken as "风扇
    // 1200 RPM", while a fanless machine gives no figure.
    const QString fans = reading.fanless ? QStringLiteral("无风扇设计")
                                         : QStringLiteral("风扇 ") + qt(reading.fanText) + QStringLiteral(" RPM");
    const QString spoken[] = {
        QStringLiteral("CPU ") + qt(reading.cpuText) + QStringLiteral(" / GPU ") + qt(reading.gpuText),
        fans,
        // The power state is drawn on the battery's row, at its trailing end.
        qt(reading.batteryText) + QLatin1Char(' ') + qt(reading.powerText),
        QStringLiteral("运行内存 ") + qt(reading.memoryText) + QLatin1Char(' ') + qt(reading.pressureText),
        qt(reading.memoryProgressLabel),
    };
    // The loop runs over the elements, not the texts, so an element added in the constructor needs
    // an entry in this array and in the one in resizeEvent, or the index runs past their ends.
    for (std::size_t index = 0; index < m_readings.size(); ++index)
        m_readings[index]->setSpokenText(spoken[index]);
    placeDrawnTexts();
    // The face lies over the page's artwork, so each repaint paints every layer beneath it as well: a sample
    // repaints only the rows whose readings it changed (most often the memory line and its bar alone).
    if (!before)
        m_face->update();
    else if (const QRegion changed = changedArea(*before, reading, m_face->width()); !changed.isEmpty())
        m_face->update(changed);
}

// Called when the reading changes and when the width does, since both the texts and their
// rectangles can differ. Coordinates are relative to the content, so the face's padding of 14 is
// not added here. Empty texts get no element.
void WorkbenchHomeDeviceCard::placeDrawnTexts()
{
    const HomeDeviceReading &reading = m_model.deviceReading();
    // Where the face draws them, inside its padding: the header row (title, status pill at the trailing edge), then
    // the device's name and its chip.
    const int inner = m_content->width();
    // The title is always present and starts at 24, past the header's symbol. The status takes the
    // last 96 of the row: with an inner width of 252 it starts at 156, and with one of 60 it is
    // cut to 60 and starts at 0.
    std::vector<HomeAccessibleRegion::DrawnText> drawn{{QStringLiteral("这台电脑"), QRect(24, 0, 96, 20)}};
    if (!reading.statusTitle.empty())
        drawn.push_back({qt(reading.statusTitle), QRect(std::max(0, inner - 96), 0, std::min(96, inner), 20)});
    if (!reading.deviceName.empty())
        drawn.push_back({qt(reading.deviceName), QRect(0, 31, inner, 22)});
    if (!reading.chipName.empty())
        drawn.push_back({qt(reading.chipName), QRect(0, 58, inner, 16)});
    HomeAccessibleRegion::setDrawnTexts(m_content, drawn);
}

// Compares field by field and uses nothing but its arguments. A field newly drawn by the face must
// be compared here too, or its row keeps showing the old value until something else repaints it.
QRegion WorkbenchHomeDeviceCard::changedArea(const HomeDeviceReading &before, const HomeDeviceReading &after, int width)
{
    const QRect whole(0, 0, width, faceHeight);
    if (before.deviceName != after.deviceName || before.chipName != after.chipName ||
        before.statusTitle != after.statusTitle || before.statusTone != after.statusTone)
        return whole;
    // The rows as the face draws them, inside its padding of 14 (the places of the readings' elements), each
    // with 3 above and below and 2 at the sides for antialiasing and the glyphs that overhang their row.
    const auto row = [width](int top, int height) { return QRect(14 - 2, 14 + top - 3, width - 28 + 4, height + 6); };
    // For a width of 280, row(85, 16) gives x 12, y 96, 256 wide and 22 high: the temperature row
    // drawn from 99 to 115, with its margins. Several changed rows add up in one region.
    QRegion changed;
    if (before.cpuText != after.cpuText || before.cpuTone != after.cpuTone || before.gpuText != after.gpuText ||
        before.gpuTone != after.gpuTone)
        changed += row(85, 16);
    if (before.fanless != after.fanless || before.fanText != after.fanText)
        changed += row(110, 15);
    if (before.batteryText != after.batteryText || before.batteryTone != after.batteryTone ||
        before.pluggedIn != after.pluggedIn || before.powerText != after.powerText)
        changed += row(134, 16);
    // A change of tone marks this row and the bar's, while a change of the fraction alone marks
    // just the bar.
    if (before.memoryText != after.memoryText || before.pressureText != after.pressureText ||
        before.pressureTone != after.pressureTone)
        changed += row(163, 15);
    // The bar takes the pressure's colour.
    if (before.memoryFraction != after.memoryFraction || before.pressureTone != after.pressureTone)
        changed += row(185, 5);
    // Keeps the result inside the face. The lowest row, the bar's, ends at 207 of 238, so the rows
    // as they stand are not cut.
    return changed & whole;
}

void WorkbenchHomeDeviceCard::resizeEvent(QResizeEvent *)
{
    // The face keeps its fixed height whatever height the card is given; only the width follows.
    m_face->setGeometry(0, 0, width(), faceHeight);
    // The content inside the face's padding of 14, and where it draws each reading: temperatures, fans, battery,
    // the memory line and its bar.
    const int inner = width() - 28;
    m_content->setGeometry(14, 14, inner, faceHeight - 28);
    // Comes after the content's new geometry because it reads the content's width.
    placeDrawnTexts();
    const QRect places[] = {
        {0, 85, inner, 16}, {0, 110, inner, 15}, {0, 134, 80, 16}, {0, 163, inner, 15}, {0, 185, inner, 5}};
    for (std::size_t index = 0; index < m_readings.size(); ++index)
        m_readings[index]->setGeometry(places[index]);
    m_shortcutBar->setGeometry(0, faceHeight + 8, width(), barHeight);
    // The 18 is 5 at each end and two gaps of 4. A card 280 wide gives each button 87, at 5, 96
    // and 187; the division rounds down, and the pixel left over falls at the trailing end.
    const int share = (width() - 18) / 3;
    for (std::size_t index = 0; index < m_shortcuts.size(); ++index)
        m_shortcuts[index]->setGeometry(5 + int(index) * (share + 4), 5, share, 30);
}

// Paints only the surface behind the shortcuts. The face and the buttons are child widgets, which
// Qt paints afterwards, on top of it.
void WorkbenchHomeDeviceCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    // The rectangle has to match the shortcut bar's geometry in resizeEvent, 8 below the face, or
    // the buttons would sit off their background.
    WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::note, 10, false, std::nullopt)
        .paint(painter, QRectF(0, faceHeight + 8, width(), barHeight), palette);
}

} // namespace QuorvelDarireri
