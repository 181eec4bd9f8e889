// What the explorer does with a row: the action requests and their dialog, the hold that keeps the rows still while
// the pointer or a row's menu rests on the list, the protection note and the row's menu button.
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerListView.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerRowDelegate.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerStyle.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerView.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessListModel.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessMenuButton.h"
#include "QuorvelDarireri/DeviceStatus/DeviceProcessActionService.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchItemModalPresenter.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>
#include <utility>

namespace QuorvelDarireri {

using ZazovoruVoda::DeviceProcess;
using ZazovoruVoda::DeviceProcessActionMode;
using ZazovoruVoda::DeviceProcessActionRequest;
using ZazovoruVoda::DeviceProcessFilter;
using ZazovoruVoda::DeviceProcessGroup;
using ZazovoruVoda::DeviceProcessSort;
using namespace DeviceProcessExplorerStyle;

namespace {

/// The protection note's body: the name with a shield, the reasons and the guidance, in the colours of the look
/// the note is shown in.
class ProtectionBody final : public QWidget
{
public:
    explicit ProtectionBody(const DeviceProcessProtectionInfo &note)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        auto *nameRow = new QHBoxLayout;
        nameRow->setSpacing(6);
        nameRow->addWidget(new WBSymbolView(QStringLiteral("lock.shield"), 13, &ThemePalette::secondaryText, this));
        m_name = new QLabel(QString::fromStdString(note.name), this);
        m_name->setObjectName(QStringLiteral("process-protection-name"));
        m_name->setFont(pixelFont(font(), 13, QFont::Medium));
        // A long application name wraps: the note keeps its 440 points and its button stays in view.
        m_name->setWordWrap(true);
        nameRow->addWidget(m_name, 1);
        column->addLayout(nameRow);
        m_reason = new QLabel(QString::fromStdString(note.reason), this);
        m_reason->setObjectName(QStringLiteral("process-protection-reason"));
        m_reason->setFont(pixelFont(font(), 12));
        m_reason->setWordWrap(true);
        column->addWidget(m_reason);
        m_guidance = new QLabel(QString::fromStdString(note.guidance), this);
        m_guidance->setObjectName(QStringLiteral("process-protection-guidance"));
        m_guidance->setFont(pixelFont(font(), 11));
        m_guidance->setWordWrap(true);
        column->addWidget(m_guidance);
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == WorkbenchEnvironment::changeEventType() || event->type() == QEvent::Show ||
            event->type() == QEvent::ParentChange) {
            const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
            setTextColor(m_name, palette.ink());
            setTextColor(m_reason, palette.text());
            setTextColor(m_guidance, palette.secondaryText());
        }
        return QWidget::event(event);
    }

private:
    QLabel *m_name = nullptr;
    QLabel *m_reason = nullptr;
    QLabel *m_guidance = nullptr;
};

} // namespace

void DeviceProcessExplorerView::requestAction(const QModelIndex &row, DeviceProcessActionMode mode)
{
    if (m_listModel->isEnded(row))
        return;
    bool whole = false;
    std::vector<DeviceProcess> targets = m_listModel->targetsAt(row, &whole);
    requestAction(m_listModel->nameAt(row), std::move(targets), whole, mode);
}

void DeviceProcessExplorerView::requestAction(const std::string &name, std::vector<DeviceProcess> targets,
                                              bool wholeApplication, DeviceProcessActionMode mode)
{
    if (targets.empty())
        return;
    DeviceProcessActionRequest request(name, std::move(targets), mode, wholeApplication);
    m_actionRequest = PendingRequest{request.id(), request};
    m_dialogPresenter->setItem(m_actionRequest);
}

bool DeviceProcessExplorerView::rowsHeld() const
{
    return m_listModel->rowsHeld();
}

bool DeviceProcessExplorerView::pointerRestsOnList() const
{
    // A menu that opened took the pointer, and the list heard it leave; the desktop says it is back only on a later
    // turn. Until then, where the pointer is tells.
    const QWidget *viewport = m_list->viewport();
    return viewport->isVisible() && viewport->window()->isVisible() &&
           viewport->rect().contains(viewport->mapFromGlobal(QCursor::pos(screen())));
}

void DeviceProcessExplorerView::updateRowHold()
{
    const bool menuOpen = m_menuButton->activeMenu() != nullptr;
    if (!menuOpen && !m_pointerOverList && m_listModel->rowsHeld()) {
        m_pointerOverList = pointerRestsOnList();
        m_pointerFoundByPosition = m_pointerOverList;
    }
    const bool held = m_pointerOverList || menuOpen;

    if (held == m_listModel->rowsHeld())
        return;
    const int scroll = m_list->verticalScrollBar()->value();
    m_listModel->setRowsHeld(held);
    if (held)
        return;
    // Released: the reading that waited is laid out, with its new groups opened or closed as chosen.
    applyExpansion();
    m_list->verticalScrollBar()->setValue(scroll);
    refreshChrome();
}

void DeviceProcessExplorerView::perform(const DeviceProcessActionRequest &request)
{
    const DeviceProcessActionResult result = m_service.perform(request);
    m_actionMessage = result.text;
    m_actionFailed = result.isError;
    refreshChrome();
}

void DeviceProcessExplorerView::closeActionMessage()
{
    m_actionMessage.reset();
    refreshChrome();
}

void DeviceProcessExplorerView::showProtection(const QModelIndex &row)
{
    const auto &availability = m_listModel->availabilityAt(row);
    if (!availability.protection)
        return;
    m_processProtection = availability.protection;
    if (m_protectionPresenter->isPresented())
        m_protectionPresenter->setPresented(false);
    m_processProtection = availability.protection;
    m_protectionPresenter->setPresented(true);
}

void DeviceProcessExplorerView::dismissProtection()
{
    m_processProtection.reset();
    m_protectionNote.clear();
    m_protectionPresenter->setPresented(false);
}

QWidget *DeviceProcessExplorerView::makeProtectionNote()
{
    const DeviceProcessProtectionInfo note = m_processProtection.value_or(
        DeviceProcessProtectionInfo{"进程", "只读", "进程身份暂不可核验，请重新选择。", "你仍可查看进程详情。"});
    auto *body = new ProtectionBody(note);
    auto *understood = new WBButton(QStringLiteral("知道了"), WBButtonStyle(true, false, false));
    understood->setObjectName(QStringLiteral("process-protection-done"));
    connect(understood, &QPushButton::clicked, this, [this] { dismissProtection(); });
    auto *frame = new WorkbenchDialogFrame(QStringLiteral("进程保护说明"), [this] { dismissProtection(); }, body,
                                           {nullptr, understood});
    m_protectionNote = frame;
    return frame;
}

void DeviceProcessExplorerView::activateRowControl(const QModelIndex &row, RowControl control)
{
    if (!row.isValid() || row.model() != m_listModel)
        return;
    switch (control) {
    case RowControl::primary:
        if (m_listModel->isGroupHeader(row)) {
            toggleGroup(m_listModel->groupAt(row)->id);
        } else if (const DeviceProcess *process = m_listModel->processAt(row)) {
            // The page the call opens may change the list: the process is handed over as it is now.
            const DeviceProcess chosen = *process;
            m_open(chosen);
        }
        break;
    case RowControl::badge:
        showProtection(row);
        break;
    case RowControl::menu:
        if (DeviceProcessMenuButton *button = menuButtonFor(row))
            button->openActionsMenu();
        break;
    }
}

std::vector<DeviceProcessExplorerView::RowControl> DeviceProcessExplorerView::rowControls(const QModelIndex &row) const
{
    if (!row.isValid())
        return {};
    if (m_listModel->availabilityAt(row).protection)
        return {RowControl::primary, RowControl::badge, RowControl::menu};
    return {RowControl::primary, RowControl::menu};
}

std::vector<QModelIndex> DeviceProcessExplorerView::visibleRows() const
{
    std::vector<QModelIndex> rows;
    const QRect visible = m_list->viewport()->rect();
    for (QModelIndex row = m_list->indexAt(QPoint(0, 0)); row.isValid(); row = m_list->indexBelow(row)) {
        if (m_list->visualRect(row).top() > visible.bottom())
            break;
        rows.push_back(row);
    }
    return rows;
}

DeviceProcessExplorerView::RowCellFrames DeviceProcessExplorerView::rowCellFrames(const QModelIndex &row) const
{
    if (!row.isValid())
        return {};
    const RowDelegate::Cells cells =
        RowDelegate::cellsFor(m_list->visualRect(row), m_listModel->availabilityAt(row).protection.has_value());
    return {cells.name, cells.cpu, cells.memory, cells.pid, cells.badge, cells.more};
}

bool DeviceProcessExplorerView::followRowUnderMenuButton()
{
    if (m_menuButton->activeMenu() != nullptr)
        return true;
    if (m_menuButton->isHidden())
        return false;
    const QModelIndex row = m_list->indexAt(m_menuButton->geometry().center());
    if (row.isValid() && menuButtonFor(row) != nullptr)
        return true;
    m_menuButton->hide();
    return false;
}

void DeviceProcessExplorerView::menuOpenChanged(bool open)
{
    if (open)
        m_menuRow = m_list->indexAt(m_menuButton->geometry().center());
    updateRowHold();
    if (open)
        return;
    const QPersistentModelIndex row = std::exchange(m_menuRow, QPersistentModelIndex());
    // Escape or a click beside the menu: the keyboard is back where the flow began, on the row's "···", also when
    // the pointer opened it (a click leaves the focus where it was, and closing the menu hands it to whatever stood
    // first in the window). A chosen item leads on to its own page or confirmation.
    if (!m_menuButton->lastMenuChoseItem() && row.isValid() && m_list->isVisible())
        m_list->returnFromMenu(row);
}

DeviceProcessMenuButton *DeviceProcessExplorerView::menuButtonFor(const QModelIndex &row)
{
    if (!row.isValid())
        return nullptr;
    const auto &availability = m_listModel->availabilityAt(row);
    const RowDelegate::Cells cells =
        RowDelegate::cellsFor(m_list->visualRect(row), availability.protection.has_value());
    bool whole = false;
    const std::vector<DeviceProcess> targets = m_listModel->targetsAt(row, &whole);
    const std::string name = m_listModel->nameAt(row);
    m_menuButton->setProcessName(QString::fromStdString(name));
    m_menuButton->setWholeApplication(whole);
    m_menuButton->setCanQuit(availability.canQuit);
    m_menuButton->setCanForce(availability.canForce);
    m_menuButton->setTextColor(WorkbenchEnvironment::paletteOf(this).ink());
    // The processes themselves (pid and start time), not the row: the menu they open acts on them whatever the row
    // shows later, and the service checks them again before anything is sent.
    m_menuButton->setRequest(
        [this, name, targets, whole](DeviceProcessActionMode mode) { requestAction(name, targets, whole, mode); });
    m_menuButton->setViewDetails([this, targets] {
        if (targets.empty())
            return;
        const auto main = std::find_if(targets.begin(), targets.end(),
                                       [](const DeviceProcess &process) { return process.isApplicationMain(); });
        m_open(main != targets.end() ? *main : targets.front());
    });
    m_menuButton->setGeometry(cells.more);
    m_menuButton->show();
    m_menuButton->raise();
    return m_menuButton;
}

} // namespace QuorvelDarireri
