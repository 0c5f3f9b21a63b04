#pragma once

#include <QByteArray>
#include <functional>
#include <map>

namespace Firebird {
class IStatement;
}
class TFirebirdClient;
class TIBCConnection;

// The prepared statements of one attachment that read only the system tables, kept
// after their TIBCSQL let them go and lent to the next TIBCSQL of the same text: the
// catalogue queries of the object views run again for each object, and preparing
// them is most of their cost. A statement on a user table, view, procedure or
// function holds an existence lock on it, under which DDL on that object fails with
// "object in use"; such statements are never kept.
class TIBCStatementCache
{
public:
  TIBCStatementCache() = default;
  ~TIBCStatementCache();
  TIBCStatementCache(const TIBCStatementCache&) = delete;
  TIBCStatementCache& operator=(const TIBCStatementCache&) = delete;

  // The cache of the connection, made on first use; the connection drops it with
  // Drop before its attachment ends.
  static TIBCStatementCache& Of(const TIBCConnection& AConnection);
  // Frees the connection's idle statements on the server and forgets its cache.
  static void Drop(const TIBCConnection& AConnection, const TFirebirdClient& AClient);
  // Idle statements of the connection (none when it has no cache).
  static int IdleCount(const TIBCConnection& AConnection);

  // An idle statement of the text, now lent to the caller; null when there is none.
  Firebird::IStatement* Take(const QByteArray& AText);
  // Lends a statement just prepared when its text reads only system tables; APlan
  // (the explained plan) is asked only the first time a text is judged.
  void LendIfReusable(const QByteArray& AText, Firebird::IStatement* AStatement, const std::function<QByteArray()>& APlan);
  // Whether the statement is one lent by the cache.
  bool Lent(Firebird::IStatement* AStatement) const { return FLent.contains(AStatement); }
  // Takes back a lent statement whose cursor is closed; false when it was not lent,
  // is not to be kept (AKeep false), or enough idle ones of its text are kept: the
  // caller then still owns it. A full cache frees its least recently kept statement.
  bool GiveBack(Firebird::IStatement* AStatement, const TFirebirdClient& AClient, bool AKeep = true);

  // The text (in the attachment's character set) and its explained plan name no
  // object but system tables: every table of the plan and every name after FROM,
  // JOIN or a comma of a FROM list is an RDB$, MON$ or SEC$ one, and the plan runs
  // no procedure. An empty plan (a server that explains none) is not trusted.
  static bool ReadsOnlySystemTables(const QByteArray& AText, const QByteArray& APlan);

  // Idle statements in all: texts naming one object each (a sequence's value is read
  // by its name) would otherwise keep a statement per object on the server.
  static constexpr size_t MaxIdle = 256;

private:
  // Idle statements of one text: enough for the frames that are open side by side.
  static constexpr size_t MaxIdlePerText = 4;

  struct TIdle
  {
    Firebird::IStatement* Statement;
    // When it was kept, to find the least recently kept one.
    quint64 Stamp;
  };

  void Clear(const TFirebirdClient& AClient);
  void FreeOldest(const TFirebirdClient& AClient);

  std::multimap<QByteArray, TIdle> FIdle;
  quint64 FStamp = 0;
  std::map<Firebird::IStatement*, QByteArray> FLent;
  std::map<QByteArray, bool> FReusable;
};
