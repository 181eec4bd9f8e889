#include "QuorvelDarireri/DevicePage/DeviceDialog.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace QuorvelDarireri {

DeviceDialog::DeviceDialog(const QString &title, std::function<void()> dismiss, const QList<QWidget *> &content,
                           const QList<QWidget *> &actions, double width, double maximumBodyHeight, QWidget *parent)
    : QWidget(parent), m_title(title), m_width(width), m_maximumBodyHeight(maximumBodyHeight),
      m_dismiss(std::move(dismiss))
{
    m_content = new QWidget;
    auto *stack = new QVBoxLayout(m_content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(kContentSpacing);
    stack->setAlignment(Qt::AlignTop);
    for (QWidget *item : content) {
        // Rows and wrapping texts take the body's whole width; fixed controls keep theirs, flush left.
        if (item->sizePolicy().horizontalPolicy() == QSizePolicy::Fixed)
            stack->addWidget(item, 0, Qt::AlignLeft);
        else
            stack->addWidget(item);
    }
    QList<QWidget *> row{nullptr};
    row.append(actions);
    m_frame = new WorkbenchDialogFrame(
        title, [this] { this->dismiss(); }, m_content, row, maximumBodyHeight, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Centred at its own height in any room it is given: the title bar and the action row keep their natural
    // height and the body grows only up to `maximumBodyHeight`.
    layout->addWidget(m_frame, 0, Qt::AlignVCenter);
    setFixedWidth(int(width));
}

void DeviceDialog::dismiss()
{
    if (m_dismiss)
        m_dismiss();
}

void DeviceDialog::keyPressEvent(QKeyEvent *event)
{
    // Not taken here: the modal host hears it and asks the topmost dialog to close.
    if (!m_frame->takeKey(event))
        QWidget::keyPressEvent(event);
}

void DeviceDialog::setCancelButton(QAbstractButton *button)
{
    m_frame->setCancelButton(button);
}

void DeviceDialog::setDefaultButton(QAbstractButton *button)
{
    m_frame->setDefaultButton(button);
}

void DeviceDialog::setUnsavedEdits(std::function<bool()> hasUnsavedEdits)
{
    m_frame->setUnsavedEdits(std::move(hasUnsavedEdits));
}

DeviceDialogText::DeviceDialogText(const QString &text, int pixelSize, Role role, QWidget *parent)
    : QLabel(text, parent), m_role(role)
{
    QFont font = this->font();
    font.setPixelSize(pixelSize);
    setFont(font);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    applyColour();
}

bool DeviceDialogText::event(QEvent *event)
{
    if (event->type() == WorkbenchEnvironment::changeEventType() || event->type() == QEvent::ParentChange)
        applyColour();
    return QLabel::event(event);
}

void DeviceDialogText::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // Laid out at another width than it finally gets, a wrapping text would be clipped.
    const int needed = heightForWidth(width());
    if (needed > 0 && needed != minimumHeight())
        setMinimumHeight(needed);
}

void DeviceDialogText::applyColour()
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const QColor colour = m_role == Role::warning     ? palette.warning()
                          : m_role == Role::secondary ? palette.secondaryText()
                                                      : palette.text();
    QPalette colours = this->palette();
    colours.setColor(QPalette::WindowText, colour);
    setPalette(colours);
}

} // namespace QuorvelDarireri
