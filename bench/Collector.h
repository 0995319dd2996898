/*
 * Prints Google Benchmark's usual console report and records the runs under their full names as
 * they are reported. Lookups made afterwards resolve a short name through `seconds`, and the name
 * found there also leads to the counters.
 */
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Keeps each run's time and counters, for a benchmark's table of ratios.
class Collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    // Keyed by the full run name, a colon and the counter's own name.
    std::map<std::string, double> counters;

    // The run of `bench` with argument `rows` (0: none), whatever Google
    // Benchmark adds to its name ("/min_time:1.000", "/manual_time").
    const std::string* find(const std::string& bench, int rows) const
    {
        const std::string prefix = rows ? bench + "/" + std::to_string(rows) : bench;
        for (const auto& [name, value] : seconds) {
            // The added slash keeps "storeRow/10000" from matching "storeRow/100000".
            if (name == prefix || name.rfind(prefix + "/", 0) == 0)
                return &name;
        }
        return nullptr;
    }
    double time(const std::string& bench, int rows) const
    {
        const std::string* name = find(bench, rows);
        return name ? seconds.at(*name) : 0.0;
    }
    double counter(const std::string& bench, int rows, const std::string& key) const
    {
        const std::string* name = find(bench, rows);
        const auto it = name ? counters.find(*name + ":" + key) : counters.end();
        // A run or counter that was not recorded reads as 0.0, just like a measured zero.
        return it == counters.end() ? 0.0 : it->second;
    }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const std::string name = r.benchmark_name();
            // The adjusted time is in the run's own unit: 12.5 ms divided by 1000 is stored as
            // 0.0125.
            seconds[name] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            for (const auto& [key, counter] : r.counters)
                counters[name + ":" + key] = counter.value;
        }
    }
};
