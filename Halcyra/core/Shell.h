#pragma once

#include "platform/RootHelper.h"

#include <QList>
#include <QString>

#include <optional>

// Shell command lines, run as the user or with administrator rights. Every path that goes
// into a command line goes through q(); a line may hold any file name found on disk, and
// reaches the shell as that name's exact bytes.
namespace Shell {

struct Result {
    bool ok = false;
    QString out;
};

// The text quoted so that the shell reads back exactly that text: 'it'\''s'.
[[nodiscard]] QString q(const QString& text);

// Runs the line through /bin/zsh -c and waits for its end. `out` is standard output and
// standard error as they came, decoded as UTF-8 ("" when not valid UTF-8), not trimmed;
// when the shell cannot start, `ok` is false and `out` says why.
[[nodiscard]] Result run(const QString& command);
// The same for a reading of no use once the app quits (a latency probe): quitting ends it
// at once (Platform::stopReadings), and it then answers as a command that failed.
[[nodiscard]] Result runReading(const QString& command);

// Runs the line as administrator behind the system's password prompt and waits for the
// answer and the command's end. A dismissed prompt gives L("Cancelado"); another failure
// gives the error output, trimmed. Gather all privileged work of one action into one line
// so that the user is asked once.
[[nodiscard]] Result runAdmin(const QString& command);

// The line that runs the root helper with all of `ops` (platform/RootHelper.h), every word
// quoted: root's file work of one prompt, acting on the folders the caller checked. Run it with
// runAdmin and read its results with Platform::rootHelperResults. Nothing when root may not
// run the helper; then there is no administrator work to offer.
[[nodiscard]] std::optional<QString> rootHelperLine(const QList<Platform::RootOp>& ops);

// The AppleScript line that runs `command` through "do shell script" with administrator
// privileges: backslashes doubled first, then double quotes escaped.
[[nodiscard]] QString appleScriptLine(const QString& command);

} // namespace Shell
