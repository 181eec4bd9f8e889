#pragma once

#include <QWidget>

class QLabel;
class QScrollArea;

namespace QuorvelDarireri {

class WBButton;
class WorkbenchAppModel;

/// The in-window dialog of the model's status message (a failure to load or save, among others): titled
/// "Quorvel", the message's text, and "知道了". Pressing "知道了" or the close control clears the message. The
/// dialog follows a new message while it is open. It draws no background: the modal host gives it its panel.
class WorkbenchStatusMessageDialog final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kMaximumBodyHeight = 480;

    explicit WorkbenchStatusMessageDialog(WorkbenchAppModel &model, QWidget *parent = nullptr);

    QLabel *textLabel() const { return m_text; }
    WBButton *acknowledgeButton() const { return m_acknowledge; }
    WBButton *closeButton() const { return m_close; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void refresh();
    void applyLook();
    int bodyHeight(int width) const;
    void layoutParts();

    WorkbenchAppModel &m_model;
    QLabel *m_title = nullptr;
    WBButton *m_close = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_text = nullptr;
    WBButton *m_acknowledge = nullptr;
};

} // namespace QuorvelDarireri
