#pragma once

#include <QWidget>
#include <functional>
#include <optional>

namespace QuorvelDarireri {

class WBButton;

/// The back button of a page header.
struct WBPageBack
{
    /// Usually the name of the page it returns to; never begins with "返回" itself (the announcement adds it).
    QString title;
    QString symbol = QStringLiteral("chevron.left");
    bool disabled = false;
    QString identifier = QStringLiteral("workbench-page-back");
    /// A plain Escape that nothing in the window took triggers the button (`WBEscapeRoute`).
    bool escapes = true;
    std::function<void()> action;
};

/// The row at the top of a page: an optional back button, the title and subtitle on a note surface, a flexible
/// gap and trailing controls. Without a back button the title stands on the page's content edge, with the window
/// brand and the cards below. Exactly 62 high plus 12 below; everything inside draws as on the backdrop.
class WBPageHeader final : public QWidget
{
    Q_OBJECT

public:
    WBPageHeader(const QString &title, const QString &subtitle, std::optional<WBPageBack> back = std::nullopt,
                 QWidget *trailing = nullptr, QWidget *parent = nullptr);

    WBButton *backButton() const { return m_backButton; }
    QWidget *headingBlock() const { return m_heading; }
    QWidget *titleLabel() const { return m_title; }
    QWidget *subtitleLabel() const { return m_subtitle; }
    /// Says another subtitle in the same line: the header, its controls and their place for Tab stay.
    void setSubtitle(const QString &subtitle);
    /// The title as drawn for the current width.
    QString shownTitle() const;

    static constexpr int kRowHeight = 62;
    /// The heading block's padding left and right: the title starts this far inside the block's note surface. A
    /// heading that leads its header (no back button) keeps its title on the header's leading edge instead, and
    /// its surface reaches this far before it, into the page's gutter.
    static constexpr int kHeadingHorizontalPadding = 14;
    static constexpr int kBottomPadding = 12;

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;

private:
    std::optional<WBPageBack> m_back;
    WBButton *m_backButton = nullptr;
    QWidget *m_heading = nullptr;
    QWidget *m_title = nullptr;
    QWidget *m_subtitle = nullptr;
};

} // namespace QuorvelDarireri
