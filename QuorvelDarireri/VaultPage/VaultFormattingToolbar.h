#pragma once

#include "ZazovoruVoda/Vault/VaultTextStyleRun.h"

#include <QList>
#include <QWidget>
#include <array>

namespace QuorvelDarireri {

class VaultColorPickerButton;
class VaultEditorFormatting;
class WBButton;
class WBPopoverAnchor;
class WBSelect;
struct WBSelectOption;

/// The one-line formatting bar above the private editor. It shows the controller's eight values and each control
/// calls one of its operations; it holds no formatting of its own. Of its two rows it shows the wide one (font and
/// size selects, bold, italic, underline, strikethrough, text colour, highlight, clear) when that row's ideal width
/// fits, otherwise the compact one, whose "更多格式" popover holds the two colour lists and the clear row. The row is
/// chosen again on every resize. Identifier "qz.vault.editor.toolbar".
class VaultFormattingToolbar final : public QWidget
{
    Q_OBJECT

public:
    enum class Row { wide, compact };

    /// The controls of one row; the wide row has no "更多格式" button, the compact one no pickers and no clear.
    struct Controls
    {
        QWidget *row = nullptr;
        WBSelect *font = nullptr;
        WBSelect *size = nullptr;
        /// Bold, italic, underline, strikethrough.
        std::array<WBButton *, 4> styles{};
        VaultColorPickerButton *textColor = nullptr;
        VaultColorPickerButton *highlight = nullptr;
        WBButton *clear = nullptr;
        WBButton *more = nullptr;
    };

    explicit VaultFormattingToolbar(VaultEditorFormatting &controller, QWidget *parent = nullptr);
    ~VaultFormattingToolbar() override;

    Row row() const { return m_row; }
    const Controls &controls(Row row) const { return row == Row::wide ? m_wide : m_compact; }
    const Controls &shownControls() const { return controls(m_row); }

    bool textColorOpen() const;
    bool highlightOpen() const;
    bool moreOpen() const;
    WBPopoverAnchor *textColorPopover() const { return m_textColorPopover; }
    WBPopoverAnchor *highlightPopover() const { return m_highlightPopover; }
    WBPopoverAnchor *morePopover() const { return m_morePopover; }

    /// The font families on offer (the installed ones), each under its title.
    static QList<WBSelectOption> fontOptions();
    /// "10" to "28" in steps of 2.
    static QList<WBSelectOption> sizeOptions();

    /// The wide row's ideal width; 41 high (the 32-point row, 8 points, the 1-point line).
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    Controls build(Row row);
    QWidget *textColorList(WBPopoverAnchor *closes);
    QWidget *highlightList(WBPopoverAnchor *closes);
    QWidget *moreContent();
    void chooseRow();
    void sync();
    /// Shows or closes `popover`; its button reads as expanded while it is shown.
    void present(WBPopoverAnchor *popover, bool presented);
    void reflectOpenLists();

    VaultEditorFormatting &m_controller;
    Controls m_wide;
    Controls m_compact;
    Row m_row = Row::wide;
    WBPopoverAnchor *m_textColorPopover = nullptr;
    WBPopoverAnchor *m_highlightPopover = nullptr;
    WBPopoverAnchor *m_morePopover = nullptr;
};

} // namespace QuorvelDarireri
