#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QAction;

namespace QuorvelDarireri {

/// The target of one launcher menu item: holds the item's callback. The item owns it (as a child), so it lives
/// exactly as long as the item.
class MenuAction : public QObject
{
    Q_OBJECT

public:
    explicit MenuAction(std::function<void()> perform, QObject *parent = nullptr);

    /// The item's action: runs `perform`.
    void invoke();

    /// A menu item with the title, no shortcut, the named symbol as icon (none for an empty name), the enabled
    /// state, and a new `MenuAction` for `perform` as its target.
    static QAction *makeMenuItem(QObject *parent, const QString &title, const QString &symbol, bool enabled,
                                 std::function<void()> perform);
    /// The `MenuAction` an item made by `makeMenuItem` runs, if any.
    static MenuAction *of(const QAction *item);

private:
    std::function<void()> m_perform;
};

} // namespace QuorvelDarireri
