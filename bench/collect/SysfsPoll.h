#pragma once

// The SMC part of a snapshot on a machine's own controller: sensors() and fans() through the
// client, against reading the same sysfs files with plain system calls, on an Intel MacBook's
// applesmc and on a desktop's hwmon chips laid out in a temporary folder (this machine may
// have neither). Prints the figures and one goal line per controller: at most 2 times the
// plain reads.
void benchSysfsPolls();
