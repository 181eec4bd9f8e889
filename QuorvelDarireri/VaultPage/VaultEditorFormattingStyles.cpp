// The attribute vocabulary of the private editor: fonts and colours of the stored styles, and the conversion between
// stored runs and the character formats of a document.
#include "QuorvelDarireri/VaultPage/VaultEditorFormatting.h"

#include "ZazovoruVoda/Foundation/Json.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>

namespace QuorvelDarireri {

using ZazovoruVoda::VaultFontFamily;
using ZazovoruVoda::VaultHighlightColor;
using ZazovoruVoda::VaultTextColor;
using ZazovoruVoda::VaultTextStyleRun;

namespace {

/// Stored sizes are the page's points, which the page draws as pixels; a character format sizes in typographic
/// points of the 96-dpi logical screen.
constexpr double kPointsPerPixel = 0.75;

template <class E> QString rawOf(E value)
{
    const std::string_view raw = ZazovoruVoda::rawValue(value);
    return QString::fromLatin1(raw.data(), qsizetype(raw.size()));
}

template <class E> E enumOf(const QVariant &value, E fallback)
{
    if (value.typeId() != QMetaType::QString)
        return fallback;
    return ZazovoruVoda::enumFromRawValue<E>(value.toString().toStdString()).value_or(fallback);
}

QStringList systemFamilies()
{
    QFont font = QApplication::font();
    QStringList families = font.families();
    if (families.isEmpty())
        families.append(font.family());
    return families;
}

} // namespace

QString VaultEditorFormatting::rawText(VaultFontFamily family)
{
    return rawOf(family);
}

QString VaultEditorFormatting::rawText(VaultTextColor color)
{
    return rawOf(color);
}

QString VaultEditorFormatting::rawText(VaultHighlightColor color)
{
    return rawOf(color);
}

namespace {

/// The installed face of a family by its real name; none for the system families.
std::optional<QString> faceName(VaultFontFamily family)
{
    // The faces these families name elsewhere are not part of Linux desktops; the three Chinese ones have free
    // counterparts in Debian (fonts-noto-cjk, fonts-arphic-ukai). Heiti, Helvetica, Georgia and Menlo have none
    // that would be honest to offer under their names, so stored runs of theirs draw in the system font.
    switch (family) {
    case VaultFontFamily::serif:
        return QStringLiteral("Noto Serif CJK SC");
    case VaultFontFamily::pingFang:
        return QStringLiteral("Noto Sans CJK SC");
    case VaultFontFamily::kaiti:
        return QStringLiteral("AR PL UKai CN");
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<QString> VaultEditorFormatting::installedFamilyName(VaultFontFamily family)
{
    const std::optional<QString> name = faceName(family);
    if (!name || !QFontDatabase::families().contains(*name))
        return std::nullopt;
    return name;
}

std::vector<VaultFontFamily> VaultEditorFormatting::availableFamilies()
{
    const QStringList installed = QFontDatabase::families();
    std::vector<VaultFontFamily> families;
    for (const VaultFontFamily family : ZazovoruVoda::allCases<VaultFontFamily>()) {
        const std::optional<QString> name = faceName(family);
        if (family == VaultFontFamily::system || family == VaultFontFamily::monospaced ||
            (name && installed.contains(*name)))
            families.push_back(family);
    }
    return families;
}

QFont VaultEditorFormatting::font(VaultFontFamily family, bool bold, bool italic, double size)
{
    QFont font;
    if (family == VaultFontFamily::monospaced) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    } else if (const std::optional<QString> name = installedFamilyName(family)) {
        font.setFamilies({*name});
    } else {
        font.setFamilies(systemFamilies());
    }
    font.setPointSizeF(size * kPointsPerPixel);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QColor VaultEditorFormatting::foregroundColor(VaultTextColor color, const QColor &automatic)
{
    switch (color) {
    case VaultTextColor::automatic:
        return automatic;
    case VaultTextColor::red:
        return QColor::fromRgbF(0.85f, 0.22f, 0.25f);
    case VaultTextColor::orange:
        return QColor::fromRgbF(0.80f, 0.39f, 0.10f);
    case VaultTextColor::green:
        return QColor::fromRgbF(0.19f, 0.62f, 0.37f);
    case VaultTextColor::blue:
        return QColor::fromRgbF(0.25f, 0.52f, 0.92f);
    case VaultTextColor::purple:
        return QColor::fromRgbF(0.62f, 0.39f, 0.83f);
    case VaultTextColor::gray:
        return QColor::fromRgbF(0.55f, 0.57f, 0.60f);
    }
    return automatic;
}

std::optional<QColor> VaultEditorFormatting::backgroundColor(VaultHighlightColor color)
{
    switch (color) {
    case VaultHighlightColor::none:
        return std::nullopt;
    case VaultHighlightColor::yellow:
        return QColor::fromRgbF(0.95f, 0.78f, 0.22f, 0.35f);
    case VaultHighlightColor::green:
        return QColor::fromRgbF(0.30f, 0.74f, 0.47f, 0.30f);
    case VaultHighlightColor::blue:
        return QColor::fromRgbF(0.30f, 0.59f, 0.92f, 0.30f);
    case VaultHighlightColor::pink:
        return QColor::fromRgbF(0.90f, 0.40f, 0.58f, 0.30f);
    case VaultHighlightColor::purple:
        return QColor::fromRgbF(0.65f, 0.44f, 0.88f, 0.30f);
    }
    return std::nullopt;
}

QTextBlockFormat VaultEditorFormatting::paragraphStyle()
{
    QTextBlockFormat format;
    format.setLineHeight(3, QTextBlockFormat::LineDistanceHeight);
    format.setBottomMargin(5);
    return format;
}

std::pair<bool, bool> VaultEditorFormatting::fontTraits(const QTextCharFormat &format)
{
    const QVariant boldValue = format.property(boldKey);
    const QVariant italicValue = format.property(italicKey);
    const bool bold = boldValue.typeId() == QMetaType::Bool ? boldValue.toBool() : format.fontWeight() >= QFont::Bold;
    const bool italic = italicValue.typeId() == QMetaType::Bool ? italicValue.toBool() : format.fontItalic();
    return {bold, italic};
}

void VaultEditorFormatting::applyFont(VaultFontFamily family, bool bold, bool italic, double size,
                                      QTextCharFormat &format)
{
    const QFont face = font(family, bold, italic, size);
    format.setFontFamilies(face.families());
    format.setFontFixedPitch(family == VaultFontFamily::monospaced);
    format.setFontPointSize(face.pointSizeF());
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(italic);
    format.setProperty(fontFamilyKey, rawText(family));
    format.setProperty(boldKey, bold);
    format.setProperty(italicKey, italic);
    format.setProperty(sizeKey, size);
}

QTextCharFormat VaultEditorFormatting::attributes(const VaultCharacterStyle &style)
{
    QTextCharFormat format;
    format.setFontUnderline(style.underline);
    format.setFontStrikeOut(style.strikethrough);
    format.setProperty(textColorKey, rawText(style.textColor));
    format.setProperty(highlightColorKey, rawText(style.highlightColor));
    // Automatic text keeps no colour of its own: it draws in the editor's ink, which follows the look.
    if (style.textColor != VaultTextColor::automatic)
        format.setForeground(foregroundColor(style.textColor, {}));
    if (const std::optional<QColor> background = backgroundColor(style.highlightColor))
        format.setBackground(*background);
    applyFont(style.family, style.bold, style.italic, style.size, format);
    return format;
}

QTextCharFormat VaultEditorFormatting::plainAttributes()
{
    return attributes(VaultCharacterStyle());
}

VaultCharacterStyle VaultEditorFormatting::styleOf(const QTextCharFormat &format)
{
    VaultCharacterStyle style;
    style.family = enumOf(format.property(fontFamilyKey), VaultFontFamily::system);
    const QVariant size = format.property(sizeKey);
    if (size.typeId() == QMetaType::Double)
        style.size = size.toDouble();
    else if (format.hasProperty(QTextFormat::FontPointSize))
        style.size = format.fontPointSize() / kPointsPerPixel;
    else
        style.size = kPlainSize;
    const auto [bold, italic] = fontTraits(format);
    style.bold = bold;
    style.italic = italic;
    style.underline = format.fontUnderline();
    style.strikethrough = format.fontStrikeOut();
    style.textColor = enumOf(format.property(textColorKey), VaultTextColor::automatic);
    style.highlightColor = enumOf(format.property(highlightColorKey), VaultHighlightColor::none);
    return style;
}

VaultCharacterStyle VaultEditorFormatting::styleOf(const VaultTextStyleRun &run)
{
    return {run.family(),    run.size(),          run.bold(),      run.italic(),
            run.underline(), run.strikethrough(), run.textColor(), run.highlightColor()};
}

std::vector<VaultTextStyleRun> VaultEditorFormatting::styleRuns(const QTextDocument &document)
{
    std::vector<VaultTextStyleRun> runs;
    // Fragments share a few formats: each is decoded once, by its index in the document's format collection.
    const QList<QTextFormat> formats = document.allFormats();
    std::vector<std::optional<VaultCharacterStyle>> decoded(std::size_t(formats.size()));
    const auto styleAt = [&](int index) -> const VaultCharacterStyle & {
        static const VaultCharacterStyle plain;
        if (index < 0 || index >= int(decoded.size()))
            return plain;
        std::optional<VaultCharacterStyle> &slot = decoded[std::size_t(index)];
        if (!slot)
            slot = styleOf(formats[index].toCharFormat());
        return *slot;
    };
    VaultCharacterStyle lastStyle;
    const auto append = [&](std::int64_t location, std::int64_t length, int formatIndex) {
        const VaultCharacterStyle &style = styleAt(formatIndex);
        if (!runs.empty() && lastStyle == style && runs.back().location() + runs.back().length() == location) {
            const VaultTextStyleRun &last = runs.back();
            runs.back() = VaultTextStyleRun(last.location(), last.length() + length, style.family, style.size,
                                            style.bold, style.italic, style.underline, style.strikethrough,
                                            style.textColor, style.highlightColor);
            return;
        }
        runs.emplace_back(location, length, style.family, style.size, style.bold, style.italic, style.underline,
                          style.strikethrough, style.textColor, style.highlightColor);
        lastStyle = style;
    };
    // Fragments of a block follow one another: positions are summed up rather than asked of each fragment, which
    // costs a walk of the document's fragment tree every time.
    std::int64_t position = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int length = fragment.length();
            if (length > 0)
                append(position, length, fragment.charFormatIndex());
            position += length;
        }
        // The line break ending a block carries the format the next block reports as its own.
        const QTextBlock next = block.next();
        if (next.isValid()) {
            append(position, 1, next.charFormatIndex());
            ++position;
        }
    }
    return runs;
}

void VaultEditorFormatting::load(QTextDocument &document, const QString &body,
                                 const std::vector<VaultTextStyleRun> &runs)
{
    const bool undo = document.isUndoRedoEnabled();
    // Turning the history off empties it: a loaded text starts with no undo step.
    document.setUndoRedoEnabled(false);
    document.clear();
    const QTextCharFormat plain = plainAttributes();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.setBlockFormat(paragraphStyle());
    cursor.setBlockCharFormat(plain);
    const qsizetype length = body.size();
    qsizetype position = 0;
    // A text uses a few styles over many runs: each style's format is built once (a format asks the font database).
    std::vector<std::pair<VaultCharacterStyle, QTextCharFormat>> formats;
    const auto formatOf = [&formats](const VaultCharacterStyle &style) -> const QTextCharFormat & {
        for (const auto &[known, format] : formats)
            if (known == style)
                return format;
        // A crafted text of thousands of sizes would make the search itself the cost: past a few dozen styles the
        // newest replaces the oldest.
        if (formats.size() >= 32)
            formats.erase(formats.begin());
        formats.emplace_back(style, attributes(style));
        return formats.back().second;
    };
    for (const VaultTextStyleRun &run : runs) {
        // Stored runs are checked when the vault opens; one that does not fit anyway is cut to the body.
        const qsizetype start = std::clamp<qsizetype>(qsizetype(run.location()), position, length);
        const qsizetype end = std::clamp<qsizetype>(qsizetype(run.location() + run.length()), start, length);
        if (start > position)
            cursor.insertText(body.mid(position, start - position), plain);
        if (end > start)
            cursor.insertText(body.mid(start, end - start), formatOf(styleOf(run)));
        position = end;
    }
    if (position < length)
        cursor.insertText(body.mid(position), plain);
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undo);
}

QString VaultEditorFormatting::bodyText(const QTextDocument &document)
{
    // The raw text keeps what plain text would change (no-break spaces); only the block separators become line
    // breaks again, one code unit for one.
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

void VaultEditorFormatting::recolorAutomaticText(QTextEdit &editor, const QColor &color)
{
    QPalette palette = editor.palette();
    if (palette.color(QPalette::Text) == color)
        return;
    palette.setColor(QPalette::Text, color);
    editor.setPalette(palette);
}

} // namespace QuorvelDarireri
