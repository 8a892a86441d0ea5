#pragma once

class CQVVistrelApp;

// A stand-in main window for start-up while the real one is not wired: the program's title, the trace
// window (F2 shows it) and nothing else. Builds, runs modally and destroys it.
void RunMinimalMainWindow(CQVVistrelApp& app);
