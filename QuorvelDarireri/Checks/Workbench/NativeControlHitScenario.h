#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

/// Which backgrounds the hit-test fixture lays behind its panel and card, in the order the scenarios vary them.
enum class NativeControlHitDecoration { bare, material, probe, materialAndProbe };

/// The decoration's name, which is also its text form in labels ("materialAndProbe").
QString nativeControlHitDecorationName(NativeControlHitDecoration decoration);
/// The decoration of a name; none for any other text.
std::optional<NativeControlHitDecoration> nativeControlHitDecorationNamed(const QString &name);
/// Every decoration, in order.
const std::vector<NativeControlHitDecoration> &allNativeControlHitDecorations();

/// One surrounding the hit-test isolation scenarios mount the production select and slider in.
struct NativeControlHitScenario
{
    /// The panel sits inside a vertical scroll view.
    bool scroll = false;
    /// The fixture window is moved by dragging its background ("drag" in the label).
    bool movable = false;
    NativeControlHitDecoration decoration = NativeControlHitDecoration::bare;
    /// Extra room above the card's content (0 or 0.5).
    double shift = 0;
    /// The card holds the two settings rows of the appearance page instead of the two simple rows.
    bool productionTrailing = false;
    /// The trailing control column of each settings row keeps its ideal width.
    bool fixedTrailing = false;
    /// The root sets its enabled state explicitly to its default.
    bool explicitDisabledFalse = false;
    /// The root sets its accessibility-hidden state explicitly to its default.
    bool explicitAccessibilityFalse = false;

    /// "scroll=0,drag=0,decor=bare,shift=0.0,row=simple,fixed=0,disabledFalse=0,axHiddenFalse=0".
    QString label() const;

    /// The 40 scenarios in the order the suite runs them.
    static std::vector<NativeControlHitScenario> all();

    friend bool operator==(const NativeControlHitScenario &, const NativeControlHitScenario &) = default;
};

/// How the hit-test diagnostics write values: numbers in the shortest form that reads back exactly, always with a
/// fractional part; points and rectangles in parentheses, separated by a comma and a blank.
namespace NativeControlHitText {
QString number(double value);
QString point(const QPointF &point);
QString rect(const QRectF &rect);
QString boolean(bool value);
} // namespace NativeControlHitText

} // namespace QuorvelDarireri
