#pragma once

#include <QByteArray>

// The shape of a property list's bytes, looked at before the library builds anything from them:
// how deeply its arrays and dictionaries nest and, for the binary form, whose objects may be
// shared, how many values it unfolds into. The library follows nesting by recursion and
// unfolds every shared object anew, so a crafted file would exhaust the stack or the memory of
// whoever reads it: such a file is not a property list this app reads. Pure; any thread.
namespace PlistShape {

struct Limits {
    int depth = 64; // arrays and dictionaries one inside another, the outermost counted
    qint64 values = 1 << 18; // values the binary form unfolds into
};

// True when the bytes, read as the library would read them (the binary form when they begin
// with "bplist00", else XML), stay within `limits`. A binary list that does not hold together
// (offsets out of bounds, an object inside itself, a key the library cannot read back) is
// outside them. XML is only scanned: what
// the scan cannot tell apart counts as nesting, so it errs on the side of refusing.
[[nodiscard]] bool fits(const QByteArray& bytes, Limits limits = {});

} // namespace PlistShape
