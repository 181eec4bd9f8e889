#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningPresentation.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningDirectorySize.h"

#include <QColor>
#include <QTimeZone>
#include <QWidget>
#include <optional>

class QPainter;

namespace QuorvelDarireri {

class SpaceCleaningModel;
class ThemePalette;
class WBButton;

/// The category symbol of a result: the category's symbol in its colour on a rounded wash of that colour, 24 × 28.
struct SpaceCleaningFileGlyph
{
    /// The category's colour in the palette's look (the desktop's named colours in their light and dark shades).
    static QColor colour(CleaningFileCategory category, const ThemePalette &palette);
    static void paint(QPainter &painter, const QRectF &rect, CleaningFileCategory category,
                      const ThemePalette &palette);
};

/// The cleaning checkbox: a ticked, mixed or empty square in a 24 × 24 hit area; 0.45 opacity while disabled. Its
/// accessible description carries "已选择", "部分选择" or "未选择".
class SpaceCleaningSelectionControl final : public ClickableButton
{
    Q_OBJECT

public:
    explicit SpaceCleaningSelectionControl(QWidget *parent = nullptr);

    void setState(bool selected, bool mixed);
    bool selected() const { return m_selected; }
    bool mixed() const { return m_mixed && !m_selected; }
    /// The symbol drawn now.
    QString symbolName() const;
    QString value() const;

    QSize sizeHint() const override { return QSize(24, 24); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_selected = false;
    bool m_mixed = false;
};

/// One result row, a real widget that the list hands from item to item: the row surface (hover and expanded
/// backgrounds), the leading control (checkbox, lock or unlock button), the main button with the name, folder,
/// manual tag, type, date and size columns, and the separator under it. `bind` makes it show another item; the row
/// keeps nothing of its own but the item it shows and its hover state, and calls the model for every action.
class SpaceCleaningResultRow final : public QWidget
{
    Q_OBJECT

public:
    SpaceCleaningResultRow(SpaceCleaningModel &model, QWidget *parent = nullptr);

    /// Shows `item` as the model has it now; `wide` adds the type and date columns.
    void bind(const CleaningItemDisplay &item, bool wide, const QTimeZone &zone, bool confirming);
    const CleaningItemDisplay &item() const { return m_item; }
    bool wide() const { return m_wide; }
    bool expanded() const;
    bool hovering() const { return m_hovering; }

    SpaceCleaningSelectionControl *checkbox() const { return m_checkbox; }
    WBButton *unlockButton() const { return m_unlock; }
    QAbstractButton *mainButton() const;
    QWidget *manualTag() const;
    QWidget *dateColumn() const;
    /// The texts of the size column as drawn.
    QString primarySizeText() const;
    std::optional<QString> diskUseText() const;
    /// The parent folder as the row shows it ("~" for the home folder).
    QString folderText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    class MainButton;
    class Tag;
    class DateColumn;
    std::optional<ZazovoruVoda::SpaceCleaningDirectorySize> measured() const;
    void arrange();

    SpaceCleaningModel &m_model;
    CleaningItemDisplay m_item;
    bool m_wide = true;
    bool m_confirming = false;
    QTimeZone m_zone;
    bool m_hovering = false;
    SpaceCleaningSelectionControl *m_checkbox = nullptr;
    WBButton *m_unlock = nullptr;
    MainButton *m_main = nullptr;
    Tag *m_tag = nullptr;
    DateColumn *m_date = nullptr;
};

} // namespace QuorvelDarireri
