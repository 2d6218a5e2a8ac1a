#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Byte counts and dates as the user reads them, in the user's locale.
namespace Fmt {

// Decimal multiples of 1000, as file managers show sizes ("1.2 GB"); a negative count is a
// size not measured yet and shows as "…".
QString bytes(qint64 count);

// The same in multiples of 1024, as memory and transfer rates are counted ("1 KB" for 1024).
QString memoryBytes(qint64 count);

// The medium date style without the time ("Dec 16, 2026"); no date shows as "—".
QString date(const std::optional<QDateTime>& when);

} // namespace Fmt
