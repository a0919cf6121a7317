#pragma once

// The demo's short recorded class: five seconds of a drawn lecture slide with a
// running clock, encoded to WebM (VP8, with a ticking Opus track when the
// encoder is available) through GStreamer. Needs a QGuiApplication.

#include <QString>

#include <filesystem>
#include <string>

// Writes the video; on failure removes any partial file, puts the reason in
// `error` and returns false. Never waits longer than about twenty seconds.
bool writeDemoVideo(const std::filesystem::path &path, const QString &title, const QString &subtitle,
                    std::string &error);
