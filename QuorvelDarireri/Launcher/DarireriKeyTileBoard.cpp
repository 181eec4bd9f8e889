#include "QuorvelDarireri/Launcher/DarireriKeyTileBoard.h"

#include "QuorvelDarireri/NativeViews/KeyTile.h"

#include <QWidget>

namespace QuorvelDarireri {

DarireriKeyTileBoard::DarireriKeyTileBoard(QWidget &content) : QObject(&content), m_content(content)
{
    setObjectName(QStringLiteral("darireri-key-tile-board"));
}

DarireriKeyTileBoard::~DarireriKeyTileBoard()
{
    // Kept tiles have no parent to take them along.
    for (auto &[key, tile] : m_kept)
        delete tile.data();
}

DarireriKeyTileBoard &DarireriKeyTileBoard::of(QWidget &content)
{
    if (auto *board = content.findChild<DarireriKeyTileBoard *>(QString(), Qt::FindDirectChildrenOnly))
        return *board;
    return *new DarireriKeyTileBoard(content);
}

bool DarireriKeyTileBoard::keep(QWidget *child, bool keep)
{
    auto *tile = qobject_cast<KeyTile *>(child);
    if (!keep || tile == nullptr || !m_layout || tile->mode() != m_layout->mode)
        return false;
    // Off the content, as the tear-down leaves every other child; the parent change also ends its hover.
    tile->hide();
    tile->setParent(nullptr);
    if (QPointer<KeyTile> &slot = m_kept[tile->key()]; slot && slot != tile)
        slot->deleteLater();
    m_kept[tile->key()] = tile;
    return true;
}

void DarireriKeyTileBoard::begin(const Layout &layout)
{
    if (m_layout != layout)
        dropKept();
    m_layout = layout;
}

KeyTile *DarireriKeyTileBoard::place(const std::string &key, std::optional<ZazovoruVoda::KeyBinding> binding,
                                     bool editing, const QRect &frame)
{
    if (const auto found = m_kept.find(key); found != m_kept.end()) {
        QPointer<KeyTile> tile = found->second;
        m_kept.erase(found);
        if (tile) {
            // Back as the last child, where a new tile would be: the stacking, the accessible children and the
            // focus chain keep the order of the layout.
            tile->setParent(&m_content);
            tile->setGeometry(frame);
            tile->bind(std::move(binding), editing);
            return tile;
        }
    }
    const ZazovoruVoda::DisplayMode mode = m_layout ? m_layout->mode : ZazovoruVoda::DisplayMode::full;
    ++m_tilesMade;
    return new KeyTile(key, mode, std::move(binding), editing, frame, &m_content);
}

void DarireriKeyTileBoard::finish()
{
    dropKept();
}

void DarireriKeyTileBoard::dropKept()
{
    for (auto &[key, tile] : m_kept)
        if (tile)
            tile->deleteLater();
    m_kept.clear();
}

} // namespace QuorvelDarireri
