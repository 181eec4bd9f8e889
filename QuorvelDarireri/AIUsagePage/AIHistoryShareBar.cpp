/*
 * Draws how the token history splits between its sources, as a thin coloured bar with percentage
 * labels over it. AIHistorySourceSummary writes the labels and hands the same shares to the bar,
 * which keeps its own copy and works out its segments again at each paint. Widths, track and
 * labels all start from one saturating total, so a history without tokens shows as a full-width
 * track below and as words instead of percentages above.
 */
#include "QuorvelDarireri/AIUsagePage/AIHistoryShareBar.h"

#include "QuorvelDarireri/AIUsagePage/AITokenText.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"

#include "ZazovoruVoda/AIUsage/AIProviderDisplayName.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

namespace QuorvelDarireri {

namespace {

std::int64_t shareTotalOf(const AIHistoryShareBar::Shares &shares)
{
    std::int64_t total = 0;
    // The sum saturates instead of wrapping, so huge counts cannot turn the total negative and
    // pass for an empty history.
    for (const auto &share : shares)
        total = saturatingTokenSum(total, share.tokens);
    return total;
}

} // namespace

AIHistoryShareBar::AIHistoryShareBar(const Shares &shares, QWidget *parent) : QWidget(parent), m_shares(shares)
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The labels above say every share in words; the bar draws them in colour only.
    WorkbenchDecoration::hideFromAccessibility(this);
}

std::vector<double> AIHistoryShareBar::segmentWidths(const Shares &shares, double width)
{
    const std::int64_t total = shareTotalOf(shares);
    std::vector<double> widths;
    // Shares of 30 and 10 tokens over a width of 200 give 150 and 50. The count becomes a double
    // before the multiplication, so the product cannot overflow an integer.
    for (const auto &share : shares)
        widths.push_back(total >= 1 ? double(share.tokens) * width / double(total) : 0.0);
    return widths;
}

double AIHistoryShareBar::trackWidth(const Shares &shares, double width)
{
    return shareTotalOf(shares) == 0 ? width : 0.0;
}

QString AIHistoryShareBar::label(const AITokenHistorySelection::Share &share, std::int64_t shareTotal)
{
    const QString name = utf8(ZazovoruVoda::displayName(share.provider));
    // Leaves before the division below, which needs a total of at least 1.
    if (shareTotal < 1)
        return name + QStringLiteral(" 暂无记录");
    return name + QLatin1Char(' ') + QLocale().toString(double(share.tokens) * 100 / double(shareTotal), 'f', 0) +
           QLatin1Char('%');
}

void AIHistoryShareBar::paintEvent(QPaintEvent *)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    // The clip has to be set before the fills: they are plain rectangles, and it alone rounds the
    // bar's ends.
    painter.setClipPath(WorkbenchShapes::continuousRoundedRect(bounds, bounds.height() / 2));
    double x = 0;
    const std::vector<double> widths = segmentWidths(m_shares, bounds.width());
    for (std::size_t index = 0; index < widths.size(); ++index) {
        const QColor colour =
            m_shares[index].provider == ZazovoruVoda::AIProvider::codex ? palette.success() : palette.info();
        painter.fillRect(QRectF(x, 0, widths[index], bounds.height()), colour);
        x += widths[index];
    }
    // With a total of 0 every segment was 0 wide, so x is still 0 and the track starts at the left
    // edge.
    if (const double track = trackWidth(m_shares, bounds.width()); track > 0)
        painter.fillRect(QRectF(x, 0, track, bounds.height()), palette.accentWash());
}

AIHistorySourceSummary::AIHistorySourceSummary(const AIHistoryShareBar::Shares &shares, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("qz.ai.history.source-summary"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new WBText(QStringLiteral("来源占比"), 11, WBText::Role::secondary, false), 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addSpacing(8);
    const std::int64_t total = shareTotalOf(shares);
    for (const auto &share : shares) {
        m_labels << AIHistoryShareBar::label(share, total);
        auto *label = new WBText(m_labels.back(), 11, WBText::Role::text, false);
        label->setObjectName(QStringLiteral("qz.ai.history.share.") + utf8(ZazovoruVoda::rawValue(share.provider)));
        row->addWidget(label, 0, Qt::AlignVCenter);
    }
    column->addLayout(row);
    m_bar = new AIHistoryShareBar(shares);
    column->addWidget(m_bar);
    // Joined only after the loop has filled the labels; the bar itself is hidden from assistive
    // technology.
    setAccessibleName(QStringLiteral("来源占比 ") + m_labels.join(QLatin1Char(' ')));
}

} // namespace QuorvelDarireri
