#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogBody.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace QuorvelDarireri {

namespace {

/// The 1-point line above the actions, across the whole width, in the palette's separator colour.
class WorkbenchDialogFrameSeparator final : public QWidget
{
public:
    explicit WorkbenchDialogFrameSeparator(QWidget *parent) : QWidget(parent)
    {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), WorkbenchEnvironment::paletteOf(this).separator());
    }

    bool event(QEvent *event) override
    {
        if (event->type() == WorkbenchEnvironment::changeEventType())
            update();
        return QWidget::event(event);
    }
};

} // namespace

WorkbenchDialogFrame::WorkbenchDialogFrame(const QString &title, std::function<void()> dismiss, QWidget *content,
                                           const QList<QWidget *> &actions, double maximumBodyHeight, QWidget *parent)
    : QWidget(parent), m_title(title)
{
    setAccessibleName(title);
    setAttribute(Qt::WA_NoSystemBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *titleRow = new QHBoxLayout;
    m_titleRow = titleRow;
    titleRow->setContentsMargins(18, 18, 18, 13);
    titleRow->setSpacing(8);
    m_titleLabel = new QLabel(title, this);
    QFont titleFont = m_titleLabel->font();
    titleFont.setPixelSize(kTitlePixelSize);
    titleFont.setWeight(QFont::Medium);
    m_titleLabel->setFont(titleFont);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_close = WBButton::icon(QStringLiteral("xmark"), WBIconButtonStyle(kCloseButtonSize), this);
    m_close->setAccessibleName(QStringLiteral("关闭") + title);
    connect(m_close, &QAbstractButton::clicked, this, [dismiss = std::move(dismiss)] {
        if (dismiss)
            dismiss();
    });
    titleRow->addWidget(m_titleLabel, 0, Qt::AlignVCenter);
    titleRow->addStretch(1);
    titleRow->addWidget(m_close, 0, Qt::AlignVCenter);
    column->addLayout(titleRow);

    m_body = new WorkbenchDialogBody(content, maximumBodyHeight, 18, 18, this);
    column->addWidget(m_body);
    column->addWidget(new WorkbenchDialogFrameSeparator(this));

    m_actions = new QHBoxLayout;
    m_actions->setContentsMargins(18, 13, 18, 13);
    m_actions->setSpacing(8);
    column->addLayout(m_actions);
    for (QWidget *action : actions)
        addAction(action);
    applyInk();
}

void WorkbenchDialogFrame::setLeadingMark(QWidget *mark)
{
    if (mark == nullptr)
        return;
    mark->setParent(this);
    m_titleRow->insertWidget(0, mark, 0, Qt::AlignVCenter);
    m_titleRow->insertSpacing(1, 4);
}

void WorkbenchDialogFrame::addAction(QWidget *action)
{
    if (action == nullptr) {
        m_actions->addStretch(1);
        return;
    }
    m_actions->addWidget(action, 0, Qt::AlignVCenter);
}

void WorkbenchDialogFrame::applyInk()
{
    // Texts of the frame and of the content that do not choose a colour read in ink, as the frame's foreground.
    const QColor ink = WorkbenchEnvironment::paletteOf(this).ink();
    QPalette palette = this->palette();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, ink);
    setPalette(palette);
}

bool WorkbenchDialogFrame::event(QEvent *event)
{
    // The environment changes when the appearance does, and when the host adopts the frame.
    if (event->type() == WorkbenchEnvironment::changeEventType() || event->type() == QEvent::ParentChange)
        applyInk();
    return QWidget::event(event);
}

} // namespace QuorvelDarireri
