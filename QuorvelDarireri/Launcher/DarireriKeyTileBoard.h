#pragma once

#include "ZazovoruVoda/Launcher/DisplayMode.h"
#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSizeF>
#include <map>
#include <optional>
#include <string>

class QWidget;

namespace QuorvelDarireri {

class KeyTile;

/// The keys view's tiles, kept across rebuilds of the panel content. The content's tear-down hands the tiles to the
/// board instead of deleting them; the next layout takes each key's tile back and binds it to the key's current
/// binding, as long as the display mode, the scale and the content's size are what they were. Otherwise, and for
/// keys no longer shown, the kept tiles go and new ones are made.
class DarireriKeyTileBoard : public QObject
{
    Q_OBJECT

public:
    /// What a tile's face depends on beyond its binding.
    struct Layout
    {
        ZazovoruVoda::DisplayMode mode = ZazovoruVoda::DisplayMode::full;
        double scale = 1;
        QSizeF size;
        friend bool operator==(const Layout &, const Layout &) = default;
    };

    /// The board of `content`, made on first use as its child, so that it ends with the content.
    static DarireriKeyTileBoard &of(QWidget &content);
    ~DarireriKeyTileBoard() override;

    /// The tear-down of the content found `child`: a key tile is taken off the content (hidden, without a parent,
    /// as a deleted one would be) and kept; true when it was. `keep` false keeps nothing (the next layout shows no
    /// keys).
    bool keep(QWidget *child, bool keep);
    /// A layout of the keys starts: the kept tiles are re-used only if `layout` is the one they were made for.
    void begin(const Layout &layout);
    /// The tile of `key` on the content at `frame`, after every other child of the content so far (as a new one
    /// would be): the kept one bound to `binding`, else a new one.
    KeyTile *place(const std::string &key, std::optional<ZazovoruVoda::KeyBinding> binding, bool editing,
                   const QRect &frame);
    /// The layout is done: kept tiles no key took go, after the event that may have come from one of them.
    void finish();

    /// Tiles made by this board since it began; a re-bound tile is not counted again.
    int tilesMade() const { return m_tilesMade; }

private:
    explicit DarireriKeyTileBoard(QWidget &content);
    void dropKept();

    QWidget &m_content;
    std::optional<Layout> m_layout;
    std::map<std::string, QPointer<KeyTile>> m_kept;
    int m_tilesMade = 0;
};

} // namespace QuorvelDarireri
