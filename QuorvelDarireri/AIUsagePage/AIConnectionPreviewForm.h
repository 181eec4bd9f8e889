#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <string>

class QVBoxLayout;

namespace QuorvelDarireri {

class AIUsageModel;
class WBButton;

/// What a chosen quota file or sessions folder holds, before anything is stored: the path with whether it can be
/// read, the facts found, and what confirming does. "取消" and the close button return to the dialog the preview
/// came from; the confirm button stores it through the model.
class AIConnectionPreviewForm final : public QWidget
{
    Q_OBJECT

public:
    AIConnectionPreviewForm(AIUsageModel &model, std::string timeZone, QWidget *parent = nullptr);

    QList<QWidget *> actions() const;
    void showModel();

private:
    QPointer<AIUsageModel> m_model;
    std::string m_timeZone;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_shown = nullptr;
    WBButton *m_cancel = nullptr;
    WBButton *m_confirm = nullptr;
};

} // namespace QuorvelDarireri
