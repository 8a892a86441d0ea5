#pragma once

#include <string>

// The relay's log, shared by the service, the console mode and the RTSP server. Callers hand in the
// finished text; the two overloads of a level behave the same.
class ILogger {
public:
    virtual void Info(const std::string& message) = 0;
    virtual void Info(std::string&& message) = 0;
    virtual void Warn(const std::string& message) = 0;
    virtual void Warn(std::string&& message) = 0;
    virtual void Error(const std::string& message) = 0;
    virtual void Error(std::string&& message) = 0;
    virtual void Debug(const std::string& message) = 0;
    virtual void Debug(std::string&& message) = 0;
    virtual ~ILogger() = default;
};
