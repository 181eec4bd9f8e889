#include "QuorvelDarireri/AIUsagePage/AINotice.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace QuorvelDarireri {

namespace {

QString noticeHtml(const QString &text)
{
    // The extra distance between lines is added below each line.
    return QStringLiteral("<div style=\"-qt-line-height-type:line-distance; line-height:%1px;\">%2</div>")
        .arg(AINotice::kLineSpacing)
        .arg(text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
}

} // namespace

AINotice::AINotice(const QString &text, bool warning, bool onBackdrop, QWidget *parent)
    : QWidget(parent), m_warning(warning), m_onBackdrop(onBackdrop)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);
    auto *symbolColumn = new QVBoxLayout;
    symbolColumn->setContentsMargins(0, 1, 0, 0);
    symbolColumn->setSpacing(0);
    const bool warns = warning;
    m_symbol = new WBSymbolView(
        symbol(), 16, [warns](const ThemePalette &palette) { return warns ? palette.warning() : palette.text(); });
    m_symbol->setFixedSize(16, 16);
    m_symbol->setAccessibleName(QString());
    symbolColumn->addWidget(m_symbol);
    symbolColumn->addStretch(1);
    row->addLayout(symbolColumn);

    m_label = new QLabel;
    m_label->setObjectName(QStringLiteral("qz.ai.notice.text"));
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::RichText);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont font = m_label->font();
    font.setPixelSize(11);
    m_label->setFont(font);
    m_label->setMinimumHeight(int(std::ceil(17.6)));
    QSizePolicy policy = m_label->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Expanding);
    m_label->setSizePolicy(policy);
    row->addWidget(m_label, 1, Qt::AlignTop);
    setText(text);
    applyColors();
}

QString AINotice::symbol() const
{
    return m_warning ? QStringLiteral("exclamationmark.triangle") : QStringLiteral("info.circle");
}

void AINotice::setText(const QString &text)
{
    m_text = text;
    m_label->setText(noticeHtml(text));
    m_label->setAccessibleName(text);
    setAccessibleName(text);
}

void AINotice::applyColors()
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    // A warning's symbol takes the warning colour; its text stays in the text colour, since in the warning colour it
    // reads at only 4.3:1 on the tinted ground in the light looks.
    const QColor colour = palette.text();
    QPalette colours = m_label->palette();
    colours.setColor(QPalette::WindowText, colour);
    colours.setColor(QPalette::Text, colour);
    m_label->setPalette(colours);
    m_symbol->update();
}

void AINotice::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    if (m_onBackdrop) {
        const WorkbenchMaterialSurface surface(WorkbenchMaterialSurface::Kind::card, kCornerRadius);
        // The surface's shadow would fall outside the notice: the shape keeps clear of its reach.
        surface.paint(painter, QRectF(rect()).marginsRemoved(surface.shadowMargins(palette)), palette);
        return;
    }
    const QPainterPath shape = WorkbenchShapes::continuousRoundedRect(QRectF(rect()), kCornerRadius);
    painter.fillPath(shape, m_warning ? palette.windowBackground() : palette.accentWash());
    if (m_warning) {
        QColor tint = palette.warning();
        tint.setAlphaF(0.1);
        painter.fillPath(shape, tint);
    }
}

bool AINotice::event(QEvent *event)
{
    // A notice made on its own and adopted by a page reads the look of the page it lands in.
    if (event->type() == WorkbenchEnvironment::changeEventType() || event->type() == QEvent::ParentChange ||
        event->type() == QEvent::Show)
        applyColors();
    return QWidget::event(event);
}

} // namespace QuorvelDarireri
