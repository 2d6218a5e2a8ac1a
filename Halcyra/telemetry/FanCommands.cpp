/*
 * Builds the launchd job file and the systemd unit text for the fan daemon, plus the administrator
 * shell lines that install and remove it. FanControl writes the job or unit text to a temporary
 * file and passes that file's path as the jobFile or unitFile argument. installation() picks the
 * paths for each host.
 */
#include "telemetry/FanCommands.h"

#include "core/Shell.h"

#include <QFileInfo>
#include <QStringList>

namespace FanCommands {

QString jobFile()
{
    // RunAtLoad starts the daemon when the job is loaded, and KeepAlive has launchd restart it
    // whenever it exits. Standard output and standard error share one log file.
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
    // The lines are joined with no line break after the last one.
    return lines.join(u'\n');
}

QString installLine(
    const QString& bundledHelper, const QString& jobFile, const QString& helperPath, const QString& plistPath)
{
    using Shell::q;
    // The bootout is joined by ";", so a job that is not loaded does not stop the install. Every
    // later step is joined by "&&", so the program and the plist are in place and owned by root
    // before the bootstrap loads them.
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
    // Nothing is chained with "&&" here, so a failed bootout still deletes the files, and rm -f
    // ignores any file that is already gone.
    return QStringLiteral("/bin/launchctl bootout system/") + label + QStringLiteral(" 2>/dev/null; ")
        + QStringLiteral("/bin/rm -f ") + q(plistPath) + u' ' + q(helperPath) + u' ' + q(statusPath);
}

QString unitFile()
{
    // The status folder path is quoted because it contains a space.
    const QStringList lines {
        QStringLiteral("[Unit]"),
        QStringLiteral("Description=Halcyra fan helper"),
        QString(),
        QStringLiteral("[Service]"),
        QStringLiteral("Type=simple"),
        QStringLiteral("ExecStart=") + linuxHelperPath,
        QStringLiteral("Restart=on-failure"),
        QStringLiteral("ProtectSystem=strict"),
        QStringLiteral("ReadWritePaths=\"") + statusFolder + u'"',
        // "-": a machine without the driver has no such folder, and that is no error.
        QStringLiteral("ReadWritePaths=-") + applesmcFolder,
        QStringLiteral("NoNewPrivileges=yes"),
        QStringLiteral("PrivateTmp=yes"),
        QString(),
        QStringLiteral("[Install]"),
        QStringLiteral("WantedBy=multi-user.target"),
    };
    // A trailing line break is added after the last line, unlike jobFile().
    return lines.join(u'\n') + u'\n';
}

QString linuxInstallLine(const QString& bundledHelper, const QString& unitFile, const QString& helperPath,
    const QString& unitPath, const QString& statusFolder, const QString& sharedFolder)
{
    using Shell::q;
    // The helper's parent folder is made from the helper path. The shared folder gets mode 1777,
    // which lets every user create files there but delete only their own. daemon-reload runs
    // before enable --now so systemd reads the newly copied unit.
    return QStringLiteral("/bin/systemctl stop ") + unitName + QStringLiteral(" 2>/dev/null; ")
        + QStringLiteral("/bin/mkdir -p -m 755 ") + q(QFileInfo(helperPath).path()) + QStringLiteral(" && ")
        + QStringLiteral("/bin/cp -f ") + q(bundledHelper) + u' ' + q(helperPath) + QStringLiteral(" && ")
        + QStringLiteral("/bin/chown root:root ") + q(helperPath) + QStringLiteral(" && /bin/chmod 755 ")
        + q(helperPath) + QStringLiteral(" && ") + QStringLiteral("/bin/mkdir -p -m 1777 ") + q(sharedFolder)
        + QStringLiteral(" && /bin/mkdir -p -m 755 ") + q(statusFolder) + QStringLiteral(" && ")
        + QStringLiteral("/bin/cp -f ") + q(unitFile) + u' ' + q(unitPath) + QStringLiteral(" && ")
        + QStringLiteral("/bin/chown root:root ") + q(unitPath) + QStringLiteral(" && /bin/chmod 644 ") + q(unitPath)
        + QStringLiteral(" && /bin/systemctl daemon-reload && /bin/systemctl enable --now ") + unitName;
}

QString linuxUninstallLine(const QString& unitPath, const QString& helperPath, const QString& statusPath)
{
    using Shell::q;
    // The disable failure is ignored, but daemon-reload runs only when the removal succeeded.
    return QStringLiteral("/bin/systemctl disable --now ") + unitName + QStringLiteral(" 2>/dev/null; ")
        + QStringLiteral("/bin/rm -f ") + q(unitPath) + u' ' + q(helperPath) + u' ' + q(statusPath)
        + QStringLiteral(" && /bin/systemctl daemon-reload");
}

Installation installation(Platform::Host host)
{
    // On Linux the job name is the unit name, and on a Mac it is the label plus ".plist";
    // install() uses it to name the temporary job file.
    if (host == Platform::Host::Linux)
        return { linuxHelperPath, unitPath, unitName };
    return { helperPath, plistPath, label + QStringLiteral(".plist") };
}

} // namespace FanCommands
