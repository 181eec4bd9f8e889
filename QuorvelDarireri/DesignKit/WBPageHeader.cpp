#include "QuorvelDarireri/DesignKit/WBPageHeader.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>
#include <cmath>

namespace QuorvelDarireri {

namespace {

constexpr int kSpacing = 12;
constexpr int kTitleHeight = 26;
constexpr int kSubtitleHeight = 18;
constexpr int kTextSpacing = 6;
constexpr int kHeadingVerticalPadding = 6;
constexpr double kNoteRadius = 12;

/// One line of text cut at the tail, its whole text as tooltip.
class WBPageHeaderLine final : public QWidget
{
public:
    WBPageHeaderLine(const QString &text, int pixelSize, QFont::Weight weight, bool ink, int lineHeight,
                     QWidget *parent)
        : QWidget(parent), m_text(text), m_ink(ink)
    {
        QFont line = font();
        line.setPixelSize(pixelSize);
        line.setWeight(weight);
        setFont(line);
        setFixedHeight(lineHeight);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setToolTip(text);
    }

    QString shownText() const { return QFontMetricsF(font()).elidedText(m_text, Qt::ElideRight, width()); }

    QSize sizeHint() const override
    {
        return QSize(static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_text))), height());
    }

    QSize minimumSizeHint() const override { return QSize(0, height()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        QPainter painter(this);
        painter.setPen(m_ink ? palette.ink() : palette.text());
        painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
    }

private:
    QString m_text;
    bool m_ink;
};

/// The title and subtitle on a note surface.
class WBPageHeading final : public QWidget
{
public:
    explicit WBPageHeading(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::note, kNoteRadius)
            .paint(painter, QRectF(rect()), WorkbenchEnvironment::paletteOf(this));
    }
};

} // namespace

WBPageHeader::WBPageHeader(const QString &title, const QString &subtitle, std::optional<WBPageBack> back,
                           QWidget *trailing, QWidget *parent)
    : QWidget(parent), m_back(std::move(back))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kRowHeight + kBottomPadding);
    // Buttons inside the header draw as they do on the page artwork.
    WorkbenchEnvironment::setOnBackdrop(this, true);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, kBottomPadding);
    row->setSpacing(kSpacing);

    if (m_back) {
        WBButtonLabel label;
        label.text = m_back->title;
        label.symbol = m_back->symbol;
        m_backButton = new WBButton(m_back->title, WBButtonStyle(false, false, false), this);
        m_backButton->setLabel(label);
        m_backButton->setObjectName(m_back->identifier);
        m_backButton->setAccessibleName(m_back->identifier);
        m_backButton->setProperty("accessibleLabel", QStringLiteral("返回") + m_back->title);
        m_backButton->setAccessibleDescription(QStringLiteral("返回") + m_back->title);
        m_backButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_backButton->setEnabled(!m_back->disabled);
        const std::function<void()> action = m_back->action;
        connect(m_backButton, &QAbstractButton::clicked, this, [action] {
            if (action) {
                action();
            }
        });
        if (m_back->escapes) {
            m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_backButton, nullptr, nullptr, Qt::WindowShortcut);
            WBButton *button = m_backButton;
            connect(m_escape, &QShortcut::activated, button, [button] {
                // A disabled back button ignores Escape like it ignores clicks.
                if (button->isEnabled() && button->isVisible()) {
                    button->click();
                }
            });
        }
        row->addWidget(m_backButton, 0, Qt::AlignVCenter);
    }

    m_heading = new WBPageHeading(this);
    m_heading->setObjectName(QStringLiteral("workbench-page-heading"));
    m_heading->setAccessibleName(QStringLiteral("workbench-page-heading"));
    m_heading->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *texts = new QVBoxLayout(m_heading);
    texts->setContentsMargins(kHeadingHorizontalPadding, kHeadingVerticalPadding, kHeadingHorizontalPadding,
                              kHeadingVerticalPadding);
    texts->setSpacing(kTextSpacing);
    m_title = new WBPageHeaderLine(title, 22, QFont::Medium, true, kTitleHeight, m_heading);
    m_title->setObjectName(QStringLiteral("workbench-page-title"));
    m_title->setAccessibleName(QStringLiteral("workbench-page-title"));
    m_title->setAccessibleDescription(title);
    m_subtitle = new WBPageHeaderLine(subtitle, 12, QFont::Normal, false, kSubtitleHeight, m_heading);
    m_subtitle->setAccessibleDescription(subtitle);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    m_heading->setFixedHeight(kRowHeight);
    row->addWidget(m_heading, 0, Qt::AlignVCenter);
    // The flexible gap is at least 12 points, with the row's 12-point spacing on each side of it (a Qt spacer item
    // takes no layout spacing of its own, so the spacing is part of its minimum).
    const int gap = kSpacing + kSpacing + (trailing != nullptr ? kSpacing : 0);
    row->addSpacerItem(new QSpacerItem(gap, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    if (trailing != nullptr) {
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    }
}

QString WBPageHeader::shownTitle() const
{
    return static_cast<const WBPageHeaderLine *>(m_title)->shownText();
}

QSize WBPageHeader::sizeHint() const
{
    return QSize(QWidget::sizeHint().width(), kRowHeight + kBottomPadding);
}

} // namespace QuorvelDarireri
