// The main of every benchmark program. Its benchmarks are named "<row>/ours" and "<row>/peer", and it runs the two
// sides of a row in turn, ours and then the peer's, as many pairs as --pairs=N says (5 by default), so that a change
// of the machine's load falls on both sides of a pair alike. It prints one line a row, "<row> <ours> <peer> <ratio>":
// the median figure of each side and the median of the pairs' ratios, ours over the peer's. A row prints "-" for a
// side that did not run and for the ratio then. An optional first argument keeps the rows whose name begins with it;
// the other arguments go to Google Benchmark.
//
// A side that checked its output and found it wrong (State::SkipWithError) prints "failed" in place of its figure,
// its reason goes to stderr, and the program ends with status 1; so does a row whose sides did not run in turn. The
// counters of each side's last run go to stderr, a line a row.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "support/Breaks.h"

namespace {

using Clock = std::chrono::steady_clock;

/// One run of one side.
struct Outcome {
    double figure = -1;
    std::string unit;
    std::map<std::string, double> counters;
    std::string failure;
    Clock::time_point start;
    Clock::time_point end;
};

/// Keeps what one call of the benchmarks reports, and prints nothing of its own.
class OutcomeReporter final : public benchmark::BenchmarkReporter {
public:
    explicit OutcomeReporter(Outcome& outcome) : m_outcome(outcome) {}

    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                m_outcome.failure = run.error_message;
                continue;
            }
            // With repetitions asked for, their median stands for the run; without, the one run.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median) continue;
            m_outcome.figure = run.GetAdjustedRealTime();
            m_outcome.unit = benchmark::GetTimeUnitString(run.time_unit);
            for (const auto& [counter, value] : run.counters) m_outcome.counters[counter] = value.value;
        }
    }

private:
    Outcome& m_outcome;
};

/// Receives the names of the benchmarks, which Google Benchmark writes to a reporter's output when it lists them.
class ListReporter final : public benchmark::BenchmarkReporter {
public:
    ListReporter() { SetOutputStream(&m_names); }

    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>&) override {}

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        std::istringstream lines(m_names.str());
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty()) names.push_back(line);
        }
        return names;
    }

private:
    std::ostringstream m_names;
};

/// The benchmark's full name as a regular expression that matches it alone.
std::string Exactly(const std::string& name) {
    std::string pattern = "^";
    for (const char c : name) {
        if (std::string_view(".[]()*+?{}|^$\\").find(c) != std::string_view::npos) pattern += '\\';
        pattern += c;
    }
    return pattern + "$";
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

/// One side of a row: the full name of its benchmark and its runs.
struct Side {
    std::string benchmark;
    std::vector<Outcome> runs;

    bool Registered() const { return !benchmark.empty(); }
    std::string Failure() const {
        for (const Outcome& run : runs) {
            if (!run.failure.empty()) return run.failure;
        }
        return {};
    }
    bool Figured() const { return !runs.empty() && Failure().empty(); }

    std::string Figure() const {
        if (!Failure().empty()) return "failed";
        if (!Figured()) return "-";
        std::vector<double> figures;
        for (const Outcome& run : runs) figures.push_back(run.figure);
        char text[64];
        std::snprintf(text, sizeof text, "%.4g%s", Median(figures), runs.back().unit.c_str());
        return text;
    }

    void Run() {
        Outcome& outcome = runs.emplace_back();
        OutcomeReporter reporter(outcome);
        outcome.start = Clock::now();
        benchmark::RunSpecifiedBenchmarks(&reporter, Exactly(benchmark));
        outcome.end = Clock::now();
        if (outcome.figure < 0 && outcome.failure.empty()) outcome.failure = "it reported no figure";
    }
};

struct Row {
    std::string name;
    Side ours;
    Side peer;

    /// Ours and the peer's in turn, one pair after the other, until a pair in which a side failed.
    void Run(int pairs) {
        // The switch shows the check of the turns failing: every run of ours before every run of the peer's.
        const bool sequential = Bench::Breaks("pairs-sequential");
        const auto failed = [this] { return !ours.Failure().empty() || !peer.Failure().empty(); };
        for (int pair = 0; pair < pairs && !failed(); ++pair) {
            if (ours.Registered()) ours.Run();
            if (peer.Registered() && !sequential) peer.Run();
        }
        for (int pair = 0; sequential && pair < pairs && !failed(); ++pair) {
            if (peer.Registered()) peer.Run();
        }
    }

    /// Whether each run of a pair came straight after the run before it, as the ratios of the pairs assume.
    bool TookTurns() const {
        if (!ours.Figured() || !peer.Figured() || ours.runs.size() != peer.runs.size()) return true;
        Clock::time_point last = Clock::time_point::min();
        for (std::size_t pair = 0; pair < ours.runs.size(); ++pair) {
            for (const Outcome* run : {&ours.runs[pair], &peer.runs[pair]}) {
                if (run->start < last) return false;
                last = run->end;
            }
        }
        return true;
    }

    std::string Ratio() const {
        if (!ours.Figured() || !peer.Figured() || ours.runs.size() != peer.runs.size()) return "-";
        std::vector<double> ratios;
        for (std::size_t pair = 0; pair < ours.runs.size(); ++pair) {
            if (peer.runs[pair].figure <= 0) return "-";
            ratios.push_back(ours.runs[pair].figure / peer.runs[pair].figure);
        }
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", Median(ratios));
        return text;
    }

    /// Prints the row and its notes; answers whether it passed.
    bool Print() const {
        const bool turns = TookTurns();
        const std::string ratio = turns ? Ratio() : "failed";
        std::printf("%s %s %s %s\n", name.c_str(), ours.Figure().c_str(), peer.Figure().c_str(), ratio.c_str());
        std::fflush(stdout);
        std::string notes;
        const auto describe = [&notes](const char* label, const Side& side) {
            std::string part;
            if (!side.runs.empty()) {
                for (const auto& [counter, value] : side.runs.back().counters) {
                    char text[96];
                    std::snprintf(text, sizeof text, "%s%s %.6g", part.empty() ? "" : ", ", counter.c_str(), value);
                    part += text;
                }
            }
            if (const std::string failure = side.Failure(); !failure.empty())
                part += (part.empty() ? "failed: " : ", failed: ") + failure;
            if (part.empty()) return;
            notes += (notes.empty() ? "" : "; ") + std::string(label) + " " + part;
        };
        describe("ours", ours);
        describe("peer", peer);
        if (!turns) notes += (notes.empty() ? "" : "; ") + std::string("failed: the sides did not run in turn");
        if (!notes.empty()) std::fprintf(stderr, "%s: %s\n", name.c_str(), notes.c_str());
        return turns && ours.Failure().empty() && peer.Failure().empty();
    }
};

/// The rows in the order of their benchmarks' registration, from the names that Google Benchmark lists.
std::vector<Row> Rows(const std::vector<std::string>& names) {
    std::vector<Row> rows;
    for (const std::string& name : names) {
        const std::size_t slash = name.find('/');
        if (slash == std::string::npos) continue;
        const std::string row = name.substr(0, slash);
        auto found = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.name == row; });
        if (found == rows.end()) found = rows.insert(rows.end(), Row{.name = row});
        (name.compare(slash + 1, 4, "peer") == 0 ? found->peer : found->ours).benchmark = name;
    }
    return rows;
}

void Initialize(std::vector<std::string> arguments) {
    std::vector<char*> args;
    for (std::string& argument : arguments) args.push_back(argument.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments{argv[0]};
    std::string filter;
    int pairs = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (i == 1 && !argument.starts_with('-')) {
            filter = "--benchmark_filter=^" + argument;
        } else if (argument.starts_with("--pairs=")) {
            pairs = std::max(1, std::atoi(argument.c_str() + 8));
        } else {
            arguments.push_back(argument);
        }
    }
    if (!filter.empty()) arguments.push_back(filter);

    // Listed first, with the same filter, then run side by side.
    std::vector<std::string> listing = arguments;
    listing.emplace_back("--benchmark_list_tests=true");
    Initialize(listing);
    ListReporter names;
    benchmark::RunSpecifiedBenchmarks(&names);
    arguments.emplace_back("--benchmark_list_tests=false");
    Initialize(arguments);

    bool passed = true;
    for (Row& row : Rows(names.Names())) {
        row.Run(pairs);
        passed = row.Print() && passed;
    }
    benchmark::Shutdown();
    return passed ? 0 : 1;
}
