#include "telemetry/FanCommands.h"

#include "core/Shell.h"

#include <QStringList>

namespace FanCommands {

QString jobFile()
{
    const QStringList lines {
        QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>)"),
        QStringLiteral(R"(<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" )"
                       R"("http://www.apple.com/DTDs/PropertyList-1.0.dtd">)"),
        QStringLiteral(R"(<plist version="1.0"><dict>)"),
        QStringLiteral("<key>Label</key><string>") + label + QStringLiteral("</string>"),
        QStringLiteral("<key>ProgramArguments</key><array><string>") + helperPath + QStringLiteral("</string></array>"),
        QStringLiteral("<key>RunAtLoad</key><true/>"),
        QStringLiteral("<key>KeepAlive</key><true/>"),
        QStringLiteral("<key>StandardOutPath</key><string>") + logPath + QStringLiteral("</string>"),
        QStringLiteral("<key>StandardErrorPath</key><string>") + logPath + QStringLiteral("</string>"),
        QStringLiteral("</dict></plist>"),
    };
    return lines.join(u'\n');
}

QString installLine(
    const QString& bundledHelper, const QString& jobFile, const QString& helperPath, const QString& plistPath)
{
    using Shell::q;
    return QStringLiteral("/bin/launchctl bootout system/") + label
        + QStringLiteral(" 2>/dev/null; /bin/mkdir -p /Library/PrivilegedHelperTools && ")
        + QStringLiteral("/bin/cp -f ") + q(bundledHelper) + u' ' + q(helperPath) + QStringLiteral(" && ")
        + QStringLiteral("/usr/sbin/chown root:wheel ") + q(helperPath) + QStringLiteral(" && /bin/chmod 755 ")
        + q(helperPath) + QStringLiteral(" && ") + QStringLiteral("/bin/cp -f ") + q(jobFile) + u' ' + q(plistPath)
        + QStringLiteral(" && ") + QStringLiteral("/usr/sbin/chown root:wheel ") + q(plistPath)
        + QStringLiteral(" && /bin/chmod 644 ") + q(plistPath) + QStringLiteral(" && ")
        + QStringLiteral("/bin/launchctl bootstrap system ") + q(plistPath);
}

QString uninstallLine(const QString& plistPath, const QString& helperPath, const QString& statusPath)
{
    using Shell::q;
    return QStringLiteral("/bin/launchctl bootout system/") + label + QStringLiteral(" 2>/dev/null; ")
        + QStringLiteral("/bin/rm -f ") + q(plistPath) + u' ' + q(helperPath) + u' ' + q(statusPath);
}

} // namespace FanCommands
