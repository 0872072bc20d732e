// Cutting a long text to fit one line (head, middle and tail, with the ellipsis), as a label
// does with a reply's text, against measuring the same text once, in the same run. A cut reads
// the text and measures what it keeps, so it should cost a small multiple of one measure
// however long the text: the summaries give the ratio for 30,000 and 300,000 characters.

#include <cstdio>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "ui/Text.h"

namespace {

constexpr double kGoal = 3;
constexpr double kLineWidth = 200;

const ui::Font& font() {
    static const ui::Font f = ui::Font::system(14);
    return f;
}

// A hostile reply's name: CJK, letters, digits and blanks, `count` characters.
const std::string& textOf(size_t count) {
    static std::vector<std::pair<size_t, std::string>> made;
    for (const auto& [n, s] : made)
        if (n == count) return s;
    const std::u32string pattern = U"排行榜用户Name 12345 蓝币ｘ";
    std::u32string chars;
    chars.reserve(count);
    while (chars.size() < count) chars += pattern;
    chars.resize(count);
    made.emplace_back(count, ui::text::encode(chars));
    return made.back().second;
}

void BM_Measure(benchmark::State& state, size_t count) {
    const std::string& text = textOf(count);
    for (auto _ : state) benchmark::DoNotOptimize(ui::text::width(text, font()));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(count));
}

void BM_Cut(benchmark::State& state, size_t count, ui::LineBreak mode) {
    const std::string& text = textOf(count);
    const ui::Size box{kLineWidth, ui::text::lineHeight(font())};
    for (auto _ : state) {
        auto laid = ui::text::layout(text, font(), box, mode, 1);
        benchmark::DoNotOptimize(laid);
        if (!laid.truncated) state.SkipWithError("the text was not cut");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(count));
}

using ui::LineBreak;
BENCHMARK_CAPTURE(BM_Measure, 30k, 30000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Cut, head30k, 30000, LineBreak::TruncateHead)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Cut, middle30k, 30000, LineBreak::TruncateMiddle)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Cut, tail30k, 30000, LineBreak::TruncateTail)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Measure, 300k, 300000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Cut, head300k, 300000, LineBreak::TruncateHead)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Cut, middle300k, 300000, LineBreak::TruncateMiddle)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Cut, tail300k, 300000, LineBreak::TruncateTail)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    std::vector<vbench::Comparison> comparisons;
    for (const char* size : {"30k", "300k"})
        for (const char* mode : {"head", "middle", "tail"})
            comparisons.push_back({std::string(mode) + " cut, " + size + " characters",
                                   std::string("BM_Cut/") + mode + size, std::string("BM_Measure/") + size,
                                   kGoal});
    return vbench::runWithSummaries(argc, argv, comparisons);
}
