/*
 * Connects an AppUpdateControlling to two modal presenters, one for choosing the update mode and
 * one for the update dialog. The controller's two flags are the only source of truth: each
 * `stateChanged` runs `follow`, which copies them to the presenters. A modal closed by the user
 * travels the other way, through `presentedChanged` into the controller. Both directions compare
 * before they write, so a change does not bounce between the two sides. The mode choice's content
 * comes from a static function that needs only the controller.
 */
#include "QuorvelDarireri/Updates/WorkbenchUpdatePresentation.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Updates/AppUpdateControlling.h"
#include "QuorvelDarireri/Updates/WorkbenchUpdateDialog.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"

#include "ZazovoruVoda/Updates/UpdateMode.h"

#include <QLabel>
#include <QPointer>

namespace QuorvelDarireri {

using ZazovoruVoda::UpdateMode;

namespace {

// The title is a string view, which need not end in a null character, so its size is passed along
// with its data.
QString modeTitle(UpdateMode mode)
{
    const std::string_view text = ZazovoruVoda::UpdateModes::title(mode);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

// The result always differs from the argument: manual is paired with notify, and every other mode
// is paired with manual.
UpdateMode WorkbenchUpdatePresentation::alternativeMode(UpdateMode preselected)
{
    return preselected == UpdateMode::manual ? UpdateMode::notify : UpdateMode::manual;
}

QString WorkbenchUpdatePresentation::modeChoiceMessage(UpdateMode preselected)
{
    if (preselected == UpdateMode::manual)
        return QStringLiteral("你已在旧版关闭自动检查。保留「仅手动」后，只在你点击「检查更新」时联网。");
    return QStringLiteral("每 24 小时自动检查一次。发现新版后会显示标记，由你决定何时下载。你可以随时在设置里更改。");
}

QWidget *WorkbenchUpdatePresentation::makeModeChoiceDialog(AppUpdateControlling &updates)
{
    const UpdateMode preselected = updates.mode();
    const UpdateMode alternative = alternativeMode(preselected);
    auto *message = new WBText(modeChoiceMessage(preselected), 12, WBText::Role::text);
    message->setObjectName(QStringLiteral("updates-mode-choice-message"));
    message->setLineSpacing(4);

    // The buttons and the close handler hold the controller weakly, so a click that comes after
    // the controller is gone does nothing.
    QPointer<AppUpdateControlling> controller(&updates);
    auto *other = new WBButton(modeTitle(alternative), WBButtonStyle());
    QObject::connect(other, &WBButton::clicked, other, [controller, alternative] {
        if (controller)
            controller->chooseMode(alternative);
    });
    auto *chosen = new WBButton(modeTitle(preselected), WBButtonStyle(true, false, false));
    QObject::connect(chosen, &WBButton::clicked, chosen, [controller, preselected] {
        if (controller)
            controller->chooseMode(preselected);
    });
    // Closing the frame only ends the choosing: unlike the two buttons, it passes no mode to the
    // controller.
    auto *frame = new WorkbenchDialogFrame(QStringLiteral("希望 Quorvel 如何检查更新？"),
                                           [controller] {
                                               if (controller)
                                                   controller->setChoosingUpdateMode(false);
                                           },
                                           message, {nullptr, other, chosen});
    frame->setObjectName(QStringLiteral("updates-mode-choice"));
    return frame;
}

WorkbenchUpdatePresentation::WorkbenchUpdatePresentation(AppUpdateControlling &updates,
                                                         std::function<void(const QString &)> openLink, QWidget *parent,
                                                         std::function<QWidget *()> makeBrandMark)
    : QWidget(parent), m_updates(updates)
{
    setFixedSize(0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_choice = std::make_unique<WorkbenchModalPresenter>(
        this, [this] { return makeModeChoiceDialog(m_updates); }, kChoiceWidth);
    // The link opener and the brand mark maker are captured by value, because the presenter calls
    // this factory after the constructor's arguments are gone.
    m_dialog = std::make_unique<WorkbenchModalPresenter>(
        this, [this, openLink, makeBrandMark] { return new WorkbenchUpdateDialog(m_updates, openLink, makeBrandMark); },
        dialogWidth());
    // Every closing road of a modal ends in its flag turning false: the controller hears of it once.
    connect(m_choice.get(), &WorkbenchModalPresenter::presentedChanged, this, [this](bool presented) {
        if (!presented && m_updates.isChoosingUpdateMode())
            m_updates.setChoosingUpdateMode(false);
    });
    // When the controller itself closed the dialog, its flag is already false here and
    // `dismissDialog` is not called a second time.
    connect(m_dialog.get(), &WorkbenchModalPresenter::presentedChanged, this, [this](bool presented) {
        if (!presented && m_updates.isDialogPresented())
            m_updates.dismissDialog();
    });
    connect(&m_updates, &AppUpdateControlling::stateChanged, this, [this] { follow(); });
    // The controller may already want a modal shown at this point, and no signal would announce
    // that, so its state is applied once by hand.
    follow();
}

// Defined here because the header only forward-declares the presenter, and the unique pointers
// need its full type to delete it.
WorkbenchUpdatePresentation::~WorkbenchUpdatePresentation() = default;

double WorkbenchUpdatePresentation::dialogWidth() const
{
    return WorkbenchUpdateDialog::presentsRelease(m_updates.phase()) ? kReleaseWidth : kTaskWidth;
}

// The width is set before the dialog's flag, so a dialog opened by this call already has the width
// of its phase. It is set on every state change, since the phase can move while the dialog stays
// open.
void WorkbenchUpdatePresentation::follow()
{
    m_dialog->setWidth(dialogWidth());
    if (m_choice->isPresented() != m_updates.isChoosingUpdateMode())
        m_choice->setPresented(m_updates.isChoosingUpdateMode());
    if (m_dialog->isPresented() != m_updates.isDialogPresented())
        m_dialog->setPresented(m_updates.isDialogPresented());
}

} // namespace QuorvelDarireri
