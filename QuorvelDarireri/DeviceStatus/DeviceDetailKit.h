#pragma once

#include <QIcon>
#include <QLabel>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace QuorvelDarireri {

class ThemePalette;

/// A text of the device pages in one of the palette's roles, at a pixel size and weight, following the workbench
/// environment when it changes. Wrapping texts keep their full height.
class DeviceKitLabel final : public QLabel
{
    Q_OBJECT

public:
    enum class Role { ink, text, secondary, accent, warning, danger, success, custom };

    DeviceKitLabel(const QString &text, int pixelSize, Role role = Role::text, QFont::Weight weight = QFont::Normal,
                   QWidget *parent = nullptr);
    /// A colour picked from the palette each time it is drawn (the usage level colours).
    void setColor(std::function<QColor(const ThemePalette &)> color);
    void setMonospacedDigits();
    /// Keeps the text on one line, cut short with "…" where its row has no room for it all (a process's or an
    /// application's name); the text itself, read aloud and given as help, stays whole.
    void setElidedOnOneLine();
    bool elidedOnOneLine() const { return m_elided; }
    Role role() const { return m_role; }
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyColor();

    Role m_role;
    std::function<QColor(const ThemePalette &)> m_color;
    bool m_elided = false;
};

/// A titled card of a detail page: symbol, title and an optional trailing text in its header, its items stacked
/// beneath with the given spacing. Its object name is its accessibility identifier ("qz.device.detail.card." and the
/// title unless an identifier is given).
class DeviceDetailCard : public QWidget
{
    Q_OBJECT

public:
    DeviceDetailCard(const std::optional<QString> &title, const QString &symbol, double spacing,
                     const std::optional<QString> &identifier = std::nullopt,
                     const std::optional<QString> &trailing = std::nullopt, QWidget *parent = nullptr);

    void addItem(QWidget *item);
    QVBoxLayout *body() const { return m_body; }
    QString title() const { return m_title; }
    QString symbol() const { return m_symbol; }
    std::optional<QString> trailing() const { return m_trailing; }
    /// A title or symbol that follows the readings (the disk's name, the thermal state's symbol).
    void setTitle(const QString &title);
    void setSymbol(const QString &symbol);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QString m_symbol;
    std::optional<QString> m_trailing;
    QVBoxLayout *m_body = nullptr;
};

/// A detail card that is one button as a whole: a click anywhere runs its action; its trailing text ends in " ›".
class DeviceLinkedDetailCard final : public DeviceDetailCard
{
    Q_OBJECT

public:
    DeviceLinkedDetailCard(const QString &title, const QString &symbol, const QString &identifier,
                           const QString &actionTitle, const std::optional<QString> &trailing, double spacing,
                           std::function<void()> action, QWidget *parent = nullptr);

    void activate();
    /// The press of assistive technology, which runs the card's action as a click does.
    Q_INVOKABLE void accessiblePress() { activate(); }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void()> m_action;
};

/// The cards of one row: at 620 points or wider two cards share the width by `firstFraction`, three or more
/// equally; narrower, or with one card, they are stacked at full width. No card is lower than `minimumCardHeight`.
class DeviceDetailColumns final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kSideBySideWidth = 620;

    DeviceDetailColumns(double spacing, double firstFraction, double minimumCardHeight, QWidget *parent = nullptr);

    void addCard(QWidget *card);
    const std::vector<QWidget *> &cards() const { return m_cards; }
    /// Each card's frame at a width, in this widget's coordinates.
    std::vector<QRect> framesFor(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    double m_spacing;
    double m_firstFraction;
    double m_minimumCardHeight;
    std::vector<QWidget *> m_cards;
};

/// One label-and-value row: the label at least 84 wide, the value at the trailing edge, selectable, wrapping.
class DeviceFact final : public QWidget
{
    Q_OBJECT

public:
    DeviceFact(const QString &label, const QString &value, QWidget *parent = nullptr);
    QString label() const { return m_label->text(); }
    QString value() const { return m_value->text(); }
    /// A new value in place; an unchanged one keeps the selection in it.
    void setValue(const QString &value);

    bool hasHeightForWidth() const override { return true; }
    /// The taller of the label and the value wrapped in the room the label leaves it.
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int labelWidth() const;
    void place();

    DeviceKitLabel *m_label;
    DeviceKitLabel *m_value;
};

/// An explanation: as a page note when `notice`, otherwise as a small secondary text.
QWidget *makeDeviceRuleHelp(const QString &text, bool notice, const QString &identifier = {},
                            QWidget *parent = nullptr);

/// A row of widgets `spacing` apart, the room left over after them, or after the first with `stretchAfterFirst`.
QWidget *makeDeviceRow(int spacing, const std::vector<QWidget *> &items, bool stretchAfterFirst = false);

/// A small secondary caption that wraps.
DeviceKitLabel *makeDeviceCaption(const QString &text);

/// A threshold in the locale's plain number style: 85 as 85, 82.5 as 82.5.
QString deviceThresholdText(double value);

/// The header of a preview list: two small texts at the two ends, 16 high.
QWidget *makeDevicePreviewHeader(const QString &leading, const QString &trailing, QWidget *parent = nullptr);

/// A legend entry: a coloured dot, the title and the value.
QWidget *makeDeviceLegendItem(const QString &title, const QString &value,
                              std::function<QColor(const ThemePalette &)> color, QWidget *parent = nullptr);

/// A horizontal bar of shares (0...1 each) in their colours over a track; no shares draws the bare track.
class DeviceShareBar final : public QWidget
{
    Q_OBJECT

public:
    struct Share
    {
        double fraction = 0;
        std::function<QColor(const ThemePalette &)> color;
    };
    /// `track` colours the bare bar; none draws it in the separator colour.
    DeviceShareBar(std::vector<Share> shares, int height, QWidget *parent = nullptr,
                   std::function<QColor(const ThemePalette &)> track = {});
    const std::vector<Share> &shares() const { return m_shares; }
    void setShares(std::vector<Share> shares);
    QColor trackColor(const ThemePalette &palette) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<Share> m_shares;
    std::function<QColor(const ThemePalette &)> m_track;
};

/// A process's application icon, or the dashed application symbol without one. Hidden from accessibility.
class DeviceProcessIconView final : public QWidget
{
    Q_OBJECT

public:
    DeviceProcessIconView(const QIcon &icon, int size, QWidget *parent = nullptr);
    bool hasIcon() const { return !m_icon.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QIcon m_icon;
};

} // namespace QuorvelDarireri
