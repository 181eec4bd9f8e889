#include "ZazovoruVoda/Workbench/DesktopCardPreference.h"

namespace ZazovoruVoda {

std::string_view title(DesktopCardKind kind)
{
    switch (kind) {
    case DesktopCardKind::ai:
        return "AI 用量";
    case DesktopCardKind::today:
        return "今日安排";
    case DesktopCardKind::device:
        return "这台电脑";
    }
    return {};
}

std::string_view symbol(DesktopCardKind kind)
{
    switch (kind) {
    case DesktopCardKind::ai:
        return "chart.bar.xaxis";
    case DesktopCardKind::today:
        return "calendar";
    case DesktopCardKind::device:
        return "waveform.path.ecg";
    }
    return {};
}

DesktopCardPreference DesktopCardPreference::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    DesktopCardPreference card;
    card.id = reader.required<DesktopCardKind>("id");
    card.visible = reader.required<bool>("visible");
    card.floating = reader.required<bool>("floating");
    card.small = reader.required<bool>("small");
    card.locked = reader.required<bool>("locked");
    card.clickThrough = reader.required<bool>("clickThrough");
    card.source = reader.required<std::string>("source");
    card.x = reader.optional<double>("x");
    card.y = reader.optional<double>("y");
    return card;
}

Json DesktopCardPreference::toJson() const
{
    Json json{
        {"id", encodeJson(id)}, {"visible", visible},           {"floating", floating}, {"small", small},
        {"locked", locked},     {"clickThrough", clickThrough}, {"source", source},
    };
    setIfPresent(json, "x", x);
    setIfPresent(json, "y", y);
    return json;
}

DesktopCardPanelSize DesktopCardPreference::panelSize() const
{
    const double width = small ? 220 : 260;
    switch (id) {
    case DesktopCardKind::ai:
        if (source == "both")
            return {width, small ? 230.0 : 286.0};
        return {width, small ? 150.0 : 178.0};
    case DesktopCardKind::today:
        return {width, small ? 166.0 : 246.0};
    case DesktopCardKind::device:
        return {width, small ? 170.0 : 240.0};
    }
    return {width, 0};
}

} // namespace ZazovoruVoda
