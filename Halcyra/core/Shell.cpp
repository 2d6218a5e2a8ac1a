/*
 * Builds shell command lines and runs them through zsh, either as the user or behind the
 * administrator prompt, turning each process result into an ok flag and decoded text. Both run and
 * runAdmin pass the command through encodePath before it reaches the process, and both decode
 * output strictly. rootHelperCommand and appleScriptLine prepare what runAdmin is given.
 */
#include "core/Shell.h"

#include "core/L.h"
#include "platform/AdminPrompt.h"
#include "platform/PathCodec.h"
#include "platform/Process.h"

#include <QStringDecoder>

namespace Shell {
namespace {

// The bytes as UTF-8 text, or "" when they are not valid UTF-8.
QString strictUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    // hasError is read after the single decode of the whole buffer, so one invalid byte anywhere
    // discards all of the output.
    return decoder.hasError() ? QString() : text;
}

} // namespace

QString q(const QString& text)
{
    QString quoted = text;
    // Each single quote closes the quoted run, adds an escaped quote and reopens it: it's becomes
    // 'it'\''s' once wrapped.
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

Result run(const QString& command)
{
    // encodePath turns the escapes of names that are not UTF-8 back into their bytes.
    const Platform::ProcessResult result = Platform::runProcess(
        { QByteArrayLiteral("/bin/zsh"), { QByteArrayLiteral("-c"), Platform::encodePath(command) }, true });
    if (!result.started)
        return { false, result.startError };
    return { result.exitStatus == 0, strictUtf8(result.out) };
}

std::optional<AdminCommand> rootHelperCommand(const QList<Platform::RootOp>& ops)
{
    const auto program = Platform::rootHelperProgram();
    if (!program)
        return std::nullopt;
    // The ops travel as standard input, not on the line, so the line stays the same length
    // whatever they hold.
    return AdminCommand { q(*program) + QStringLiteral(" -"), Platform::rootHelperInput(ops) };
}

QString appleScriptLine(const QString& command)
{
    QString escaped = command;
    // Backslashes are doubled before quotes are escaped; in the other order the backslash put
    // before each quote would be doubled as well.
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'"', QStringLiteral("\\\""));
    return QStringLiteral("do shell script \"") + escaped + QStringLiteral("\" with administrator privileges");
}

Result runAdmin(const QString& command, const QByteArray& input)
{
    const Platform::ProcessResult result
        = Platform::runProcess(Platform::adminRequest(Platform::encodePath(command), appleScriptLine(command), input));
    if (!result.started)
        return { false, result.startError };
    if (result.exitStatus == 0)
        return { true, strictUtf8(result.out) };
    // Only reached after a nonzero exit, so a dismissed prompt is told apart from a failing
    // command.
    if (Platform::adminPromptDismissed(result))
        return { false, L("Cancelado") };
    return { false, strictUtf8(result.err).trimmed() };
}

} // namespace Shell
