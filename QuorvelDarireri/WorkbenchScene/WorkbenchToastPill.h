#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchToastAction.h"

#include <QString>
#include <QWidget>

namespace QuorvelDarireri {

class WBButton;

/// The toast at the bottom of the workbench window: one line of text and, for a toast with its own action, a
/// compact button. Drawn on a panel surface (radius 10); padded 16 left and right, 10 above and below (6 with a
/// button). Identifier "workbench-toast"; its button "workbench-toast-action".
class WorkbenchToastPill final : public QWidget
{
    Q_OBJECT

public:
    explicit WorkbenchToastPill(QWidget *parent = nullptr);

    /// The text and the title of the action button (none: no button).
    void setContent(const QString &text, const std::optional<QString> &actionTitle);
    QString text() const { return m_text; }
    bool hasAction() const;
    WBButton *actionButton() const { return m_button; }
    /// The widest the pill may grow (the window less its margins); longer text is cut with an ellipsis.
    void setMaximumPillWidth(int width);

    /// The pill's own size, the surface it draws; its shadow spills past it (`shadowMargins`).
    QSize sizeHint() const override;
    /// The room its shadow takes around the pill, whole pixels: the layer that places the pill by its size gives
    /// the widget this much more on each side, so the shadow never moves the pill from its place.
    QMargins shadowMargins() const;

Q_SIGNALS:
    void actionPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    QFont textFont() const;
    QMarginsF shadowRoom() const;
    void layoutButton();

    QString m_text;
    WBButton *m_button = nullptr;
    int m_maximumWidth = QWIDGETSIZE_MAX;
};

} // namespace QuorvelDarireri
