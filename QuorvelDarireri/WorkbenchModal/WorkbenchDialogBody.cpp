#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogBody.h"

#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include <QEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

namespace {

/// The scrolled widget: the content with its padding, never compressed below its ideal height, so that a body
/// shorter than its content scrolls instead of squeezing the fields. Content whose height follows its width
/// (wrapped text) gets that height at the width it is given from the scroll view itself; its size hint is taken at
/// its narrower natural width, where the text wraps into more lines, and would leave blank room below the content.
class WorkbenchDialogBodyPadding final : public QWidget
{
public:
    using QWidget::QWidget;

    QSize minimumSizeHint() const override
    {
        const QSize minimum = QWidget::minimumSizeHint();
        if (hasHeightForWidth())
            return minimum;
        return QSize(minimum.width(), std::max(minimum.height(), sizeHint().height()));
    }
};

} // namespace

WorkbenchDialogBody::WorkbenchDialogBody(QWidget *content, double maximumHeight, double horizontalPadding,
                                         double bottomPadding, QWidget *parent)
    : QWidget(parent), m_content(content), m_maximumHeight(maximumHeight), m_horizontalPadding(horizontalPadding),
      m_bottomPadding(bottomPadding)
{
    m_padded = new WorkbenchDialogBodyPadding;
    m_padded->setAutoFillBackground(false);
    auto *padding = new QVBoxLayout(m_padded);
    padding->setSpacing(0);
    padding->setContentsMargins(static_cast<int>(std::lround(horizontalPadding)), 0,
                                static_cast<int>(std::lround(horizontalPadding)),
                                static_cast<int>(std::lround(bottomPadding)));
    if (m_content != nullptr)
        padding->addWidget(m_content);
    padding->addStretch(1);

    // No layout of its own: a layout would answer the parent's height-for-width questions in the body's place.
    m_scroll = new WorkbenchScrollView(m_padded, Qt::Vertical, true, this);
    // The body is no stop of its own between the dialog's controls: Tab scrolls the control it reaches into view,
    // and a screen reader reads the text without scrolling.
    m_scroll->setFocusPolicy(Qt::NoFocus);

    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_padded->installEventFilter(this);
    m_scroll->viewport()->installEventFilter(this);
}

double WorkbenchDialogBody::viewportLimit() const
{
    return WorkbenchModalEnvironment::bodyLimitOf(this);
}

bool WorkbenchDialogBody::acceptMeasurement(double height) const
{
    if (!std::isfinite(height) || height <= 0)
        return false;
    if (std::abs(height - m_measuredHeight) <= kMeasurementTolerance)
        return false;
    m_measuredHeight = height;
    return true;
}

void WorkbenchDialogBody::reportMeasuredHeight(double height)
{
    if (acceptMeasurement(height))
        updateGeometry();
}

double WorkbenchDialogBody::bodyHeight() const
{
    const double limit = std::min(viewportLimit(), m_maximumHeight);
    if (m_measuredHeight <= 0)
        return std::min(kUnmeasuredHeight, limit);
    return std::min(std::max(m_measuredHeight, kMinimumHeight), limit);
}

double WorkbenchDialogBody::measureAt(int width) const
{
    if (width <= 0)
        width = m_padded->sizeHint().width();
    return m_padded->hasHeightForWidth() ? m_padded->heightForWidth(width) : m_padded->sizeHint().height();
}

int WorkbenchDialogBody::heightForWidth(int width) const
{
    // The layout asks at the width it is about to give: measure there, so the dialog is laid out at its final
    // height in one pass.
    acceptMeasurement(measureAt(width));
    return static_cast<int>(std::ceil(bodyHeight()));
}

QSize WorkbenchDialogBody::sizeHint() const
{
    const int width = std::max(m_padded->sizeHint().width(), 0);
    return QSize(width, heightForWidth(this->width() > 0 && testAttribute(Qt::WA_Resized) ? this->width() : width));
}

QSize WorkbenchDialogBody::minimumSizeHint() const
{
    return QSize(0, static_cast<int>(std::ceil(bodyHeight())));
}

bool WorkbenchDialogBody::event(QEvent *event)
{
    if (event->type() == WorkbenchModalEnvironment::bodyLimitChangeEventType())
        updateGeometry();
    return QWidget::event(event);
}

bool WorkbenchDialogBody::eventFilter(QObject *watched, QEvent *event)
{
    // The content changed its ideal height (a row appeared, a text was wrapped anew). A layout above may have
    // asked the body's height meanwhile and so already measured the new one; the dialog must still be laid out
    // anew at it, or it keeps the old size of a content that shrank or grew. A control shown in the content lays
    // the padding out at once, without a request of its own: the padding's new size then reaches only the
    // viewport beneath it, which has no layout to pass it on.
    if ((watched == m_padded || watched == m_scroll->viewport()) && event->type() == QEvent::LayoutRequest) {
        acceptMeasurement(measureAt(width()));
        updateGeometry();
    }
    return QWidget::eventFilter(watched, event);
}

void WorkbenchDialogBody::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_scroll->setGeometry(rect());
    reportMeasuredHeight(measureAt(width()));
}

} // namespace QuorvelDarireri
