#include "QuorvelDarireri/VaultPage/VaultSheetError.h"

#include "QuorvelDarireri/DesignKit/WBActivityIndicator.h"
#include "QuorvelDarireri/DesignKit/WorkbenchReservedLine.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/VaultPage/VaultFormLabel.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogBody.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace QuorvelDarireri {

VaultSheetError::VaultSheetError(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->setAlignment(Qt::AlignTop);
    m_busyRow = new QWidget(this);
    auto *row = new QHBoxLayout(m_busyRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new WBActivityIndicator(14, m_busyRow), 0, Qt::AlignVCenter);
    row->addWidget(new VaultFormLabel(QStringLiteral("正在安全处理…"), VaultFormLabel::Role::text, 11, m_busyRow), 0,
                   Qt::AlignVCenter);
    row->addStretch(1);
    m_error = new VaultFormLabel(QString(), VaultFormLabel::Role::danger, 11, this);
    m_error->setWordWrap(true);
    column->addWidget(m_busyRow);
    column->addWidget(m_error);
    // The busy line and the message take turns (an operation that starts clears the message, a failed one ends the
    // busy line): the rows keep the room of the taller of the two whether either shows or not, so neither moves the
    // dialog's buttons nor re-centres the dialog.
    setMinimumHeight(std::max(m_busyRow->sizeHint().height(), WorkbenchReservedLine::heightOfLines(m_error)));
    setState(false, std::nullopt);
}

void VaultSheetError::setState(bool busy, const std::optional<QString> &errorMessage)
{
    // A line that comes up at the foot of a form taller than its dialog (the password change's) would stand below
    // the fold, cut by the divider above the buttons: the body scrolls it into view, as far from the divider as the
    // body's last line always stands.
    const bool arrives = (busy && !m_shownBusy) || (errorMessage && errorMessage != m_shownMessage);
    m_shownBusy = busy;
    m_shownMessage = errorMessage;
    m_busyRow->setVisible(busy);
    m_error->setText(errorMessage.value_or(QString()));
    // An error that appears in the open sheet is said at once, wherever the focus is (on the field just typed in).
    DarireriAccessibility::setAlertText(m_error, errorMessage.value_or(QString()));
    m_error->setVisible(errorMessage.has_value());
    if (arrives)
        WorkbenchScrollView::revealInEnclosingSoon(this, int(WorkbenchDialogBody::kDefaultPadding));
}

} // namespace QuorvelDarireri
