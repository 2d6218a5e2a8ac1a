#pragma once

#include "platform/SMCService.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The emulated controller's memory: its keys in enumeration order, loaded from a JSON table.
//
// {
//   "machine": "what the table stands for",
//   "appleSilicon": true,
//   "record": "exchanges.jsonl",         optional; relative to the table's folder
//   "keys": {
//     "TC0P": {"type": "sp78", "value": 48.5},
//     "FS! ": {"type": "ui16", "bytes": "0000"},
//     "TBig": {"type": "ui8 ", "bytes": "01", "size": 33},
//     "F0Md": {"type": "ui8 ", "value": 0, "refuse": ["write"], "fail": ["read"], "refuseWrites": 2}
//   }
// }
//
// A key is given either a "value", stored in the layout of its type, or exact "bytes" in hex.
// "size" overrides the reported size (bytes beyond the 32 a block carries are not kept).
// "refuse" makes the controller answer with a refusal, "fail" makes the call itself fail,
// "refuseWrites" refuses that many writes before accepting, or, given a list of ordinals
// ([3] for the third), exactly those writes. "#KEY" is added when absent.
// With "record", every exchange is appended to that file as one JSON line, so that tests
// can see what a program asked and set.
namespace Platform::SMCEmulation {

enum class Command { info, read, write };

struct Key {
    std::uint32_t code = 0;
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    QByteArray bytes; // at most 32
    bool refuse[3] = { false, false, false };
    bool fail[3] = { false, false, false };
    std::vector<int> refusedWrites; // ordinals from 1
    int writesSeen = 0;
};

struct Table {
    bool appleSilicon = false;
    QString record; // absolute, empty for none
    std::vector<Key> keys;
};

// Loads and checks a table; nothing (with a warning saying why) when the file cannot be
// trusted or read, or when any entry is malformed.
[[nodiscard]] std::optional<Table> load(const SMCSource& source);

} // namespace Platform::SMCEmulation
