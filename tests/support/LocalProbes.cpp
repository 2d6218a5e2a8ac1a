/*
 * Points both latency targets at the loopback address and empties the public-address URL in the
 * standard settings, then writes them out with sync().
 */
#include "tests/support/LocalProbes.h"

#include "core/Defaults.h"

namespace LocalProbes {

void keep()
{
    const auto settings = Defaults::standard();
    settings->setValue(QStringLiteral("pingTarget1"), QStringLiteral("127.0.0.1"));
    settings->setValue(QStringLiteral("pingTarget2"), QStringLiteral("127.0.0.1"));
    settings->setValue(QStringLiteral("publicIPURL"), QString());
    settings->sync();
}

} // namespace LocalProbes
