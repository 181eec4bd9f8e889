/*
 * Builds the question and forwards each click to a callback; it neither hides itself nor touches a
 * draft.
 */
#include "QuorvelDarireri/CalendarPage/CalendarDiscardDialog.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBText.h"

namespace QuorvelDarireri {

CalendarDiscardDialog::CalendarDiscardDialog(std::function<void()> back, std::function<void()> discard, QWidget *parent)
    : CalendarDialog(QStringLiteral("放弃未保存的修改？"), back, kDefaultWidth, parent)
{
    addContent(new WBText(QStringLiteral("你的修改尚未保存，关闭后将恢复之前的内容。"), 12, WBText::Role::text));
    m_back = new WBButton(QStringLiteral("继续编辑"), WBButtonStyle());
    m_discard = new WBButton(QStringLiteral("放弃修改"), WBButtonStyle(false, true));
    // Each connection holds its own copy of the callback, which must not be empty: calling an
    // empty std::function throws.
    connect(m_back, &QAbstractButton::clicked, this, [back] { back(); });
    connect(m_discard, &QAbstractButton::clicked, this, [discard] { discard(); });
    // The leading flexible space pushes both buttons to the end of the row.
    addAction(nullptr);
    addAction(m_back);
    addAction(m_discard);
}

} // namespace QuorvelDarireri
