#pragma once

#include <QString>
#include <QWidget>

namespace QuorvelDarireri {

class WBText;

/// One connection choice of the AI usage dialogs: the 12-point title over an 11-point secondary detail (at most two
/// lines, selectable, the whole detail as its tooltip) on the leading side, the host's control 14 points after it.
/// 13 points of space above unless it is the first row, 13 below and a separator line along its bottom edge unless
/// it is the last.
class AISourceRow final : public QWidget
{
    Q_OBJECT

public:
    /// `action` is the host's control (a button, a switch); it may be none.
    AISourceRow(const QString &title, const QString &detail, QWidget *action, bool first = false, bool last = false,
                QWidget *parent = nullptr);

    WBText *titleLabel() const { return m_title; }
    WBText *detailLabel() const { return m_detail; }
    void setDetail(const QString &detail);
    bool isFirst() const { return m_first; }
    bool isLast() const { return m_last; }
    /// Which edges of the row hold space and whether it draws its separator, as a row changes its place in a list.
    void setPlace(bool first, bool last);

    static constexpr int kOuterSpace = 13;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fitDetail();

    WBText *m_title = nullptr;
    WBText *m_detail = nullptr;
    bool m_first;
    bool m_last;
};

} // namespace QuorvelDarireri
