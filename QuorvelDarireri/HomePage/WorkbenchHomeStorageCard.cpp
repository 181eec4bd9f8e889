#include "QuorvelDarireri/HomePage/WorkbenchHomeStorageCard.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchToneText.h"
#include "QuorvelDarireri/HomePage/HomeAccessibleRegion.h"
#include "QuorvelDarireri/HomePage/HomePainting.h"
#include "QuorvelDarireri/HomePage/WorkbenchOverviewModel.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace QuorvelDarireri {

WorkbenchHomeStorageCard::WorkbenchHomeStorageCard(WorkbenchOverviewModel &model, QWidget *parent)
    : WorkbenchHomeCardButton(WorkbenchHomeCardButtonStyle::card(), true, parent), m_model(model)
{
    setObjectName(QStringLiteral("home-open-cleaning"));
    DarireriAccessibility::setRole(this, QAccessible::Button);
    setAccessibleName(QStringLiteral("打开空间清理"));
    setToolTip(QStringLiteral(
        "可用空间包含系统可按需回收的估算。系统可回收不是 Quorvel 建议删除的文件；可清理仅来自已完成扫描，"
        "实际释放量以系统读数为准。"));
    connect(this, &QPushButton::clicked, this, [this] { m_model.navigate(ZazovoruVoda::WorkbenchRoute::cleaning); });
    // The face's content is one element inside the whole-card button, and the capacity bar, which speaks its
    // share, an element inside that.
    m_content = new HomeAccessibleRegion(QStringLiteral("home-storage-content"), this);
    m_progress = new HomeAccessibleRegion(QStringLiteral("home-storage-progress"), m_content);
    DarireriAccessibility::setRole(m_progress, QAccessible::ProgressBar);
    connect(&model, &WorkbenchOverviewModel::storageChanged, this, &WorkbenchHomeStorageCard::refresh);
    refresh();
}

void WorkbenchHomeStorageCard::refresh()
{
    DarireriAccessibility::setValue(this, QString::fromStdString(m_model.storage().accessibilityValue));
    // The bar is named by the share it draws, as the card prints it ("磁盘已用92%", "磁盘已用—" without a reading);
    // its value says the share once more as the memory bar speaks its own, and says so in words without a reading.
    const std::string &percent = m_model.storage().percentText;
    m_progress->setSpokenText(QStringLiteral("磁盘已用") + QString::fromStdString(percent));
    DarireriAccessibility::setValue(
        m_progress, QStringLiteral("磁盘已用比例，") +
                        (percent == "—" ? QStringLiteral("读数不可用") : QString::fromStdString(percent)));
    // A screen reader takes the share as a number, from 0 to 100.
    DarireriAccessibility::setNumber(m_progress, m_model.storage().usedPercent, 0, 100);
    placeDrawnTexts();
    update();
}

void WorkbenchHomeStorageCard::resizeEvent(QResizeEvent *event)
{
    WorkbenchHomeCardButton::resizeEvent(event);
    // The content inside the face's padding of 14; the capacity bar where the face draws it, below the header,
    // the caption and the used row.
    m_content->setGeometry(14, 14, std::max(0, width() - 28), std::max(0, height() - 28));
    m_progress->setGeometry(0, 99, m_content->width(), 5);
    placeDrawnTexts();
}

void WorkbenchHomeStorageCard::placeDrawnTexts()
{
    const HomeStorageFigures &figures = m_model.storage();
    const auto bytes = [](std::optional<std::uint64_t> value) { return QString::fromStdString(homeByteText(value)); };
    // Where the face draws them, inside its padding: the header, the used row with its share, the two legend
    // items beneath the capacity bar, and the bottom row.
    const int inner = m_content->width();
    const int tall = m_content->height();
    const int half = std::max(0, (inner - 6) / 2);
    HomeAccessibleRegion::setDrawnTexts(
        m_content,
        {{QStringLiteral("磁盘空间"), QRect(24, 0, 80, 22)},
         {QString::fromStdString(figures.volumeName), QRect(104, 0, std::max(0, inner - 104), 22)},
         {QStringLiteral("已用空间 ") + bytes(figures.usedBytes) + QStringLiteral(" / ") + bytes(figures.total),
          QRect(0, 35, std::max(0, inner - 64), 50)},
         {QString::fromStdString(figures.percentText), QRect(std::max(0, inner - 64), 55, std::min(64, inner), 30)},
         {QStringLiteral("立即空闲 ") + bytes(figures.immediatelyFree), QRect(0, 116, half, 35)},
         {QStringLiteral("系统可回收（估算） ") + bytes(figures.reclaimable), QRect(half + 6, 116, half, 35)},
         {QStringLiteral("可用空间 ") + bytes(figures.available), QRect(0, std::max(0, tall - 42), inner / 2, 42)},
         {QStringLiteral("可清理 ") + QString::fromStdString(figures.cleanableText),
          QRect(inner / 2, std::max(0, tall - 42), inner - inner / 2, 42)}});
}

void WorkbenchHomeStorageCard::paintFace(QPainter &painter, const QRectF &rect, const ThemePalette &palette)
{
    using namespace HomePainting;
    const HomeStorageFigures &figures = m_model.storage();
    const auto bytes = [](std::optional<std::uint64_t> value) { return QString::fromStdString(homeByteText(value)); };
    const QRectF content = rect.adjusted(14, 14, -14, -14);
    qreal y = content.top();
    HomePainting::symbol(painter, QRectF(content.left(), y + 2, 17, 17), QStringLiteral("internaldrive"),
                         palette.ink());
    const qreal titleWidth = HomePainting::text(painter, QRectF(content.left() + 24, y, 80, 22),
                                                QStringLiteral("磁盘空间"), homeFont(13, QFont::Medium), palette.ink());
    const qreal nameLeft = content.left() + 24 + titleWidth + 8;
    HomePainting::text(painter, QRectF(nameLeft, y, content.right() - nameLeft, 22),
                       QString::fromStdString(figures.volumeName), homeFont(11), palette.secondaryText(),
                       Qt::AlignRight | Qt::AlignVCenter);
    y += 22 + 13;
    HomePainting::text(painter, QRectF(content.left(), y, content.width(), 15), QStringLiteral("已用空间"),
                       homeFont(11), palette.text());
    y += 15 + 5;
    const qreal baseline = y + 24;
    const qreal usedWidth = HomePainting::value(painter, QPointF(content.left(), baseline), bytes(figures.usedBytes),
                                                24, palette.ink(), palette);
    painter.setFont(homeFont(11));
    painter.setPen(palette.text());
    painter.drawText(QPointF(content.left() + usedWidth + 4, baseline), QStringLiteral("/ ") + bytes(figures.total));
    const QFont percentFont = homeFont(17, QFont::Medium);
    const QString percent = QString::fromStdString(figures.percentText);
    painter.setFont(percentFont);
    // The figure is text in its level's tone on the card's glass over the artwork: amber alone stood under 4.5:1
    // there in the light looks.
    painter.setPen(WorkbenchToneText::colour(homeToneColor(figures.usageTone, palette), palette));
    painter.drawText(QPointF(content.right() - textWidth(percent, percentFont), baseline), percent);
    y = baseline + 8 + 12;
    // Capacity bar: track, used share, and the reclaimable estimate beside it.
    const QRectF track(content.left(), y, content.width(), 5);
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(track, 2.5, 2.5);
    painter.setClipPath(clip);
    painter.fillRect(track, withAlpha(palette.accent(), 0.14));
    // The bar draws the share the percentage names (of used + available), so a large root reserve never makes
    // the bar look emptier than the figure beside it.
    if (figures.usedFraction) {
        const qreal used = std::max(0.0, track.width() * *figures.usedFraction);
        painter.fillRect(QRectF(track.left(), y, used, 5), homeToneColor(figures.usageTone, palette));
        if (figures.reclaimableFraction.value_or(0) > 0) {
            const qreal reclaimable = std::max(0.0, track.width() * *figures.reclaimableFraction - 1);
            painter.fillRect(QRectF(track.left() + used + 1, y, reclaimable, 5), withAlpha(palette.accent(), 0.34));
        }
    }
    painter.restore();
    y += 5 + 12;
    // Legend.
    const qreal half = (content.width() - 6) / 2;
    const auto legend = [&](qreal left, const QString &title, std::optional<std::uint64_t> figure, qreal dot) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(palette.accent(), dot));
        painter.drawEllipse(QRectF(left, y + 5, 5, 5));
        HomePainting::text(painter, QRectF(left + 9, y, half - 9, 15), title, homeFont(11), palette.ink());
        HomePainting::text(painter, QRectF(left + 8, y + 20, half - 8, 15), bytes(figure), homeFont(11),
                           palette.secondaryText());
    };
    legend(content.left(), QStringLiteral("立即空闲"), figures.immediatelyFree, 0.2);
    legend(content.left() + half + 6, QStringLiteral("系统可回收（估算）"), figures.reclaimable, 0.34);
    // Bottom row: available on the left, cleanable on the right.
    const qreal bottom = content.bottom();
    HomePainting::text(painter, QRectF(content.left(), bottom - 42, 100, 15), QStringLiteral("可用空间"), homeFont(11),
                       palette.text());
    HomePainting::value(painter, QPointF(content.left(), bottom - 4), bytes(figures.available), 17, palette.ink(),
                        palette);
    HomePainting::text(painter, QRectF(content.left(), bottom - 42, content.width(), 15), QStringLiteral("可清理"),
                       homeFont(11), palette.text(), Qt::AlignRight | Qt::AlignVCenter);
    const QString cleanable = QString::fromStdString(figures.cleanableText);
    if (figures.cleanableIsSize) {
        const auto [number, unit] = splitValue(cleanable);
        const qreal width = textWidth(number, homeFont(17)) + (unit.isEmpty() ? 0 : 3 + textWidth(unit, homeFont(11)));
        HomePainting::value(painter, QPointF(content.right() - width, bottom - 4), cleanable, 17, palette.accent(),
                            palette);
    } else {
        HomePainting::text(painter, QRectF(content.left(), bottom - 22, content.width(), 20), cleanable,
                           homeFont(12, QFont::Medium), palette.accent(), Qt::AlignRight | Qt::AlignVCenter);
    }
}

} // namespace QuorvelDarireri
