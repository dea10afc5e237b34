// The library's log lines as the thread suites keep them: the warnings come
// from whichever thread breaks the contract, so the list is guarded.
#pragma once

#include <mutex>
#include <string>
#include <vector>

inline std::mutex logMutex;
inline std::vector<std::string> logLines;

inline void keepLogLine(int, const char*, const char* message) {
    std::lock_guard<std::mutex> lock(logMutex);
    logLines.emplace_back(message);
}

inline void clearLogLines() {
    std::lock_guard<std::mutex> lock(logMutex);
    logLines.clear();
}

inline int linesWith(const std::string& text) {
    std::lock_guard<std::mutex> lock(logMutex);
    int count = 0;
    for (const std::string& line : logLines) count += line.find(text) != std::string::npos;
    return count;
}
