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
// when the shell cannot start, `ok` is false and `out` says why. Quitting ends it at once
// (Platform::stopCommands), and it then answers as a command that failed.
[[nodiscard]] Result run(const QString& command);

// Runs the line as administrator behind the system's password prompt, `input` on its standard
// input, and waits for the answer and the command's end. A dismissed prompt gives
// L("Cancelado"); another failure gives the error output, trimmed. Gather all privileged work
// of one action into one line so that the user is asked once. Quitting ends it as it ends run(),
// the prompt with it.
[[nodiscard]] Result runAdmin(const QString& command, const QByteArray& input = {});

// A command for the administrator prompt: its line, and what it reads on its standard input.
struct AdminCommand {
    QString line;
    QByteArray input;
};

// Root's file work of one prompt, acting on the folders the caller checked: the line runs the
// root helper (platform/RootHelper.h), which reads all of `ops` from its standard input, so
// that any number of items with names of any length takes one short line and one prompt (a
// single argument may hold no more than 128 KiB). Run it with runAdmin and read its results
// with Platform::rootHelperResults. Nothing when root may not run the helper; then there is no
// administrator work to offer.
[[nodiscard]] std::optional<AdminCommand> rootHelperCommand(const QList<Platform::RootOp>& ops);

// The AppleScript line that runs `command` through "do shell script" with administrator
// privileges: backslashes doubled first, then double quotes escaped.
[[nodiscard]] QString appleScriptLine(const QString& command);

} // namespace Shell
