#pragma once

#include "QuorvelDarireri/CalendarPage/CalendarDialog.h"

#include <functional>

namespace QuorvelDarireri {

class WBButton;

/// Asked before the entry editor throws unsaved edits away. "继续编辑" (also Escape and the close control) runs
/// `back`; "放弃修改" runs `discard`. The presenting editor owns the flag that shows it.
class CalendarDiscardDialog final : public CalendarDialog
{
    Q_OBJECT

public:
    CalendarDiscardDialog(std::function<void()> back, std::function<void()> discard, QWidget *parent = nullptr);

    WBButton *backButton() const { return m_back; }
    WBButton *discardButton() const { return m_discard; }

private:
    WBButton *m_back = nullptr;
    WBButton *m_discard = nullptr;
};

} // namespace QuorvelDarireri
