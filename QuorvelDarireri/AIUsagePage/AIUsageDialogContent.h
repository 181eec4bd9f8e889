#pragma once

#include "ZazovoruVoda/AIUsage/AIUsageDialog.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace QuorvelDarireri {

class AIUsageModel;
class WBText;

/// The content of the model's current AI usage dialog, built from the model; every dialog but help shows the
/// model's message in its own content, so a refused step leaves the dialog open with the reason under it.
class AIUsageDialogContent final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kWidth = 470;

    AIUsageDialogContent(AIUsageModel &model, ZazovoruVoda::AIUsageDialog dialog, std::function<void()> changed,
                         QWidget *parent = nullptr);

    /// The title of each dialog kind.
    static QString title(const ZazovoruVoda::AIUsageDialog &dialog);
    /// The dialog of a message raised while no dialog is open; closing it reads the message.
    static QWidget *errorDialog(AIUsageModel &model);

    const ZazovoruVoda::AIUsageDialog &dialog() const { return m_dialog; }
    /// The message line (the model's error or price message) as shown now.
    QString shownMessage() const;

private:
    void showMessage();
    void confirm();

    QPointer<AIUsageModel> m_model;
    ZazovoruVoda::AIUsageDialog m_dialog;
    std::function<void()> m_changed;
    WBText *m_message = nullptr;
};

} // namespace QuorvelDarireri
