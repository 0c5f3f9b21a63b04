#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

class TField;

// Values of fields as Firebird 3 literals that a script runs back into the same values.

// Between single quotes, quotes doubled; line breaks, carriage returns and NUL
// characters are joined in as ASCII_CHAR, and the line separator U+2028 as its UTF-8
// bytes, so that each statement stays on one line and runs, a long chain grouped in
// parentheses.
QString SQLTextLiteral(const QString& AText);
// A name between double quotes, inner ones doubled: a delimited identifier of dialect 3.
QString SQLDelimitedIdentifier(const QString& AName);
// x'...' in upper-case hexadecimal digits; a value longer than one literal holds is
// joined from pieces.
QString SQLBytesLiteral(const QByteArray& ABytes);
// A BLOB of the bytes: x'...' pieces joined to the first, which is cast to a binary
// BLOB, so that a BLOB of any sub-type takes it (a string alone needs a filter from
// text to a sub-type of the user's).
QString SQLBlobLiteral(const QByteArray& ABytes);
// A text BLOB's value as text literals, so that the server puts it into the character
// set of the column: a long text is joined pieces, each cast to a text BLOB.
QString SQLMemoLiteral(const QString& AText);
// The shortest text that reads back exactly, with a point; "NULL" for infinities and
// NaN, which no literal gives.
QString SQLFloatLiteral(double AValue, bool ASingle);
// A date, time or time stamp field's value in quotes: "YYYY-MM-DD", "HH:MM:SS" with
// every digit of a fraction, and both with a blank between; a time stamp at midnight
// is its date.
QString SQLDateTimeLiteral(const TField& AField, const QVariant& AValue);
// A field's value as the literal of its type from the functions above; a BLOB is
// "NULL" unless ABlobs.
QString SQLFieldLiteral(const TField& AField, bool ABlobs);
// The same literal appended to ATarget, for callers that write many values into one
// statement.
void AppendSQLFieldLiteral(QString& ATarget, const TField& AField, bool ABlobs);
// The same for the field's value AValue, which for a text may be its bytes
// (TIBCQuery::ExactValue): they are written as bytes, which a text of character set
// NONE takes as they are.
void AppendSQLFieldLiteral(QString& ATarget, const TField& AField, const QVariant& AValue, bool ABlobs);
