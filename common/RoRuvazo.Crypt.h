#pragma once

#include <QString>

// The running key of the password scrambler: it starts at StartKey and after each byte
// becomes (scrambled byte + key) * MultKey + AddKey, modulo 65536.
struct TScrambleSettings
{
  quint16 StartKey;
  quint16 MultKey;
  quint16 AddKey;
};

// The application's scramble settings. Scrambling keeps a password out of plain sight
// in the settings file; it is no protection against anyone who can read this program.
constexpr TScrambleSettings ScrambleSettings{47851, 21397, 39183};

// Marks a password stored as its scrambled UTF-8 bytes in Base64 without line breaks.
// The older form (one byte per character, Base64 with CR LF every 76 characters) has no
// prefix; it cannot begin with ":", which lies outside the Base64 alphabet.
inline constexpr char ScrambledUTF8Prefix[] = "utf8:";

// The scrambled password in Base64, always on one line. A password of at most 57
// characters from U+0000 to U+00FF is written in the older form, which keeps one byte
// per character; any other password is written as its UTF-8 bytes after the prefix,
// so that every character comes back.
QString ScramblePassword(const QString& APassword);
// The password of a text that ScramblePassword wrote, in either form.
QString UnscramblePassword(const QString& AText);

// One line of text as the Base64 of its UTF-8 bytes, without line breaks, and back
// (CR LF pairs in the text are ignored).
QString EncodeBase64Text(const QString& AText);
QString DecodeBase64Text(const QString& AText);
