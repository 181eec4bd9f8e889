#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"

#include "QuorvelDarireri/DesignKit/PaintLayerCache.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QTransform>

namespace QuorvelDarireri {

namespace {

constexpr const char *kIconFontFile =
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

/// The font has its four-bladed fan only crossed out (mode_fan_off); `fanOutline` takes the slash away.
constexpr char32_t kFanOffCodepoint = 0xec17;

struct SymbolGlyph
{
    const char *name;
    char32_t codepoint;
};

// Symbol names the workbench uses, each with the Material Icons glyph (named in the comment) closest in meaning.
constexpr SymbolGlyph kGlyphs[] = {
    {"info.circle", 0xe88f},                              // info_outline
    {"chevron.left", 0xe5cb},                             // chevron_left
    {"chevron.right", 0xe5cc},                            // chevron_right
    {"chevron.down", 0xe5cf},                             // expand_more
    {"chevron.up", 0xe5ce},                               // expand_less
    {"exclamationmark.triangle", 0xf083},                 // warning_amber
    {"checkmark.shield", 0xe8e8},                         // verified_user
    {"slider.horizontal.3", 0xe429},                      // tune
    {"arrow.up", 0xe5d8},                                 // arrow_upward
    {"arrow.down", 0xe5db},                               // arrow_downward
    {"arrow.left", 0xe5c4},                               // arrow_back
    {"arrow.right", 0xe5c8},                              // arrow_forward
    {"arrow.clockwise", 0xe5d5},                          // refresh
    {"waveform.path.ecg", 0xeaa2},                        // monitor_heart
    {"server.rack", 0xe875},                              // dns
    {"arrow.down.to.line", 0xf090},                       // download
    {"xmark.circle.fill", 0xe5c9},                        // cancel
    {"minus.circle", 0xe15d},                             // remove_circle_outline
    {"minus.circle.fill", 0xe15c},                        // remove_circle
    {"lock.shield", 0xe32a},                              // security
    {"exclamationmark.shield", 0xf014},                   // gpp_maybe
    {"clock.arrow.circlepath", 0xe889},                   // history
    {"chart.bar", 0xe26b},                                // bar_chart
    {"chart.bar.xaxis", 0xe26b},                          // bar_chart
    {"arrow.up.right", 0xf1e1},                           // north_east
    {"app.dashed", 0xe3c2},                               // crop_free
    {"thermometer.medium", 0xf076},                       // thermostat
    {"square.and.pencil", 0xe745},                        // edit_note
    {"questionmark.circle", 0xe8fd},                      // help_outline
    {"macwindow.on.rectangle", 0xe3e0},                   // filter_none
    {"lock.open", 0xe898},                                // lock_open
    {"largecircle.fill.circle", 0xe837},                  // radio_button_checked
    {"folder.badge.magnifyingglass", 0xf02f},             // manage_search
    {"cloud.sun", 0xe42d},                                // wb_cloudy
    {"circle.lefthalf.filled", 0xeb37},                   // contrast
    {"calendar.badge.checkmark", 0xe614},                 // event_available
    {"arrow.up.left.and.arrow.down.right", 0xf1ce},       // open_in_full
    {"arrow.up.right.and.arrow.down.left", 0xf1cf},       // close_fullscreen
    {"arrow.down.right.and.arrow.up.left", 0xf1cf},       // close_fullscreen
    {"arrow.down.circle", 0xf181},                        // arrow_circle_down
    {"trash.slash", 0xe938},                              // restore_from_trash
    {"sun.max", 0xe518},                                  // light_mode
    {"star", 0xe838},                                     // star
    {"star.slash", 0xf06f},                               // star_outline
    {"square.stack.3d.up", 0xe53b},                       // layers
    {"square.3.layers.3d", 0xe53b},                       // layers
    {"square.grid.2x2", 0xe9b0},                          // grid_view
    {"sidebar.right", 0xf114},                            // view_sidebar
    {"rectangle.topthird.inset.filled", 0xe069},          // web_asset
    {"rectangle.split.2x2", 0xe871},                      // dashboard
    {"rectangle.split.3x1", 0xe8ec},                      // view_column
    {"scroll", 0xe8e9},                                   // view_agenda
    {"number", 0xe242},                                   // format_list_numbered
    {"character.cursor.ibeam", 0xe262},                   // text_fields
    {"xmark.circle", 0xe888},                             // highlight_off
    {"rectangle.3.group", 0xe8f1},                        // view_quilt
    {"rectangle.on.rectangle", 0xe3e0},                   // filter_none
    {"pin.fill", 0xf10d},                                 // push_pin
    {"person.crop.circle.badge.exclamationmark", 0xf03e}, // no_accounts
    {"lock", 0xe899},                                     // lock_outline
    {"lock.fill", 0xe897},                                // lock
    {"folder", 0xe2c7},                                   // folder
    {"folder.badge.plus", 0xe2cc},                        // create_new_folder
    {"folder.badge.gearshape", 0xe617},                   // folder_special
    {"externaldrive", 0xe1c2},                            // sd_storage
    {"externaldrive.badge.checkmark", 0xe1c2},            // sd_storage
    {"internaldrive", 0xe1db},                            // storage
    {"dot.radiowaves.left.and.right", 0xe51e},            // sensors
    {"doc", 0xe24d},                                      // insert_drive_file
    {"doc.text", 0xe873},                                 // description
    {"doc.text.magnifyingglass", 0xe880},                 // find_in_page
    {"doc.on.doc", 0xe14d},                               // content_copy
    {"doc.badge.minus", 0xeb80},                          // playlist_remove
    {"doc.zipper", 0xeb2c},                               // folder_zip
    {"checkmark", 0xe5ca},                                // check
    {"checkmark.circle", 0xe92d},                         // check_circle_outline
    {"checkmark.circle.fill", 0xe86c},                    // check_circle
    {"checkmark.square.fill", 0xe834},                    // check_box
    {"minus.square.fill", 0xe909},                        // indeterminate_check_box
    {"square", 0xe835},                                   // check_box_outline_blank
    {"circle", 0xe836},                                   // radio_button_unchecked
    {"circle.fill", 0xef4a},                              // circle
    {"bolt", 0xea0b},                                     // bolt
    {"bolt.fill", 0xea0b},                                // bolt
    {"bell", 0xe7f5},                                     // notifications_none
    {"bell.badge", 0xe7f7},                               // notifications_active
    {"battery.75percent", 0xe1a5},                        // battery_std
    {"battery.100", 0xe1a4},                              // battery_full
    {"battery.100.bolt", 0xe1a3},                         // battery_charging_full
    {"arrow.uturn.backward", 0xe166},                     // undo
    {"arrow.up.arrow.down", 0xe8d5},                      // swap_vert
    {"arrow.turn.down.right", 0xe5da},                    // subdirectory_arrow_right
    {"arrow.triangle.2.circlepath", 0xe627},              // sync
    {"archivebox", 0xe149},                               // archive
    {"checklist", 0xe6b1},                                // checklist
    {"chevron.left.forwardslash.chevron.right", 0xe86f},  // code
    {"circle.hexagongrid", 0xe3a5},                       // blur_on
    {"clock", 0xe8b5},                                    // schedule
    {"cloud", 0xe2bd},                                    // cloud
    {"cloud.bolt.rain", 0xebdb},                          // thunderstorm
    {"cloud.fog", 0xe818},                                // foggy
    {"cloud.moon", 0xea46},                               // nights_stay
    {"cloud.rain", 0xe798},                               // water_drop
    {"cloud.snow", 0xeb3b},                               // ac_unit
    {"moon.stars", 0xef44},                               // bedtime
    {"command", 0xeae7},                                  // keyboard_command_key
    {"cpu", 0xe322},                                      // memory
    {"memorychip", 0xe30d},                               // developer_board
    {"creditcard", 0xe870},                               // credit_card
    {"desktopcomputer", 0xe30c},                          // desktop_windows
    {"laptopcomputer", 0xe31e},                           // laptop
    {"iphone", 0xe32c},                                   // smartphone
    {"ellipsis", 0xe5d3},                                 // more_horiz
    {"bold", 0xe238},                                     // format_bold
    {"italic", 0xe23f},                                   // format_italic
    {"underline", 0xe249},                                // format_underlined
    {"strikethrough", 0xe257},                            // strikethrough_s
    {"eraser", 0xf0ff},                                   // cleaning_services
    {"brush-cleaning", 0xf0ff},                           // cleaning_services
    {"eye", 0xe8f4},                                      // visibility
    {"eye.slash", 0xe8f5},                                // visibility_off
    {"fan", kFanOffCodepoint},                            // mode_fan_off, drawn without its slash
    {"film", 0xe02c},                                     // movie
    {"gearshape", 0xe8b8},                                // settings
    {"globe", 0xe80b},                                    // public
    {"network", 0xeb2f},                                  // lan
    {"wifi", 0xe63e},                                     // wifi
    {"highlighter", 0xe25f},                              // highlight
    {"key", 0xe0da},                                      // vpn_key
    {"keyboard", 0xe312},                                 // keyboard
    {"list.bullet.clipboard", 0xe85d},                    // assignment
    {"macwindow", 0xe069},                                // web_asset
    {"magnifyingglass", 0xe8b6},                          // search
    {"minus", 0xe15b},                                    // remove
    {"plus", 0xe145},                                     // add
    {"paintpalette", 0xe40a},                             // palette
    {"pencil", 0xe3c9},                                   // edit
    {"photo", 0xe3f4},                                    // image
    {"photo.on.rectangle", 0xe413},                       // photo_library
    {"power", 0xe8ac},                                    // power_settings_new
    {"powerplug", 0xe63c},                                // power
    {"shippingbox", 0xe1a1},                              // inventory_2
    {"sparkles", 0xe65f},                                 // auto_awesome
    {"terminal", 0xeb8e},                                 // terminal
    {"touchid", 0xe90d},                                  // fingerprint
    {"trash", 0xe92e},                                    // delete_outline
    {"tray", 0xe156},                                     // inbox
    {"viewfinder", 0xe3b5},                               // center_focus_weak
    {"waveform", 0xe1b8},                                 // graphic_eq
    {"xmark", 0xe5cd},                                    // close
    {"calendar", 0xe935},                                 // calendar_today
    {"house", 0xe88a},                                    // home
    {"person", 0xe7fd},                                   // person
    {"app", 0xe5c3},                                      // apps
    {"return", 0xe31b},                                   // keyboard_return
    {"exclamationmark.circle", 0xe001},                   // error_outline
    {"pause.circle", 0xe1a2},                             // pause_circle_outline
    {"opticaldiscdrive", 0xe019},                         // album
    {"doc.richtext", 0xef42},                             // article
    {"tablecells", 0xe265},                               // table_chart
    {"list.bullet", 0xe241},                              // format_list_bulleted
    {"list.bullet.rectangle", 0xe0ee},                    // list_alt
    {"dollarsign.circle", 0xe263},                        // monetization_on
    {"point.3.connected.trianglepath.dotted", 0xe80d},    // share
};

const QHash<QString, char32_t> &glyphTable()
{
    static const QHash<QString, char32_t> table = [] {
        QHash<QString, char32_t> result;
        for (const SymbolGlyph &glyph : kGlyphs)
            result.insert(QString::fromLatin1(glyph.name), glyph.codepoint);
        return result;
    }();
    return table;
}

/// The icon font, loaded once; a raw font of it at a fixed reference size (outlines scale from there).
struct IconFont
{
    QString family;
    QRawFont raw;
};

const IconFont &iconFont()
{
    static const IconFont font = [] {
        IconFont result;
        QFile file(QString::fromLatin1(kIconFontFile));
        if (!file.open(QIODevice::ReadOnly))
            return result;
        const QByteArray data = file.readAll();
        const int id = QFontDatabase::addApplicationFontFromData(data);
        if (id >= 0) {
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty())
                result.family = families.first();
        }
        result.raw.loadFromData(data, 96, QFont::PreferNoHinting);
        return result;
    }();
    return font;
}

/// The fan of the crossed-out glyph, whole. Its slash and the gap cut beside it lie in a band along the falling
/// diagonal, from 8.5 below to 9.5 above it on a 96 em. The blades turn into each other a quarter turn about the
/// centre, so each part the band hides is a copy of one a quarter turn away, outside the band; only the hub, where
/// the band meets its own turned copy, is filled as the disc it is.
QPainterPath fanOutline(const QPainterPath &crossedOut, qreal em)
{
    const qreal unit = em / 96;
    const QPointF centre(em / 2, -em / 2);
    QPainterPath band;
    band.addRect(QRectF(-em, -9.5 * unit, 2 * em, 18 * unit));
    QTransform alongSlash;
    alongSlash.translate(centre.x(), centre.y());
    alongSlash.rotate(45);
    const QPainterPath blades = crossedOut.subtracted(alongSlash.map(band));
    QPainterPath fan;
    fan.addEllipse(centre, 13.5 * unit, 13.5 * unit);
    for (int quarter = 0; quarter < 4; ++quarter) {
        QTransform turn;
        turn.translate(centre.x(), centre.y());
        turn.rotate(90 * quarter);
        turn.translate(-centre.x(), -centre.y());
        fan = fan.united(turn.map(blades));
    }
    return fan.simplified();
}

} // namespace

bool WorkbenchSymbol::isKnown(const QString &name)
{
    return glyphTable().contains(name);
}

QString WorkbenchSymbol::iconFontFamily()
{
    return iconFont().family;
}

QPainterPath WorkbenchSymbol::path(const QRectF &rect, const QString &name)
{
    const auto found = glyphTable().constFind(name);
    if (found == glyphTable().constEnd() || rect.isEmpty())
        return {};
    const QRawFont &raw = iconFont().raw;
    if (!raw.isValid())
        return {};
    // Decomposing the glyph's outline is most of the cost of a symbol, and lists paint the same few symbols on
    // every row of every repaint: each glyph's outline is read once per thread (painting also runs on workers).
    thread_local QHash<QString, QPainterPath> outlines;
    auto outline = outlines.constFind(name);
    if (outline == outlines.constEnd()) {
        const QList<quint32> indexes = raw.glyphIndexesForString(QString::fromUcs4(&found.value(), 1));
        QPainterPath glyph =
            indexes.isEmpty() || indexes.first() == 0 ? QPainterPath() : raw.pathForGlyph(indexes.first());
        if (found.value() == kFanOffCodepoint && !glyph.isEmpty())
            glyph = fanOutline(glyph, raw.pixelSize());
        outline = outlines.insert(name, glyph);
    }
    const QPainterPath &glyph = outline.value();
    if (glyph.isEmpty())
        return {};
    // Material glyphs are designed on a square em with the baseline at its bottom: the em square (pixel size
    // tall, from -ascent) maps onto the largest square centred in the rectangle.
    const qreal em = raw.pixelSize();
    const qreal side = std::min(rect.width(), rect.height());
    const qreal scale = side / em;
    QTransform transform;
    transform.translate(rect.center().x() - side / 2, rect.center().y() - side / 2);
    transform.scale(scale, scale);
    transform.translate(0, em);
    return transform.map(glyph);
}

void WorkbenchSymbol::paint(QPainter &painter, const QRectF &rect, const QString &name, const QColor &color)
{
    const QPainterPath shape = path(rect, name);
    if (shape.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // From a layer painted once per symbol, place and colour: a page of cards fills these curves at every repaint.
    PaintLayerCache::draw(painter, shape.boundingRect().adjusted(-1, -1, 1, 1),
                          QStringLiteral("symbol|") + name + QLatin1Char('|') + PaintLayerCache::rectKey(rect) +
                              QLatin1Char('|') + PaintLayerCache::colourKey(color),
                          [&shape, &color](QPainter &layer) {
                              layer.setPen(Qt::NoPen);
                              layer.setBrush(color);
                              layer.drawPath(shape);
                          });
    painter.restore();
}

} // namespace QuorvelDarireri
