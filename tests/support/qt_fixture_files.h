#pragma once

#include "support/fixture_files.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The fixture writers for tests that hold their paths as QStrings.
namespace vellicor::test {

// Creates or truncates the file; false when it could not be written whole.
[[nodiscard]] bool writeFile(const QString& path, QByteArrayView bytes);

// The file's bytes; empty when it cannot be read.
[[nodiscard]] QByteArray readFile(const QString& path);

} // namespace vellicor::test
