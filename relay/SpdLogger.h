#pragma once

#include "relay/ILogger.h"

#include <memory>

namespace spdlog { class logger; }

// Console (colours only on a terminal) and syslog under the service's name as ident.
class SpdLogger : public ILogger {
public:
    SpdLogger();
    ~SpdLogger() override;
    SpdLogger(const SpdLogger&) = delete;
    SpdLogger& operator=(const SpdLogger&) = delete;

    void Info(const std::string& message) override;
    void Info(std::string&& message) override;
    void Warn(const std::string& message) override;
    void Warn(std::string&& message) override;
    void Error(const std::string& message) override;
    void Error(std::string&& message) override;
    void Debug(const std::string& message) override;
    void Debug(std::string&& message) override;

private:
    std::unique_ptr<spdlog::logger> m_logger;
};
