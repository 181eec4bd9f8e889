#pragma once

#include <QImage>
#include <QWidget>

namespace QuorvelDarireri {

class WBButton;
class WorkbenchAppModel;

/// The question before the program quits, drawn over the whole workbench scene while the model's
/// `confirmingQuit` is set: what quitting stops, and three ways out: "取消", "只关闭窗口" (the program keeps
/// running) and "退出 Quorvel". While the quit is under way the buttons are disabled and Escape is ignored. A clear
/// backdrop takes every click outside the panel, so nothing below is reached. Identifier
/// "window-quit-confirmation".
class WorkbenchQuitConfirmation final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPanelWidth = 440;

    explicit WorkbenchQuitConfirmation(WorkbenchAppModel &model, QWidget *parent = nullptr);

    WBButton *cancelButton() const { return m_cancel; }
    WBButton *closeWindowButton() const { return m_closeWindow; }
    WBButton *quitButton() const { return m_quit; }
    /// The panel's rectangle in this widget.
    QRect panelRect() const;

    static QString title();
    static QString stopsText();
    static QString closeWindowText();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void refresh();
    void layoutButtons();
    int panelHeight() const;
    /// The heights of the two paragraphs at the panel's text width.
    double paragraphHeight(const QString &text) const;
    void paintParagraph(QPainter &painter, const QString &text, const QPointF &origin) const;
    QFont titleFont() const;
    QFont bodyFont() const;
    const QImage &shadowImage(const QSize &panelSize, qreal ratio);

    WorkbenchAppModel &m_model;
    WBButton *m_cancel = nullptr;
    WBButton *m_closeWindow = nullptr;
    WBButton *m_quit = nullptr;
    QImage m_shadow;
    QSize m_shadowPanelSize;
    qreal m_shadowRatio = 0;
};

} // namespace QuorvelDarireri
