/*
 * Puts a titled frame around a content column and a row of actions, which subclasses fill through
 * addContent() and addAction(). The frame's close callback goes through dismiss(), which does
 * nothing when no callback was given.
 */
#include "QuorvelDarireri/CalendarPage/CalendarDialog.h"

#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace QuorvelDarireri {

CalendarDialog::CalendarDialog(const QString &title, std::function<void()> dismiss, double width, QWidget *parent)
    : QWidget(parent), m_width(width), m_dismiss(std::move(dismiss))
{
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("calendar-dialog-content"));
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(kContentSpacing);
    m_contentLayout->setAlignment(Qt::AlignTop);
    // The explicit this-> reaches the method; a bare dismiss would name the constructor parameter,
    // which has been moved from.
    m_frame = new WorkbenchDialogFrame(
        title, [this] { this->dismiss(); }, m_content, {}, kMaximumBodyHeight, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    setFixedWidth(int(width));
}

QString CalendarDialog::title() const
{
    return m_frame->titleLabel()->text();
}

void CalendarDialog::setTitle(const QString &title)
{
    m_frame->titleLabel()->setText(title);
    m_frame->setAccessibleName(title);
    // The close control says which dialog it closes: it follows a title that changes while the dialog is open.
    m_frame->closeButton()->setAccessibleName(QStringLiteral("关闭") + title);
}

void CalendarDialog::dismiss()
{
    if (m_dismiss)
        m_dismiss();
}

// The size policy is read once, at this call, so an item must have its final policy before it is
// added.
void CalendarDialog::addContent(QWidget *item)
{
    m_contentLayout->addWidget(item, 0, Qt::AlignLeft);
    // Rows and wrapping texts take the body's whole width; fixed controls keep theirs.
    if (item->sizePolicy().horizontalPolicy() != QSizePolicy::Fixed)
        m_contentLayout->setAlignment(item, Qt::Alignment());
}

void CalendarDialog::addAction(QWidget *action)
{
    m_frame->addAction(action);
}

// takeAt() hands over the layout item but not its widget, so the two are released separately. The
// widget is hidden at once because deleteLater() keeps it alive until the event loop runs, which
// lets a button clear the row from its own click handler.
void CalendarDialog::clearActions()
{
    QHBoxLayout *row = m_frame->actionsLayout();
    while (QLayoutItem *item = row->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace QuorvelDarireri
