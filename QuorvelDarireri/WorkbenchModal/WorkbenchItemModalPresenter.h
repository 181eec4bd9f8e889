#pragma once

#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenting.h"

#include <functional>
#include <optional>
#include <utility>

namespace QuorvelDarireri {

/// A page's dialog bound to an optional item that the page owns through this object: the dialog is open while
/// there is an item. `Item` is identified by its `id` member (compared with ==). A new item under another id
/// rebuilds the content (fresh view state) in the same place of the stack and leaves the focus where it is; a new
/// value under the same id is stored without rebuilding. The width is taken each time the item changes.
template <typename Item> class WorkbenchItemModalPresenter final : public WorkbenchModalPresenting
{
public:
    WorkbenchItemModalPresenter(QWidget *anchor, std::function<QWidget *(const Item &)> makeContent,
                                double width = WorkbenchModalCoordinator::kDefaultWidth)
        : WorkbenchModalPresenting(anchor, width), m_makeContent(std::move(makeContent))
    {
    }

    const std::optional<Item> &item() const { return m_item; }

    void setItem(std::optional<Item> item)
    {
        const bool sameIdentity = item.has_value() == m_item.has_value() && (!item || item->id == m_item->id);
        m_item = std::move(item);
        if (sameIdentity)
            return;
        setStateOpen(m_item.has_value());
        if (m_item) {
            const Item current = *m_item;
            presentContent([this, current] { return m_makeContent(current); });
        } else {
            contentClosed();
        }
        Q_EMIT stateChanged();
    }

    /// Takes effect the next time the item changes.
    void setWidth(double width) { setWidthValue(width); }

protected:
    void closeState() override { setItem(std::nullopt); }

private:
    std::function<QWidget *(const Item &)> m_makeContent;
    std::optional<Item> m_item;
};

} // namespace QuorvelDarireri
