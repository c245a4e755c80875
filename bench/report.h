#pragma once

// Output of the benchmark command: one line per figure,
// "name: value (goal) [load L]" with the one-minute load average when it
// was taken, flushed at once so a long run shows progress.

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
// Counts goals a child process reported missed.
void AddMissedGoals(int n);

// The one-minute load average of the machine.
double LoadAverage();
// Prints a warning when the load average is above the number of
// processors; true then.
bool WarnIfLoaded();

}  // namespace varnel::bench
