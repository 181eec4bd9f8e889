/*
 * Lays out usage card headings and source icons in windows that never appear and measures the
 * result. Each view is built on its own, handed to a host window of a chosen size, laid out by
 * force and then probed for the frames of its texts or for its own size. Headings are tried with
 * short and long texts at two widths, icons with three kinds of artwork. When a measurement fails,
 * the geometry behind it is printed before the check is recorded.
 */
#include "QuorvelDarireri/Checks/Harness/CheckOffscreenLayout.h"
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsFixture.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsProbes.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsScenarios.h"
#include "QuorvelDarireri/UsagePage/UsageCardTitle.h"
#include "QuorvelDarireri/UsagePage/UsageSourceIcon.h"

#include "ZazovoruVoda/ServiceUsage/UsageCardIcon.h"

#include <QCoreApplication>
#include <cmath>
#include <memory>

namespace QuorvelDarireri::UsageStatisticsScenarios {

namespace {

namespace Probes = UsageStatisticsProbes;

constexpr int kHeadingHeight = 36;
constexpr int kIconSize = 32;

/// A never-shown window of its own for one small view, laid out as showing it would.
std::unique_ptr<QWidget> hostFor(QWidget *view, QSize size)
{
    auto window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    // Lets the window be treated as shown without reaching the screen, so the checks leave the
    // desktop alone.
    window->setAttribute(Qt::WA_DontShowOnScreen);
    window->setGeometry(QRect(QPoint(100, 100), size));
    // The window becomes the view's owner. Callers create the view with new and must not delete
    // it: it goes with the returned window.
    view->setParent(window.get());
    view->setGeometry(QRect(QPoint(0, 0), size));
    // A widget given a new parent stays hidden until shown; the window itself never is.
    view->show();
    // Delivers events already queued, such as layout requests, before the layout is forced; no
    // event loop runs here to do it.
    QCoreApplication::sendPostedEvents();
    CheckOffscreenLayout::layoutSubtree(window.get());
    return window;
}

// Matches an element by its accessible name or by the text it shows, and returns the first match.
// The root is left out so that the window cannot stand in for a text inside it.
std::optional<QRect> frameOfText(const QString &text, QWidget *root)
{
    for (QWidget *element : Probes::elements(root))
        if (element != root && (element->accessibleName() == text || Probes::transcript({element}) == text))
            return Probes::screenFrame(element);
    return std::nullopt;
}

/// The size a layout gives the view: its size hint (its least size without one) within its least and largest sizes.
QSize fittingSize(const QWidget *view)
{
    // The upper limit is applied last and wins. A hint of 40x20 with least and largest sizes of
    // 32x32 grows to 40x32 and is then cut to 32x32.
    const QSize hint = view->sizeHint().isValid() ? view->sizeHint() : view->minimumSize();
    return hint.expandedTo(view->minimumSize()).boundedTo(view->maximumSize());
}

} // namespace

void cardHeaders(Run &run)
{
    struct Heading
    {
        const char *name;
        const char *category;
    };
    // The second pair is long on purpose: at the smaller width its name and category must compete
    // for the same row.
    const Heading headings[] = {{"Codex", "订阅"}, {"较长的服务连接名称", "自定义流量分类"}};
    for (const int width : {170, 300}) {
        for (const Heading &heading : headings) {
            auto *title = new UsageCardTitle(QString::fromUtf8(heading.name), QString::fromUtf8(heading.category),
                                             QStringLiteral("traffic-services"));
            const std::unique_ptr<QWidget> host = hostFor(title, QSize(width, kHeadingHeight));
            const std::optional<QRect> name = frameOfText(QString::fromUtf8(heading.name), host.get());
            const std::optional<QRect> tag = frameOfText(QString::fromUtf8(heading.category), host.get());
            bool oneRow = name && tag && name->width() > 0 && tag->width() > 0;
            if (oneRow) {
                // Floating-point rectangles keep half-pixel centres, and their right edge is left
                // plus width, while a QRect's is one less. The row may be off by 3 in height and 1
                // at the touching edges; at width 170 both frames together may span 171.
                const QRectF a(*name);
                const QRectF b(*tag);
                oneRow = std::abs(a.center().y() - b.center().y()) <= 3 && b.left() >= a.right() - 1 &&
                         a.united(b).width() <= width + 1;
            }
            if (!oneRow) {
                QStringList seen;
                for (QWidget *element : Probes::elements(host.get()))
                    seen << QStringLiteral("%1[%2|%3] %4,%5 %6x%7")
                                .arg(QString::fromLatin1(element->metaObject()->className()), element->accessibleName(),
                                     Probes::transcript({element}))
                                .arg(Probes::screenFrame(element).x())
                                .arg(Probes::screenFrame(element).y())
                                .arg(element->width())
                                .arg(element->height());
                printCheckDetail(QStringLiteral("usage header %1: ").arg(width) + seen.join(QStringLiteral("; ")));
            }
            run.counts.record(oneRow, QStringLiteral("usage header %1: title and category share one row and remain "
                                                     "inside the available width")
                                          .arg(width));
        }
    }
    using ZazovoruVoda::UsageCardIcon;
    for (const UsageCardIcon &icon :
         {UsageCardIcon::automatic(), UsageCardIcon::brand(ZazovoruVoda::UsageBrandIcon::claude),
          UsageCardIcon::symbol("server.rack")}) {
        UsageSourceIcon::Inputs inputs;
        inputs.icon = icon;
        inputs.aiProvider = ZazovoruVoda::AIProvider::codex;
        inputs.size = kIconSize;
        auto *view = new UsageSourceIcon(inputs);
        // Measured before the view has a parent, so the host takes the size the view asks for and
        // does not impose one.
        const QSize fitting = fittingSize(view);
        const std::unique_ptr<QWidget> host = hostFor(view, fitting);
        if (fitting != QSize(kIconSize, kIconSize) || view->size() != fitting)
            printCheckDetail(QStringLiteral("usage source icon %1x%2, laid out %3x%4")
                                 .arg(fitting.width())
                                 .arg(fitting.height())
                                 .arg(view->width())
                                 .arg(view->height()));
        // Sizes are whole numbers, so a difference below 1 means exactly 32; 31 and 33 both fail.
        run.counts.record(std::abs(fitting.width() - kIconSize) < 1 && std::abs(fitting.height() - kIconSize) < 1 &&
                              view->size() == fitting,
                          QStringLiteral("usage source icon keeps its 32-point footprint for automatic, brand and "
                                         "symbol artwork"));
    }
}

} // namespace QuorvelDarireri::UsageStatisticsScenarios
