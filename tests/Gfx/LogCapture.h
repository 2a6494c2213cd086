#pragma once
// The rows the code under test writes to the HTML logs, caught in memory.
#include <string>
#include <vector>

namespace TestSupport {

struct LogRow {
    int level;
    std::string text;
};

// Every row written since the last Clear, in order.
std::vector<LogRow>& LogRows();
void ClearLog();
// Rows whose text contains fragment.
int CountLog(const std::string& fragment);
// Index of the first row containing fragment, -1 when none.
int FindLog(const std::string& fragment);
// All rows as one text, for failure messages.
std::string DumpLog();

}  // namespace TestSupport
