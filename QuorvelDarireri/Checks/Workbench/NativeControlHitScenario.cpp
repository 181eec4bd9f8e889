/*
 * Names the fixture decorations, lists the surroundings in which the controls are tested, and
 * formats the values that diagnostics print. The decoration list drives both the lookup by name
 * and the main part of the scenario list, so its order decides the run order. A scenario's label
 * is assembled from the decoration name and the number formatter below. Nothing here depends on a
 * widget or keeps changing state.
 */
#include "QuorvelDarireri/Checks/Workbench/NativeControlHitScenario.h"

#include "ZazovoruVoda/Foundation/AIDecimalText.h"

namespace QuorvelDarireri {

QString nativeControlHitDecorationName(NativeControlHitDecoration decoration)
{
    switch (decoration) {
    case NativeControlHitDecoration::bare:
        return QStringLiteral("bare");
    case NativeControlHitDecoration::material:
        return QStringLiteral("material");
    case NativeControlHitDecoration::probe:
        return QStringLiteral("probe");
    case NativeControlHitDecoration::materialAndProbe:
        return QStringLiteral("materialAndProbe");
    }
    // Reached only when the value is none of the four enumerators, for instance after a cast from
    // an integer; such a value then reads as bare.
    return QStringLiteral("bare");
}

// Compares against the names the function above produces, so both directions share one spelling.
// The match is exact and case-sensitive: "probe" is found, "Probe" gives nullopt.
std::optional<NativeControlHitDecoration> nativeControlHitDecorationNamed(const QString &name)
{
    for (const NativeControlHitDecoration decoration : allNativeControlHitDecorations()) {
        if (nativeControlHitDecorationName(decoration) == name)
            return decoration;
    }
    return std::nullopt;
}

const std::vector<NativeControlHitDecoration> &allNativeControlHitDecorations()
{
    // Built once, on the first call, so the returned reference stays valid. A new enumerator must
    // be added here by hand, otherwise neither the name lookup nor all() sees it.
    static const std::vector<NativeControlHitDecoration> all = {
        NativeControlHitDecoration::bare, NativeControlHitDecoration::material, NativeControlHitDecoration::probe,
        NativeControlHitDecoration::materialAndProbe};
    return all;
}

QString NativeControlHitScenario::label() const
{
    const auto flag = [](bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); };
    // Writes all eight fields, so scenarios that differ in a flag, the decoration or the row kind
    // get different labels.
    return QStringLiteral("scroll=") + flag(scroll) + QStringLiteral(",drag=") + flag(movable) +
           QStringLiteral(",decor=") + nativeControlHitDecorationName(decoration) + QStringLiteral(",shift=") +
           NativeControlHitText::number(shift) + QStringLiteral(",row=") +
           (productionTrailing ? QStringLiteral("production") : QStringLiteral("simple")) + QStringLiteral(",fixed=") +
           flag(fixedTrailing) + QStringLiteral(",disabledFalse=") + flag(explicitDisabledFalse) +
           QStringLiteral(",axHiddenFalse=") + flag(explicitAccessibilityFalse);
}

std::vector<NativeControlHitScenario> NativeControlHitScenario::all()
{
    std::vector<NativeControlHitScenario> scenarios;
    // Gives 2 x 2 x 4 x 2 = 32 scenarios with simple rows. The shift varies fastest: index 0 is
    // bare with 0, index 1 bare with 0.5, index 2 material with 0. Scroll turns on at index 16.
    for (const bool scroll : {false, true}) {
        for (const bool movable : {false, true}) {
            for (const NativeControlHitDecoration decoration : allNativeControlHitDecorations()) {
                for (const double shift : {0.0, 0.5}) {
                    NativeControlHitScenario scenario;
                    scenario.scroll = scroll;
                    scenario.movable = movable;
                    scenario.decoration = decoration;
                    scenario.shift = shift;
                    scenarios.push_back(scenario);
                }
            }
        }
    }
    // The settings rows in the page's own surrounding, with every combination of the explicit default modifiers.
    for (const bool fixedTrailing : {false, true}) {
        // Adds 2 x 4 = 8 scenarios, which brings the list to 40. Only the three flags vary; the
        // surrounding stays fixed.
        for (const auto &[disabledFalse, accessibilityFalse] :
             {std::pair{false, false}, std::pair{false, true}, std::pair{true, false}, std::pair{true, true}}) {
            NativeControlHitScenario scenario;
            scenario.scroll = true;
            scenario.movable = true;
            scenario.decoration = NativeControlHitDecoration::materialAndProbe;
            scenario.shift = 0.5;
            scenario.productionTrailing = true;
            scenario.fixedTrailing = fixedTrailing;
            scenario.explicitDisabledFalse = disabledFalse;
            scenario.explicitAccessibilityFalse = accessibilityFalse;
            scenarios.push_back(scenario);
        }
    }
    return scenarios;
}

namespace NativeControlHitText {

QString number(double value)
{
    return QString::fromStdString(ZazovoruVoda::shortestDecimalText(value));
}

QString point(const QPointF &point)
{
    return QStringLiteral("(") + number(point.x()) + QStringLiteral(", ") + number(point.y()) + QStringLiteral(")");
}

QString rect(const QRectF &rect)
{
    return QStringLiteral("(") + number(rect.x()) + QStringLiteral(", ") + number(rect.y()) + QStringLiteral(", ") +
           number(rect.width()) + QStringLiteral(", ") + number(rect.height()) + QStringLiteral(")");
}

QString boolean(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace NativeControlHitText

} // namespace QuorvelDarireri
