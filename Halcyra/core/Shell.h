#pragma once

#include <QString>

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

// Runs the line as administrator behind the system's password prompt and waits for the
// answer and the command's end. A dismissed prompt gives L("Cancelado"); another failure
// gives the error output, trimmed. Gather all privileged work of one action into one line
// so that the user is asked once.
[[nodiscard]] Result runAdmin(const QString& command);

// The AppleScript line that runs `command` through "do shell script" with administrator
// privileges: backslashes doubled first, then double quotes escaped.
[[nodiscard]] QString appleScriptLine(const QString& command);

} // namespace Shell
