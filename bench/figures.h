#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// What the benchmark programs share: the times of every run by name, and figures printed with
// their targets.

// Keeps the time of every run by name: CPU seconds and real seconds per iteration.
class Collector : public benchmark::ConsoleReporter
{
public:
    struct Times {
        double cpu = 0;
        double real = 0;
    };

    const std::map<std::string, Times> &times() const { return m_times; }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const auto &run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_times[run.run_name.function_name] = {
                    run.cpu_accumulated_time / double(run.iterations),
                    run.real_accumulated_time / double(run.iterations)};
        ConsoleReporter::ReportRuns(runs);
    }

private:
    std::map<std::string, Times> m_times;
};

class Figures
{
public:
    // A figure that must be at most target.
    void atMost(const std::string &name, double value, double target, const char *unit = "")
    {
        report(name, value, "<=", target, unit, value <= target);
    }
    void atLeast(const std::string &name, double value, double target, const char *unit = "")
    {
        report(name, value, ">=", target, unit, value >= target);
    }
    int failures() const { return m_failures; }

private:
    void report(const std::string &name, double value, const char *relation, double target,
                const char *unit, bool pass)
    {
        std::printf("%-60s %10.3f%s  target %s %g%s  %s\n", name.c_str(), value, unit, relation,
                    target, unit, pass ? "PASS" : "FAIL");
        m_failures += pass ? 0 : 1;
    }
    int m_failures = 0;
};
