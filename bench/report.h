#pragma once

// Output of the benchmark command: one line per figure,
// "name: value (goal)", flushed at once so a long run shows progress.

#include <string>
#include <string_view>
#include <vector>

namespace varnel::bench {

// A figure without a goal (printed for context).
void PrintInfo(std::string_view name, std::string_view value,
               std::string_view note);
// A figure checked against its goal; the line ends with the goal and
// whether it is met.
void PrintAtLeast(std::string_view name, double value, double goal,
                  std::string_view unit = "", int digits = 2);
void PrintAtMost(std::string_view name, double value, double goal,
                 std::string_view unit = "", int digits = 2);
// "value < goal".
void PrintBelow(std::string_view name, double value, double goal,
                std::string_view unit = "", int digits = 2);

std::string Fixed(double value, int digits);

// The p-th percentile (0..100) by nearest rank; 0 for no samples.
double Percentile(std::vector<double> samples, double p);

// Figures that missed their goal so far (the command's exit status).
int MissedGoals();

}  // namespace varnel::bench
