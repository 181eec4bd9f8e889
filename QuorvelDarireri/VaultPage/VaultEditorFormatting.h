#pragma once

#include "ZazovoruVoda/Vault/VaultTextStyleRun.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextCharFormat>
#include <QTextEdit>
#include <functional>
#include <optional>
#include <vector>

class QTextDocument;
class QTextEdit;

namespace QuorvelDarireri {

/// The style of one character as the private editor holds it: the eight values a stored run carries.
struct VaultCharacterStyle
{
    ZazovoruVoda::VaultFontFamily family = ZazovoruVoda::VaultFontFamily::system;
    double size = 14;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    ZazovoruVoda::VaultTextColor textColor = ZazovoruVoda::VaultTextColor::automatic;
    ZazovoruVoda::VaultHighlightColor highlightColor = ZazovoruVoda::VaultHighlightColor::none;

    /// The size compares exactly, so styles 0.5 points apart stay apart.
    friend bool operator==(const VaultCharacterStyle &, const VaultCharacterStyle &) = default;
};

/// The bridge between the private editor, its formatting bar and a document's stored style runs. It shows the style
/// at the selection (the first selected character, or what the caret will type) as eight values, applies one
/// formatting change to the selection as one undoable edit block (or to what the caret types when nothing is
/// selected), and converts between stored runs and the character formats of a `QTextDocument`.
///
/// Inside a document the five style choices ride on character-format properties of their own (`fontFamilyKey`,
/// `boldKey`, `italicKey`, `textColorKey`, `highlightColorKey`), beside the standard properties that draw them; the
/// exact size rides on `sizeKey` beside the font size that draws it. Reading back trusts the keys: the font's weight
/// and slant only stand in for a missing bold or italic key, and colours are never read back. Positions are
/// `QTextDocument` positions, which count UTF-16 code units of the body (a line break counts one).
///
/// Bold and italic are asked of the font; where a family has no such face fontconfig draws a synthetic one.
class VaultEditorFormatting final : public QObject
{
    Q_OBJECT

public:
    static constexpr int fontFamilyKey = QTextFormat::UserProperty + 1;
    static constexpr int boldKey = QTextFormat::UserProperty + 2;
    static constexpr int italicKey = QTextFormat::UserProperty + 3;
    static constexpr int textColorKey = QTextFormat::UserProperty + 4;
    static constexpr int highlightColorKey = QTextFormat::UserProperty + 5;
    /// The run's size exactly as chosen: the drawn font size is derived from it and may not convert back exactly.
    static constexpr int sizeKey = QTextFormat::UserProperty + 6;

    /// The plain style's size, and the sizes a change may set.
    static constexpr double kPlainSize = 14;
    static constexpr double kMinimumSize = 10;
    static constexpr double kMaximumSize = 28;

    /// A change of one character format, applied to each stretch of the selection in turn.
    using Transform = std::function<void(QTextCharFormat &)>;

    explicit VaultEditorFormatting(QObject *parent = nullptr);

    // The style at the selection.
    const VaultCharacterStyle &style() const { return m_style; }
    ZazovoruVoda::VaultFontFamily family() const { return m_style.family; }
    double size() const { return m_style.size; }
    bool bold() const { return m_style.bold; }
    bool italic() const { return m_style.italic; }
    bool underline() const { return m_style.underline; }
    bool strikethrough() const { return m_style.strikethrough; }
    ZazovoruVoda::VaultTextColor textColor() const { return m_style.textColor; }
    ZazovoruVoda::VaultHighlightColor highlightColor() const { return m_style.highlightColor; }

    QTextEdit *editor() const { return m_editor.data(); }
    QColor automaticTextColor() const { return m_automaticTextColor; }
    void setAutomaticTextColor(const QColor &color) { m_automaticTextColor = color; }

    /// Works on `editor` from now on (held weakly) and shows the style at its selection.
    void attach(QTextEdit *editor);
    /// Reads the style at the selection into the eight values; emits `styleChanged` when they changed.
    void refreshFromSelection();
    /// Detaches the editor and shows the plain style; every change does nothing until the next attach.
    void reset();

    /// The engine of every change: nothing without an attached, editable editor. A selection is restyled stretch by
    /// stretch in one edit block (one undo step, one change notice; the text never changes); a caret changes only
    /// what it will type. Either way the focus goes back to the text and the values are read again.
    void applyToSelection(const Transform &transform);

    /// Ignored unless the family is one of `availableFamilies()`; sizes and traits stay per stretch.
    void setFamily(ZazovoruVoda::VaultFontFamily family);
    /// Ignored outside 10...28.
    void setSize(double size);
    /// 2 is bold, 1 italic: the opposite of what the values show goes to the whole selection.
    void toggleFontTrait(int trait);
    void toggleUnderline();
    void toggleStrikethrough();
    void setTextColor(ZazovoruVoda::VaultTextColor color);
    void setHighlightColor(ZazovoruVoda::VaultHighlightColor color);
    /// The plain style over the whole selection.
    void clearFormatting();

    // The vocabulary.

    /// `system` and `monospaced` always, every other family only where its face is installed; in declaration order.
    static std::vector<ZazovoruVoda::VaultFontFamily> availableFamilies();
    /// The installed family that draws `family`, none for the two system families and for families without a face.
    static std::optional<QString> installedFamilyName(ZazovoruVoda::VaultFontFamily family);
    /// The font of a family, traits and size (in the page's points, which are pixels at scale 1). A family without
    /// an installed face draws in the system font.
    static QFont font(ZazovoruVoda::VaultFontFamily family, bool bold, bool italic, double size);
    static QColor foregroundColor(ZazovoruVoda::VaultTextColor color, const QColor &automatic);
    /// None for `none`.
    static std::optional<QColor> backgroundColor(ZazovoruVoda::VaultHighlightColor color);
    /// Line spacing 3, paragraph spacing 5: what every block of the editor carries.
    static QTextBlockFormat paragraphStyle();
    /// The bold and italic choices of a format: its keys, else the weight and slant of its font.
    static std::pair<bool, bool> fontTraits(const QTextCharFormat &format);
    /// Writes the font and the family, bold, italic and size keys; colours, lines and paragraphs stay.
    static void applyFont(ZazovoruVoda::VaultFontFamily family, bool bold, bool italic, double size,
                          QTextCharFormat &format);
    /// The whole format of a stored style. Automatic text carries no colour: it draws in the editor's ink.
    static QTextCharFormat attributes(const VaultCharacterStyle &style);
    /// The plain style's format.
    static QTextCharFormat plainAttributes();
    /// The style a format shows (unknown raw values read as the defaults).
    static VaultCharacterStyle styleOf(const QTextCharFormat &format);

    /// The runs of a document: tiling it from 0 to its length, ascending, no two neighbours alike; none for an
    /// empty document.
    static std::vector<ZazovoruVoda::VaultTextStyleRun> styleRuns(const QTextDocument &document);
    /// Replaces the document's content with `body` in the plain style and lays each run's format over its range
    /// (runs override the plain style where both set a property). Outside the undo history and as one change;
    /// runs that do not fit the body are cut to it or skipped.
    static void load(QTextDocument &document, const QString &body,
                     const std::vector<ZazovoruVoda::VaultTextStyleRun> &runs);
    /// The body a document holds, line breaks as "\n".
    static QString bodyText(const QTextDocument &document);
    /// Gives text in the automatic colour a new ink (the editor's text colour): no document change, no undo step.
    static void recolorAutomaticText(QTextEdit &editor, const QColor &color);

    static VaultCharacterStyle styleOf(const ZazovoruVoda::VaultTextStyleRun &run);
    static QString rawText(ZazovoruVoda::VaultFontFamily family);
    static QString rawText(ZazovoruVoda::VaultTextColor color);
    static QString rawText(ZazovoruVoda::VaultHighlightColor color);

Q_SIGNALS:
    /// The eight values changed.
    void styleChanged();

private:
    /// Rewrites the font of a stretch with one of its values changed.
    void applyFontChange(const std::function<void(VaultCharacterStyle &)> &change);

    VaultCharacterStyle m_style;
    QPointer<QTextEdit> m_editor;
    QColor m_automaticTextColor;
};

} // namespace QuorvelDarireri
