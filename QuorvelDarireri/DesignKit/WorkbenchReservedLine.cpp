#include "QuorvelDarireri/DesignKit/WorkbenchReservedLine.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>

namespace QuorvelDarireri {

WorkbenchReservedLine::WorkbenchReservedLine(QWidget *line, int lines, QWidget *parent)
    : QWidget(parent), m_line(line), m_lines(std::max(lines, 1))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(line, 0, Qt::AlignTop);
    // A hidden line keeps its place in the column too, so its owner may go on hiding it.
    QSizePolicy policy = line->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    line->setSizePolicy(policy);
    line->installEventFilter(this);
    reserve();
}

int WorkbenchReservedLine::heightOfLines(const QWidget *line, int lines)
{
    lines = std::max(lines, 1);
    if (const auto *label = qobject_cast<const QLabel *>(line)) {
        // A label of the same font and frame holding lines of one character: the height the line itself takes for
        // a message of that many lines, measured the way it measures.
        QLabel probe;
        probe.setFont(label->font());
        probe.setWordWrap(label->wordWrap());
        probe.setMargin(label->margin());
        probe.setContentsMargins(label->contentsMargins());
        probe.setText(QStringList(lines, QStringLiteral("字")).join(QLatin1Char('\n')));
        return probe.sizeHint().height();
    }
    const QFontMetrics metrics(line->font());
    const QMargins margins = line->contentsMargins();
    return lines * metrics.height() + (lines - 1) * metrics.leading() + margins.top() + margins.bottom();
}

bool WorkbenchReservedLine::eventFilter(QObject *watched, QEvent *event)
{
    // The line's own font is set after it is made (a size, a weight): the room follows it.
    if (watched == m_line && event->type() == QEvent::FontChange)
        reserve();
    return QWidget::eventFilter(watched, event);
}

void WorkbenchReservedLine::reserve()
{
    const int height = reservedHeight();
    if (minimumHeight() != height)
        setMinimumHeight(height);
}

} // namespace QuorvelDarireri
