/*
 * Asks whether to give up unsaved edits, by filling a standard dialog frame with a message and two
 * buttons. The continue button, the frame's close button and a plain Escape all run the same
 * callback, so just the discard button reaches the discarding one. The look is computed from the
 * environment at construction and again whenever the environment or the parent changes.
 */
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDiscardConfirmation.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyleLabel.h"
#include "QuorvelDarireri/DesignKit/WBEscapeRoute.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace QuorvelDarireri {

WorkbenchDiscardConfirmation::WorkbenchDiscardConfirmation(const QString &message,
                                                           std::function<void()> continueEditing,
                                                           std::function<void()> discard, QWidget *parent)
    : QWidget(parent), m_continueEditing(std::move(continueEditing))
{
    setObjectName(QStringLiteral("workbench-discard-confirmation"));
    setAccessibleName(QStringLiteral("放弃更改？"));

    auto *text = new WBText(message, 12, WBText::Role::text, true);
    // The message's lines stand 4 points further apart than the font sets them.
    text->setLineSpacing(4);
    m_message = text;
    m_message->setObjectName(QStringLiteral("workbench-discard-confirmation-message"));
    // Characters that look like markup, such as "<b>" in a name, are shown as typed.
    m_message->setTextFormat(Qt::PlainText);

    m_continue = new WBButton(QStringLiteral("继续编辑"), WBButtonStyle(false, false, false));
    m_continue->setObjectName(QStringLiteral("workbench-discard-continue"));
    m_continue->setAccessibleName(QStringLiteral("继续编辑"));
    m_discard = new WBButton(QStringLiteral("放弃更改"), WBButtonStyle(false, true, false));
    m_discard->setObjectName(QStringLiteral("workbench-discard-confirm"));
    m_discard->setAccessibleName(QStringLiteral("放弃更改"));

    // Copied from the member because the constructor's parameter has already been moved from.
    const std::function<void()> keepEditing = m_continueEditing;
    connect(m_continue, &QAbstractButton::clicked, this, [keepEditing] {
        if (keepEditing)
            keepEditing();
    });
    connect(m_discard, &QAbstractButton::clicked, this, [discard = std::move(discard)] {
        if (discard)
            discard();
    });

    // The leading nullptr becomes a stretch that pushes both buttons to the trailing edge. With no
    // default or cancel button set, the frame leaves Return and Escape unhandled, and they travel
    // up to this widget.
    m_frame = new WorkbenchDialogFrame(QStringLiteral("放弃更改？"), keepEditing, m_message,
                                       {nullptr, m_continue, m_discard});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    applyLook();
}

bool WorkbenchDiscardConfirmation::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange) {
        // The host adopts the dialog whole: the views inside it (the frame first) read their look anew from
        // their new place, as an environment change would tell them.
        for (QWidget *child : findChildren<QWidget *>()) {
            // Qt sends ParentChange to the reparented widget alone, so its descendants need this.
            // Delivery is synchronous, which lets the event live on the stack.
            QEvent changed(WorkbenchEnvironment::changeEventType());
            QCoreApplication::sendEvent(child, &changed);
        }
    }
    if (event->type() == WorkbenchEnvironment::changeEventType() || event->type() == QEvent::ParentChange)
        applyLook();
    return QWidget::event(event);
}

void WorkbenchDiscardConfirmation::keyPressEvent(QKeyEvent *event)
{
    // Escape is the cancel action here: it keeps the draft.
    if (isPlainEscape(*event)) {
        if (m_continueEditing)
            m_continueEditing();
        // Accepted even when the callback is empty, so Escape goes no further up to the host.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WorkbenchDiscardConfirmation::applyLook()
{
    // The size follows the environment's scale: at 1.5 the message is set at 18. The message must
    // exist before this runs.
    const WorkbenchEnvironmentValues environment = WorkbenchEnvironment::of(this);
    m_message->setFont(WBButtonStyleLabel::font(font(), 12 * environment.scale, QFont::Normal));
}

} // namespace QuorvelDarireri
