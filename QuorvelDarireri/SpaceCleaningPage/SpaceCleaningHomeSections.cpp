#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningHomeSections.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningFirstFit.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningFormat.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPaint.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

namespace QuorvelDarireri {

namespace Paint = SpaceCleaningPaint;

// ----- scope choice -----

SpaceCleaningScopeChoiceButton::SpaceCleaningScopeChoiceButton(const QString &title, const QString &identifier,
                                                               QWidget *parent)
    : ClickableButton(title, parent)
{
    setObjectName(identifier);
    setAccessibleName(title);
    WorkbenchAccessibleChoice::mark(this, WorkbenchAccessibleChoice::Kind::oneOfGroup);
    WorkbenchAccessibleChoice::setValue(this, QStringLiteral("未选择"));
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(32);
    setAttribute(Qt::WA_Hover);
}

bool SpaceCleaningScopeChoiceButton::event(QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool entering = type == QEvent::Enter || type == QEvent::HoverEnter || type == QEvent::HoverMove;
    const bool leaving = type == QEvent::Leave || type == QEvent::HoverLeave;
    if ((entering && !m_hovered) || (leaving && m_hovered)) {
        m_hovered = entering;
        update();
    }
    return ClickableButton::event(event);
}

void SpaceCleaningScopeChoiceButton::setSelected(bool selected)
{
    m_selected = selected;
    WorkbenchAccessibleChoice::setChosen(this, selected);
    WorkbenchAccessibleChoice::setValue(this, selected ? QStringLiteral("已选择") : QStringLiteral("未选择"));
    update();
}

QSize SpaceCleaningScopeChoiceButton::sizeHint() const
{
    return QSize(int(std::ceil(16 + 4 + SpaceCleaningFirstFit::textWidth(text(), Paint::font(11)))) + 1, 32);
}

void SpaceCleaningScopeChoiceButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    if (!isEnabled())
        painter.setOpacity(0.55);
    if (m_hovered && isEnabled())
        Paint::roundedFill(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, palette.controlFill());
    Paint::symbol(painter, QPointF(8, height() / 2.0), 13,
                  m_selected ? QStringLiteral("largecircle.fill.circle") : QStringLiteral("circle"),
                  m_selected ? palette.accent() : palette.text());
    Paint::line(painter, QRectF(20, 0, width() - 20, height()), text(), Paint::font(11), palette.ink());
}

// ----- location tile -----

SpaceCleaningLocationTile::SpaceCleaningLocationTile(const QString &name, const QString &parentPath,
                                                     const QString &displayPath, QWidget *parent)
    : QWidget(parent), m_name(name), m_parentPath(parentPath),
      m_remove(WBButton::icon(QStringLiteral("xmark"), WBIconButtonStyle(24, false), this))
{
    setObjectName(QStringLiteral("space-cleaning-location-") + name);
    setAccessibleName(name);
    setToolTip(displayPath);
    m_remove->setToolTip(QStringLiteral("从扫描范围移除，不会删除文件"));
    m_remove->setAccessibleName(QStringLiteral("移除扫描位置 ") + name);
    connect(m_remove, &QAbstractButton::clicked, this, &SpaceCleaningLocationTile::removeRequested);
    setMinimumHeight(58);
}

void SpaceCleaningLocationTile::resizeEvent(QResizeEvent *)
{
    m_remove->setGeometry(width() - 10 - 24, (height() - 24) / 2, 24, 24);
}

void SpaceCleaningLocationTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    Paint::roundedFill(painter, QRectF(rect()), 8, palette.accentWash());
    Paint::symbol(painter, QPointF(10 + 9, height() / 2.0), 17, QStringLiteral("folder"), palette.text());
    const double left = 10 + 18 + 8;
    const double width = std::max(0.0, this->width() - left - 8 - 24 - 10);
    const QFont nameFont = Paint::font(12);
    const QFont pathFont = Paint::font(11);
    const double nameHeight = QFontMetricsF(nameFont).height();
    const double pathHeight = QFontMetricsF(pathFont).height();
    const double top = (height() - nameHeight - 3 - pathHeight) / 2;
    Paint::line(painter, QRectF(left, top, width, nameHeight), m_name, nameFont, palette.ink(),
                Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideMiddle);
    Paint::line(painter, QRectF(left, top + nameHeight + 3, width, pathHeight), m_parentPath, pathFont,
                palette.secondaryText(), Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideMiddle);
}

// ----- action summary -----

namespace {

const QString &scanOnlyLine()
{
    static const QString line = QStringLiteral("仅读取信息，扫描后再选择处理");
    return line;
}

} // namespace

SpaceCleaningActionSummary::SpaceCleaningActionSummary(QWidget *parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SpaceCleaningActionSummary::setTitle(const QString &title)
{
    m_title = title;
    setAccessibleName(title);
    update();
}

double SpaceCleaningActionSummary::naturalWidth() const
{
    return 16 + 8 +
           std::max(SpaceCleaningFirstFit::textWidth(m_title, Paint::font(12, QFont::Medium)),
                    SpaceCleaningFirstFit::textWidth(scanOnlyLine(), Paint::font(11)));
}

int SpaceCleaningActionSummary::heightForWidth(int width) const
{
    const double textWidth = std::max(1.0, width - 24.0);
    return int(std::ceil(Paint::wrappedHeight(m_title, Paint::font(12, QFont::Medium), textWidth) + 2 +
                         Paint::wrappedHeight(scanOnlyLine(), Paint::font(11), textWidth)));
}

void SpaceCleaningActionSummary::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    Paint::symbol(painter, QPointF(8, height() / 2.0), 14, QStringLiteral("checkmark.shield"), palette.accent());
    const double textWidth = std::max(1.0, width() - 24.0);
    const QFont titleFont = Paint::font(12, QFont::Medium);
    const double total = heightForWidth(width());
    double y = (height() - total) / 2;
    y += Paint::wrapped(painter, QRectF(24, y, textWidth, height()), m_title, titleFont, palette.ink()) + 2;
    Paint::wrapped(painter, QRectF(24, y, textWidth, height()), scanOnlyLine(), Paint::font(11),
                   palette.secondaryText());
}

// ----- previous results -----

SpaceCleaningPreviousResultsCard::SpaceCleaningPreviousResultsCard(QWidget *parent)
    : QWidget(parent), m_open(new WBButton(QStringLiteral("查看扫描结果"), WBButtonStyle(), this))
{
    setObjectName(QStringLiteral("space-cleaning-previous-results"));
    m_open->setLabel({QStringLiteral("查看扫描结果"), QStringLiteral("arrow.right"), {}, {}});
    m_open->setObjectName(QStringLiteral("space-cleaning-previous-results-open"));
    m_open->setAccessibleName(QStringLiteral("查看扫描结果"));
    setFixedHeight(kHeight);
}

void SpaceCleaningPreviousResultsCard::setFigures(const Figures &figures)
{
    m_figures = figures;
    resizeEvent(nullptr);
    update();
}

bool SpaceCleaningPreviousResultsCard::figuresStack() const
{
    const QFont bytesFont = Paint::font(13, QFont::Medium);
    const QFont caption = Paint::font(11);
    auto figureWidth = [&](std::uint64_t bytes, const QString &title, int count) {
        return 19 + 9 +
               std::max(SpaceCleaningFirstFit::textWidth(SpaceCleaningFormat::bytes(bytes), bytesFont),
                        SpaceCleaningFirstFit::textWidth(
                            title + QStringLiteral(" · ") + QString::number(count) + QStringLiteral(" 项"), caption));
    };
    const double figures =
        figureWidth(m_figures.recommendedBytes, QStringLiteral("建议整理"), m_figures.recommendedCount) + 24 +
        figureWidth(m_figures.otherBytes, QStringLiteral("其他可复核项目"), m_figures.otherCount);
    return figures + 8 + m_open->sizeHint().width() > width() - 28;
}

void SpaceCleaningPreviousResultsCard::resizeEvent(QResizeEvent *)
{
    const QSize button = m_open->sizeHint();
    m_open->setGeometry(width() - 14 - button.width(), height() - 14 - button.height(), button.width(),
                        button.height());
}

void SpaceCleaningPreviousResultsCard::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::card, 15)
        .paint(painter, QRectF(rect()), palette, QRectF(event->rect()));
    const double inner = width() - 28;
    const QFont heading = Paint::font(13, QFont::Medium);
    const QFont small = Paint::font(11);
    const double headingHeight = QFontMetricsF(heading).height();
    Paint::symbol(painter, QPointF(14 + 7, 14 + headingHeight / 2), 13, QStringLiteral("clock.arrow.circlepath"),
                  palette.ink());
    Paint::line(painter, QRectF(14 + 19, 14, inner - 19, headingHeight), QStringLiteral("继续上次的整理"), heading,
                palette.ink());
    const QString state =
        m_figures.requiresRescan ? QStringLiteral("部分结果 · 需重新扫描") : QStringLiteral("结果与选择已保留");
    Paint::line(painter, QRectF(14, 14, inner, headingHeight), state, small,
                m_figures.requiresRescan ? palette.warning() : palette.accent(), Qt::AlignRight | Qt::AlignVCenter);
    double y = 14 + headingHeight;
    if (!m_figures.dateLine.isEmpty()) {
        y += 4;
        Paint::line(painter, QRectF(14, y, inner - 160, QFontMetricsF(small).height()), m_figures.dateLine, small,
                    palette.secondaryText());
        y += QFontMetricsF(small).height();
    }
    y += 10;
    painter.fillRect(QRectF(14, y, inner, 1), palette.separator());
    y += 1 + 12;

    auto figure = [&](double x, const QString &symbol, std::uint64_t bytes, const QString &title, int count) {
        Paint::symbol(painter, QPointF(x + 9.5, y + 16), 19, symbol, palette.accent());
        const QFont bytesFont = Paint::font(13, QFont::Medium, true);
        Paint::line(painter, QRectF(x + 28, y, 200, QFontMetricsF(bytesFont).height()),
                    SpaceCleaningFormat::bytes(bytes), bytesFont, palette.ink());
        const QString caption = title + QStringLiteral(" · ") + QString::number(count) + QStringLiteral(" 项");
        Paint::line(painter,
                    QRectF(x + 28, y + QFontMetricsF(bytesFont).height() + 3, 240, QFontMetricsF(small).height()),
                    caption, small, palette.secondaryText());
        return 28 + std::max(SpaceCleaningFirstFit::textWidth(SpaceCleaningFormat::bytes(bytes), bytesFont),
                             SpaceCleaningFirstFit::textWidth(caption, small));
    };
    const double first = figure(14, QStringLiteral("sparkles"), m_figures.recommendedBytes, QStringLiteral("建议整理"),
                                m_figures.recommendedCount);
    figure(14 + first + 24, QStringLiteral("doc.on.doc"), m_figures.otherBytes, QStringLiteral("其他可复核项目"),
           m_figures.otherCount);
}

} // namespace QuorvelDarireri
