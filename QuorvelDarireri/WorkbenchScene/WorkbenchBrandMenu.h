#pragma once

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QWidget;

namespace QuorvelDarireri {

class WBPopoverAnchor;
class WorkbenchAppModel;

/// The menu of the window chrome's brand: the window's main menu (the application, edit and window items with their
/// shortcuts) as the window controller installed it in the model; without one, opening the launcher and quitting.
/// A click on the brand opens and closes it; the brand is in the Tab chain, and Return, Space or Down on it opens the
/// menu with the first item focused, Up and Down moving between the items. To a screen reader it is a menu of menu
/// items popped up by the brand. It is open while the model's `brandMenuPresented` is set, in both
/// directions: the flag opens it, and a menu that closes itself (Escape, a click outside) clears the flag.
/// Choosing an item closes the menu first.
class WorkbenchBrandMenu final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kWidth = 280;
    static constexpr int kRowHeight = 28;

    struct Item
    {
        QString identifier;
        QString title;
        /// The item's keys as they read beside it; empty without any.
        QString shortcut;
        /// A separator (without identifier); one with a title opens a menu ("编辑", "窗口").
        bool separator = false;
        std::function<void(WorkbenchAppModel &)> perform;
    };

    /// Attaches the menu below `anchor` (the brand of the header).
    WorkbenchBrandMenu(WorkbenchAppModel &model, QWidget *anchor);
    ~WorkbenchBrandMenu() override;

    /// The items in menu order, separators included.
    std::vector<Item> items() const;
    /// Opens the menu (nothing while it is open); from the keyboard its first item takes the keyboard.
    void open(bool fromKeyboard);
    /// Closes the menu and runs the item with this identifier; false when there is none.
    bool choose(const QString &identifier);
    WBPopoverAnchor *popover() const { return m_popover; }
    /// How a shortcut reads beside its item, the keys named as the desktop names them: "Ctrl ,", "Ctrl Super F".
    static QString shortcutText(const QKeySequence &keys);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildContent();
    void sync();

    WorkbenchAppModel &m_model;
    QPointer<QWidget> m_anchor;
    WBPopoverAnchor *m_popover = nullptr;
    /// The brand took the press of the click under way (an open menu takes a press on its trigger itself).
    bool m_pressedOnAnchor = false;
    bool m_openedByKeyboard = false;
};

} // namespace QuorvelDarireri
