#pragma once

// The engine log. Lines are "hh:mm:ss: message". Until a log file is open,
// lines wait in an 8192-byte memory buffer and are written after the file's
// first line. Safe to call from any thread; outside text must be passed as an
// argument ("%s"), never as the format.
void logMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Opens (replacing) the log file; an open log is ended first. With console
// set, every line also goes to the standard error stream. A file that cannot
// be created leaves the log in memory.
void openLogFile(const char* path, const char* title, const char* version, bool console);

// Writes "End log" and closes the file, if one is open.
void closeLogFile();

// From now on the log does not wait for a lock that a crashed thread may
// hold (used by the crash filter before it writes its report).
void enterLogCrashMode();
// Writes "End log" and flushes without closing (the crash filter, just
// before the process ends).
void endLogAfterCrash();
