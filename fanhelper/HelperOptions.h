#pragma once

#include <QByteArray>

#include <optional>

// The daemon's command line. launchd (systemd on Linux) starts it without arguments, and it
// drives the machine's own controller; tests and development runs name a root folder to work
// under and, off a Mac, may name an emulated controller's table.
struct HelperOptions {
    QByteArray root; // --root DIR, empty for "/"
    QByteArray smcTable; // --smc TABLE

    // Nothing when an argument is unknown or lacks its value.
    [[nodiscard]] static std::optional<HelperOptions> parse(int argc, const char* const* argv);
    static constexpr const char* usage = "usage: halcyra-fanhelper [--root DIR] [--smc TABLE]\n";
};
