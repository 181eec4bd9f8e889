#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QWidget;

namespace QuorvelDarireri {

class WBPopoverAnchor;
class WorkbenchAppModel;

/// The small menu of the window chrome's brand: open the launcher, minimise or close the window, quit. It is
/// open while the model's `brandMenuPresented` is set, in both directions: the flag opens it, and a menu that
/// closes itself (Escape, a click outside) clears the flag. Choosing an item closes the menu first.
class WorkbenchBrandMenu final : public QObject
{
    Q_OBJECT

public:
    struct Item
    {
        QString identifier;
        QString title;
        std::function<void(WorkbenchAppModel &)> perform;
    };

    /// Attaches the menu below `anchor` (the brand of the header).
    WorkbenchBrandMenu(WorkbenchAppModel &model, QWidget *anchor);
    ~WorkbenchBrandMenu() override;

    /// The items in menu order; a window action the window controller has not installed is left out.
    std::vector<Item> items() const;
    /// Closes the menu and runs the item with this identifier; false when there is none.
    bool choose(const QString &identifier);
    WBPopoverAnchor *popover() const { return m_popover; }

private:
    QWidget *buildContent();
    void sync();

    WorkbenchAppModel &m_model;
    QPointer<QWidget> m_anchor;
    WBPopoverAnchor *m_popover = nullptr;
};

} // namespace QuorvelDarireri
