#include "QuorvelDarireri/Support/ContrastProbe.h"

#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WBSegmentedChoice.h"
#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"
#include "QuorvelDarireri/WorkbenchNavigation/FluidNavigationButtonStyle.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>

namespace QuorvelDarireri::ContrastProbe {

namespace {

double luminance(QRgb pixel)
{
    static const std::array<double, 256> linear = [] {
        std::array<double, 256> levels{};
        for (int level = 0; level < 256; ++level) {
            const double value = level / 255.0;
            levels[std::size_t(level)] = value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        }
        return levels;
    }();
    return 0.2126 * linear[std::size_t(qRed(pixel))] + 0.7152 * linear[std::size_t(qGreen(pixel))] +
           0.0722 * linear[std::size_t(qBlue(pixel))];
}

double ratioOf(double first, double second)
{
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QRgb over(const QColor &colour, QRgb background)
{
    const double alpha = colour.alphaF();
    const auto channel = [alpha](double top, int under) {
        return int(std::lround(alpha * top * 255 + (1 - alpha) * under));
    };
    return qRgb(channel(colour.redF(), qRed(background)), channel(colour.greenF(), qGreen(background)),
                channel(colour.blueF(), qBlue(background)));
}

QString nameOf(const QWidget *widget)
{
    if (widget == nullptr)
        return QStringLiteral("?");
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

/// Whether the widget and every ancestor up to `root` is shown and enabled.
bool shownAndEnabled(const QWidget *widget, const QWidget *root)
{
    for (const QWidget *each = widget; each != nullptr; each = each->parentWidget()) {
        if (!each->isEnabled() || (each != root && each->isHidden()))
            return false;
        if (each == root)
            return true;
    }
    return false;
}

/// The widget's rectangle in device pixels of a picture of `root`, and whether its ancestors leave it in view.
QRect deviceRect(const QWidget *widget, const QWidget *root, qreal ratio, QRect *visible = nullptr)
{
    QRect shown = widget->rect();
    QRect whole = widget->rect();
    for (const QWidget *each = widget; each != root && each->parentWidget() != nullptr; each = each->parentWidget()) {
        shown.translate(each->pos());
        whole.translate(each->pos());
        shown &= each->parentWidget()->rect();
    }
    const auto scaled = [ratio](const QRect &rect) {
        return QRect(QPoint(int(std::lround(rect.left() * ratio)), int(std::lround(rect.top() * ratio))),
                     rect.size() * ratio);
    };
    if (visible != nullptr)
        *visible = shown.isEmpty() ? QRect() : scaled(shown);
    return scaled(whole);
}

/// The colour covering most of `area` (channels in steps of 16), averaged over its pixels.
QRgb dominant(const QImage &picture, const QRect &area)
{
    std::map<int, std::array<long long, 4>> buckets;
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = line[x];
            auto &bucket = buckets[(qRed(pixel) >> 4) << 8 | (qGreen(pixel) >> 4) << 4 | (qBlue(pixel) >> 4)];
            bucket[0] += qRed(pixel);
            bucket[1] += qGreen(pixel);
            bucket[2] += qBlue(pixel);
            bucket[3] += 1;
        }
    }
    const auto most = std::max_element(buckets.begin(), buckets.end(),
                                       [](const auto &a, const auto &b) { return a.second[3] < b.second[3]; });
    if (most == buckets.end())
        return qRgb(0, 0, 0);
    const long long count = most->second[3];
    return qRgb(int(most->second[0] / count), int(most->second[1] / count), int(most->second[2] / count));
}

/// How clearly the edge of `shape` (device pixels) stands out from what lies just outside it: along lines across
/// the middle of each side, the strongest contrast between a pixel of the three just inside the edge and the pixel
/// three outside it; the middle of those lines' values. Pixels within a text's box are passed over.
double boundaryContrast(const QImage &picture, const QRect &shape, const QImage &mask, bool footOnly = false)
{
    std::vector<double> lines;
    const QRect bounds = picture.rect();
    const auto pixel = [&](QPoint at) -> std::optional<QRgb> {
        if (!bounds.contains(at) || qAlpha(mask.pixel(at)) != 0)
            return std::nullopt;
        return QRgb(picture.pixel(at));
    };
    const auto scan = [&](QPoint edge, QPoint inward) {
        const std::optional<QRgb> outside = pixel(edge - inward * 3);
        if (!outside)
            return;
        double best = 1;
        for (int depth = 0; depth < 3; ++depth)
            if (const std::optional<QRgb> inside = pixel(edge + inward * depth))
                best = std::max(best, ratioOf(luminance(*inside), luminance(*outside)));
        lines.push_back(best);
    };
    for (int x = shape.left() + shape.width() / 4; x <= shape.right() - shape.width() / 4; x += 2) {
        if (!footOnly)
            scan(QPoint(x, shape.top()), QPoint(0, 1));
        scan(QPoint(x, shape.bottom()), QPoint(0, -1));
    }
    for (int y = shape.top() + shape.height() / 3; !footOnly && y <= shape.bottom() - shape.height() / 3; y += 2) {
        scan(QPoint(shape.left(), y), QPoint(1, 0));
        scan(QPoint(shape.right(), y), QPoint(-1, 0));
    }
    if (lines.empty())
        return 21;
    std::nth_element(lines.begin(), lines.begin() + lines.size() / 2, lines.end());
    return lines[lines.size() / 2];
}

/// How clearly a mark stands out from the box it is drawn in (device pixels): the box's own colour, the one
/// covering most of it, against the pixels of its middle that differ most from it (the strongest tenth; a thin
/// mark's edges are blended).
double markContrast(const QImage &picture, const QRect &box)
{
    const double ground = luminance(dominant(picture, box));
    const QRect middle = box.adjusted(box.width() / 4, box.height() / 4, -box.width() / 4, -box.height() / 4);
    std::vector<double> ratios;
    for (int y = middle.top(); y <= middle.bottom(); ++y)
        for (int x = middle.left(); x <= middle.right(); ++x)
            if (picture.rect().contains(x, y))
                ratios.push_back(ratioOf(luminance(picture.pixel(x, y)), ground));
    if (ratios.empty())
        return 1;
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() * 9 / 10, ratios.end());
    return ratios[ratios.size() * 9 / 10];
}

/// How clearly a bar button's symbol stands out from the face it lies on (device pixels of the button): the face's
/// own colour, the one covering most of the button's inside (its rim left out, where the face's edge is drawn),
/// against the strongest pixels of the symbol's middle, where a line of the symbol is drawn at full strength (one in
/// fifty of them: a thin symbol's edges are blended, and it covers little of its box).
double symbolContrast(const QImage &picture, const QRect &button)
{
    const int rim = std::max(2, button.height() / 8);
    const QRect inside = button.adjusted(rim, rim, -rim, -rim);
    const double ground = luminance(dominant(picture, inside));
    const QRect middle =
        button.adjusted(button.width() / 4, button.height() / 4, -button.width() / 4, -button.height() / 4);
    std::vector<double> ratios;
    for (int y = middle.top(); y <= middle.bottom(); ++y)
        for (int x = middle.left(); x <= middle.right(); ++x)
            if (picture.rect().contains(x, y))
                ratios.push_back(ratioOf(luminance(picture.pixel(x, y)), ground));
    if (ratios.empty())
        return 1;
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() * 49 / 50, ratios.end());
    return ratios[ratios.size() * 49 / 50];
}

/// The colour around `area`: the one covering most of a ring three pixels wide just outside it.
QRgb around(const QImage &picture, const QRect &area)
{
    std::map<QRgb, int> counts;
    const QRect ring = area.adjusted(-3, -3, 3, 3) & picture.rect();
    for (int y = ring.top(); y <= ring.bottom(); ++y)
        for (int x = ring.left(); x <= ring.right(); ++x)
            if (!area.contains(x, y))
                ++counts[picture.pixel(x, y)];
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto &a, const auto &b) { return a.second < b.second; });
    return most == counts.end() ? qRgb(0, 0, 0) : most->first;
}

/// The switch drawn in state `on` over the colour around it where it stands in `picture`: each state alone over
/// the same ground (its own pixels would show through a translucent track, and a fading scroll edge over it would
/// stand between one state and the other).
QImage stateAlone(WBSettingSwitch *toggle, bool on, const QImage &picture, const QRect &area)
{
    QImage spot(area.size(), QImage::Format_ARGB32_Premultiplied);
    spot.fill(QColor::fromRgb(around(picture, area)));
    spot.setDevicePixelRatio(picture.devicePixelRatio());
    const bool was = toggle->isOn();
    toggle->setOn(on);
    QPainter painter(&spot);
    toggle->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    toggle->setOn(was);
    return spot;
}

} // namespace

double contrast(const QColor &first, const QColor &second)
{
    return ratioOf(luminance(first.rgb()), luminance(second.rgb()));
}

double neededTextContrast(double pixelSize, int weight)
{
    const bool large = pixelSize >= 24.0 - 1e-6 || (weight >= QFont::Bold && pixelSize >= 18.66);
    return large ? 3.0 : 4.5;
}

std::vector<Reading> readTexts(QWidget *root, const QImage &picture)
{
    return readTexts(root, picture, paintedTexts(root, picture.devicePixelRatio()));
}

std::vector<Reading> readTexts(QWidget *root, const QImage &picture, const PaintedTexts &texts)
{
    std::vector<Reading> readings;
    const QImage &mask = texts.glyphs;
    const qreal ratio = picture.devicePixelRatio();
    for (const PaintedText &text : texts.texts) {
        const QRect pixels = text.visible & picture.rect();
        if (pixels.width() < 4 * ratio || pixels.height() < 6 * ratio || text.colour.alpha() == 0 || text.covered)
            continue;
        if (text.widget != nullptr && !shownAndEnabled(text.widget, root))
            continue;
        std::vector<double> ratios;
        std::vector<std::pair<double, QRgb>> everything;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
            const uchar *covered = mask.constScanLine(y);
            for (int x = pixels.left(); x <= pixels.right(); ++x) {
                everything.emplace_back(luminance(line[x]), line[x]);
                if (covered[x] == 0)
                    ratios.push_back(ratioOf(luminance(over(text.colour, line[x])), luminance(line[x])));
            }
        }
        if (ratios.empty()) {
            // Glyphs over the whole box: the middle pixel by luminance stands in for what lies behind.
            std::nth_element(everything.begin(), everything.begin() + everything.size() / 2, everything.end(),
                             [](const auto &a, const auto &b) { return a.first < b.first; });
            const QRgb behind = everything[everything.size() / 2].second;
            ratios.push_back(ratioOf(luminance(over(text.colour, behind)), luminance(behind)));
        }
        // The worst tenth is left out: the edge of a card or a line may cross a box without standing behind the
        // text.
        std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 10, ratios.end());
        const double found = ratios[ratios.size() / 10];
        // A mark drawn as a glyph (a chart key's square, an arrow) is a graphic, not text: 3:1 (1.4.11).
        const bool mark = std::all_of(text.text.begin(), text.text.end(), [](QChar each) {
            return each.isSpace() || each.category() == QChar::Symbol_Other || each.category() == QChar::Symbol_Math;
        });
        readings.push_back(
            {nameOf(text.widget) + QStringLiteral(" “") + text.text.trimmed().left(40) + QStringLiteral("”"), found,
             mark ? 3.0 : neededTextContrast(text.pixelSize, text.font.weight())});
    }
    return readings;
}

std::vector<Reading> readControls(QWidget *root, const QImage &picture, const PaintedTexts &texts)
{
    std::vector<Reading> readings;
    const QImage &mask = texts.glyphs;
    const qreal ratio = picture.devicePixelRatio();
    QList<QWidget *> widgets{root};
    widgets.append(root->findChildren<QWidget *>());
    QHash<QWidget *, QList<WBSegmentOptionButton *>> segmentRows;
    for (QWidget *widget : widgets) {
        if (!shownAndEnabled(widget, root))
            continue;
        QRect visible;
        const QRect area = deviceRect(widget, root, ratio, &visible);
        // Only controls wholly in view: a half-scrolled one is read on the screen that shows it whole.
        if (visible != area || !picture.rect().contains(area))
            continue;
        if (auto *toggle = qobject_cast<WBSettingSwitch *>(widget)) {
            const QString what = nameOf(toggle) + QStringLiteral(" “") + toggle->accessibleName() +
                                 (toggle->isOn() ? QStringLiteral("” on") : QStringLiteral("” off"));
            readings.push_back({what + QStringLiteral(" boundary"), boundaryContrast(picture, area, mask), 3.0});
            const QImage shown = stateAlone(toggle, toggle->isOn(), picture, area);
            const QImage other = stateAlone(toggle, !toggle->isOn(), picture, area);
            const QRgb now = dominant(shown, shown.rect());
            const QRgb then = dominant(other, other.rect());
            readings.push_back(
                {what + QStringLiteral(" against its other state"), ratioOf(luminance(now), luminance(then)), 3.0});
        } else if (auto *field = qobject_cast<QLineEdit *>(widget); field != nullptr && !field->isReadOnly()) {
            // A field is found by its edge all round or by a rule along its foot; a plain line edit laid in a box
            // of its own (a search row with its symbol) by the box's edge.
            double edge = std::max(boundaryContrast(picture, area, mask), boundaryContrast(picture, area, mask, true));
            QWidget *box = field->parentWidget();
            for (int step = 0; step < 2 && box != nullptr && box != root; ++step, box = box->parentWidget()) {
                if (box->height() > field->height() + 24)
                    break;
                const QRect boxArea = deviceRect(box, root, ratio);
                if (picture.rect().contains(boxArea))
                    edge = std::max(edge, boundaryContrast(picture, boxArea, mask));
            }
            readings.push_back(
                {QStringLiteral("field ") + nameOf(field) + QStringLiteral(" “") +
                     (field->placeholderText().isEmpty() ? field->accessibleName() : field->placeholderText()) +
                     QStringLiteral("” boundary"),
                 edge, 3.0});
        } else if (auto *check = qobject_cast<WBCheckbox *>(widget)) {
            // The box's edge against what lies around it; a ticked box's mark against the box it sits in.
            const QRectF box = check->boxRect();
            const QRect boxArea = QRect(
                area.topLeft() + QPoint(int(std::lround(box.left() * ratio)), int(std::lround(box.top() * ratio))),
                (box.size() * ratio).toSize());
            const QString what = QStringLiteral("check box “") + check->text() +
                                 (check->isChecked() ? QStringLiteral("” ticked") : QStringLiteral("” clear"));
            readings.push_back({what + QStringLiteral(" boundary"), boundaryContrast(picture, boxArea, mask), 3.0});
            if (check->isChecked())
                readings.push_back({what + QStringLiteral(" mark"), markContrast(picture, boxArea), 3.0});
        } else if (auto *segment = qobject_cast<WBSegmentOptionButton *>(widget)) {
            segmentRows[segment->parentWidget()].append(segment);
        } else if (auto *bar = qobject_cast<FluidNavigationButton *>(widget)) {
            // A bar button is known by its symbol (a page's icon, the gear, the cross): 3:1 from its face.
            readings.push_back({QStringLiteral("bar button ") + nameOf(bar) + QStringLiteral(" “") +
                                    bar->accessibleName() + QStringLiteral("” symbol"),
                                symbolContrast(picture, area), 3.0});
        }
    }
    for (auto row = segmentRows.cbegin(); row != segmentRows.cend(); ++row) {
        const auto selected = std::find_if(row->begin(), row->end(),
                                           [](WBSegmentOptionButton *each) { return each->isSelectedSegment(); });
        if (selected == row->end() || row->size() < 2)
            continue;
        const QRgb chosen = dominant(picture, deviceRect(*selected, root, ratio));
        for (WBSegmentOptionButton *other : *row) {
            if (other == *selected)
                continue;
            const QRgb plain = dominant(picture, deviceRect(other, root, ratio));
            readings.push_back({QStringLiteral("segment “") + (*selected)->text() + QStringLiteral("” against “") +
                                    other->text() + QStringLiteral("”"),
                                ratioOf(luminance(chosen), luminance(plain)), 3.0});
        }
    }
    return readings;
}

QStringList shortfalls(QWidget *root, const QImage &picture, const QString &where)
{
    const PaintedTexts texts = paintedTexts(root, picture.devicePixelRatio());
    std::vector<Reading> readings = readTexts(root, picture, texts);
    const std::vector<Reading> controls = readControls(root, picture, texts);
    readings.insert(readings.end(), controls.begin(), controls.end());
    QStringList found;
    for (const Reading &reading : readings)
        if (reading.contrast + 1e-6 < reading.needed)
            found << QStringLiteral("%1: %2 at %3:1, needs %4:1")
                         .arg(where, reading.what)
                         .arg(reading.contrast, 0, 'f', 2)
                         .arg(reading.needed, 0, 'f', 1);
    return found;
}

namespace {

/// A field that shows a placeholder while empty: the placeholder, whether the field is empty now and the widget
/// Qt draws the placeholder in.
struct PlaceholderField
{
    QWidget *field = nullptr;
    QString placeholder;
    bool empty = false;
    QWidget *drawnIn = nullptr;
};

std::optional<PlaceholderField> placeholderOf(QWidget *widget)
{
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        return PlaceholderField{line, line->placeholderText(), line->text().isEmpty(), line};
    if (auto *combo = qobject_cast<QComboBox *>(widget); combo != nullptr && !combo->isEditable())
        return PlaceholderField{combo, combo->placeholderText(), combo->currentIndex() < 0, combo};
    if (auto *edit = qobject_cast<QTextEdit *>(widget))
        return PlaceholderField{edit, edit->placeholderText(), edit->document()->isEmpty(), edit->viewport()};
    if (auto *edit = qobject_cast<QPlainTextEdit *>(widget))
        return PlaceholderField{edit, edit->placeholderText(), edit->document()->isEmpty(), edit->viewport()};
    return std::nullopt;
}

/// Whether `painted` is the placeholder or a part of it (a run of it, or its start before an elision mark).
bool partOfPlaceholder(const QString &painted, const QString &placeholder)
{
    QString run = painted.trimmed();
    run.remove(QChar(0x2026));
    return !run.isEmpty() && placeholder.contains(run);
}

} // namespace

QStringList placeholderShortfalls(QWidget *root, const QImage &picture, const QString &where, QStringList *reached)
{
    const qreal ratio = picture.devicePixelRatio();
    const PaintedTexts texts = paintedTexts(root, ratio);
    QStringList found;
    QStringList read;
    const auto report = [&](const Reading &reading) {
        if (!read.contains(reading.what))
            read << reading.what;
        if (reading.contrast + 1e-6 < reading.needed)
            found << QStringLiteral("%1: %2 at %3:1, needs %4:1")
                         .arg(where, reading.what)
                         .arg(reading.contrast, 0, 'f', 2)
                         .arg(reading.needed, 0, 'f', 1);
    };
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        const std::optional<PlaceholderField> field = placeholderOf(widget);
        if (!field || field->placeholder.trimmed().isEmpty() || !shownAndEnabled(widget, root))
            continue;
        QRect visible;
        deviceRect(field->drawnIn, root, ratio, &visible);
        if ((visible & picture.rect()).height() < 6 * ratio)
            continue;
        const QString what =
            nameOf(widget) + QStringLiteral(" placeholder “") + field->placeholder.left(40) + QStringLiteral("”");
        if (field->empty) {
            // Drawn: read as every text is, over the pixels behind it.
            PaintedTexts own;
            own.glyphs = texts.glyphs;
            for (const PaintedText &text : texts.texts)
                if (text.widget == field->drawnIn && partOfPlaceholder(text.text, field->placeholder))
                    own.texts.push_back(text);
            const std::vector<Reading> readings = readTexts(root, picture, own);
            if (!readings.empty()) {
                for (Reading reading : readings) {
                    reading.what = what;
                    report(reading);
                }
                continue;
            }
        }
        // Holding text (or drawn where no text is recorded): the placeholder colour over what stands behind the
        // field's text, at the size the field's font draws.
        QRect area;
        deviceRect(field->drawnIn, root, ratio, &area);
        const QRgb behind = dominant(picture, area & picture.rect());
        const QColor colour = widget->palette().color(QPalette::PlaceholderText);
        const QFont font = widget->font();
        const double pixelSize = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
        report({what, ratioOf(luminance(over(colour, behind)), luminance(behind)),
                neededTextContrast(pixelSize, font.weight())});
    }
    if (reached != nullptr)
        *reached += read;
    return found;
}

} // namespace QuorvelDarireri::ContrastProbe
