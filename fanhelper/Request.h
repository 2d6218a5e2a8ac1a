#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The app's fan request as the daemon reads it: {"mode": "manual", "percent": 0.7, "beat": …}.
struct Request {
    QString mode;
    double percent = 0;
    double beat = 0; // seconds since 1970, when the app wrote it

    // Only this exact mode asks for manual control; anything else means automatic.
    [[nodiscard]] bool isManual() const { return mode == QLatin1String("manual"); }

    // Nothing unless the text is a JSON object with a string "mode" and numbers "percent" and
    // "beat"; further members are ignored.
    [[nodiscard]] static std::optional<Request> decode(const QByteArray& json);
};
