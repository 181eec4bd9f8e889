/*
 * Shows a small capsule in the bar while the update service reports a release version, and hides
 * it otherwise. State flows one way: the service's observer calls refresh, which copies phase and
 * version into the entry and derives text, tool tip, size and visibility from them; sizeHint and
 * paintEvent read only those copies. A click goes back to the service to open its window.
 */
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidUpdateEntry.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <cmath>

namespace QuorvelDarireri {

namespace {

constexpr double kUpdateEntryHeight = 26;
constexpr double kUpdateEntryPadding = 9;
constexpr double kUpdateEntrySymbolSize = 12;
constexpr double kUpdateEntrySpacing = 4;
constexpr double kUpdateEntryFillOpacity = 0.94;

} // namespace

WorkbenchFluidUpdateEntry::WorkbenchFluidUpdateEntry(AppUpdateControlling *updates, QWidget *parent)
    : ClickableButton(parent)
{
    setObjectName(QStringLiteral("updates-sidebar-entry"));
    setAccessibleDescription(QStringLiteral("打开软件更新窗口"));
    setFocusPolicy(Qt::TabFocus);
    // Reads the service at the time of the click, so it follows a later setUpdates and does
    // nothing without a service.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_updates != nullptr)
            m_updates->showUpdates();
    });
    // Comes last because it refreshes the entry, which sets its text and visibility.
    setUpdates(updates);
}

WorkbenchFluidUpdateEntry::~WorkbenchFluidUpdateEntry() = default;

void WorkbenchFluidUpdateEntry::setUpdates(AppUpdateControlling *updates)
{
    // The same service with a live subscription, or none again, needs no new subscription; the
    // state is still read afresh.
    if (updates == m_updates && (m_subscription || updates == nullptr)) {
        refresh();
        return;
    }
    // The old subscription is dropped before the service changes, so the entry holds at most one.
    m_subscription.reset();
    m_updates = updates;
    if (m_updates != nullptr) {
        // The callback may still be called after the entry is gone; the guarded pointer is null by
        // then and the call does nothing.
        QPointer<WorkbenchFluidUpdateEntry> self(this);
        m_subscription = m_updates->observeState([self] {
            if (self)
                self->refresh();
        });
    }
    refresh();
}

// The phases without a text of their own are listed instead of left to a default, so the compiler
// can warn when a new phase is not handled. They share the general "new version" text.
QString WorkbenchFluidUpdateEntry::stateText(AppUpdatePhase phase)
{
    switch (phase) {
    case AppUpdatePhase::downloading:
        return QStringLiteral("下载中");
    case AppUpdatePhase::extracting:
        return QStringLiteral("准备更新");
    case AppUpdatePhase::readyToInstall:
        return QStringLiteral("待安装");
    case AppUpdatePhase::installing:
        return QStringLiteral("安装中");
    case AppUpdatePhase::idle:
    case AppUpdatePhase::checking:
    case AppUpdatePhase::available:
    case AppUpdatePhase::upToDate:
    case AppUpdatePhase::failed:
    case AppUpdatePhase::cancelled:
        break;
    }
    return QStringLiteral("新版本");
}

// Built on the first call and kept. It does not follow the current theme, and neither does the
// white capsule it is drawn on.
QColor WorkbenchFluidUpdateEntry::ink()
{
    static const QColor fixed =
        ThemePalette(ZazovoruVoda::DarireriTheme::qingbiMist, true, ZazovoruVoda::DarireriAppearance::system, 0.7)
            .ink();
    return fixed;
}

void WorkbenchFluidUpdateEntry::refresh()
{
    std::optional<QString> version;
    AppUpdatePhase phase = AppUpdatePhase::idle;
    if (m_updates != nullptr) {
        phase = m_updates->phase();
        if (const auto release = m_updates->releaseVersion())
            version = QString::fromStdString(*release);
    }
    // Compared before the fields below are overwritten. The phase counts because its text sets the
    // width: going from "下载中" to "准备更新" needs more room.
    const bool geometryChanged =
        version.has_value() != m_version.has_value() || phase != m_phase || version != m_version;
    m_phase = phase;
    m_version = version;
    setText(stateText(phase));
    // For a download of version 1.4.0 this reads "下载中 v1.4.0"; without a version it is empty,
    // which clears the tool tip and the accessible name.
    m_summary = version ? stateText(phase) + QStringLiteral(" v") + *version : QString();
    setToolTip(m_summary);
    setAccessibleName(m_summary);
    if (geometryChanged)
        updateGeometry();
    // A top-level entry (no bar around it yet) is never shown from here.
    if (!version)
        hide();
    else if (parentWidget() != nullptr)
        setHidden(false);
    update();
}

QFont WorkbenchFluidUpdateEntry::labelFont() const
{
    QFont result = font();
    result.setPixelSize(11);
    result.setWeight(QFont::Medium);
    return result;
}

// Takes no room without a version. Otherwise the fixed parts are 2 * 9 + 12 + 4 = 34, so a label
// 33 wide gives 67 by 26.
QSize WorkbenchFluidUpdateEntry::sizeHint() const
{
    if (!m_version)
        return {0, 0};
    const QFontMetricsF metrics(labelFont());
    const double width = kUpdateEntryPadding * 2 + kUpdateEntrySymbolSize + kUpdateEntrySpacing +
                         metrics.horizontalAdvance(stateText(m_phase));
    return {int(std::ceil(width)), int(kUpdateEntryHeight)};
}

// Clicks count only inside the drawn capsule, tested at the pixel's centre.
bool WorkbenchFluidUpdateEntry::hitButton(const QPoint &position) const
{
    const QRectF bounds(rect());
    return WorkbenchShapes::continuousRoundedRect(bounds, bounds.height() / 2)
        .contains(QPointF(position) + QPointF(0.5, 0.5));
}

void WorkbenchFluidUpdateEntry::paintEvent(QPaintEvent *)
{
    if (!m_version)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    QColor fill(255, 255, 255);
    fill.setAlphaF(float(kUpdateEntryFillOpacity));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(WorkbenchShapes::continuousRoundedRect(bounds, bounds.height() / 2));

    const QColor color = ink();
    const QRectF symbolRect(kUpdateEntryPadding, bounds.center().y() - kUpdateEntrySymbolSize / 2,
                            kUpdateEntrySymbolSize, kUpdateEntrySymbolSize);
    WorkbenchSymbol::paint(painter, symbolRect, QStringLiteral("arrow.down.to.line"), color);
    painter.setFont(labelFont());
    painter.setPen(color);
    // The symbol ends at 21 and the text starts at 25. At a width of 67 the text gets 67 - 21 - 4
    // - 9 + 1 = 34, one more than a label 33 wide needs.
    const QRectF textRect(symbolRect.right() + kUpdateEntrySpacing, 0,
                          bounds.width() - symbolRect.right() - kUpdateEntrySpacing - kUpdateEntryPadding + 1,
                          bounds.height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, stateText(m_phase));
}

} // namespace QuorvelDarireri
