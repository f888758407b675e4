// The main of every benchmark program: runs the benchmarks through Google Benchmark and prints one line a row,
// "<row> <ours> <peer> <ours/peer>", pairing "<row>/ours" with "<row>/peer". A row without a peer prints "-" for
// the peer and the ratio. An optional argument keeps the rows whose name begins with it.

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

struct Row {
    double ours = -1;
    double peer = -1;
    std::string unit;
};

/// Keeps the time of each run by row, and prints nothing of its own.
class RowReporter final : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // With repetitions, the median of the repeated runs stands for the row; without, the one run.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type != Run::RT_Iteration && !median) || run.error_occurred) continue;
            std::string name = run.run_name.function_name;
            auto slash = name.find('/');
            if (slash == std::string::npos) continue;
            Row& row = m_rows[name.substr(0, slash)];
            double figure = run.GetAdjustedRealTime();
            row.unit = benchmark::GetTimeUnitString(run.time_unit);
            (name.compare(slash + 1, 4, "peer") == 0 ? row.peer : row.ours) = figure;
        }
    }

    void Print() const {
        for (const auto& [name, row] : m_rows) {
            if (row.ours < 0) continue;
            if (row.peer <= 0) {
                std::printf("%s %.4g%s - -\n", name.c_str(), row.ours, row.unit.c_str());
            } else {
                std::printf("%s %.4g%s %.4g%s %.3f\n", name.c_str(), row.ours, row.unit.c_str(), row.peer,
                            row.unit.c_str(), row.ours / row.peer);
            }
        }
        std::fflush(stdout);
    }

private:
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
    reporter.Print();
    benchmark::Shutdown();
    return 0;
}
