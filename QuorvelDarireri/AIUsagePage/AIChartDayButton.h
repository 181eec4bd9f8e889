#pragma once

#include "QuorvelDarireri/DesignKit/ButtonKeys.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace QuorvelDarireri {

/// A transparent column over one day of a chart's plot: a button for assistive technology and the keyboard. The
/// chart itself takes the pointer, so hovering works across the gaps between the columns.
class AIChartDayButton final : public QAbstractButton
{
public:
    explicit AIChartDayButton(QWidget *parent) : QAbstractButton(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override {}
    /// A focused day is picked by Return and the keypad's Enter as by Space, like every button of the program.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!ButtonKeys::takeReturn(*this, *event))
            QAbstractButton::keyPressEvent(event);
    }
};

} // namespace QuorvelDarireri
