#include "ZazovoruVoda/Launcher/SearchEngine.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace ZazovoruVoda;

namespace {

constexpr std::size_t kEntryCount = 5000;

/// A fixed linear congruential sequence, so every run searches the same names.
class Sequence
{
public:
    std::uint32_t next(std::uint32_t bound)
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>((m_state >> 33) % bound);
    }

private:
    std::uint64_t m_state = 20240601;
};

const std::vector<std::string_view> kHan{
    "微", "信", "网", "易", "云", "音", "乐", "腾", "讯", "会", "议", "钉", "百", "度", "地", "图", "淘", "宝", "京",
    "东", "支", "付", "抖", "阴", "快", "手", "知", "乎", "豆", "瓣", "美", "团", "饿", "了", "么", "哔", "哩", "小",
    "红", "书", "文", "件", "管", "理", "器", "计", "算", "日", "历", "邮", "箱", "相", "机", "视", "频", "设", "置",
    "终", "端", "浏", "览", "记", "事", "本", "天", "气", "时", "钟", "翻", "译", "词", "典", "输", "入", "法", "画",
    "板", "截", "屏", "录", "游", "戏", "商", "店", "银", "行", "股", "票", "新", "闻", "读", "笔", "办", "公", "表",
    "格", "演", "示", "稿", "下", "载", "压", "缩", "备", "份", "安", "全", "助", "清", "扫", "描", "打", "印"};

const std::vector<std::string_view> kWords{
    "Visual", "Studio", "Code",  "Terminal", "Editor",  "Music",    "Player",  "Cloud",   "Photo",  "Viewer",
    "Mail",   "Chat",   "Work",  "Office",   "Writer",  "Calc",     "Draw",    "Notes",   "Reader", "Browser",
    "Files",  "Disk",   "Usage", "Monitor",  "System",  "Settings", "Maps",    "Weather", "Clock",  "Calendar",
    "Video",  "Studio", "Game",  "Store",    "Manager", "Backup",   "Scanner", "Print",   "Sound",  "Recorder",
    "Git",    "Docker", "Shell", "Python",   "Node",    "Java",     "Rust",    "Design",  "Sketch", "Paint"};

const std::vector<std::string_view> kAcronyms{"VS", "QQ", "GNU", "KDE", "PDF", "HTTP", "SQL", "3D", "VLC", "GIMP"};

std::string chineseName(Sequence &sequence)
{
    std::string name;
    const std::uint32_t length = 2 + sequence.next(4);
    for (std::uint32_t i = 0; i < length; ++i)
        name += kHan[sequence.next(static_cast<std::uint32_t>(kHan.size()))];
    return name;
}

std::string latinName(Sequence &sequence)
{
    std::string name;
    if (sequence.next(4) == 0)
        name = std::string(kAcronyms[sequence.next(static_cast<std::uint32_t>(kAcronyms.size()))]) + " ";
    const std::uint32_t words = 1 + sequence.next(3);
    for (std::uint32_t i = 0; i < words; ++i) {
        if (i > 0)
            name += sequence.next(3) == 0 ? "" : " "; // some names are camel case
        name += kWords[sequence.next(static_cast<std::uint32_t>(kWords.size()))];
    }
    if (sequence.next(5) == 0)
        name += " " + std::to_string(2 + sequence.next(30));
    return name;
}

/// 5,000 applications: Chinese and Latin names in about equal parts, mixed names, zero to three keyword lines,
/// with the everyday ones the queries look for among them.
std::vector<LaunchTarget> applications()
{
    Sequence sequence;
    std::vector<LaunchTarget> targets;
    targets.reserve(kEntryCount);
    auto add = [&](std::string name, std::string keywords) {
        LaunchTarget target;
        target.kind = TargetKind::app;
        target.name = std::move(name);
        target.location = "/usr/share/applications/app" + std::to_string(targets.size()) + ".desktop";
        target.keywords = std::move(keywords);
        targets.push_back(std::move(target));
    };
    add("微信", "WeChat\n聊天");
    add("Visual Studio Code", "editor\ncode");
    add("VS Code Insiders", "");
    add("网易云音乐", "Cloud Music");
    while (targets.size() < kEntryCount) {
        const std::uint32_t kind = sequence.next(10);
        std::string name;
        if (kind < 5)
            name = chineseName(sequence);
        else if (kind < 9)
            name = latinName(sequence);
        else
            name = latinName(sequence) + chineseName(sequence);
        std::string keywords;
        const std::uint32_t lines = sequence.next(4);
        for (std::uint32_t i = 0; i < lines; ++i)
            keywords += (sequence.next(2) == 0 ? chineseName(sequence) : latinName(sequence)) + "\n";
        add(std::move(name), std::move(keywords));
    }
    return targets;
}

const std::vector<LaunchTarget> &sharedApplications()
{
    static const std::vector<LaunchTarget> targets = applications();
    return targets;
}

const std::vector<SearchEntry> &sharedIndex()
{
    static const std::vector<SearchEntry> index = SearchEngine::entries(sharedApplications(), {}, false);
    return index;
}

/// Building the index of names never seen before, as on the launcher's first start. ICU's transliterators exist
/// already (they are made once per thread).
void BM_SearchIndexBuildFirst(benchmark::State &state)
{
    const std::vector<LaunchTarget> &targets = sharedApplications();
    (void)SearchName("微信");
    for (auto _ : state) {
        state.PauseTiming();
        SearchName::discardTransliterationCache();
        state.ResumeTiming();
        std::vector<SearchEntry> index = SearchEngine::entries(targets, {}, false);
        benchmark::DoNotOptimize(index.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * targets.size()));
}
BENCHMARK(BM_SearchIndexBuildFirst)->Unit(benchmark::kMillisecond)->MinTime(2.0);

/// Building it again for the same applications, as after a change of the bindings or of one application.
void BM_SearchIndexRebuild(benchmark::State &state)
{
    const std::vector<LaunchTarget> &targets = sharedApplications();
    (void)SearchEngine::entries(targets, {}, false);
    for (auto _ : state) {
        std::vector<SearchEntry> index = SearchEngine::entries(targets, {}, false);
        benchmark::DoNotOptimize(index.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * targets.size()));
}
BENCHMARK(BM_SearchIndexRebuild)->Unit(benchmark::kMillisecond);

/// One search per iteration, as on one keystroke.
void BM_SearchKeystroke(benchmark::State &state, std::string query)
{
    const std::vector<SearchEntry> &index = sharedIndex();
    std::size_t matches = 0;
    for (auto _ : state) {
        std::vector<SearchEntry> results = SearchEngine::search(index, query, false);
        matches = results.size();
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["matches"] = static_cast<double>(matches);
}
BENCHMARK_CAPTURE(BM_SearchKeystroke, empty, std::string(""))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchKeystroke, w, std::string("w"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchKeystroke, we, std::string("we"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchKeystroke, wei, std::string("wei"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchKeystroke, weix, std::string("weix"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchKeystroke, weixi, std::string("weixi"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchKeystroke, weixin, std::string("weixin"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchKeystroke, v, std::string("v"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchKeystroke, vs, std::string("vs"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchKeystroke, vsc, std::string("vsc"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchKeystroke, chinese, std::string("微信"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchKeystroke, two_words, std::string("studio code"))->Unit(benchmark::kMicrosecond);

/// Typing a whole query one letter at a time; the rate is per keystroke.
void BM_SearchTyping(benchmark::State &state, std::string query)
{
    const std::vector<SearchEntry> &index = sharedIndex();
    for (auto _ : state) {
        for (std::size_t length = 1; length <= query.size(); ++length) {
            std::vector<SearchEntry> results = SearchEngine::search(index, query.substr(0, length), false);
            benchmark::DoNotOptimize(results.data());
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * query.size()));
}
BENCHMARK_CAPTURE(BM_SearchTyping, weixin, std::string("weixin"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchTyping, vsc, std::string("vsc"))->Unit(benchmark::kMillisecond);

} // namespace
