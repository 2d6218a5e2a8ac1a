#pragma once

#include <QString>

#include <optional>

// Telemetry values as the short texts the monitor page, the menu-bar panel and the alerts
// show. Numbers are printed the same in every locale; only the byte counts of `rate` follow
// the user's locale. The one place that applies the user's choice of Celsius or Fahrenheit
// ("useFahrenheit", as `Prefs` holds it at the time of the call). Stateless; any thread.
namespace TFmt {

// "48°C", or "118°F" when "useFahrenheit" is on; "—" when absent.
[[nodiscard]] QString temp(std::optional<double> celsius);

// Bytes per second: "900 B/s" below 1024, else "1.5 MB/s" in multiples of 1024.
[[nodiscard]] QString rate(double bytesPerSecond);

// A fraction as a whole percentage, halves away from zero: "13%"; "—" when absent.
[[nodiscard]] QString pct(std::optional<double> fraction);

// "1200 rpm", halves away from zero.
[[nodiscard]] QString rpm(double value);

// "59 min", "2 h 15 min"; "—" when absent.
[[nodiscard]] QString minutes(std::optional<qint64> minutes);

// "23 ms"; "—" when absent.
[[nodiscard]] QString ms(std::optional<double> milliseconds);

} // namespace TFmt
