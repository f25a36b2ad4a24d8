#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

/** Console output as usual, then a table of each measured operation's time as a ratio to its
    reference from the same run. Benchmarks are named "<case>/<subject>/<rest>"; the subject
    "ref" is the reference of every other subject with the same case and rest. */
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct Measurement
    {
        double seconds = 0;
        double bytesPerSecond = 0;
    };
    // key: "<case>/<rest>", subject -> measurement
    std::map<std::string, std::map<std::string, Measurement>> measurements;
    std::vector<std::string> order;
};
