#pragma once

#include <QString>
#include <QVariantList>

// The platform's format routine: AFormat with its specifiers filled from AArgs in
// order. A specifier is "%" [index ":"] ["-"] [width] ["." precision] type, with the
// types d (integer; the precision pads with zeros), u, x (hexadecimal), s (text) and
// f (fixed, two decimals unless a precision is given); "%%" is a percent sign.
// A specifier that does not fit its argument raises EConvertError.
QString Format(const QString& AFormat, const QVariantList& AArgs);
