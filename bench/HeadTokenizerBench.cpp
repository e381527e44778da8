// The page-head tokenizer over a 1 MB page made of tags (links, metas, comments, a script and a title),
// read from memory: the fetcher's parsing cost per byte, apart from the network.
#include <benchmark/benchmark.h>

#include <string>

#include "ui/launch/HeadTokenizer.h"

namespace {

std::string PageOfTags(size_t size) {
    static const char* const kTags[] = {
        "<link rel=\"stylesheet\" href=\"/static/css/site.css?v=12345\" type=\"text/css\">\n",
        "<meta name=\"description\" content=\"A page made of many tags for measuring\">\n",
        "<link rel='icon' href=/img/icon-32.png sizes=32x32>\n",
        "<!-- a comment with <tags> inside that are skipped -->\n",
        "<script>var a = \"<link rel=icon href=no>\"; if (a < b) {}</script>\n",
        "<title>Measured &amp; timed page</title>\n",
    };
    std::string page = "<!DOCTYPE html><html><head>\n";
    for (size_t i = 0; page.size() < size; ++i) page += kTags[i % (sizeof(kTags) / sizeof(kTags[0]))];
    return page;
}

void TokenizeOneMegabyte(benchmark::State& state) {
    const std::string page = PageOfTags(1024 * 1024);
    size_t tags = 0;
    for (auto _ : state) {
        launch::CMemoryByteSource source(page);
        launch::CHeadTokenizer tokenizer(source);
        launch::HtmlTag tag;
        while (tokenizer.Next(tag) == launch::CHeadTokenizer::Result::Tag) ++tags;
        benchmark::DoNotOptimize(tags);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(TokenizeOneMegabyte)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
