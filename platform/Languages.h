#pragma once

#include <QStringList>

namespace Platform {

// The user's preferred interface languages, most preferred first, as identifiers such as
// "pt-BR", "en-US" or "zh-Hans-CN". May be empty.
QStringList preferredLanguages();

} // namespace Platform
