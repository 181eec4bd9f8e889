#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

class QVBoxLayout;

namespace QuorvelDarireri {

class WBButton;
class WBCheckbox;
class WBText;
class WorkbenchScrollView;

/// One option of a cleaning dialog: a radio glyph, a title and a subtitle; the whole row takes the click, with the
/// selectable style's hover wash. Drawn at 0.45 opacity and not clickable while disabled; to assistive technology it
/// is one option of its group named "title，subtitle", selected while it is the chosen one.
class SpaceCleaningChoiceRow final : public ClickableButton
{
    Q_OBJECT

public:
    SpaceCleaningChoiceRow(QString title, QString subtitle, std::function<void()> select, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setDisabled(bool disabled);
    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    /// "已选择" or "未选择".
    QString value() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    double textWidth(double width) const;

    QString m_title;
    QString m_subtitle;
    bool m_selected = false;
    bool m_hovering = false;
};

/// One line of a confirmation list.
struct SpaceCleaningConfirmationItem
{
    /// The history item's identifier as upper-case UUID text.
    QString id;
    QString name;
    std::uint64_t bytes = 0;

    friend bool operator==(const SpaceCleaningConfirmationItem &, const SpaceCleaningConfirmationItem &) = default;
};

/// The items a dialog acts on, each a name (at most two lines) and its size over a separator, in a scroll view at
/// most min(34 × count + 2, 176) high. Only the rows in view exist, so a batch of thousands costs a screenful.
class SpaceCleaningConfirmationList final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRowPitch = 34;
    static constexpr int kMaximumHeight = 176;

    SpaceCleaningConfirmationList(std::vector<SpaceCleaningConfirmationItem> items, QWidget *parent = nullptr);

    const std::vector<SpaceCleaningConfirmationItem> &items() const { return m_items; }
    /// min(34 × count + 2, 176).
    static int listHeight(std::size_t count);
    WorkbenchScrollView *scrollView() const { return m_scroll; }
    /// The rows that exist now (those near the view).
    int builtRowCount() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class Rows;
    std::vector<SpaceCleaningConfirmationItem> m_items;
    WorkbenchScrollView *m_scroll = nullptr;
    Rows *m_rows = nullptr;
};

/// The action bar at the foot of a dialog sub-page: a separator across the width, then the buttons at the trailing
/// edge in the given order, 8 apart, inset 18 left and right and 14 above and below.
class SpaceCleaningSubpageActions final : public QWidget
{
    Q_OBJECT

public:
    explicit SpaceCleaningSubpageActions(const QList<QWidget *> &buttons, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

/// A dialog sub-page's column: its body, whose parts stand 18 points in from its edges and 16 apart, over its action
/// bar. The dialog adds its parts to `parts`, then its buttons with `finish`.
class SpaceCleaningSubpageColumn
{
public:
    explicit SpaceCleaningSubpageColumn(QWidget *dialog);

    QWidget *body() const { return m_body; }
    QVBoxLayout *parts() const { return m_parts; }
    /// Puts the body and, under it, the action bar of `buttons` into the dialog.
    void finish(const QList<QWidget *> &buttons);

    /// The sub-page's "取消" button: it calls `dismiss`, when there is one.
    static WBButton *cancelButton(std::function<void()> dismiss);

private:
    QWidget *m_dialog;
    QVBoxLayout *m_column;
    QWidget *m_body;
    QVBoxLayout *m_parts;
};

/// A checkbox whose label wraps: the box and a wrapping text, the whole row taking the click with the pointing-hand
/// cursor. The box carries the identifier; its `toggled` is the row's.
class SpaceCleaningWrappedCheck final : public QWidget
{
    Q_OBJECT

public:
    SpaceCleaningWrappedCheck(const QString &label, int pixelSize, QWidget *parent = nullptr);

    WBCheckbox *box() const { return m_box; }
    WBText *label() const { return m_label; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    WBCheckbox *m_box;
    WBText *m_label;
};

/// A rule 1 high across its width in the palette's separator colour.
class SpaceCleaningSeparator final : public QWidget
{
public:
    explicit SpaceCleaningSeparator(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

/// A symbol before a line of text that wraps, in one colour (a palette role read when drawn).
class SpaceCleaningSymbolText final : public QWidget
{
public:
    enum class Tone { ink, text, secondary, accent, warning };

    SpaceCleaningSymbolText(QString symbol, QString text, double pixelSize, bool medium, Tone tone,
                            QWidget *parent = nullptr);

    QString text() const { return m_text; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    QString m_text;
    double m_size;
    bool m_medium;
    Tone m_tone;
};

} // namespace QuorvelDarireri
