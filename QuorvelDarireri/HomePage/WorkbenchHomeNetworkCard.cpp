#include "QuorvelDarireri/HomePage/WorkbenchHomeNetworkCard.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DeviceStatus/DeviceGlance.h"
#include "QuorvelDarireri/HomePage/HomeAccessibleRegion.h"
#include "QuorvelDarireri/HomePage/HomePainting.h"
#include "QuorvelDarireri/HomePage/HomeStorageFigures.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeNetworkCurve.h"
#include "QuorvelDarireri/HomePage/WorkbenchOverviewModel.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextGlance.h"

#include "ZazovoruVoda/Device/DeviceFormat.h"
#include "ZazovoruVoda/Device/DeviceRecordedTraffic.h"
#include "ZazovoruVoda/Device/DeviceTrendCurve.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace QuorvelDarireri {

namespace {

const std::vector<ZazovoruVoda::DeviceHistoryPoint> &homeNoHistory()
{
    static const std::vector<ZazovoruVoda::DeviceHistoryPoint> none;
    return none;
}

const std::vector<ZazovoruVoda::DeviceHistoryPoint> &homeHistory(const WorkbenchOverviewModel &model)
{
    return model.device() ? model.device()->glance().history : homeNoHistory();
}

bool homeRateLive(const std::optional<double> &rate)
{
    return rate && std::isfinite(*rate) && *rate >= 0;
}

} // namespace

WorkbenchHomeNetworkTrend::WorkbenchHomeNetworkTrend(WorkbenchOverviewModel &model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("home-network-trend"));
    // One picture to assistive technology, read by the label that counts its samples.
    DarireriAccessibility::setRole(this, QAccessible::Graphic);
    setMouseTracking(true);
    // Clicks go through to the card: the curve only reads the pointer.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    connect(&model, &WorkbenchOverviewModel::deviceChanged, this, &WorkbenchHomeNetworkTrend::refresh);
    refresh();
}

void WorkbenchHomeNetworkTrend::refresh()
{
    const WorkbenchHomeNetworkCurve curve =
        WorkbenchHomeNetworkCurve::make(homeHistory(m_model), m_model.now(), width(), height());
    setAccessibleName(QString::fromStdString(curve.accessibilityLabel()));
    // The device model announces each part of a sample (its readings, its history, the day's traffic) on its own;
    // the curve, translucent over the page's artwork, repaints every layer beneath it, so it is drawn again only
    // when what it shows moved (`drawnKey`). A detailed reading announced in another second than the history's
    // point once drew the curve and every layer beneath it a second time each sample.
    const QString shown =
        QString::fromStdString(WorkbenchHomeNetworkCurve::drawnKey(homeHistory(m_model), m_model.now()));
    if (shown == m_shown)
        return;
    m_shown = shown;
    update();
}

QString WorkbenchHomeNetworkTrend::readoutText() const
{
    if (!m_hover)
        return {};
    const auto sample = WorkbenchHomeNetworkCurve::nearest(homeHistory(m_model), m_model.now(), m_hover->x(), width());
    if (!sample)
        return {};
    const std::string time =
        m_model.context()
            ? m_model.context()->glance().clockText(sample->date, true)
            : homeDateText(sample->date, QStringLiteral("HH:mm:ss"), m_model.displayCalendar()).toStdString();
    return QString::fromStdString(time + "  " +
                                  ZazovoruVoda::DeviceFormat::rate(WorkbenchHomeNetworkCurve::total(*sample)));
}

void WorkbenchHomeNetworkTrend::mouseMoveEvent(QMouseEvent *event)
{
    m_hover = event->position();
    update();
    event->ignore();
}

void WorkbenchHomeNetworkTrend::leaveEvent(QEvent *event)
{
    m_hover.reset();
    update();
    QWidget::leaveEvent(event);
}

void WorkbenchHomeNetworkTrend::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const qreal w = width();
    const qreal h = height();
    const WorkbenchHomeNetworkCurve curve = WorkbenchHomeNetworkCurve::make(homeHistory(m_model), m_model.now(), w, h);
    const QColor accent = palette.accent();
    painter.setPen(QPen(HomePainting::withAlpha(accent, 0.13), 1));
    painter.drawLine(QPointF(0, h - 1), QPointF(w, h - 1));
    for (const auto &segment : curve.segments) {
        if (segment.size() == 1) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(accent);
            painter.drawEllipse(QRectF(segment.front().x - 1.5, segment.front().y - 1.5, 3, 3));
            continue;
        }
        QPainterPath path(QPointF(segment.front().x, segment.front().y));
        for (const auto &piece : ZazovoruVoda::DeviceTrendCurve::segments(segment))
            path.cubicTo(piece.control1.x, piece.control1.y, piece.control2.x, piece.control2.y, piece.end.x,
                         piece.end.y);
        QPainterPath area = path;
        area.lineTo(segment.back().x, h);
        area.lineTo(segment.front().x, h);
        area.closeSubpath();
        painter.fillPath(area, HomePainting::withAlpha(accent, 0.075));
        QPen stroke(accent, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        stroke.setMiterLimit(10);
        painter.strokePath(path, stroke);
    }
    if (curve.count == 0)
        HomePainting::text(painter, rect(), QStringLiteral("等待有效网络采样"), homeFont(11), palette.secondaryText(),
                           Qt::AlignCenter);
    if (m_hover) {
        QPen guide(HomePainting::withAlpha(accent, 0.35), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        guide.setDashPattern({2, 3});
        painter.setPen(guide);
        painter.drawLine(QPointF(m_hover->x(), 0), QPointF(m_hover->x(), h));
        const QString readout = readoutText();
        if (!readout.isEmpty()) {
            const QFont font = homeFont(10);
            const QRectF box(0, 0, HomePainting::textWidth(readout, font) + 10, QFontMetricsF(font).height() + 10);
            QPainterPath shape;
            shape.addRoundedRect(box, 5, 5);
            painter.fillPath(shape, palette.light() ? QColor::fromRgbF(1, 1, 1, 0.95)
                                                    : QColor::fromRgbF(0.08, 0.14, 0.17, 0.95));
            HomePainting::text(painter, box, readout, font, palette.ink(), Qt::AlignCenter);
        }
    }
}

WorkbenchHomeNetworkCard::WorkbenchHomeNetworkCard(WorkbenchOverviewModel &model, QWidget *parent)
    : WorkbenchHomeCardButton(WorkbenchHomeCardButtonStyle::card(), true, parent), m_model(model)
{
    setObjectName(QStringLiteral("home-network-detail"));
    DarireriAccessibility::setRole(this, QAccessible::Button);
    setAccessibleName(QStringLiteral("查看网络监控"));
    setToolTip(
        QStringLiteral("本机全部流量。曲线显示最近 60 秒实际下载与上传合计，采样缺口不补线；今日累计仅含已记录时段。"));
    // The face's content is one element inside the whole-card button, holding the curve. Unlike the other
    // regions it stays in the pointer's path, so that the curve inside it still sees the pointer for its
    // readout; clicks and help it does not take go on to the card.
    m_content = new HomeAccessibleRegion(QStringLiteral("home-network-content"), this);
    m_content->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_trend = new WorkbenchHomeNetworkTrend(model, m_content);
    connect(this, &QPushButton::clicked, this, [this] { m_model.navigate(ZazovoruVoda::WorkbenchRoute::network); });
    connect(&model, &WorkbenchOverviewModel::deviceChanged, this, &WorkbenchHomeNetworkCard::refresh);
    refresh();
}

QString WorkbenchHomeNetworkCard::statusTitle() const
{
    if (m_model.device() == nullptr)
        return QStringLiteral("读取中");
    const auto &snapshot = m_model.device()->glance().snapshot;
    if (homeRateLive(snapshot.allNetwork.downloadBytesPerSecond) &&
        homeRateLive(snapshot.allNetwork.uploadBytesPerSecond))
        return QStringLiteral("采集中");
    return snapshot.sampledAt ? QStringLiteral("暂无读数") : QStringLiteral("读取中");
}

QString WorkbenchHomeNetworkCard::recordedText() const
{
    if (m_model.device() == nullptr)
        return QStringLiteral("—");
    const ZazovoruVoda::DeviceTrafficSummary summary = m_model.device()->glance().dayTrafficSummary;
    return QString::fromStdString(
        ZazovoruVoda::DeviceRecordedTraffic::text(ZazovoruVoda::DeviceRecordedTraffic::period(summary)));
}

void WorkbenchHomeNetworkCard::refresh()
{
    const auto download = m_model.device() ? m_model.device()->glance().snapshot.allNetwork.downloadBytesPerSecond
                                           : std::optional<double>();
    const auto upload = m_model.device() ? m_model.device()->glance().snapshot.allNetwork.uploadBytesPerSecond
                                         : std::optional<double>();
    // The texts the face draws, formatted once: they make its spoken value, its description and what it compares.
    Shown shown{statusTitle(), QString::fromStdString(ZazovoruVoda::DeviceFormat::rate(download)),
                QString::fromStdString(ZazovoruVoda::DeviceFormat::rate(upload)), recordedText()};
    DarireriAccessibility::setValue(this, QStringLiteral("本机全部流量，下载 ") + shown.download +
                                              QStringLiteral("，上传 ") + shown.upload +
                                              QStringLiteral("，今日已记录 ") + shown.recorded);
    // The face is drawn again only when one of these reads differently, not at each part of a sample the device
    // model announces. It lies over the page's artwork, so a repaint paints every layer beneath it as well: only the
    // rows that changed are (most often the rates alone).
    const std::optional<Shown> before = std::exchange(m_shown, std::move(shown));
    placeDrawnTexts();
    if (!before)
        update();
    else if (const QRegion changed = changedArea(*before, *m_shown, size()); !changed.isEmpty())
        update(changed);
}

void WorkbenchHomeNetworkCard::placeDrawnTexts()
{
    if (!m_shown)
        return;
    // Where the face draws them, inside its padding: the header with its status, the two rates above the curve,
    // and the footer below it.
    const int inner = m_content->width();
    const int tall = m_content->height();
    std::vector<HomeAccessibleRegion::DrawnText> drawn{{QStringLiteral("实时网络"), QRect(24, 0, 100, 22)}};
    if (!m_shown->status.isEmpty())
        drawn.push_back({m_shown->status, QRect(std::max(0, inner - 96), 0, std::min(96, inner), 22)});
    drawn.push_back({QStringLiteral("下载 ") + m_shown->download, QRect(0, 38, inner / 2, 53)});
    drawn.push_back({QStringLiteral("上传 ") + m_shown->upload, QRect(inner / 2, 38, inner - inner / 2, 53)});
    drawn.push_back({QStringLiteral("最近 60 秒"), QRect(0, std::max(0, tall - 15), inner / 2, 15)});
    drawn.push_back({QStringLiteral("今日已记录 ") + m_shown->recorded,
                     QRect(inner / 2, std::max(0, tall - 15), inner - inner / 2, 15)});
    HomeAccessibleRegion::setDrawnTexts(m_content, drawn);
}

QRegion WorkbenchHomeNetworkCard::changedArea(const Shown &before, const Shown &after, const QSize &size)
{
    // The rows as the face draws them inside its padding of 14 (header 22, labels 15 and values 30 below a gap of
    // 16, the footer's 15 at the bottom), each with 3 above and below and 2 at the sides for antialiasing and the
    // glyphs that overhang their row. The curve between them is a widget of its own.
    const int width = size.width();
    const auto row = [width](int top, int height) { return QRect(14 - 2, top - 3, width - 28 + 4, height + 6); };
    QRegion changed;
    if (before.status != after.status)
        changed += row(14, 22);
    if (before.download != after.download || before.upload != after.upload)
        changed += row(14 + 22 + 16, 15 + 6 + 30);
    if (before.recorded != after.recorded)
        changed += row(size.height() - 14 - 15, 15);
    return changed;
}

void WorkbenchHomeNetworkCard::resizeEvent(QResizeEvent *event)
{
    // The content inside the face's padding of 14; in it, header 22, rates 16 + 17 + 6 + 30, spacer 12, then the
    // 62-high curve.
    m_content->setGeometry(14, 14, qMax(0, width() - 28), qMax(0, height() - 28));
    m_trend->setGeometry(0, 22 + 16 + 53 + 12, m_content->width(), 62);
    placeDrawnTexts();
    WorkbenchHomeCardButton::resizeEvent(event);
}

void WorkbenchHomeNetworkCard::paintFace(QPainter &painter, const QRectF &rect, const ThemePalette &palette)
{
    using namespace HomePainting;
    const QRectF content = rect.adjusted(14, 14, -14, -14);
    qreal y = content.top();
    HomePainting::symbol(painter, QRectF(content.left(), y + 2, 17, 17), QStringLiteral("arrow.up.arrow.down"),
                         palette.ink());
    HomePainting::text(painter, QRectF(content.left() + 24, y, 100, 22), QStringLiteral("实时网络"),
                       homeFont(13, QFont::Medium), palette.ink());
    const QString title = statusTitle();
    HomePainting::status(painter, content.right(), y + 11, title,
                         title == QStringLiteral("采集中") ? palette.success() : palette.secondaryText());
    y += 22 + 16;
    const auto &snapshot = m_model.device() ? m_model.device()->glance().snapshot : ZazovoruVoda::DeviceSnapshot();
    const QString download =
        QString::fromStdString(ZazovoruVoda::DeviceFormat::rate(snapshot.allNetwork.downloadBytesPerSecond));
    const QString upload =
        QString::fromStdString(ZazovoruVoda::DeviceFormat::rate(snapshot.allNetwork.uploadBytesPerSecond));
    HomePainting::text(painter, QRectF(content.left(), y, 80, 15), QStringLiteral("下载"), homeFont(11),
                       palette.text());
    HomePainting::text(painter, QRectF(content.left(), y, content.width(), 15), QStringLiteral("上传"), homeFont(11),
                       palette.text(), Qt::AlignRight | Qt::AlignVCenter);
    HomePainting::value(painter, QPointF(content.left(), y + 15 + 6 + 24), download, 24, palette.ink(), palette);
    const auto [number, unit] = splitValue(upload);
    const qreal uploadWidth =
        textWidth(number, homeFont(24)) + (unit.isEmpty() ? 0 : 3 + textWidth(unit, homeFont(11)));
    HomePainting::value(painter, QPointF(content.right() - uploadWidth, y + 15 + 6 + 24), upload, 24, palette.ink(),
                        palette);
    // Footer.
    const qreal footer = content.bottom() - 15;
    const QFont font = homeFont(11);
    HomePainting::text(painter, QRectF(content.left(), footer, 100, 15), QStringLiteral("最近 60 秒"), font,
                       palette.secondaryText());
    const QString recorded = recordedText();
    const QFont figure = homeFont(11, QFont::Medium);
    const qreal recordedWidth = textWidth(recorded, figure);
    HomePainting::text(painter, QRectF(content.right() - recordedWidth, footer, recordedWidth + 1, 15), recorded,
                       figure, palette.ink());
    HomePainting::text(painter, QRectF(content.left(), footer, content.width() - recordedWidth - 4, 15),
                       QStringLiteral("今日已记录"), font, palette.secondaryText(), Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace QuorvelDarireri
