#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"

#include <QList>
#include <QVariant>
#include <QWidget>
#include <functional>

namespace QuorvelDarireri {

/// One tab of `WBTextTabs`: the title over a 2-point indicator that is filled only for the selected item; a
/// link-like button (hover underline, 0.65 while pressed, 0.4 disabled).
class WBTextTab final : public ClickableButton
{
    Q_OBJECT

public:
    WBTextTab(const QString &title, QWidget *parent = nullptr);

    bool isSelectedTab() const { return m_selected; }
    void setSelectedTab(bool selected);
    QRectF titleRect() const;
    QRectF indicatorRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QFont titleFont() const;

    bool m_selected = false;
    bool m_hovering = false;
};

/// A row of text tabs with an underline under the selected one. Items are told apart by their value; activating a
/// tab writes its item into the selection (also when it is already selected) and emits `selectionChanged`.
class WBTextTabs final : public QWidget
{
    Q_OBJECT

public:
    WBTextTabs(const QVariantList &items, const QVariant &selection, std::function<QString(const QVariant &)> title,
               QWidget *parent = nullptr);

    QVariant selection() const { return m_selection; }
    void setSelection(const QVariant &selection);
    const QList<WBTextTab *> &tabs() const { return m_tabs; }

Q_SIGNALS:
    /// Sent on every activation, also when the value stays the same.
    void selectionChanged(const QVariant &selection);

private:
    void refreshTabs();

    QVariantList m_items;
    QVariant m_selection;
    QList<WBTextTab *> m_tabs;
};

} // namespace QuorvelDarireri
