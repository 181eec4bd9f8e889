/*
 * Keeps an error dialog in step with the calendar model. Each change signal of the model runs one
 * sync, which refreshes message and title every time but replaces the buttons only when the
 * permission targets differ. The buttons act through the model: acknowledging clears its message,
 * a settings button asks it to open one target's settings.
 */
#include "QuorvelDarireri/CalendarPage/CalendarOperationErrorDialog.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBText.h"

namespace QuorvelDarireri {

// The close callback captures the parameter, because the base class is built before m_model is
// bound.
CalendarOperationErrorDialog::CalendarOperationErrorDialog(CalendarModel &model, QWidget *parent)
    : CalendarDialog(
          QStringLiteral("操作未完成"), [&model] { model.setErrorMessage(std::nullopt); }, kDefaultWidth, parent),
      m_model(model)
{
    setObjectName(QStringLiteral("qz.calendar.error.dialog"));
    setAccessibleName(QStringLiteral("操作未完成"));
    m_message = new WBText(QString(), 12, WBText::Role::text);
    m_message->setObjectName(QStringLiteral("qz.calendar.error.message"));
    addContent(m_message);
    connect(&m_model, &CalendarModel::changed, this, &CalendarOperationErrorDialog::sync);
    // The signal reports later changes only, so the first content comes from this call.
    sync();
}

void CalendarOperationErrorDialog::sync()
{
    const auto &targets = m_model.permissionSettingsTargets();
    m_message->setContent(QString::fromStdString(m_model.errorMessage().value_or(std::string())));
    const QString title = targets.empty() ? QStringLiteral("操作未完成") : QStringLiteral("需要访问权限");
    setTitle(title);
    // The dialog is read by its title: a permission failure is announced as one.
    setAccessibleName(title);

    QStringList builtFor;
    for (const CalendarPermissionTarget target : targets)
        builtFor << QString::fromLatin1(rawValue(target).data(), qsizetype(rawValue(target).size()));
    // m_built is needed because a plain failure has no targets: its empty list equals the initial
    // m_builtFor, and the first sync would return without adding a button.
    if (m_built && builtFor == m_builtFor)
        return;
    m_built = true;
    m_builtFor = builtFor;

    clearActions();
    m_settings.clear();
    addAction(nullptr);
    m_acknowledge = new WBButton(QStringLiteral("知道了"), WBButtonStyle(targets.empty()));
    connect(m_acknowledge, &QAbstractButton::clicked, this, [this] { m_model.setErrorMessage(std::nullopt); });
    addAction(m_acknowledge);
    for (const CalendarPermissionTarget target : targets) {
        const QString id = QString::fromLatin1(rawValue(target).data(), qsizetype(rawValue(target).size()));
        // One target gets the general label; with two, each button carries its own target's title.
        // The namespace is written out because the local title hides the function.
        const QString label = targets.size() == 1
                                  ? QStringLiteral("前往系统设置")
                                  : QString::fromUtf8(QuorvelDarireri::title(target).data(),
                                                      qsizetype(QuorvelDarireri::title(target).size())) +
                                        QStringLiteral("设置");
        auto *button = new WBButton(label, WBButtonStyle(true));
        button->setObjectName(QStringLiteral("qz.calendar.permission.settings.") + id);
        connect(button, &QAbstractButton::clicked, this, [this, target] { m_model.openPrivacySettings(target); });
        addAction(button);
        m_settings << button;
    }
}

} // namespace QuorvelDarireri
