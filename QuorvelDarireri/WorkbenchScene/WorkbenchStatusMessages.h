#pragma once

#include <QUuid>
#include <QWidget>
#include <memory>

namespace QuorvelDarireri {

class WorkbenchAppModel;
class WorkbenchToastExpiry;
class WorkbenchToastPill;
class WorkbenchToastTimer;

/// The window-wide feedback layer of the workbench scene: the toast at the bottom of the window, which goes away
/// by itself, and the status message, presented as an in-window dialog through the model's modal coordinator
/// until the user acknowledges it. It fills the scene but takes clicks only on a toast that has a button; every
/// other click reaches the page beneath.
class WorkbenchStatusMessages final : public QWidget
{
    Q_OBJECT

public:
    /// `timer` measures the toast's display time (none: the program's own timer).
    explicit WorkbenchStatusMessages(WorkbenchAppModel &model, std::unique_ptr<WorkbenchToastTimer> timer = {},
                                     QWidget *parent = nullptr);
    ~WorkbenchStatusMessages() override;

    WorkbenchToastPill *pill() const { return m_pill; }
    const WorkbenchToastExpiry &expiry() const { return *m_expiry; }
    /// Whether the status message's dialog is in the coordinator's stack now.
    bool presentsMessage() const { return m_messagePresented; }
    const QUuid &messagePresentationID() const { return m_messageID; }

    /// The distance of the toast from the bottom of the scene.
    static constexpr int kToastBottomMargin = 18;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void toastChanged();
    void refreshToast();
    void refreshMessage();
    void layoutPill();
    void pressAction();
    void expire(const QString &text);

    WorkbenchAppModel &m_model;
    WorkbenchToastPill *m_pill = nullptr;
    std::unique_ptr<WorkbenchToastExpiry> m_expiry;
    QUuid m_messageID = QUuid::createUuid();
    bool m_messagePresented = false;
};

} // namespace QuorvelDarireri
