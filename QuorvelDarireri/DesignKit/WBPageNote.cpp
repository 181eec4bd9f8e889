#include "QuorvelDarireri/DesignKit/WBPageNote.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchNavigationIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace QuorvelDarireri {

WBPageNote::WBPageNote(const QString &text, const QString &symbol, QWidget *parent)
    : QWidget(parent), m_symbol(symbol.isEmpty() ? QStringLiteral("info.circle") : symbol), m_text(text)
{
    m_label = new QLabel;
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::RichText);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setText(noteHtml(text));
    m_label->setAccessibleName(text);
    build(m_label);
}

WBPageNote::WBPageNote(QWidget *content, const QString &symbol, QWidget *parent)
    : QWidget(parent), m_symbol(symbol.isEmpty() ? QStringLiteral("info.circle") : symbol)
{
    build(content);
}

void WBPageNote::build(QWidget *content)
{
    m_content = content;
    QFont noteFont = font();
    noteFont.setPixelSize(fontPointSize);
    setFont(noteFont);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);

    // The symbol at 14 points, one point lower than the first line's top.
    auto *symbolColumn = new QVBoxLayout;
    symbolColumn->setContentsMargins(0, 1, 0, 0);
    symbolColumn->setSpacing(0);
    m_icon = new WorkbenchNavigationIcon(m_symbol, 14);
    m_icon->setAccessibleName(QString());
    symbolColumn->addWidget(m_icon);
    symbolColumn->addStretch(1);
    row->addLayout(symbolColumn);

    if (content != nullptr) {
        content->setParent(this);
        // Only the horizontal policy changes: a wrapped label's height-for-width flag must stay, or the note takes
        // the height of the label's guessed wrap width instead of the lines its text fills.
        QSizePolicy policy = content->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Expanding);
        content->setSizePolicy(policy);
        // Top-aligned only: a horizontal alignment would keep the text at its preferred width and wrap it early.
        row->addWidget(content, 1, Qt::AlignTop);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(m_text);
    // Content of a note is never "on the backdrop", even inside a page header.
    WorkbenchEnvironment::setOnBackdrop(this, false);
    applyColors();
}

QString WBPageNote::noteHtml(const QString &text) const
{
    // Three points between lines, as extra distance below each line.
    return QStringLiteral("<div style=\"-qt-line-height-type:line-distance; line-height:%1px;\">%2</div>")
        .arg(lineSpacing)
        .arg(text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
}

void WBPageNote::setSymbolSize(qreal size)
{
    if (m_icon != nullptr)
        m_icon->setIconSize(size);
}

void WBPageNote::setPadding(const QMargins &padding)
{
    if (QLayout *row = layout())
        row->setContentsMargins(padding);
}

void WBPageNote::applyColors()
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    if (m_icon != nullptr)
        m_icon->setColor(palette.text());
    QPalette colors = this->palette();
    colors.setColor(QPalette::WindowText, palette.text());
    colors.setColor(QPalette::Text, palette.text());
    setPalette(colors);
}

void WBPageNote::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const WorkbenchMaterialSurface surface(WorkbenchMaterialSurface::Kind::card, cornerRadius, false, std::nullopt);
    // The card's shadow would fall outside the note; the shape takes the note's rectangle less the shadow's reach.
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    surface.paint(painter, QRectF(rect()).marginsRemoved(surface.shadowMargins(palette)), palette);
}

bool WBPageNote::event(QEvent *event)
{
    // Shown beneath its root, a note made on its own and adopted there reads the root's look.
    if (event->type() == WorkbenchEnvironment::changeEventType() || event->type() == QEvent::ParentChange ||
        event->type() == QEvent::Show)
        applyColors();
    return QWidget::event(event);
}

} // namespace QuorvelDarireri
