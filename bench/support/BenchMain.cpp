// The main of every benchmark program: runs the benchmarks through Google Benchmark and prints one line a row,
// "<row> <ours> <peer> <ours/peer>", pairing "<row>/ours" with "<row>/peer". A row prints "-" for the side that did not
// run and for the ratio. An optional argument keeps the rows whose name begins with it.
//
// A side that checked its output and found it wrong (State::SkipWithError) prints "failed" in place of its figure,
// its reason goes to stderr, and the program ends with status 1. The counters of each side go to stderr, a line a
// row. A peer's counter "plain" adds the row "<row>.plain", which sets ours against the peer's figure times that
// counter.

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

struct Side {
    double figure = -1;
    std::string unit;
    std::map<std::string, double> counters;
    std::string failure;

    bool Ran() const { return figure >= 0 || !failure.empty(); }

    std::string Figure() const {
        if (!failure.empty()) return "failed";
        if (figure < 0) return "-";
        char text[64];
        std::snprintf(text, sizeof text, "%.4g%s", figure, unit.c_str());
        return text;
    }
};

struct Row {
    Side ours;
    Side peer;
};

/// Keeps the time, the counters and the failure of each run by row, and prints nothing of its own.
class RowReporter final : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name;
            const auto slash = name.find('/');
            if (slash == std::string::npos) continue;
            Row& row = m_rows[name.substr(0, slash)];
            Side& side = name.compare(slash + 1, 4, "peer") == 0 ? row.peer : row.ours;
            if (run.error_occurred) {
                side.failure = run.error_message;
                continue;
            }
            // With repetitions, the median of the repeated runs stands for the row; without, the one run.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median) continue;
            side.figure = run.GetAdjustedRealTime();
            side.unit = benchmark::GetTimeUnitString(run.time_unit);
            for (const auto& [counter, value] : run.counters) side.counters[counter] = value.value;
        }
    }

    /// Answers whether every side that ran passed its checks.
    bool Print() const {
        bool passed = true;
        for (const auto& [name, row] : m_rows) {
            if (!row.ours.Ran() && !row.peer.Ran()) continue;
            PrintLine(name, row.ours, row.peer);
            if (const auto plain = row.peer.counters.find("plain"); plain != row.peer.counters.end()) {
                Side scaled = row.peer;
                scaled.figure *= plain->second;
                PrintLine(name + ".plain", row.ours, scaled);
            }
            PrintNotes(name, row);
            passed = passed && row.ours.failure.empty() && row.peer.failure.empty();
        }
        std::fflush(stdout);
        return passed;
    }

private:
    static void PrintLine(const std::string& name, const Side& ours, const Side& peer) {
        const bool both = ours.failure.empty() && peer.failure.empty() && ours.figure >= 0 && peer.figure > 0;
        std::string ratio = "-";
        if (both) {
            char text[32];
            std::snprintf(text, sizeof text, "%.3f", ours.figure / peer.figure);
            ratio = text;
        }
        std::printf("%s %s %s %s\n", name.c_str(), ours.Figure().c_str(), peer.Figure().c_str(), ratio.c_str());
    }

    static void PrintNotes(const std::string& name, const Row& row) {
        std::string notes;
        const auto describe = [&notes](const char* label, const Side& side) {
            std::string part;
            for (const auto& [counter, value] : side.counters) {
                if (counter == "plain") continue;
                char text[96];
                std::snprintf(text, sizeof text, "%s%s %.6g", part.empty() ? "" : ", ", counter.c_str(), value);
                part += text;
            }
            if (!side.failure.empty()) part += (part.empty() ? "failed: " : ", failed: ") + side.failure;
            if (part.empty()) return;
            notes += (notes.empty() ? "" : "; ") + std::string(label) + " " + part;
        };
        describe("ours", row.ours);
        describe("peer", row.peer);
        if (!notes.empty()) std::fprintf(stderr, "%s: %s\n", name.c_str(), notes.c_str());
    }

    std::map<std::string, Row> m_rows;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args{argv[0]};
    std::string filter;
    if (argc > 1 && argv[1][0] != '-') {
        filter = "--benchmark_filter=^" + std::string(argv[1]);
        args.push_back(filter.data());
    }
    for (int i = filter.empty() ? 1 : 2; i < argc; ++i) args.push_back(argv[i]);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RowReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool passed = reporter.Print();
    benchmark::Shutdown();
    return passed ? 0 : 1;
}
