#pragma once
// The console report of a benchmark executable that keeps each benchmark's rate (the median
// when it ran repeatedly), so that the rate of what is measured can be printed as a ratio of the
// reference's rate measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace Bench {

class CRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        benchmark::ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            const auto rate = run.counters.find("items_per_second");
            if (rate != run.counters.end())
                rates[run.run_name.str()] = rate->second.value;
            for (const auto& [counter, value] : run.counters)
                counters[run.run_name.str()][counter] = value.value;
        }
    }

    // "<case>: <rate> <unit>/s, reference <rate> <unit>/s, ratio <r>" for the case's side and
    // its reference ("<case>/<side>", "<case>/reference"); nothing when either did not run.
    void PrintRatio(const std::string& name, const std::string& side, const char* unit) const
    {
        const auto measured = rates.find(name + "/" + side);
        const auto reference = rates.find(name + "/reference");
        if (measured != rates.end() && reference != rates.end() && reference->second > 0.0)
            std::printf("%s: %.0f %s/s, reference %.0f %s/s, ratio %.3f\n", name.c_str(), measured->second, unit,
                        reference->second, unit, measured->second / reference->second);
    }

    // "<name>: <rate> <unit>/s, reference <rate> <unit>/s, ratio <r>" of a benchmark that measured
    // both sides itself, in its counters "kit", "reference" and "ratio"; nothing when it did not
    // run.
    void PrintPaired(const std::string& name, const char* unit) const
    {
        const auto run = counters.find(name);
        if (run == counters.end())
            return;
        const auto value = [&run](const char* counter) {
            const auto found = run->second.find(counter);
            return found != run->second.end() ? found->second : 0.0;
        };
        std::printf("%s: %.0f %s/s, reference %.0f %s/s, ratio %.3f\n", name.c_str(), value("kit"), unit,
                    value("reference"), unit, value("ratio"));
    }

    std::map<std::string, double> rates;
    std::map<std::string, std::map<std::string, double>> counters;
};

} // namespace Bench
