#pragma once

#include "QuorvelDarireri/DesignKit/WorkbenchKeptLine.h"

#include <QCheckBox>

namespace QuorvelDarireri {

class ClickableCursorView;

/// A toggle drawn as a checkbox with its label (`WBCheckboxToggleStyle`). The whole row, empty space included,
/// takes clicks; it is at least 32 high and takes all offered width; 0.45 opacity while disabled, and a disabled
/// checkbox does not flip. To assistive technology it is the standard checkbox with its checked state.
class WBCheckbox final : public QCheckBox
{
    Q_OBJECT

public:
    explicit WBCheckbox(const QString &label, QWidget *parent = nullptr);

    QRectF boxRect() const;
    QRectF labelRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &position) const override;

private:
    QFont labelFont() const;
    /// The label as drawn in `width`: elided when it does not fit, kept until the text, the font or the width
    /// changes (eliding shapes the whole text).
    const QString &shownLabel(qreal width);

    WorkbenchKeptLine m_labelLine;
    QString m_shownLabel;
    QString m_shownFor;
    QFont m_shownFont;
    qreal m_shownWidth = -1;
};

} // namespace QuorvelDarireri
