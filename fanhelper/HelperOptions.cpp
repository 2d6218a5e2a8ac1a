/*
 * Reads the command line as flag and value pairs into the daemon's options.
 */
#include "fanhelper/HelperOptions.h"

std::optional<HelperOptions> HelperOptions::parse(int argc, const char* const* argv)
{
    HelperOptions options;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        QByteArray* target = arg == "--root" ? &options.root : arg == "--smc" ? &options.smcTable : nullptr;
        // An unknown flag, a flag given last, or an empty value rejects the whole command line; a
        // repeated flag keeps its last value.
        if (!target || i + 1 >= argc || argv[i + 1][0] == '\0')
            return std::nullopt;
        *target = QByteArray(argv[++i]);
    }
    return options;
}
