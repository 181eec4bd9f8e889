#include "QuorvelDarireri/DesignKit/WBPageHeader.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBEscapeRoute.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusKeeper.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"

#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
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

/// One line of text cut at the tail, its whole text as tooltip and as accessible name: the page title is read as
/// a heading, the subtitle as a text.
class WBPageHeaderLine final : public QWidget
{
public:
    WBPageHeaderLine(const QString &text, int pixelSize, QFont::Weight weight, bool ink, int lineHeight,
                     QWidget *parent)
        : QWidget(parent), m_text(text), m_ink(ink)
    {
        installHeaderLineAccessibleFactory();
        setAccessibleName(text);
        QFont line = font();
        line.setPixelSize(pixelSize);
        line.setWeight(weight);
        setFont(line);
        setFixedHeight(lineHeight);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setToolTip(text);
    }

    QString shownText() const { return QFontMetricsF(font()).elidedText(m_text, Qt::ElideRight, width()); }

    void setText(const QString &text)
    {
        if (text == m_text)
            return;
        m_text = text;
        setAccessibleName(text);
        setToolTip(text);
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        return QSize(static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_text))), height());
    }

    QSize minimumSizeHint() const override { return QSize(0, height()); }

    /// The title's line (ink) is the page's heading.
    QAccessible::Role accessibleRole() const { return m_ink ? QAccessible::Heading : QAccessible::StaticText; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        QPainter painter(this);
        painter.setPen(m_ink ? palette.ink() : palette.text());
        painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
    }

private:
    static void installHeaderLineAccessibleFactory();

    QString m_text;
    bool m_ink;
};

/// A header line as assistive technology reads it: its role (heading or text) and its whole text, also where the
/// line shows it cut.
class WBPageHeaderLineAccessible final : public QAccessibleWidget
{
public:
    explicit WBPageHeaderLineAccessible(WBPageHeaderLine *line) : QAccessibleWidget(line, line->accessibleRole()) {}
};

QAccessibleInterface *headerLineAccessibleFactory(const QString &, QObject *object)
{
    if (auto *line = dynamic_cast<WBPageHeaderLine *>(object))
        return new WBPageHeaderLineAccessible(line);
    return nullptr;
}

void WBPageHeaderLine::installHeaderLineAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(headerLineAccessibleFactory);
        return true;
    }();
    (void)installed;
}

/// The title and subtitle on a note surface. A heading that leads its header hangs: its title stands on the page's
/// content edge, like the window brand and the cards below it, and the surface's leading padding reaches into the
/// page gutter before it. A child is clipped to its parents, so that part of the surface is drawn by the first
/// ancestor the whole surface fits in (the page's canvas); without one the surface stops at the block. That
/// ancestor repaints where the surface stood whenever it leaves: hidden, moved, or deleted with a header built
/// anew (a page's next screen). Nothing else repaints the gutter part, so on a window's backing store it stayed.
class WBPageHeading final : public QWidget
{
public:
    WBPageHeading(bool hangs, QWidget *parent) : QWidget(parent), m_hangs(hangs) {}
    ~WBPageHeading() override { detachHost(); }
    WBPageHeading(const WBPageHeading &) = delete;
    WBPageHeading &operator=(const WBPageHeading &) = delete;

    /// The surface in this widget's coordinates.
    QRectF surfaceRect() const
    {
        return QRectF(rect()).adjusted(m_hangs ? -WBPageHeader::kHeadingHorizontalPadding : 0, 0, 0, 0);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_host)
            return;
        QPainter painter(this);
        paintSurface(painter, QRectF(rect()));
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_host && event->type() == QEvent::Paint && isVisible()) {
            const QRectF frame = surfaceRect().translated(QPointF(mapTo(m_host, QPoint(0, 0))));
            // An ancestor between the two moved it: where it was drawn before is painted again without it.
            if (const QRect drawn = frame.toAlignedRect(); drawn != m_drawn) {
                if (!m_drawn.isNull())
                    m_host->update(m_drawn);
                m_drawn = drawn;
            }
            QPainter painter(m_host);
            paintSurface(painter, frame);
        }
        return false;
    }

    bool event(QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ParentChange:
            attachHost();
            break;
        case QEvent::Hide:
            detachHost();
            break;
        default:
            break;
        }
        return QWidget::event(event);
    }

private:
    void paintSurface(QPainter &painter, const QRectF &frame) const
    {
        painter.setRenderHint(QPainter::Antialiasing);
        WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::note, kNoteRadius)
            .paint(painter, frame, WorkbenchEnvironment::paletteOf(this));
    }

    void attachHost()
    {
        QWidget *host = nullptr;
        if (m_hangs && isVisible()) {
            for (QWidget *ancestor = parentWidget(); ancestor != nullptr; ancestor = ancestor->parentWidget()) {
                const QRect surface = surfaceRect().translated(QPointF(mapTo(ancestor, QPoint(0, 0)))).toAlignedRect();
                if (ancestor->rect().contains(surface)) {
                    host = ancestor;
                    break;
                }
                if (ancestor->isWindow())
                    break;
            }
        }
        if (host != m_host) {
            detachHost();
            m_host = host;
            if (m_host)
                m_host->installEventFilter(this);
        }
        if (m_host) {
            const QRect drawn = surfaceRect().translated(QPointF(mapTo(m_host, QPoint(0, 0)))).toAlignedRect();
            // Where the surface stood before a move, as well as where it stands now.
            m_host->update(m_drawn | drawn);
            m_drawn = drawn;
        }
        update();
    }

    /// Repaints where the surface was drawn on the host, from the rectangle kept when it was drawn there: while
    /// the heading is deleted, its place in the host can no longer be asked of its parents.
    void detachHost()
    {
        if (!m_host)
            return;
        m_host->removeEventFilter(this);
        m_host->update(m_drawn);
        m_host = nullptr;
        m_drawn = QRect();
    }

    bool m_hangs;
    QPointer<QWidget> m_host;
    /// The surface's place on the host, in the host's coordinates.
    QRect m_drawn;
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
        // The identifier names the control for the checks; a user hears where it goes back to.
        m_backButton->setObjectName(m_back->identifier);
        m_backButton->setAccessibleName(QStringLiteral("返回") + m_back->title);
        m_backButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_backButton->setEnabled(!m_back->disabled);
        const std::function<void()> action = m_back->action;
        connect(m_backButton, &QAbstractButton::clicked, this, [action] {
            if (action) {
                action();
            }
        });
        row->addWidget(m_backButton, 0, Qt::AlignVCenter);
    }

    // Without a back button the heading leads the row, and its title stands on the page's content edge.
    const bool hangs = !m_back.has_value();
    m_heading = new WBPageHeading(hangs, this);
    m_heading->setObjectName(QStringLiteral("workbench-page-heading"));
    m_heading->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *texts = new QVBoxLayout(m_heading);
    texts->setContentsMargins(hangs ? 0 : kHeadingHorizontalPadding, kHeadingVerticalPadding, kHeadingHorizontalPadding,
                              kHeadingVerticalPadding);
    texts->setSpacing(kTextSpacing);
    m_title = new WBPageHeaderLine(title, 22, QFont::Medium, true, kTitleHeight, m_heading);
    m_title->setObjectName(QStringLiteral("workbench-page-title"));
    m_subtitle = new WBPageHeaderLine(subtitle, 12, QFont::Normal, false, kSubtitleHeight, m_heading);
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

bool WBPageHeader::event(QEvent *event)
{
    // Shown, the back button becomes the last stop of its window's Escape; it acts only while it shows.
    if (event->type() == QEvent::Show && m_back && m_back->escapes)
        WBEscapeRoute::offerBack(m_backButton);
    // A header with a back button heads a view opened from another: when it closes, by its back, by Escape or by
    // whatever the page does, the keyboard goes back to the control that opened it.
    if (event->type() == QEvent::Show && m_back && parentWidget() != nullptr)
        WorkbenchFocusKeeper::opened(parentWidget());
    return QWidget::event(event);
}

void WBPageHeader::setSubtitle(const QString &subtitle)
{
    static_cast<WBPageHeaderLine *>(m_subtitle)->setText(subtitle);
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
