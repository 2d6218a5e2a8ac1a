#pragma once

#include <atomic>

// Shared by the store and one running scan (held through a shared pointer). The main
// thread raises it; the scan reads it at its checkpoints. Never lowered again: each scan
// gets a new flag.
class CancelFlag {
public:
    std::atomic<bool> cancelled { false };
};
