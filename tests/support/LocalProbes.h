#pragma once

// The network probes of a program that a test or a benchmark runs, kept on this machine: both
// latency targets are the loopback address, and the public-address probe is off (its setting
// holds no http(s) URL), so that nothing is sent out and no name reaches the machine's
// resolver. Written to the settings of the current home, which a program started from here
// with the same environment reads too.
namespace LocalProbes {

void keep();

} // namespace LocalProbes
