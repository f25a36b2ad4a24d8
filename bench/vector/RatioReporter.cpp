/*
 * Collects the time and throughput of each plain iteration run under a key formed by cutting the
 * subject out of its name, then prints a ratio table once the usual console output is finalized.
 * Keys print in the order they were first seen.
 */
#include "RatioReporter.h"

#include <cstdio>

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
    {
        if (run.error_occurred || run.run_type != Run::RT_Iteration)
            continue;
        const std::string name = run.benchmark_name();
        const auto first = name.find('/');
        const auto second = name.find('/', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        // For "add/ref/1024": first is 3, second is 7, so the key is "add" + "/1024" = "add/1024"
        // and the subject is "ref".
        const std::string key = name.substr(0, first) + name.substr(second);
        const std::string subject = name.substr(first + 1, second - first - 1);
        if (measurements.find(key) == measurements.end())
            order.push_back(key);
        // A later run with the same key and subject overwrites the earlier one.
        Measurement& m = measurements[key][subject];
        m.seconds = run.GetAdjustedRealTime();
        const auto bytes = run.counters.find("bytes_per_second");
        m.bytesPerSecond = bytes == run.counters.end() ? 0 : double(bytes->second);
    }
}

void RatioReporter::Finalize()
{
    std::printf("\n%-40s %-8s %10s %10s %10s\n", "case", "subject", "ratio", "GB/s", "ref GB/s");
    for (const std::string& key : order)
    {
        const auto& subjects = measurements[key];
        const auto reference = subjects.find("ref");
        for (const auto& [subject, m] : subjects)
        {
            if (subject == "ref")
                continue;
            // With no "ref" in this case there is nothing to divide by, so only the subject's own
            // throughput is printed.
            if (reference == subjects.end())
                std::printf("%-40s %-8s %10s %10.2f %10s\n", key.c_str(), subject.c_str(), "-",
                            m.bytesPerSecond / 1e9, "-");
            else
                std::printf("%-40s %-8s %10.3f %10.2f %10.2f\n", key.c_str(), subject.c_str(),
                            m.seconds / reference->second.seconds, m.bytesPerSecond / 1e9,
                            reference->second.bytesPerSecond / 1e9);
        }
    }
    ConsoleReporter::Finalize();
}
