#include "relay/SpdLogger.h"

#include "relay/ServiceNames.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/sinks/syslog_sink.h>
#include <spdlog/spdlog.h>

#include <syslog.h>

SpdLogger::SpdLogger()
{
    auto console = std::make_shared<spdlog::sinks::stdout_color_sink_mt>(spdlog::color_mode::automatic);
    // Formatting on, so syslog gets the same pattern as the console.
    auto syslog = std::make_shared<spdlog::sinks::syslog_sink_mt>(kServiceName, LOG_PID, LOG_DAEMON, true);
    m_logger = std::make_unique<spdlog::logger>("kv_logger", spdlog::sinks_init_list{console, syslog});
}

SpdLogger::~SpdLogger()
{
    m_logger->flush();
    m_logger.reset();
}

void SpdLogger::Info(const std::string& message) { m_logger->info(message); }
void SpdLogger::Info(std::string&& message) { m_logger->info(message); }
void SpdLogger::Warn(const std::string& message) { m_logger->warn(message); }
void SpdLogger::Warn(std::string&& message) { m_logger->warn(message); }
void SpdLogger::Error(const std::string& message) { m_logger->error(message); }
void SpdLogger::Error(std::string&& message) { m_logger->error(message); }
void SpdLogger::Debug(const std::string& message) { m_logger->debug(message); }
void SpdLogger::Debug(std::string&& message) { m_logger->debug(message); }
