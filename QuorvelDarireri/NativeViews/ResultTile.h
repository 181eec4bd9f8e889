#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"
#include "QuorvelDarireri/NativeViews/CellPressTracker.h"

#include "ZazovoruVoda/Launcher/SearchEntry.h"

#include <QRectF>
#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace QuorvelDarireri {

/// One cell of the applications view's result grid: the icon, the title, while searching a detail line (the kind of
/// a non-application result, or an application name in Latin letters), and a badge at the icon's corner (Return on
/// the selected result, the digit that launches it, or a star). Reports a click, a context request and, where the
/// owner allows it, a drag onto another tile (the custom application order). The result area keeps its tiles and
/// hands them another result with `bind` when the results, the page or the scroll position change.
class ResultTile : public ClickableButton
{
    Q_OBJECT

public:
    /// The icon's edge and the tile's design width and height.
    static constexpr double kIconSide = 61;
    static constexpr double kDesignWidth = 138;
    static constexpr double kDesignHeight = 126;

    ResultTile(ZazovoruVoda::SearchEntry entry, bool selected, std::optional<QString> badge, const QRect &frame,
               QWidget *parent = nullptr);

    /// Shows another result in another frame: what the constructor sets, set again. The hover state stays (the
    /// pointer is still over the tile), a drop highlight and the cached detail line go.
    void bind(ZazovoruVoda::SearchEntry entry, bool selected, std::optional<QString> badge, const QRect &frame);

    const ZazovoruVoda::SearchEntry &entry() const { return m_entry; }

    bool selected() const { return m_selected; }
    /// Also sets the accessible selected state to (selected and selectionVisible) and redraws.
    void setSelected(bool selected);
    bool selectionVisible() const { return m_selectionVisible; }
    void setSelectionVisible(bool visible);
    /// Plain: the owner asks for the redraw.
    std::optional<QString> badge;
    /// A query is being searched: the detail line and the search badges show.
    bool showsSearchDetails = false;
    bool starred = false;
    /// The accessible selected state (selected and selectionVisible).
    bool accessibilitySelected() const { return m_selected && m_selectionVisible; }

    bool dropHighlight() const { return m_dropHighlight; }
    void setDropHighlight(bool highlighted);
    bool hovering() const { return m_hovering; }
    bool isPressing() const { return m_press.isPressed(); }
    bool isDragging() const { return m_press.isDragging(); }

    /// The detail line under the title; none unless `showsSearchDetails`.
    std::optional<QString> searchDetail() const;
    /// An application title in Latin letters without tone marks or other diacritics ("微信" -> "wei xin"); none
    /// when the title already normalises like its transliteration or cannot be transliterated. Cached per title.
    static std::optional<QString> latinDetail(const std::string &title);

    /// What the badge circle shows, by the first rule that applies.
    enum class BadgeMark { none, returnSymbol, number, star };
    BadgeMark badgeMark() const;
    /// The decimal number a badge text reads as, if it is one.
    static std::optional<long long> badgeNumber(const QString &badge);

    /// A click released inside; the button's own click. Each callback is called through a copy of itself, so it may
    /// re-bind the tile that called it.
    std::function<void()> actionBlock;
    /// A right press or a control-click.
    std::function<void()> contextBlock;
    /// A drag ended over another tile: (this target's identity, that target's identity). Its presence allows dragging.
    std::function<void(const std::string &from, const std::string &to)> reorderBlock;

    QRectF iconRect() const;
    QRectF selectionPlateRect() const;
    QRectF badgeRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void refreshAccessibility();
    /// The accessible name and the tool tip of the bound entry.
    void describeEntry();

    ZazovoruVoda::SearchEntry m_entry;
    bool m_selected;
    /// Whether the accessible focus was last told to be here (told again only when it comes back).
    bool m_accessibilityAnnounced = false;
    bool m_selectionVisible = false;
    bool m_dropHighlight = false;
    bool m_hovering = false;
    CellPressTracker m_press;
    /// The Latin detail of an application title, worked out once per tile.
    mutable std::optional<std::optional<QString>> m_latin;
};

} // namespace QuorvelDarireri
