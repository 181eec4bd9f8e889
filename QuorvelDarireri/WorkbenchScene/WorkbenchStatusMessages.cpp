#include "QuorvelDarireri/WorkbenchScene/WorkbenchStatusMessages.h"

#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchStatusMessageDialog.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchToastExpiry.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchToastPill.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchToastTimer.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include <QPointer>
#include <QRegion>

namespace QuorvelDarireri {

WorkbenchStatusMessages::WorkbenchStatusMessages(WorkbenchAppModel &model, std::unique_ptr<WorkbenchToastTimer> timer,
                                                 QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("workbench-status-messages"));
    m_pill = new WorkbenchToastPill(this);
    m_pill->hide();
    m_expiry = std::make_unique<WorkbenchToastExpiry>(std::move(timer), [this](const QString &text) { expire(text); });
    connect(m_pill, &WorkbenchToastPill::actionPressed, this, &WorkbenchStatusMessages::pressAction);
    connect(&m_model, &WorkbenchAppModel::toastChanged, this, &WorkbenchStatusMessages::toastChanged);
    connect(&m_model, &WorkbenchAppModel::messageChanged, this, &WorkbenchStatusMessages::refreshMessage);
    // `changed` covers every field; the toast's time is only counted from the toast's own announcements.
    connect(&m_model, &WorkbenchAppModel::changed, this, [this] {
        refreshToast();
        refreshMessage();
    });
    m_expiry->observe(m_model.toast(), m_model.toastAction());
    refreshToast();
    refreshMessage();
}

WorkbenchStatusMessages::~WorkbenchStatusMessages()
{
    if (m_messagePresented)
        m_model.modals().dismiss(m_messageID);
}

void WorkbenchStatusMessages::toastChanged()
{
    m_expiry->observe(m_model.toast(), m_model.toastAction());
    refreshToast();
}

void WorkbenchStatusMessages::refreshToast()
{
    const std::optional<QString> &toast = m_model.toast();
    if (!toast) {
        m_pill->hide();
        // Nothing here takes a click while no toast shows.
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        clearMask();
        // Without a toast the layer draws nothing over the whole window; shown, it would have every repaint of the
        // page beneath paint the layers under that page again (as the modal host's comment says).
        if (!isWindow())
            hide();
        return;
    }
    if (!isWindow())
        show();
    const WorkbenchToastAction *action = WorkbenchToastExpiry::matchingAction(toast, m_model.toastAction());
    m_pill->setContent(*toast, action != nullptr ? std::optional<QString>(action->title) : std::nullopt);
    m_pill->show();
    layoutPill();
}

void WorkbenchStatusMessages::layoutPill()
{
    m_pill->setMaximumPillWidth(std::max(0, width() - 48));
    const QSize size = m_pill->sizeHint();
    const int x = (width() - size.width()) / 2;
    const int y = height() - kToastBottomMargin - size.height();
    // The pill stands 18 above the window's foot; its shadow spills around it.
    m_pill->setGeometry(QRect(x, y, size.width(), size.height()).marginsAdded(m_pill->shadowMargins()));
    // A toast without a button lets clicks through to the page; one with a button takes clicks on itself only.
    const bool takesClicks = m_pill->isVisibleTo(this) && m_pill->hasAction();
    setAttribute(Qt::WA_TransparentForMouseEvents, !takesClicks);
    if (takesClicks)
        setMask(QRegion(m_pill->geometry().marginsRemoved(m_pill->shadowMargins())));
    else
        clearMask();
}

void WorkbenchStatusMessages::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_model.toast())
        layoutPill();
}

void WorkbenchStatusMessages::pressAction()
{
    const WorkbenchToastAction *action = WorkbenchToastExpiry::matchingAction(m_model.toast(), m_model.toastAction());
    if (action == nullptr)
        return;
    // The toast and its action go first, so an action that posts a new toast shows that one.
    const std::function<void()> perform = action->perform;
    m_model.clearToast();
    if (perform)
        perform();
}

void WorkbenchStatusMessages::expire(const QString &text)
{
    // A toast posted meanwhile is never cleared by the older wait.
    if (m_model.toast() == text)
        m_model.clearToast();
}

void WorkbenchStatusMessages::refreshMessage()
{
    const bool wanted = m_model.message().has_value();
    WorkbenchModalCoordinator &modals = m_model.modals();
    if (wanted == m_messagePresented)
        return;
    m_messagePresented = wanted;
    if (!wanted) {
        modals.dismiss(m_messageID);
        return;
    }
    WorkbenchModalCoordinator::Presentation presentation;
    presentation.id = m_messageID;
    presentation.width = WorkbenchModalCoordinator::kDefaultWidth;
    presentation.content = new WorkbenchStatusMessageDialog(m_model);
    QPointer<WorkbenchAppModel> model(&m_model);
    const auto clear = [model] {
        if (model)
            model->setMessage(std::nullopt);
    };
    presentation.requestDismiss = clear;
    presentation.invalidate = clear;
    presentation.isStillPresented = [model] { return model && model->message().has_value(); };
    modals.present(std::move(presentation));
}

} // namespace QuorvelDarireri
